// open-listed-output ID IMAGE COMMAND: lists the MIDI outputs as the program does at start-up,
// runs COMMAND (a change of the system's devices, for instance a module removed), then opens the
// output that had ID in the first listing and sends IMAGE through it, message by message, 15 ms
// apart. Prints both listings and what it opened. Exit code 0 when every message was sent, 3 when
// the output could not be opened.
#include <interface/MidiOutputPort.h>

#include <cstdlib>

namespace
{
    void print (const char* when, const juce::StringArray& names)
    {
        std::printf ("%s: %s\n", when, names.joinIntoString (", ").toRawUTF8());
    }

    juce::StringArray namesNow()
    {
        juce::StringArray names;

        for (const auto& device : MidiOutputPort::listDevices())
            names.add (device.name);

        return names;
    }
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: open-listed-output ID IMAGE COMMAND\n");
        return 2;
    }

    const auto id = std::atoi (argv[1]);
    juce::MemoryBlock image;

    if (! juce::File (argv[2]).loadFileAsData (image))
        return 2;

    MidiOutputPort port;
    print ("listed at start-up", port.getNames());

    if (std::system (argv[3]) != 0)
        std::printf ("the command failed: %s\n", argv[3]);

    print ("listed after the change", namesNow());

    if (! port.open (id))
    {
        std::printf ("output %d (%s) could not be opened\n", id, port.getNames()[id - 1].toRawUTF8());
        return 3;
    }

    std::printf ("opened output %d (%s)\n", id, port.getNames()[id - 1].toRawUTF8());
    const auto* bytes = static_cast<const juce::uint8*> (image.getData());
    size_t start = 0;

    for (size_t i = 0; i < image.getSize(); ++i)
    {
        if (bytes[i] != 0xF7)
            continue;

        port.send (bytes + start, (int) (i + 1 - start));
        juce::Thread::sleep (15);
        start = i + 1;
    }

    return 0;
}

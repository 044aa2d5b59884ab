// list-midi-outputs: prints the MIDI outputs as the framework lists them, one a line, in the
// order that gives them their ids (1, 2, ...) in the program's selector and in --outputid.
#include <juce_audio_devices/juce_audio_devices.h>

int main()
{
    for (const auto& device : juce::MidiOutput::getAvailableDevices())
        std::printf ("%s\n", device.name.toRawUTF8());

    return 0;
}

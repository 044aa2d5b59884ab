// update-after-command OUTPUT IMAGE COMMAND: updates a device with IMAGE through the program's
// own update session, as the update button does, after COMMAND has changed the system's devices.
// OUTPUT an id: that output is chosen first, as the window's selector does (the port is opened),
// then COMMAND runs (the device unplugged and plugged in again, say). OUTPUT a name: COMMAND runs
// first (the device attached after the program started, say), the outputs are looked at again
// until one of that name is listed, and then it is chosen by the name, as a user types it.
// Prints the lists, the choice and the outcome; ends with the exit code an unattended run would.
#include <app/ChoiceText.h>
#include <session/UpdateSession.h>

#include <cstdlib>

namespace
{
    // How long a device attached by COMMAND may take to be listed.
    constexpr juce::uint32 listTimeoutMs = 10000;

    struct Heard final : public UpdateSession::Listener
    {
        void runEnded (ProtocolBaseClass::Outcome) override   { ended = true; }
        void outputsChanged() override                         { ++listChanges; }

        bool ended = false;
        int listChanges = 0;
    };

    void printList (const juce::String& when, const OutputList& outputs)
    {
        std::printf ("%s: %s\n", when.toRawUTF8(), outputs.getShownNames().joinIntoString (", ").toRawUTF8());
    }

    bool runCommand (const char* command)
    {
        std::fflush (stdout);

        if (std::system (command) == 0)
            return true;

        std::printf ("the command failed: %s\n", command);
        return false;
    }

    // Looks at the outputs again until one is called name (or has it in its name), or the time
    // limit has passed.
    bool waitUntilListed (UpdateSession& session, const juce::String& name)
    {
        const auto started = juce::Time::getMillisecondCounter();

        while (session.getOutputs().findByName (name).isEmpty())
        {
            if (juce::Time::getMillisecondCounter() - started > listTimeoutMs)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            session.refreshOutputs();
        }

        std::printf ("listed %u ms after the command\n", juce::Time::getMillisecondCounter() - started);
        return true;
    }
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: update-after-command OUTPUT IMAGE COMMAND\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    Heard heard;   // outlives the session it listens to
    UpdateSession session (false);
    session.addListener (&heard);

    if (session.useFile (argv[2], FileFirmwareClass::Boxes::none).outcome != FirmwareFileReader::Outcome::loaded)
        return 2;

    const juce::String output (argv[1]);
    const bool byName = ! output.containsOnly ("0123456789");
    printList ("listed at start-up", session.getOutputs());
    UpdateSession::ChoiceResult choice;

    if (byName)
    {
        runCommand (argv[3]);

        if (! waitUntilListed (session, output))
        {
            printList ("no output of that name is listed after " + juce::String (listTimeoutMs) + " ms", session.getOutputs());
            return 2;
        }

        printList ("listed now", session.getOutputs());
        std::printf ("the listeners heard of %d changes of the list\n", heard.listChanges);
        choice = session.chooseOutput (output);
    }
    else
    {
        choice = session.chooseOutput (output.getIntValue());
    }

    if (! choice.isOpen())
    {
        std::printf ("%s\n", ChoiceText::problem (choice, session.getOutputs(), output).toRawUTF8());
        return 2;
    }

    std::printf ("chose output %d (%s)", choice.id, session.getOutputs().find (choice.id)->shownName.toRawUTF8());

    if (byName)
        std::printf (" by the name \"%s\"; %d listed at start-up", output.toRawUTF8(), session.getOutputs().numListedAtStartUp());

    std::printf ("\n");

    if (! byName)
        runCommand (argv[3]);

    if (! session.start())
        return 2;

    while (! heard.ended)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    std::printf ("%s\n", session.getUpload().getStatus().toRawUTF8());
    return (int) UpdateSession::exitCodeFor (session.stop());
}

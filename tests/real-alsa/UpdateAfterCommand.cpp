// update-after-command ID IMAGE COMMAND: chooses output ID as the window's selector does (the port
// is opened), runs COMMAND (the device unplugged and plugged in again, say), then updates the
// device with IMAGE through the program's own update session, as the update button does. Prints
// the outcome; ends with the exit code an unattended run would.
#include <session/UpdateSession.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: update-after-command ID IMAGE COMMAND\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    UpdateSession session (false);

    if (session.useFile (argv[2], FileFirmwareClass::Boxes::none).outcome != FirmwareFileReader::Outcome::loaded)
        return 2;

    const auto id = std::atoi (argv[1]);

    if (const auto problem = session.openOutput (id); problem.isNotEmpty())
    {
        std::printf ("%s\n", problem.toRawUTF8());
        return 2;
    }

    std::printf ("chose output %d (%s)\n", id, session.getPort().getNames()[id - 1].toRawUTF8());
    std::fflush (stdout);

    if (std::system (argv[3]) != 0)
        std::printf ("the command failed: %s\n", argv[3]);

    bool ended = false;
    session.onRunEnded = [&ended] (ProtocolBaseClass::Outcome)  { ended = true; };

    if (! session.start())
        return 2;

    while (! ended)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    std::printf ("%s\n", session.getUpload().getStatus().toRawUTF8());
    return (int) UpdateSession::exitCodeFor (session.stop());
}

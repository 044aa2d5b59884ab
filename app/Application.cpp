#include "Application.h"

#include "ConsoleText.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

bool Application::moreThanOneInstanceAllowed()
{
    // Asked before initialise(), so the command line is read here too.
    return CommandLineOptions::parse (getCommandLineParameters()).onlyAsks();
}

bool Application::hasDisplay()
{
   #if JUCE_LINUX || JUCE_BSD
    // Without DISPLAY the framework would try ":0.0", a display the user did not name.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;
   #elif JUCE_WINDOWS
    // A service runs in a window station that nobody sees.
    USEROBJECTFLAGS flags {};

    if (GetUserObjectInformationW (GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof (flags), nullptr)
         && (flags.dwFlags & WSF_VISIBLE) == 0)
        return false;
   #endif

    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

ExitCode Application::exitCodeAfter (ProtocolBaseClass& upload)
{
    upload.signalThreadShouldExit();
    upload.waitForThreadToExit (MainWindow::closeTimeoutMs);

    switch (upload.getDelivery())
    {
        case ProtocolBaseClass::Delivery::whole:    return ExitCode::completed;
        case ProtocolBaseClass::Delivery::part:     return ExitCode::incomplete;
        case ProtocolBaseClass::Delivery::nothing:  break;
    }

    return ExitCode::nothingSent;
}

void Application::printOutputList()
{
    const auto names = MidiInterfaceClass::listOutputDevices();

    for (int i = 0; i < names.size(); ++i)
        printLine (stdout, juce::String (i + 1) + " " + names[i]);
}

void Application::initialise (const juce::String& commandLine)
{
    initialised = true;
    quitOnSignals = std::make_unique<QuitOnSignals>();

    const auto options = CommandLineOptions::parse (commandLine);

    if (options.onlyAsks())
    {
        if (options.help)
            printLine (stdout, CommandLineOptions::usage().trimEnd());
        else
            printOutputList();

        quit();
        return;
    }

    unattended = options.autoUpdate;

    // Until an upload has sent something, an unattended run has sent nothing.
    setApplicationReturnValue ((int) (unattended ? ExitCode::nothingSent : ExitCode::completed));

    if (! hasDisplay())
    {
        if (unattended)
        {
            headless = std::make_unique<HeadlessUpdate> (options);
        }
        else
        {
            printLine (stderr, "zentrix: there is no display for the window; to update without one, run "
                               "zentrix --autoupdate --outputid N (zentrix --list lists the outputs, zentrix --help tells more).");
            setApplicationReturnValue ((int) ExitCode::nothingSent);
            quit();
        }

        return;
    }

    lookAndFeel = std::make_unique<juce::LookAndFeel_V4> (juce::LookAndFeel_V4::getLightColourScheme());
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

   #if JUCE_WINDOWS
    repaintPump = std::make_unique<RepaintPump>();
   #endif

    mainWindow = new MainWindow (commandLine);
    mainWindow->centreWithSize (650, 400);
    mainWindow->setVisible (true);
    mainWindow->setResizeLimits (650, 400, 650, 400);
}

void Application::shutdown()
{
    if (! initialised)
    {
        // The framework found another instance running and quit before initialise(). A second
        // window launch ends quietly, as it always has; an unattended run must not look done.
        if (CommandLineOptions::parse (getCommandLineParameters()).autoUpdate)
        {
            printLine (stderr, "zentrix: another Zentrix is running; nothing was sent.");
            setApplicationReturnValue ((int) ExitCode::nothingSent);
        }

        return;
    }

    auto* upload = headless != nullptr   ? headless->getProtocol()
                 : mainWindow != nullptr ? mainWindow->getContentComp()->getProtocol()
                                         : nullptr;

    if (unattended && upload != nullptr)
        setApplicationReturnValue ((int) exitCodeAfter (*upload));

    headless.reset();
    delete mainWindow;
    mainWindow = nullptr;

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();

   #if JUCE_WINDOWS
    repaintPump.reset();
   #endif

    quitOnSignals.reset();
}

#include "Application.h"

#include "ConsoleText.h"
#include "Platform.h"

void Application::printOutputList()
{
    const auto devices = MidiOutputPort::listDevices();

    for (int i = 0; i < devices.size(); ++i)
        printLine (stdout, juce::String (i + 1) + " " + devices.getReference (i).name);
}

void Application::endWith (ExitCode code)
{
    setApplicationReturnValue ((int) code);
    quit();
}

bool Application::takeInstanceLock (bool display)
{
    instanceLock = std::make_unique<InstanceLock>();

    switch (instanceLock->getState())
    {
        case InstanceLock::State::held:
            return true;

        case InstanceLock::State::heldByAnother:
            // A second window launch ends quietly, as it always has; an unattended run must not look done.
            if (options.autoUpdate)
            {
                printLine (stderr, "zentrix: another Zentrix is running; nothing was sent.");
                endWith (ExitCode::nothingSent);
            }
            else
            {
                endWith (ExitCode::completed);
            }

            return false;

        case InstanceLock::State::unavailable:
            break;
    }

    const auto problem = "Zentrix cannot make sure that no other Zentrix is running: " + instanceLock->getProblem() + ".";
    printLine (stderr, "zentrix: " + problem + " Nothing was sent.");

    if (! options.autoUpdate && display)
        juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, "Zentrix cannot start", problem);

    endWith (ExitCode::nothingSent);
    return false;
}

void Application::initialise (const juce::String&)
{
    quitOnSignals = std::make_unique<QuitOnSignals>();

    // The arguments as the platform split them: the joined text the framework offers puts
    // quotation marks around an argument that holds a blank.
    options = CommandLineOptions::parse (getCommandLineParameterArray());

    if (options.onlyAsks())
    {
        if (options.help)
            printLine (stdout, CommandLineOptions::usage().trimEnd());
        else if (options.version)
            printLine (stdout, CommandLineOptions::versionLine());
        else
            printOutputList();

        quit();
        return;
    }

    const auto display = Platform::hasDisplay();

    if (display)
    {
        lookAndFeel = std::make_unique<juce::LookAndFeel_V4> (juce::LookAndFeel_V4::getLightColourScheme());
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    }

    if (! takeInstanceLock (display))
        return;

    // Until an upload has sent something, an unattended run has sent nothing.
    setApplicationReturnValue ((int) (options.autoUpdate ? ExitCode::nothingSent : ExitCode::completed));

    if (! display)
    {
        if (! options.autoUpdate)
        {
            printLine (stderr, "zentrix: there is no display for the window; to update without one, run "
                               "zentrix --autoupdate --outputid N (zentrix --list lists the outputs, zentrix --help tells more).");
            endWith (ExitCode::nothingSent);
            return;
        }

        session = std::make_unique<UpdateSession> (true);
        headless = std::make_unique<HeadlessUpdate> (*session, options);
        return;
    }

   #if JUCE_WINDOWS
    repaintPump = std::make_unique<RepaintPump>();
   #endif

    session = std::make_unique<UpdateSession> (options.autoUpdate);
    mainWindow = std::make_unique<MainWindow> (*session, options);
    mainWindow->centreWithSize (MainWindow::width, MainWindow::height);
    mainWindow->setVisible (true);
    mainWindow->setResizeLimits (MainWindow::width, MainWindow::height, MainWindow::width, MainWindow::height);
}

void Application::shutdown()
{
    if (headless != nullptr)
        setApplicationReturnValue ((int) headless->finish());
    else if (session != nullptr && options.autoUpdate)
        setApplicationReturnValue ((int) UpdateSession::exitCodeFor (session->stop()));

    headless.reset();
    mainWindow.reset();
    session.reset();

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();

   #if JUCE_WINDOWS
    repaintPump.reset();
   #endif

    instanceLock.reset();
    quitOnSignals.reset();
}

#include "Application.h"

#include "ConsoleText.h"
#include "Platform.h"

void Application::printOutputList()
{
    // The names as --output matches them, twins numbered.
    const auto names = OutputList (MidiOutputPort::listDevices()).getShownNames();

    for (int i = 0; i < names.size(); ++i)
        printLine (stdout, juce::String (i + 1) + " " + names[i]);
}

void Application::endWith (ExitCode code)
{
    setApplicationReturnValue ((int) code);
    quit();
}

void Application::refuse (const juce::String& boxTitle, const juce::String& problem, bool display)
{
    printLine (stderr, "zentrix: " + problem + " Nothing was sent.");

    if (display)
        juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, boxTitle,
                                           options.autoUpdate ? problem + "\n Nothing is sent." : problem);

    endWith (ExitCode::nothingSent);
}

bool Application::takeInstanceLock (bool display)
{
    instanceLock = std::make_unique<InstanceLock>();
    juce::String problem;

    switch (instanceLock->getState())
    {
        case InstanceLock::State::held:
            return true;

        case InstanceLock::State::heldByAnother:
            // A second window launch of the same user ends quietly, as it always has; an
            // unattended run must not look done.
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

        case InstanceLock::State::heldByAnotherUser:
            problem = "Another Zentrix is running, started by another user of this computer; only one Zentrix "
                      "runs at a time, since two updates at once would mix their messages on the pedal.";
            break;

        case InstanceLock::State::unavailable:
            problem = "Zentrix cannot make sure that no other Zentrix is running: " + instanceLock->getProblem() + ".";
            break;
    }

    // Not held while the box waits: this user's next launch is not to be taken for a window of its own.
    instanceLock.reset();

    // Intended: an unattended run tells it on standard error only, as for another Zentrix of its user.
    refuse ("Zentrix cannot start", problem, display && ! options.autoUpdate);
    return false;
}

void Application::initialise (const juce::String&)
{
    quitOnSignals = std::make_unique<QuitOnSignals>();

    // The arguments as the platform split them: the joined text the framework offers puts
    // quotation marks around an argument that holds a blank.
    options = CommandLineOptions::parse (getCommandLineParameterArray());

    // A command line that is not understood never reaches a device: an unattended run sends
    // nothing, since nobody would see it write where nobody asked. Intended: a window launch (as
    // a double click starts it) and a question go on, and only warn.
    const auto refuseCommandLine = options.problem.isNotEmpty() && options.autoUpdate && ! options.onlyAsks();

    if (options.problem.isNotEmpty() && ! refuseCommandLine)
        printLine (stderr, "zentrix: " + options.problem + " It is ignored.");

    if (options.onlyAsks())
    {
        if (options.help)
            printLine (stdout, CommandLineOptions::usage().trimEnd());
        else if (options.version)
            printLine (stdout, CommandLineOptions::versionLine());
        else
            printOutputList();

        // An unattended run that only asked has sent nothing: 0 would say it completed.
        if (options.autoUpdate)
        {
            printLine (stderr, "zentrix: --autoupdate with --help, --list or --version only answers; nothing was sent.");
            endWith (ExitCode::nothingSent);
            return;
        }

        quit();
        return;
    }

    const auto display = Platform::hasDisplay();

    if (display)
    {
        lookAndFeel = std::make_unique<juce::LookAndFeel_V4> (juce::LookAndFeel_V4::getLightColourScheme());
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    }

    // Before the lock and the outputs: a refused run opens nothing.
    if (refuseCommandLine)
    {
        refuse ("Command line not understood", options.problem, display);
        return;
    }

    if (! takeInstanceLock (display))
        return;

    // Until an upload has sent something, an unattended run has sent nothing.
    setApplicationReturnValue ((int) (options.autoUpdate ? ExitCode::nothingSent : ExitCode::completed));

    if (! display)
    {
        if (! options.autoUpdate)
        {
            printLine (stderr, juce::String ("zentrix: there is no display for the window; to update without one, run "
                                             "zentrix --autoupdate --outputid N (") + CommandLineOptions::whereToLook + ").");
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

    // The window has started an unattended update by now, unless it had nothing to send; the
    // console names the output, as it does without a display.
    const auto& upload = session->getUpload();

    if (options.autoUpdate && (upload.isThreadRunning() || upload.getDelivery() != ProtocolBaseClass::Delivery::nothing))
        printLine (stdout, HeadlessUpdate::startLine (*session, options));

    mainWindow->centreWithSize (MainWindow::width, MainWindow::height);
    mainWindow->setVisible (true);
    mainWindow->setResizeLimits (MainWindow::width, MainWindow::height, MainWindow::width, MainWindow::height);
}

void Application::shutdown()
{
    if (headless != nullptr)
        headless->finish();

    // The one place where an update's exit code is decided; the refusals before a session
    // existed have ended with nothingSent.
    if (session != nullptr && options.autoUpdate)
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

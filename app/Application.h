#pragma once

#include "CommandLineOptions.h"
#include "HeadlessUpdate.h"
#include "InstanceLock.h"
#include "MainWindow.h"
#include "QuitOnSignals.h"
#include "native/RepaintPump.h"

// The application object. It reads the command line once and decides what this run is: a
// question answered (--help, --list, beside any other Zentrix), a window session, or an
// unattended update, with or without a display. An update is one UpdateSession, shown by the
// main window or by the headless view; one Zentrix updates at a time.
class Application final : public juce::JUCEApplication
{
public:
    Application() = default;

    const juce::String getApplicationName() override       { return "Zentrix by Brannic"; }
    const juce::String getApplicationVersion() override    { return "1.0"; }

    // Intended: the framework's own check is switched off, since its lock silently passes for a
    // user who cannot write the lock file; InstanceLock keeps the rule instead, in initialise().
    bool moreThanOneInstanceAllowed() override             { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

private:
    static void printOutputList();

    // False when this run may not go ahead beside another Zentrix; it has then said why (in a
    // box too for a window session, when there is a display).
    bool takeInstanceLock (bool display);

    // Ends the run at once with this exit code.
    void endWith (ExitCode code);

    // Ends the run before anything is sent, with exit code 2, having told why on standard error
    // and, with a display, in a box.
    void refuse (const juce::String& boxTitle, const juce::String& problem, bool display);

    CommandLineOptions options;
    std::unique_ptr<QuitOnSignals> quitOnSignals;
    std::unique_ptr<InstanceLock> instanceLock;
    std::unique_ptr<UpdateSession> session;
    std::unique_ptr<HeadlessUpdate> headless;
    std::unique_ptr<MainWindow> mainWindow;

    // The framework's light scheme for every window and message box: the dark default draws
    // white label text, unreadable on the light window background.
    std::unique_ptr<juce::LookAndFeel_V4> lookAndFeel;

   #if JUCE_WINDOWS
    std::unique_ptr<RepaintPump> repaintPump;   // before the first window, after the last
   #endif
};

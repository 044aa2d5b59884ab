#pragma once

#include "ExitCode.h"
#include "HeadlessUpdate.h"
#include "MainWindow.h"
#include "QuitOnSignals.h"
#include "RepaintPump.h"

// The application object: a single instance with one main window, or, for an unattended run
// without a display, a headless update. "--help" and "--list" only print and may run beside
// another instance.
class Application final : public juce::JUCEApplication
{
public:
    Application() = default;

    const juce::String getApplicationName() override       { return "Zentrix by Brannic"; }
    const juce::String getApplicationVersion() override    { return "1.0"; }
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    // True when windows can be shown: on Linux an X display named by DISPLAY that answers, on
    // Windows a window station a user sees (not a service's).
    static bool hasDisplay();

    // Stops the upload (as the close button does) and tells how far it got.
    static ExitCode exitCodeAfter (ProtocolBaseClass& upload);

private:
    static void printOutputList();

    bool initialised = false;          // false when the framework quit before initialise()
    bool unattended = false;           // "--autoupdate": the exit code tells the update's outcome
    std::unique_ptr<QuitOnSignals> quitOnSignals;
    std::unique_ptr<HeadlessUpdate> headless;
    MainWindow* mainWindow = nullptr;   // owned; deleted in shutdown()

    // The framework's light scheme for every window and message box: the dark default draws
    // white label text, unreadable on the light window background.
    std::unique_ptr<juce::LookAndFeel_V4> lookAndFeel;

   #if JUCE_WINDOWS
    std::unique_ptr<RepaintPump> repaintPump;   // before the first window, after the last
   #endif
};

#pragma once

#include "MainWindow.h"
#include "RepaintPump.h"

// The application object: a single instance with one main window.
class Application final : public juce::JUCEApplication
{
public:
    Application() = default;

    const juce::String getApplicationName() override       { return "Zentrix by Brannic"; }
    const juce::String getApplicationVersion() override    { return "1.0"; }
    bool moreThanOneInstanceAllowed() override             { return false; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

private:
    MainWindow* mainWindow = nullptr;   // owned; deleted in shutdown()

    // The framework's light scheme for every window and message box: the dark default draws
    // white label text, unreadable on the light window background.
    std::unique_ptr<juce::LookAndFeel_V4> lookAndFeel;

   #if JUCE_WINDOWS
    std::unique_ptr<RepaintPump> repaintPump;   // before the first window, after the last
   #endif
};

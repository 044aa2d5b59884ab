#include "Application.h"

void Application::initialise (const juce::String& commandLine)
{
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
    delete mainWindow;
    mainWindow = nullptr;

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();

   #if JUCE_WINDOWS
    repaintPump.reset();
   #endif
}

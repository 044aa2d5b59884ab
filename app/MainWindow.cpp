#include "MainWindow.h"

#include <ZentrixIcons.h>
#include <rules/UpdateTexts.h>

MainWindow::MainWindow (UpdateSession& session, const CommandLineOptions& options)
    : juce::DocumentWindow ({}, WindowColours::background(), juce::DocumentWindow::closeButton, true)
{
    // File loading, message boxes and an unattended start all happen here, before the window
    // has a title or is visible.
    contentComp = new ContentComp (session, options);
    setResizable (true, false);
    setContentOwned (contentComp, false);
    setName (titleFor (*contentComp->getFirmware()));
    setIcon (juce::ImageCache::getFromMemory (ZentrixIcons::zentrix256_png, ZentrixIcons::zentrix256_pngSize));
    setVisible (true);
}

juce::String MainWindow::titleFor (const FirmwareClass& record)
{
    return UpdateTexts::title (record.getProductName().toStdString(), record.getVersion().toStdString(), record.revision);
}

void MainWindow::closeButtonPressed()
{
    // Never asks, never looks at the progress: a running upload stops between two messages.
    if (contentComp != nullptr)
        contentComp->getSession().stop();

    // No application object exists when the window is driven in-process by the tests.
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

#include "MainWindow.h"

#include <ZentrixIcons.h>

MainWindow::MainWindow (juce::String commandLine)
    : juce::DocumentWindow ({}, juce::Colour (0xffeff2f3), juce::DocumentWindow::closeButton, true)
{
    // Option parsing, file loading, message boxes and an unattended start all happen here,
    // before the window has a title or is visible.
    contentComp = new ContentComp (std::move (commandLine));
    setResizable (true, false);
    setContentOwned (contentComp, false);
    setName (titleFor (*contentComp->getFirmware()));
    setIcon (juce::ImageCache::getFromMemory (ZentrixIcons::zentrix256_png, ZentrixIcons::zentrix256_pngSize));
    setVisible (true);
}

juce::String MainWindow::titleFor (const FirmwareClass& record)
{
    return record.getProductName() + " version " + record.getVersion() + ContentComp::revisionSuffix (record);
}

void MainWindow::closeButtonPressed()
{
    if (contentComp != nullptr)
    {
        if (auto* protocol = contentComp->getProtocol())
        {
            protocol->signalThreadShouldExit();
            protocol->waitForThreadToExit (closeTimeoutMs);
        }
    }

    // No application object exists when the window is driven in-process by the tests.
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

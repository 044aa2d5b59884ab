#include "MainWindow.h"

#include "ReadingOrderTraverser.h"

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
    setTitle (getName());   // what a screen reader calls the window: its title bar's words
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

bool MainWindow::keyPressed (const juce::KeyPress& key)
{
    // With no control focused (at start, or once the update greyed out the button that started
    // it) the keys reach the window itself, from which the framework moves no focus: Tab enters
    // the panel at its first control, Shift+Tab at its last.
    if (key.isKeyCode (juce::KeyPress::tabKey) && contentComp != nullptr && ! contentComp->hasKeyboardFocus (true))
    {
        contentComp->moveKeyboardFocusToSibling (! key.getModifiers().isShiftDown());
        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}

std::unique_ptr<juce::ComponentTraverser> MainWindow::createFocusTraverser()
{
    return std::make_unique<ReadingOrderTraverser>();
}

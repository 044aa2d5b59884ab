#pragma once

#include "ContentComp.h"

// The one main window: a fixed 650 x 400 window titled after the image it will write, with the
// main panel as its content. Its close button stops a running upload before quitting.
class MainWindow final : public juce::DocumentWindow
{
public:
    MainWindow (UpdateSession& session, const CommandLineOptions& options);

    void closeButtonPressed() override;

    // Tab with no control focused enters the panel (see MainWindow.cpp).
    bool keyPressed (const juce::KeyPress& key) override;

    // A screen reader meets the panel's greyed-out controls too (see ReadingOrderTraverser).
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    ContentComp* getContentComp() const noexcept   { return contentComp; }

    // The product name, " version ", the version and, when not 0, " - R" and the revision.
    static juce::String titleFor (const FirmwareClass& record);

    static constexpr int width = 650, height = 400;

private:
    ContentComp* contentComp = nullptr;   // owned by the window as its content

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};

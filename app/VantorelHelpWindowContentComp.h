#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A read-only, word-wrapped text editor with the help text, filling the whole component.
class VantorelHelpWindowContentComp final : public juce::Component
{
public:
    VantorelHelpWindowContentComp();
    ~VantorelHelpWindowContentComp() override;

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::TooltipWindow tooltipWindow;
    juce::TextEditor* textEditor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelHelpWindowContentComp)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A combo box that a screen reader names by its title (setTitle: the words of the label beside
// it), as it names the other controls, and reads its chosen item as its value. The framework's
// own combo box gives its chosen item as both, so the label's words were never heard with it.
class TitledComboBox final : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitledComboBox)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A window whose close button only hides it, so it can be shown again with its content intact.
class HelpWindowbaseClass : public juce::DocumentWindow
{
public:
    HelpWindowbaseClass();

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpWindowbaseClass)
};

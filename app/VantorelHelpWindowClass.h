#pragma once

#include "HelpWindowbaseClass.h"

// The help window of the Vantorel updater, created hidden; the main panel shows and places it.
class VantorelHelpWindowClass final : public HelpWindowbaseClass
{
public:
    VantorelHelpWindowClass();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelHelpWindowClass)
};

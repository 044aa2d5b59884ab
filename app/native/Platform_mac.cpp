// Not built or tested here (Apple's SDK cannot be had on this machine); written so that a macOS
// build has every part the other platforms have.

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_MAC

#include "../Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool Platform::hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

#endif

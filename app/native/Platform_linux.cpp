#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

#include "../Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool Platform::hasDisplay()
{
    // Without DISPLAY the framework would try ":0.0", a display the user did not name.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;

    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

#endif

// Systems other than Windows honour the timer as it is: nothing to keep.

#include <juce_core/system/juce_TargetPlatform.h>

#if ! JUCE_WINDOWS

#include "../KeepTimerResolution.h"

KeepTimerResolution::KeepTimerResolution()   {}
KeepTimerResolution::~KeepTimerResolution()  {}

#endif

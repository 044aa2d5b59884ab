#pragma once

#include <juce_core/juce_core.h>

// While one lives, the process keeps the timer resolution it asked for even when its windows are
// minimised or hidden, so that the pauses between messages keep their length. Windows 11 may
// otherwise ignore a hidden process's request (the framework asks for 1 ms), and then every
// Thread::sleep (2) of the upload sleeps about 15.6 ms. Nothing happens on other systems, nor on
// a Windows without the setting (before Windows 10 1709, where the request is always honoured).
// Made and destroyed on the upload thread, around one run.
class KeepTimerResolution final
{
public:
    KeepTimerResolution();
    ~KeepTimerResolution();

private:
    bool kept = false;   // the system took the request: it is given back at the end

    JUCE_DECLARE_NON_COPYABLE (KeepTimerResolution)
};

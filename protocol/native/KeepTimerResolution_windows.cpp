// Windows: the process opts out of timer-resolution throttling while an upload runs.

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_WINDOWS

#include "../KeepTimerResolution.h"

#include <windows.h>

namespace
{
    using SetProcessInformationFn = BOOL (WINAPI*) (HANDLE, PROCESS_INFORMATION_CLASS, LPVOID, DWORD);

    // Looked up at run time: kernel32 has no SetProcessInformation before Windows 8, so a direct
    // import would keep the program from starting there.
    SetProcessInformationFn findSetProcessInformation()
    {
        const auto kernel = GetModuleHandleW (L"kernel32.dll");

        if (kernel == nullptr)
            return nullptr;

        return reinterpret_cast<SetProcessInformationFn> (
            reinterpret_cast<void*> (GetProcAddress (kernel, "SetProcessInformation")));
    }

    // Ignoring the timer resolution is a power-saving measure Windows may apply to the process:
    // "controlled" with a cleared state turns it off; neither controlled gives it back to Windows.
    bool throttleTimerResolution (bool letWindowsDecide)
    {
        const auto setProcessInformation = findSetProcessInformation();

        if (setProcessInformation == nullptr)
            return false;

        PROCESS_POWER_THROTTLING_STATE state {};
        state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
        state.ControlMask = letWindowsDecide ? 0 : PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;
        state.StateMask = 0;

        // Windows before 10 1709 refuses the class: its timer requests are honoured anyway.
        return setProcessInformation (GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof (state)) != FALSE;
    }
}

KeepTimerResolution::KeepTimerResolution()
    : kept (throttleTimerResolution (false))
{
}

KeepTimerResolution::~KeepTimerResolution()
{
    if (kept)
        throttleTimerResolution (true);
}

#endif

#include "Application.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <tlhelp32.h>

 #include <cstdio>
 #include <cwchar>

JUCE_CREATE_APPLICATION_DEFINE (Application)

namespace
{
    bool isUsable (HANDLE handle)
    {
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    }

    // A window program gets no console of its own. Started from a Command Prompt without
    // redirection, what it prints (--help, --list, an unattended run's progress and problems)
    // goes to that prompt's console; redirected output stays where it was sent.
    void printToParentConsole()
    {
        const auto outUsable = isUsable (GetStdHandle (STD_OUTPUT_HANDLE));
        const auto errUsable = isUsable (GetStdHandle (STD_ERROR_HANDLE));

        if ((outUsable && errUsable) || ! AttachConsole (ATTACH_PARENT_PROCESS))
            return;

        FILE* ignored = nullptr;

        if (! outUsable)
            ignored = std::freopen ("CONOUT$", "w", stdout);

        if (! errUsable)
            ignored = std::freopen ("CONOUT$", "w", stderr);

        juce::ignoreUnused (ignored);
    }

    // Wine's own thread in its ALSA MIDI driver, which winmm starts when it lists MIDI devices.
    HANDLE findWineMidiNotifyThread()
    {
        using GetThreadDescriptionFn = HRESULT (WINAPI*) (HANDLE, PWSTR*);
        const auto getDescription = reinterpret_cast<GetThreadDescriptionFn> (
            reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"kernel32.dll"), "GetThreadDescription")));
        const auto snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPTHREAD, 0);

        if (getDescription == nullptr || snapshot == INVALID_HANDLE_VALUE)
            return nullptr;

        HANDLE found = nullptr;
        THREADENTRY32 entry {};
        entry.dwSize = sizeof (entry);

        for (auto more = Thread32First (snapshot, &entry); more && found == nullptr; more = Thread32Next (snapshot, &entry))
        {
            if (entry.th32OwnerProcessID != GetCurrentProcessId())
                continue;

            const auto thread = OpenThread (SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
            PWSTR description = nullptr;

            if (thread != nullptr && SUCCEEDED (getDescription (thread, &description)) && description != nullptr
                 && std::wcscmp (description, L"winealsa_midi_notify") == 0)
                found = thread;
            else if (thread != nullptr)
                CloseHandle (thread);

            if (description != nullptr)
                LocalFree (description);
        }

        CloseHandle (snapshot);
        return found;
    }

    // Wine 8.0 crashes a process at its end (exit code 139 instead of the program's own) once
    // winmm has listed a MIDI device through Wine's ALSA driver: the process end kills the
    // driver's notification thread while it waits inside the driver, and that kill faults. A
    // program that lists the MIDI outputs and returns from main shows it
    // (tests/windows/ListMidiOutputs.c). So under Wine, and only there, the driver is given the
    // release that winmm would give it at unload, and its thread ends by itself before the
    // process does. Windows never runs this.
    void endWineMidiDriver()
    {
        const auto ntdll = GetModuleHandleW (L"ntdll.dll");
        const auto driver = GetModuleHandleW (L"winealsa.drv");

        if (ntdll == nullptr || GetProcAddress (ntdll, "wine_get_version") == nullptr || driver == nullptr)
            return;

        using DriverProcFn = LRESULT (CALLBACK*) (DWORD_PTR, HDRVR, UINT, LPARAM, LPARAM);
        const auto driverProc = reinterpret_cast<DriverProcFn> (
            reinterpret_cast<void*> (GetProcAddress (driver, "DriverProc")));

        if (driverProc == nullptr)
            return;

        const auto notifyThread = findWineMidiNotifyThread();
        driverProc (0, nullptr, DRV_FREE, 0, 0);

        if (notifyThread != nullptr)
        {
            WaitForSingleObject (notifyThread, 2000);
            CloseHandle (notifyThread);
        }
    }
}

extern "C" JUCE_MAIN_FUNCTION
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    printToParentConsole();
    const auto exitCode = juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
    endWineMidiDriver();
    return exitCode;
}
#else
START_JUCE_APPLICATION (Application)
#endif

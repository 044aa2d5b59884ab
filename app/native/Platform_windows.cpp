// Windows: the console of a window program, Wine's MIDI driver at the end, the display test,
// Ctrl+C, the single-instance lock, the terminal test and the console's text.

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_WINDOWS

#include "../ConsoleText.h"
#include "../InstanceLock.h"
#include "../Platform.h"
#include "../QuitOnSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <io.h>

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

void Platform::beforeStart()
{
    printToParentConsole();
}

void Platform::afterEnd()
{
    endWineMidiDriver();
}

bool Platform::hasDisplay()
{
    // A service runs in a window station that nobody sees.
    USEROBJECTFLAGS flags {};

    if (GetUserObjectInformationW (GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof (flags), nullptr)
         && (flags.dwFlags & WSF_VISIBLE) == 0)
        return false;

    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

bool Platform::isTerminal (std::FILE* stream)
{
    return _isatty (_fileno (stream)) != 0;
}

void writeToConsole (std::FILE* stream, const juce::String& text)
{
    // Windows raises no signal for a pipe whose reader has gone: the write fails, and is dropped.
    std::fputs (text.toRawUTF8(), stream);
    std::fflush (stream);
}

//==============================================================================
namespace
{
    // Runs on a thread of its own; the quit is left to the message thread.
    BOOL WINAPI consoleControlHandler (DWORD event)
    {
        if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
            return FALSE;

        juce::MessageManager::callAsync ([]  { juce::JUCEApplicationBase::quit(); });
        return TRUE;
    }
}

struct QuitOnSignals::Pimpl {};

QuitOnSignals::QuitOnSignals()
{
    SetConsoleCtrlHandler (consoleControlHandler, TRUE);
}

QuitOnSignals::~QuitOnSignals()
{
    SetConsoleCtrlHandler (consoleControlHandler, FALSE);
}

//==============================================================================
// The framework's lock, a named mutex for the whole computer: a mutex that cannot be made counts
// as held by another, never as a silent pass.
struct InstanceLock::Pimpl
{
    juce::InterProcessLock lock { name() };
};

InstanceLock::InstanceLock()
    : pimpl (std::make_unique<Pimpl>())
{
    state = pimpl->lock.enter (0) ? State::held : State::heldByAnother;
}

InstanceLock::~InstanceLock()
{
    if (state == State::held)
        pimpl->lock.exit();
}

#endif

#include "QuitOnSignals.h"

#if JUCE_WINDOWS
 #include <windows.h>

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

QuitOnSignals::QuitOnSignals()
{
    SetConsoleCtrlHandler (consoleControlHandler, TRUE);
}

QuitOnSignals::~QuitOnSignals()
{
    SetConsoleCtrlHandler (consoleControlHandler, FALSE);
}

#else
 #include <csignal>
 #include <fcntl.h>
 #include <unistd.h>

namespace
{
    // The handler only writes a byte to this pipe, which is safe in a signal handler; the
    // message thread reads it and quits.
    int signalPipe[2] = { -1, -1 };
    constexpr int quitSignals[] = { SIGINT, SIGTERM };
    struct sigaction previousActions[2];

    void onSignal (int)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = write (signalPipe[1], &byte, 1);
    }
}

QuitOnSignals::QuitOnSignals()
{
    if (pipe (signalPipe) != 0)
        return;

    for (const auto fd : signalPipe)
        fcntl (fd, F_SETFL, fcntl (fd, F_GETFL) | O_NONBLOCK);

    juce::LinuxEventLoop::registerFdCallback (signalPipe[0], [] (int fd)
    {
        char bytes[16];
        while (read (fd, bytes, sizeof (bytes)) > 0) {}
        juce::JUCEApplicationBase::quit();
    });

    struct sigaction action {};
    sigemptyset (&action.sa_mask);
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;

    for (int i = 0; i < 2; ++i)
        sigaction (quitSignals[i], &action, &previousActions[i]);
}

QuitOnSignals::~QuitOnSignals()
{
    if (signalPipe[0] < 0)
        return;

    for (int i = 0; i < 2; ++i)
        sigaction (quitSignals[i], &previousActions[i], nullptr);

    juce::LinuxEventLoop::unregisterFdCallback (signalPipe[0]);

    for (auto& fd : signalPipe)
    {
        close (fd);
        fd = -1;
    }
}
#endif

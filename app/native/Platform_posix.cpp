// What Linux and macOS share: the single-instance lock and the signals.

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC

#include "../InstanceLock.h"
#include "../Platform.h"
#include "../QuitOnSignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

bool Platform::isTerminal (std::FILE* stream)
{
    return isatty (fileno (stream)) != 0;
}

//==============================================================================
// The lock is a file in /var/tmp that every user can read, locked with flock(), which needs no
// more than reading: so a file left by root (as after a sudo) or by another user still serves
// everyone. It is opened without following a link planted in its place, and a file that is not
// a plain file, or that cannot be opened at all, is refused with the reason.
struct InstanceLock::Pimpl
{
    int fd = -1;

    ~Pimpl()
    {
        if (fd >= 0)
            close (fd);   // releases the lock
    }
};

namespace
{
    juce::File lockFolder()
    {
        const juce::File varTmp ("/var/tmp");
        return varTmp.isDirectory() ? varTmp : juce::File ("/tmp");
    }

    int openLockFile (const char* path)
    {
        constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
        const auto fd = open (path, flags);

        if (fd >= 0 || errno != ENOENT)
            return fd;

        // Created readable by everyone, whatever the umask; the file exists already when another
        // process won the race to create it.
        const auto created = open (path, flags | O_CREAT | O_EXCL, 0644);

        if (created >= 0)
        {
            fchmod (created, 0644);
            return created;
        }

        return errno == EEXIST ? open (path, flags) : -1;
    }
}

InstanceLock::InstanceLock()
    : pimpl (std::make_unique<Pimpl>())
{
    const auto path = lockFolder().getChildFile (name()).getFullPathName();
    const auto fail = [this, &path] (const juce::String& why)
    {
        state = State::unavailable;
        problem = "the lock file " + path + " " + why;
    };

    pimpl->fd = openLockFile (path.toRawUTF8());

    if (pimpl->fd < 0)
    {
        fail (errno == ELOOP ? juce::String ("is a symbolic link") : "cannot be opened: " + juce::String (std::strerror (errno)));
        return;
    }

    struct stat info {};

    if (fstat (pimpl->fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        fail ("is not a plain file");
        return;
    }

    if (flock (pimpl->fd, LOCK_EX | LOCK_NB) == 0)
        state = State::held;
    else if (errno == EWOULDBLOCK)
        state = State::heldByAnother;
    else
        fail ("cannot be locked: " + juce::String (std::strerror (errno)));
}

InstanceLock::~InstanceLock() = default;

//==============================================================================
// The handler only writes a byte to a pipe, which is safe in a signal handler; a thread of its
// own reads it and leaves the quit to the message thread.
namespace
{
    int signalPipe[2] = { -1, -1 };
    constexpr int quitSignals[] = { SIGINT, SIGTERM };
    struct sigaction previousActions[2];

    constexpr char quitByte = 1, stopByte = 0;

    void onSignal (int)
    {
        [[maybe_unused]] const auto written = write (signalPipe[1], &quitByte, 1);
    }
}

struct QuitOnSignals::Pimpl
{
    std::thread reader;
};

QuitOnSignals::QuitOnSignals()
{
    if (pipe (signalPipe) != 0)
        return;

    for (const auto fd : signalPipe)
        fcntl (fd, F_SETFD, FD_CLOEXEC);

    pimpl = std::make_unique<Pimpl>();
    pimpl->reader = std::thread ([readEnd = signalPipe[0]]
    {
        char byte = stopByte;

        while (read (readEnd, &byte, 1) == 1 && byte == quitByte)
            juce::MessageManager::callAsync ([]  { juce::JUCEApplicationBase::quit(); });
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
    if (pimpl == nullptr)
        return;

    for (int i = 0; i < 2; ++i)
        sigaction (quitSignals[i], &previousActions[i], nullptr);

    [[maybe_unused]] const auto written = write (signalPipe[1], &stopByte, 1);
    pimpl->reader.join();

    for (auto& fd : signalPipe)
    {
        close (fd);
        fd = -1;
    }
}

#endif

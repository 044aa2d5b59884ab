// What Linux and macOS share: the console, the single-instance lock and the signals.

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC

#include "../ConsoleText.h"
#include "../InstanceLock.h"
#include "../Platform.h"
#include "../QuitOnSignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A standard stream closed by the caller (zentrix ... >&-) is opened on /dev/null before the
// framework starts: otherwise the framework's own descriptors (its message socket) would take its
// number, and console text would be written into them.
void Platform::beforeStart()
{
    for (const int fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
    {
        if (fcntl (fd, F_GETFD) != -1 || errno != EBADF)
            continue;

        const auto opened = open ("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);

        if (opened >= 0 && opened != fd)
        {
            dup2 (opened, fd);
            close (opened);
        }
    }
}

void Platform::afterEnd()  {}

bool Platform::isTerminal (std::FILE* stream)
{
    return isatty (fileno (stream)) != 0;
}

void writeToConsole (std::FILE* stream, const juce::String& text)
{
    // Past the stream's buffer, which stays empty: no text waits there for a console that has
    // gone, and the process's end has nothing to flush into one. A write only goes out when the
    // console can take it now; a reader that has gone fails it (SIGPIPE is ignored, see
    // QuitOnSignals), and the rest of the text is dropped.
    const auto fd = fileno (stream);
    const auto* data = text.toRawUTF8();
    auto left = text.getNumBytesAsUTF8();

    while (left > 0)
    {
        pollfd console { fd, POLLOUT, 0 };
        const auto ready = poll (&console, 1, 0);

        if (ready < 0 && errno == EINTR)
            continue;

        if (ready != 1 || (console.revents & POLLOUT) == 0)
            return;

        const auto written = write (fd, data, left);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return;

        data += written;
        left -= (size_t) written;
    }
}

//==============================================================================
// Two lock files in /var/tmp, locked with flock(), which needs no more than reading. Each
// running Zentrix holds its user's own file (its name ends in the user id, only that user may
// read it), taken first, and the shared file, which every user can read: so a file left by root
// (as after a sudo) or by another user still serves everyone, and a shared lock held while the
// user's own lock is free is held by another user's Zentrix. Both are opened without following
// a link planted in their place; a file that is not a plain file, a user's own file that
// another user made, and a file that cannot be opened at all are refused with the reason.
struct InstanceLock::Pimpl
{
    int ownFd = -1, sharedFd = -1;

    ~Pimpl()
    {
        for (const auto fd : { sharedFd, ownFd })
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

    int openLockFile (const char* path, mode_t mode)
    {
        constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
        const auto fd = open (path, flags);

        if (fd >= 0 || errno != ENOENT)
            return fd;

        // Created with this mode, whatever the umask; the file exists already when another
        // process won the race to create it.
        const auto created = open (path, flags | O_CREAT | O_EXCL, mode);

        if (created >= 0)
        {
            fchmod (created, mode);
            return created;
        }

        return errno == EEXIST ? open (path, flags) : -1;
    }

    enum class Owner { anyone, thisUser };

    // Opens and locks one lock file into fd; on failure, problem says why.
    InstanceLock::State takeLockFile (const juce::String& path, Owner owner, int& fd, juce::String& problem)
    {
        const auto fail = [&problem, &path] (const juce::String& why)
        {
            problem = "the lock file " + path + " " + why;
            return InstanceLock::State::unavailable;
        };

        fd = openLockFile (path.toRawUTF8(), owner == Owner::thisUser ? 0600 : 0644);

        if (fd < 0)
            return fail (errno == ELOOP ? juce::String ("is a symbolic link") : "cannot be opened: " + juce::String (std::strerror (errno)));

        struct stat info {};

        if (fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
            return fail ("is not a plain file");

        // A hard link planted under this user's name would be another file's name too.
        if (owner == Owner::thisUser && info.st_nlink != 1)
            return fail ("has other names (hard links)");

        // Another user who made it, or may read it, could hold it and pass for this user's own
        // Zentrix.
        if (owner == Owner::thisUser && info.st_uid != geteuid())
            return fail ("belongs to another user");

        if (owner == Owner::thisUser && (info.st_mode & 077) != 0)
            return fail ("may be read by other users");

        if (flock (fd, LOCK_EX | LOCK_NB) == 0)
            return InstanceLock::State::held;

        if (errno == EWOULDBLOCK)
            return InstanceLock::State::heldByAnother;

        return fail ("cannot be locked: " + juce::String (std::strerror (errno)));
    }
}

InstanceLock::InstanceLock()
    : pimpl (std::make_unique<Pimpl>())
{
    const auto folder = lockFolder();
    const auto own = folder.getChildFile (name() + ".uid" + juce::String ((juce::uint64) geteuid())).getFullPathName();

    // This user's own lock first: a Zentrix holds it from before it takes the shared one to its
    // end, so the shared lock held while this one was free is another user's.
    state = takeLockFile (own, Owner::thisUser, pimpl->ownFd, problem);

    if (state != State::held)
        return;

    state = takeLockFile (folder.getChildFile (name()).getFullPathName(), Owner::anyone, pimpl->sharedFd, problem);

    if (state == State::heldByAnother)
        state = State::heldByAnotherUser;
}

InstanceLock::~InstanceLock() = default;

//==============================================================================
// SIGINT and SIGTERM ask for a stop. The handler only writes a byte to a pipe, which is safe in
// a signal handler; a thread of its own reads it and leaves the quit to the message thread.
// A console that goes away asks for nothing: SIGHUP (a terminal closed, an SSH session
// dropped) and SIGPIPE (a reader such as head that has read enough) are ignored, as nohup
// would, and so is SIGTTOU, which would stop a run in the background that writes to its
// terminal. Intended: they stay ignored to the process's end, past the last write.
namespace
{
    int signalPipe[2] = { -1, -1 };
    constexpr int quitSignals[] = { SIGINT, SIGTERM };
    constexpr int ignoredSignals[] = { SIGHUP, SIGPIPE, SIGTTOU };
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
    for (const auto ignored : ignoredSignals)
        std::signal (ignored, SIG_IGN);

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

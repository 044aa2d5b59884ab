#include "MessageThreadLock.h"

bool MessageThreadLock::enter (juce::Thread* threadToWatch)
{
    if (threadToWatch != nullptr)
        threadToWatch->addListener (this);

    bool gained = false;

    // tryEnter can return false spuriously: try again until the lock is held or the exit flag is up.
    while (threadToWatch == nullptr || ! threadToWatch->threadShouldExit())
    {
        if (lock.tryEnter())
        {
            gained = true;
            break;
        }
    }

    if (threadToWatch != nullptr)
    {
        threadToWatch->removeListener (this);

        if (gained && threadToWatch->threadShouldExit())
        {
            lock.exit();
            gained = false;
        }
    }

    return gained;
}

void MessageThreadLock::exit()
{
    lock.exit();
}

void MessageThreadLock::exitSignalSent()
{
    lock.abort();
}

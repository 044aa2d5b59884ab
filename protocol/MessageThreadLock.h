#pragma once

#include <juce_events/juce_events.h>

// The message-thread lock for a worker thread, kept alive between uses.
//
// A MessageManagerLock on the worker's stack is not safe in JUCE 7.0.5: the message thread can
// still be signalling the lock's event after the worker has been granted the lock, left its
// scope and destroyed it (ThreadSanitizer reports it, and the worker's stack may already be
// reused). Holding one MessageManager::Lock for the owner's whole life removes the window.
// Attempts give up once the watched thread is asked to exit, as MessageManagerLock (Thread*)
// does, so a message thread that is waiting for that thread is never waited for in turn.
class MessageThreadLock final : private juce::Thread::Listener
{
public:
    MessageThreadLock() = default;

    // Takes the lock; false (and not held) if threadToWatch was asked to exit first. With no
    // thread to watch it waits as long as it takes. Returns at once on the message thread.
    bool enter (juce::Thread* threadToWatch);
    void exit();

    // Holds the lock for a scope when it could be taken.
    class Scoped final
    {
    public:
        Scoped (MessageThreadLock& l, juce::Thread* threadToWatch) : lock (l), gained (l.enter (threadToWatch)) {}
        ~Scoped()  { if (gained) lock.exit(); }
        bool lockWasGained() const noexcept  { return gained; }

    private:
        MessageThreadLock& lock;
        const bool gained;

        JUCE_DECLARE_NON_COPYABLE (Scoped)
    };

private:
    void exitSignalSent() override;

    juce::MessageManager::Lock lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadLock)
};

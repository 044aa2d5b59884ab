#pragma once

#include <juce_core/juce_core.h>

// The rule that one Zentrix runs at a time, for every user of the computer: two updates at once
// would interleave their messages on the pedal. Taken at once when made, held until destroyed.
// Where the lock cannot be had, it says so rather than let the run go ahead unguarded. Each
// platform's half is in app/native/.
class InstanceLock final
{
public:
    enum class State
    {
        held,               // this process runs alone
        heldByAnother,      // another Zentrix of this user runs (on Windows: any other Zentrix)
        heldByAnotherUser,  // another user's Zentrix runs (POSIX only)
        unavailable         // the lock cannot be taken: see getProblem()
    };

    InstanceLock();
    ~InstanceLock();

    State getState() const noexcept          { return state; }
    const juce::String& getProblem() const   { return problem; }

    // The lock's name, the one the framework gives this program's lock.
    static juce::String name()               { return juce::String ("juceAppLock_") + JUCE_APPLICATION_NAME_STRING; }

private:
    State state = State::unavailable;
    juce::String problem;

    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstanceLock)
};

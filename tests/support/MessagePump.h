#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Runs the message loop (the test's main thread is the message thread) until the condition
// holds or the time is up; returns whether it holds.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 30000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}

inline void pumpFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Counts the change messages a broadcaster delivers, and runs onChange (when set) at each.
struct ChangeCounter final : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b)  { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override                                            { broadcaster.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++calls;

        if (onChange)
            onChange();
    }

    juce::ChangeBroadcaster& broadcaster;
    int calls = 0;
    std::function<void()> onChange;
};

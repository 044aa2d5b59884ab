#pragma once

#include <interface/InterfaceBaseClass.h>

#include <juce_events/juce_events.h>

#include <atomic>

// Watches, on the message thread, that the device an upload sends to is still in the system's
// device list. A send to a vanished device goes nowhere and still succeeds (ALSA delivers to a
// port with no subscribers left), so the list is the only honest witness. The first miss is
// final: a device plugged in again may come back under the same identifier without this
// program's connection to it.
class OutputWatcher final : private juce::Timer
{
public:
    explicit OutputWatcher (InterfaceBaseClass& deviceInterface);
    ~OutputWatcher() override;

    // Message thread: clears the verdict, looks once at once, then every intervalMs.
    void start();

    // Any thread; a look under way on the message thread may still finish.
    void stop();

    // Any thread: true once the device was found missing.
    bool deviceWasLost() const noexcept  { return lost.load (std::memory_order_acquire); }

    // A few looks a second: a lost device is noticed within a fifth of a second, and a look
    // (a walk through the sequencer's clients) costs the message thread well under a millisecond.
    static constexpr int intervalMs = 200;

private:
    void timerCallback() override;

    InterfaceBaseClass& deviceInterface;
    std::atomic<bool> lost { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputWatcher)
};

#pragma once

#include <interface/OutputPort.h>

#include <juce_core/juce_core.h>

#include <atomic>

// Tells whether the device an upload sends to is still in the system's device list, under the
// identifier and the name it was opened by. A send to a vanished device goes nowhere and still
// succeeds (ALSA delivers to a port with no subscribers left), so the list is the only honest
// witness. The upload thread looks during its pauses, where a look costs no time of its own, and
// once more after the last message. The first miss is final: a device plugged in again may come
// back under the same identifier without this program's connection to it, and another device
// plugged in at its place takes its identifier with a name of its own.
class OutputWatcher final
{
public:
    explicit OutputWatcher (OutputPort& port);

    // Clears the verdict and looks at once: a device that went away since it was chosen is
    // found before the first message.
    void start();

    // Looks when intervalMs have passed since the last look.
    void lookIfDue();

    // Looks at once.
    void lookNow();

    // Any thread: true once the device was found missing.
    bool deviceWasLost() const noexcept  { return lost.load (std::memory_order_acquire); }

    // A few looks a second: a lost device is noticed within a fifth of a second.
    static constexpr juce::uint32 intervalMs = 200;

private:
    OutputPort& port;
    juce::uint32 lastLook = 0;
    std::atomic<bool> lost { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputWatcher)
};

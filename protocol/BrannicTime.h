#pragma once

#include <juce_core/juce_core.h>

// Elapsed time: whole milliseconds by the framework's 32-bit millisecond counter, correct across
// its wrap; and, for what must never come out short, milliseconds with their fraction by its
// high-resolution monotonic counter, whatever that counter's resolution on this system.
class BrannicTime : public juce::Time
{
public:
    static juce::uint32 getMillisecondsSince (juce::uint32 start);

    // The same difference for a given reading; modulo 2^32.
    static juce::uint32 millisecondsBetween (juce::uint32 start, juce::uint32 now) noexcept  { return now - start; }

    // Milliseconds that have surely passed since start, a reading of getHighResolutionTicks():
    // never more than the true time, so a wait that ends once they reach a limit is never short.
    static double getMillisecondsSinceHiRes (juce::int64 start);

    // The same for a given reading. Each reading drops the fraction of its tick, so the
    // difference may be up to one tick more than the time between them: that tick is not counted.
    static double millisecondsBetweenHiRes (juce::int64 start, juce::int64 now) noexcept;

    // Sleeps about the given milliseconds: to the microsecond where the system's sleep has that
    // unit; on Windows, whose Sleep counts whole milliseconds, rounded up.
    static void sleepFor (double milliseconds);
};

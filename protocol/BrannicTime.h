#pragma once

#include <juce_core/juce_core.h>

// Elapsed milliseconds by the framework's 32-bit millisecond counter, correct across its wrap.
class BrannicTime : public juce::Time
{
public:
    static juce::uint32 getMillisecondsSince (juce::uint32 start);

    // The same difference for a given reading; modulo 2^32.
    static juce::uint32 millisecondsBetween (juce::uint32 start, juce::uint32 now) noexcept  { return now - start; }
};

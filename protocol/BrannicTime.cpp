#include "BrannicTime.h"

#include <chrono>
#include <cmath>
#include <thread>

juce::uint32 BrannicTime::getMillisecondsSince (juce::uint32 start)
{
    return millisecondsBetween (start, juce::Time::getMillisecondCounter());
}

double BrannicTime::getMillisecondsSinceHiRes (juce::int64 start)
{
    return millisecondsBetweenHiRes (start, juce::Time::getHighResolutionTicks());
}

double BrannicTime::millisecondsBetweenHiRes (juce::int64 start, juce::int64 now) noexcept
{
    return juce::jmax (0.0, highResolutionTicksToSeconds (now - start - 1) * 1000.0);
}

void BrannicTime::sleepFor (double milliseconds)
{
   #if JUCE_WINDOWS
    // Rounded up: MinGW's nanosleep drops a fraction of a millisecond, and a pause's last
    // fraction would then be spent awake instead of asleep. Such a pause ends up to a
    // millisecond (and a timer tick) late, never early.
    juce::Thread::sleep ((int) std::ceil (milliseconds));
   #else
    std::this_thread::sleep_for (std::chrono::duration<double, std::milli> (milliseconds));
   #endif
}

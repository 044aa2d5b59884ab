#include "BrannicTime.h"

juce::uint32 BrannicTime::getMillisecondsSince (juce::uint32 start)
{
    return millisecondsBetween (start, juce::Time::getMillisecondCounter());
}

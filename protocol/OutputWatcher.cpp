/*
 * Keeps one lasting verdict on whether the port's device is still listed: start() clears it, and
 * later looks are spaced out by the millisecond counter.
 */
#include "OutputWatcher.h"

#include "BrannicTime.h"

OutputWatcher::OutputWatcher (OutputPort& portToWatch)
    : port (portToWatch)
{
}

void OutputWatcher::start()
{
    lost.store (false, std::memory_order_release);
    lookNow();
}

void OutputWatcher::lookIfDue()
{
    if (BrannicTime::getMillisecondsSince (lastLook) >= intervalMs)
        lookNow();
}

void OutputWatcher::lookNow()
{
    lastLook = juce::Time::getMillisecondCounter();

    // Once the device is lost, the system is not asked again.
    if (! deviceWasLost() && ! port.deviceIsListed())
        lost.store (true, std::memory_order_release);
}

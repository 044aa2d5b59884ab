#include "OutputWatcher.h"

OutputWatcher::OutputWatcher (InterfaceBaseClass& deviceInterfaceToWatch)
    : deviceInterface (deviceInterfaceToWatch)
{
}

OutputWatcher::~OutputWatcher()
{
    stopTimer();
}

void OutputWatcher::start()
{
    lost.store (false, std::memory_order_release);
    timerCallback();

    if (! deviceWasLost())
        startTimer (intervalMs);
}

void OutputWatcher::stop()
{
    stopTimer();
}

void OutputWatcher::timerCallback()
{
    if (deviceInterface.outputDeviceIsListed())
        return;

    lost.store (true, std::memory_order_release);
    stopTimer();
}

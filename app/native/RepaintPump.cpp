#include "RepaintPump.h"

RepaintPump::RepaintPump()
{
    startTimerHz (30);
}

RepaintPump::~RepaintPump()
{
    stopTimer();
}

void RepaintPump::timerCallback()
{
    // Painting can dispatch messages that close a window: count down and look each one up again.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}

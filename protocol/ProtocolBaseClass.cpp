/*
 * Shared upload machinery: it starts the thread, tracks what the device may already hold, and
 * posts a run's outcome, which handleAsyncUpdate passes to onRunEnded on the message thread.
 */
#include "ProtocolBaseClass.h"

ProtocolBaseClass::ProtocolBaseClass (OutputPort* portToUse, FirmwareClass* firmwareToUse, juce::Component* selectorToDisable)
    : juce::Thread ("Protocol Thread"),
      port (portToUse),
      firmware (firmwareToUse),
      selector (selectorToDisable),
      outputWatcher (*portToUse)
{
}

ProtocolBaseClass::~ProtocolBaseClass()
{
    cancelPendingUpdate();
}

void ProtocolBaseClass::startUpdate()
{
    if (! isThreadRunning())
    {
        resetDelivery();
        setProgress (0.0);
        startThread (juce::Thread::Priority::low);
    }
    else if (getProgress() == 1.0)
    {
        // A thread still running that shows full progress only has its bar reset; no second run
        // starts.
        setProgress (0.0);
    }
}

void ProtocolBaseClass::messageGoingOut() noexcept
{
    if (delivery.load() == Delivery::nothing)
        delivery.store (Delivery::part);
}

void ProtocolBaseClass::nothingWentOut (bool anythingSentBefore) noexcept
{
    // Delivery falls back to nothing only when the failed send was the run's first; after any
    // earlier send it stays part.
    if (! anythingSentBefore)
        delivery.store (Delivery::nothing);
}

void ProtocolBaseClass::reportOutcome (Outcome runOutcome)
{
    outcome.store (runOutcome);

    if (runOutcome == Outcome::completed)
        delivery.store (Delivery::whole);

    triggerAsyncUpdate();
}

void ProtocolBaseClass::handleAsyncUpdate()
{
    if (onRunEnded != nullptr)
        onRunEnded (outcome.load());
}

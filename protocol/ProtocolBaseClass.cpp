#include "ProtocolBaseClass.h"

ProtocolBaseClass::ProtocolBaseClass (InterfaceBaseClass* deviceInterfaceToUse, FirmwareClass* firmwareToUse)
    : juce::Thread ("Protocol Thread"),
      deviceInterface (deviceInterfaceToUse),
      firmware (firmwareToUse),
      outputWatcher (*deviceInterfaceToUse)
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
        outputWatcher.start();
        startThread (juce::Thread::Priority::low);
    }
    else if (getProgress() == 1.0)
    {
        setProgress (0.0);
    }
}

void ProtocolBaseClass::reportOutcome (Outcome runOutcome)
{
    outputWatcher.stop();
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

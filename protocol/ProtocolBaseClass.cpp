#include "ProtocolBaseClass.h"

ProtocolBaseClass::ProtocolBaseClass (InterfaceBaseClass* deviceInterfaceToUse, FirmwareClass* firmwareToUse)
    : juce::Thread ("Protocol Thread"),
      deviceInterface (deviceInterfaceToUse),
      firmware (firmwareToUse)
{
}

ProtocolBaseClass::~ProtocolBaseClass() = default;

void ProtocolBaseClass::startUpdate()
{
    if (! isThreadRunning())
    {
        setProgress (0.0);
        startThread (juce::Thread::Priority::low);
    }
    else if (getProgress() == 1.0)
    {
        setProgress (0.0);
    }
}

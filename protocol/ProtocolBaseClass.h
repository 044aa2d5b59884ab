#pragma once

#include "ProgressClass.h"

#include <firmware/FirmwareClass.h>
#include <interface/InterfaceBaseClass.h>

// The base of upload protocols: a thread named "Protocol Thread" that reports through
// ProgressClass, working on a device interface and an image record it does not own.
class ProtocolBaseClass : public juce::Thread,
                          public ProgressClass
{
public:
    ProtocolBaseClass (InterfaceBaseClass* deviceInterface, FirmwareClass* firmware);
    ~ProtocolBaseClass() override;

    void run() override = 0;
    virtual void startUpdate();

protected:
    InterfaceBaseClass* deviceInterface;   // not owned
    FirmwareClass* firmware;               // not owned

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProtocolBaseClass)
};

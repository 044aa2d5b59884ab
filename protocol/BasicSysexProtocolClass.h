#pragma once

#include "BrannicTime.h"
#include "MessageThreadLock.h"
#include "ProtocolBaseClass.h"

// Streams the image message by message: each SysEx message is sent whole, then the thread waits
// until count / 3 + 10 ms (15 ms in fast mode) have passed since just before the send, by the
// high-resolution counter.
class BasicSysexProtocolClass final : public ProtocolBaseClass,
                                      public BrannicTime
{
public:
    BasicSysexProtocolClass (OutputPort* port, FirmwareClass* firmware, juce::Component* selector = nullptr);
    ~BasicSysexProtocolClass() override;

    void run() override;
    void startUpdate() override;

private:
    // Ends a run that cannot go on: tells why, gives the port selector back and reports the
    // outcome, so that an unattended run ends rather than waits for ever.
    void fail (const juce::String& reason, Outcome why);

    // Under the message-thread lock; false (and nothing changed) once this thread is asked to exit.
    bool setSelectorEnabled (bool shouldBeEnabled);

    // Upload thread: has the message thread disable the selector, without waiting for it.
    void disableSelectorSoon();

    double exactProgress = 0.0;            // guarded by progressLock
    const juce::uint8* cursor = nullptr;
    juce::int64 sendTime = 0;              // high-resolution ticks, just before the latest send
    juce::CriticalSection progressLock;
    MessageThreadLock selectorLock;        // around the first and the last change of the selector's enabled state
    juce::Component::SafePointer<juce::Component> selectorWhileRunning;   // made by startUpdate(), on the message thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicSysexProtocolClass)
};

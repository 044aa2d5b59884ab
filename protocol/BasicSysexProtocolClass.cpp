#include "BasicSysexProtocolClass.h"

#include "SysexScan.h"

#include <firmware/FirmwareImageCheck.h>

#include <juce_events/juce_events.h>

BasicSysexProtocolClass::BasicSysexProtocolClass (InterfaceBaseClass* deviceInterfaceToUse, FirmwareClass* firmwareToUse)
    : ProtocolBaseClass (deviceInterfaceToUse, firmwareToUse)
{
}

BasicSysexProtocolClass::~BasicSysexProtocolClass()
{
    stopThread (2000);
}

void BasicSysexProtocolClass::startUpdate()
{
    if (isThreadRunning())
    {
        // Only a run that has already sent its last byte is reset; a run under way goes on untouched.
        const juce::ScopedLock sl (progressLock);

        if (exactProgress == 1.0)
        {
            exactProgress = 0.0;
            setProgress (0.0);
        }

        return;
    }

    {
        const juce::ScopedLock sl (progressLock);
        exactProgress = 0.0;
        setProgress (0.0);
    }

    resetDelivery();

    // A device that went away since it was chosen is found here, before the first message.
    outputWatcher.start();
    startThread (juce::Thread::Priority::normal);
}

void BasicSysexProtocolClass::run()
{
    // Half a firmware is worse than none: a broken image is refused before its first byte is sent.
    if (firmware->length > (juce::int64) std::numeric_limits<juce::uint32>::max()
        || findFirmwareImageFault (firmware->data, firmware->length))
    {
        fail ("Update failed: invalid firmware image", Outcome::failed);
        return;
    }

    cursor = firmware->data;
    const auto total = (juce::uint32) firmware->length;
    const auto* const end = firmware->data + total;
    setStatus ("Uploading firmware");

    juce::uint32 sent = 0;
    const juce::uint8* messageStart = cursor;
    double fraction;

    {
        const juce::ScopedLock sl (progressLock);
        fraction = exactProgress;
    }

    for (;;)
    {
        if (fraction == 1.0 || threadShouldExit())
            break;

        if (! setInterfaceEnabled (false))
            break;

        // The image check guarantees a 0xF0 here and a 0xF7 before the end.
        const auto count = scanSysexMessage (cursor, end);

        // The verdict is an atomic read: the looks at the device list stay on the message thread.
        if (outputWatcher.deviceWasLost())
        {
            fail (disconnectedStatus, Outcome::outputLost);
            return;
        }

        sendTime = juce::Time::getMillisecondCounter();
        messageGoingOut();

        if (deviceInterface->send (messageStart, (int) count) < 0)
        {
            fail (disconnectedStatus, Outcome::outputLost);
            return;
        }

        const auto limit = pauseLimitMs (count, firmware->fastMode != 0);

        // The exit flag also ends the pause: a long message must never hold a closing program.
        while (getMillisecondsSince (sendTime) < limit && ! threadShouldExit())
            juce::Thread::sleep (2);

        sent += count;
        messageStart = cursor;
        fraction = (double) sent / (double) total;
        setProgress (fraction);

        const juce::ScopedLock sl (progressLock);
        exactProgress = fraction;
    }

    if (threadShouldExit())
        return;

    setStatus ("Update completed");
    cursor = firmware->data;

    if (setInterfaceEnabled (true))
        reportOutcome (Outcome::completed);
}

void BasicSysexProtocolClass::fail (const juce::String& reason, Outcome why)
{
    setStatus (reason);

    // No further message goes out: a lost device's port is closed, and the selector shows
    // "(Disconnected)" as after the user's own choice of it.
    const MessageThreadLock::Scoped lock (interfaceLock, this);

    if (! lock.lockWasGained())
        return;

    if (why == Outcome::outputLost)
        deviceInterface->disconnectOutput();

    deviceInterface->setEnabled (true);
    reportOutcome (why);
}

bool BasicSysexProtocolClass::setInterfaceEnabled (bool shouldBeEnabled)
{
    // Gives up when this thread is asked to exit, rather than wait for a message thread that is
    // itself waiting for this thread.
    const MessageThreadLock::Scoped lock (interfaceLock, this);

    if (! lock.lockWasGained())
        return false;

    deviceInterface->setEnabled (shouldBeEnabled);
    return true;
}

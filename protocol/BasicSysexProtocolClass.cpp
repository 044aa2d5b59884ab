#include "BasicSysexProtocolClass.h"

#include "KeepTimerResolution.h"

#include <firmware/FirmwareImageCheck.h>
#include <rules/ImageRules.h>
#include <rules/SysexScan.h>
#include <rules/UpdateTexts.h>

#include <juce_events/juce_events.h>

BasicSysexProtocolClass::BasicSysexProtocolClass (OutputPort* portToUse, FirmwareClass* firmwareToUse, juce::Component* selectorToDisable)
    : ProtocolBaseClass (portToUse, firmwareToUse, selectorToDisable)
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
    selectorWhileRunning = selector;
    startThread (juce::Thread::Priority::normal);
}

void BasicSysexProtocolClass::run()
{
    // Half a firmware is worse than none: a broken image is refused before its first byte is sent.
    if (firmware->length > (juce::int64) std::numeric_limits<juce::uint32>::max()
        || findFirmwareImageFault (firmware->data, firmware->length))
    {
        fail (UpdateTexts::invalidImage, Outcome::failed);
        return;
    }

    // The pauses keep their length while the window is minimised (Windows).
    const KeepTimerResolution keepTimerResolution;

    cursor = firmware->data;
    const auto total = (juce::uint32) firmware->length;
    const auto* const end = firmware->data + total;
    setStatus (UpdateTexts::uploading);

    juce::uint32 sent = 0;
    const juce::uint8* messageStart = cursor;

    // The chosen device is opened afresh: one unplugged and plugged in again since it was chosen
    // has dropped the old connection (sends through it would go nowhere and still succeed), and
    // one that has gone, or whose place another device has taken, is found here, before the
    // first message.
    if (! port->reopen())
    {
        fail (UpdateTexts::disconnected, Outcome::outputLost);
        return;
    }

    outputWatcher.start();

    if (! setSelectorEnabled (false))
        return;

    for (;;)
    {
        // The image check guarantees a 0xF0 here and a 0xF7 before the end.
        const auto count = scanSysexMessage (cursor, end);

        if (outputWatcher.deviceWasLost())
        {
            fail (UpdateTexts::disconnected, Outcome::outputLost);
            return;
        }

        sendTime = getHighResolutionTicks();
        messageGoingOut();

        if (! port->send (messageStart, (int) count))
        {
            nothingWentOut (sent > 0);
            fail (UpdateTexts::disconnected, Outcome::outputLost);
            return;
        }

        sent += count;
        messageStart = cursor;
        const auto fraction = (double) sent / (double) total;
        const bool last = sent == total;

        // The pause has begun: what takes time (posting to the message thread, a look at the
        // system's device list) happens inside it, so that nothing stretches the gap before the
        // next send, and nothing here waits for the message thread.
        setProgress (fraction);

        if (! last)
        {
            disableSelectorSoon();
            outputWatcher.lookIfDue();
        }
        else
        {
            // Was the device still there to take the last message? Asked at once, before the
            // pedal, done with its image, restarts and leaves the list by itself.
            outputWatcher.lookNow();
        }

        // Timed on the high-resolution counter, which never counts more than has passed, so the
        // pause is never shorter than the rule; slept to its end (no busy wait), in steps of at
        // most pollMs. The exit flag also ends the pause: a long message must never hold a
        // closing program.
        const auto limit = (double) ImageRules::pauseAfterMessageMs (count, firmware->fastMode != 0);
        constexpr double pollMs = 2.0;

        while (! threadShouldExit())
        {
            const auto left = limit - getMillisecondsSinceHiRes (sendTime);

            if (left <= 0.0)
                break;

            sleepFor (juce::jmin (left, pollMs));
        }

        {
            const juce::ScopedLock sl (progressLock);
            exactProgress = fraction;
        }

        if (last)
            break;

        if (threadShouldExit())
            return;   // stopped between two messages: the run reports nothing
    }

    // Every byte has gone out; an exit asked for now changes nothing of that. The run completed
    // only if the device was still there to take the last message.
    if (outputWatcher.deviceWasLost())
    {
        fail (UpdateTexts::disconnected, Outcome::outputLost);
        return;
    }

    setStatus (UpdateTexts::completed);
    cursor = firmware->data;
    setSelectorEnabled (true);
    reportOutcome (Outcome::completed);
}

void BasicSysexProtocolClass::fail (const juce::String& reason, Outcome why)
{
    setStatus (reason);

    // No further message goes out: a lost device's port is closed (the view shows
    // "(Disconnected)" when it hears of the outcome), and the selector is given back.
    if (why == Outcome::outputLost)
        port->close();

    setSelectorEnabled (true);
    reportOutcome (why);
}

void BasicSysexProtocolClass::disableSelectorSoon()
{
    // Intended: the selector is disabled again before every message, whatever the panel's
    // notifications did to it meanwhile. Posted, not waited for: a message thread busy painting
    // must not stretch the pause. Messages are delivered in order, so this runs before the
    // selector is given back at the end.
    if (selector == nullptr)
        return;

    juce::MessageManager::callAsync ([selectorToDisable = selectorWhileRunning]
    {
        if (selectorToDisable != nullptr)
            selectorToDisable->setEnabled (false);
    });
}

bool BasicSysexProtocolClass::setSelectorEnabled (bool shouldBeEnabled)
{
    if (selector == nullptr)
        return ! threadShouldExit();

    // Gives up when this thread is asked to exit, rather than wait for a message thread that is
    // itself waiting for this thread.
    const MessageThreadLock::Scoped lock (selectorLock, this);

    if (! lock.lockWasGained())
        return false;

    selector->setEnabled (shouldBeEnabled);
    return true;
}

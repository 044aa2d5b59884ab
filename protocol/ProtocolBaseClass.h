#pragma once

#include "OutputWatcher.h"
#include "ProgressClass.h"

#include <firmware/FirmwareClass.h>
#include <interface/OutputPort.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The base of upload protocols: a thread named "Protocol Thread" that reports through
// ProgressClass, sending an image record it does not own through a port it does not own.
//
// Threads, locks and the road of one upload:
// - The message thread creates and destroys this object, calls startUpdate() (through the
//   update session, for the window's update button or an unattended start), raises the exit
//   flag and waits for the thread (the session's stop(): the main window's close button, the
//   application's shutdown, which SIGINT and SIGTERM also reach; the destructor), and receives
//   the change messages and onRunEnded.
// - The upload thread runs run(). Before the first message it opens the chosen device afresh
//   (OutputPort::reopen(), under the port's lock), disables the port selector (if there is one)
//   under the message-thread lock and looks once at the device list. For each
//   message it reads the watcher's verdict, stamps the time, sends through OutputPort::send()
//   (without the message-thread lock) and then, inside the pause that follows, posts the
//   progress change message and the next message's disabling of the selector to the message
//   thread without waiting for it, and, every OutputWatcher::intervalMs, looks at the device
//   list. Nothing between a pause's end and the next send waits for anything. Right after the
//   last message it looks at the list once more; after that message's pause it sets the status,
//   gives the selector back under the message-thread lock (the message thread handles what was
//   posted before that, in order) and reports the run's Outcome, which reaches onRunEnded on the
//   message thread.
// - Shared, and what guards it: the progress and status text (ProgressClass, its own lock);
//   exactProgress (progressLock, never held while waiting for the message-thread lock); the
//   selector's enabled state (changed on the message thread, or under the message-thread
//   lock); the open port (the port's own lock, held by send() and by the look at the device
//   list); the watcher's verdict, the outcome and the delivery (atomics, written by the upload
//   thread, read by the message thread).
// - The image record, the port and the selector must outlive the thread: the owner stops it
//   (destructor) before it destroys any of them.
class ProtocolBaseClass : public juce::Thread,
                          public ProgressClass,
                          private juce::AsyncUpdater
{
public:
    // selector: the component the upload keeps out of the user's reach while it runs; null
    // where there is none (an update without a window).
    ProtocolBaseClass (OutputPort* port, FirmwareClass* firmware, juce::Component* selector = nullptr);
    ~ProtocolBaseClass() override;

    void run() override = 0;
    virtual void startUpdate();

    // The component the upload keeps disabled; message thread, while no run is under way.
    void setSelector (juce::Component* selectorToDisable) noexcept   { selector = selectorToDisable; }

    // How a run that ended by itself came out. A run stopped by the exit flag before its last
    // message reports nothing.
    enum class Outcome
    {
        completed,    // every byte of the image was sent and the device was still there after it
        outputLost,   // the output device went away, or its port was closed: the device may hold part of the image
        failed        // the run could not go on for another reason, told by the status text
    };

    // Called on the message thread once for each run that ends by itself. Set by the owner
    // before the first run.
    std::function<void (Outcome)> onRunEnded;

    // What the device has been given by the current or last run, however that run ended.
    enum class Delivery
    {
        nothing,   // no run, or no message has gone out
        part,      // a message has gone out (counted from just before its send) and the run has not completed
        whole      // the run completed: every byte of the image was sent, and the device was still there
    };

    Delivery getDelivery() const noexcept   { return delivery.load(); }

protected:
    // Upload thread: the run is over; onRunEnded hears of it on the message thread.
    void reportOutcome (Outcome);

    // Upload thread, just before each send: from here on the device may hold part of the image.
    // A send that then turns out to have sent nothing takes it back with nothingWentOut().
    void messageGoingOut() noexcept;
    void nothingWentOut (bool anythingSentBefore) noexcept;

    // Message thread, as a run starts.
    void resetDelivery() noexcept             { delivery.store (Delivery::nothing); }

    OutputPort* port;                      // not owned
    FirmwareClass* firmware;               // not owned
    juce::Component* selector;             // not owned; may be null
    OutputWatcher outputWatcher;           // started by each run

private:
    void handleAsyncUpdate() override;

    std::atomic<Outcome> outcome { Outcome::completed };
    std::atomic<Delivery> delivery { Delivery::nothing };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProtocolBaseClass)
};

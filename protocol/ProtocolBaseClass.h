#pragma once

#include "OutputWatcher.h"
#include "ProgressClass.h"

#include <firmware/FirmwareClass.h>
#include <interface/InterfaceBaseClass.h>

#include <functional>

// The base of upload protocols: a thread named "Protocol Thread" that reports through
// ProgressClass, working on a device interface and an image record it does not own.
//
// Threads, locks and the road of one upload:
// - The message thread creates and destroys this object, calls startUpdate() (the update
//   button, also when the unattended mode presses it, or the headless update), raises the exit
//   flag and waits for the thread (the main window's close button, the application's shutdown,
//   which SIGINT and SIGTERM also reach, the destructor), receives the change messages and
//   onRunEnded, and runs the OutputWatcher's looks at the device list.
// - The upload thread runs run(): before each message it disables the device interface under
//   the message-thread lock, reads the watcher's verdict, sends the message through
//   InterfaceBaseClass::send() (without the message-thread lock), paces, and stores its progress.
//   At the end it sets the status, gives the selector back under the message-thread lock and
//   reports the run's Outcome, which reaches onRunEnded on the message thread.
// - Shared, and what guards it: the progress and status text (ProgressClass, its own lock);
//   exactProgress (progressLock, never held while waiting for the message-thread lock); the
//   interface's enabled state and port selection (the message-thread lock); the open port
//   (the interface's own lock, held by send()); the watcher's verdict, the outcome and the
//   delivery (atomics, written by one thread, read by the other).
// - The image record and the device interface must outlive the thread: the owner stops it
//   (destructor) before it destroys either.
class ProtocolBaseClass : public juce::Thread,
                          public ProgressClass,
                          private juce::AsyncUpdater
{
public:
    ProtocolBaseClass (InterfaceBaseClass* deviceInterface, FirmwareClass* firmware);
    ~ProtocolBaseClass() override;

    void run() override = 0;
    virtual void startUpdate();

    // How a run that ended by itself came out. A run stopped by the exit flag reports nothing.
    enum class Outcome
    {
        completed,    // every byte of the image was sent
        outputLost,   // the output device went away, or its port was closed: the device may hold part of the image
        failed        // the run could not go on for another reason, told by the status text
    };

    // Called on the message thread once for each run that ends by itself. Set by the owner
    // before the first run.
    std::function<void (Outcome)> onRunEnded;

    // What the device has been given by the current or last run, however that run ended.
    enum class Delivery
    {
        nothing,   // no run, or no message has gone out yet
        part,      // a message has gone out (counted from just before its send) and the run has not completed
        whole      // the run completed: every byte of the image was sent
    };

    Delivery getDelivery() const noexcept   { return delivery.load(); }

protected:
    // Upload thread: the run is over; onRunEnded hears of it on the message thread.
    void reportOutcome (Outcome);

    // Upload thread, just before each send: from here on the device may hold part of the image.
    void messageGoingOut() noexcept           { if (delivery.load() == Delivery::nothing) delivery.store (Delivery::part); }

    // Message thread, as a run starts.
    void resetDelivery() noexcept             { delivery.store (Delivery::nothing); }

    InterfaceBaseClass* deviceInterface;   // not owned
    FirmwareClass* firmware;               // not owned
    OutputWatcher outputWatcher;           // started by startUpdate() for each run

private:
    void handleAsyncUpdate() override;

    std::atomic<Outcome> outcome { Outcome::completed };
    std::atomic<Delivery> delivery { Delivery::nothing };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProtocolBaseClass)
};

#pragma once

#include "ExitCode.h"

#include <firmware/FileFirmwareClass.h>
#include <interface/MidiOutputPort.h>
#include <protocol/BasicSysexProtocolClass.h>

// One update: the MIDI output port, the image record and the upload that sends the one through
// the other. The window's panel and the update without a display are two views of it: they
// choose, start, stop and tell; the session holds what is chosen and does the sending.
// Message thread only.
class UpdateSession final
{
public:
    // Lists the MIDI outputs once and takes the built-in image under the pedal's name, with the
    // fixed fast pause for an unattended run.
    explicit UpdateSession (bool unattended);

    // Stops a running upload first.
    ~UpdateSession();

    MidiOutputPort& getPort() noexcept           { return port; }
    FirmwareClass& getFirmware() noexcept        { return *firmware; }
    ProtocolBaseClass& getUpload() noexcept      { return *upload; }

    // Reads an image file; when it gives an image, that image replaces the current one (with a
    // new upload, whose listeners must be added afterwards). The built-in image is kept otherwise.
    // Only before the first start.
    FirmwareFileReader::Result useFile (const juce::String& path, FileFirmwareClass::Boxes boxes);

    // The window's port selector, which the upload keeps out of reach while it runs. Before the
    // first start, and null again before the selector is destroyed.
    void setSelector (juce::Component* selectorToDisable);

    // Opens output id (1 is the first listed); on failure a sentence that tells the user why.
    juce::String openOutput (int id);

    // The update click: starts the upload when an output is open; false when none is.
    bool start();

    // Stops an upload under way between two messages, waiting at most stopTimeoutMs for it, and
    // tells what the device has been given. Returns at once when none runs.
    ProtocolBaseClass::Delivery stop();

    // Called on the message thread once for each run that ended by itself.
    std::function<void (ProtocolBaseClass::Outcome)> onRunEnded;

    static constexpr int stopTimeoutMs = 5000;

    // What an unattended run tells its caller when it ends with this delivery.
    static ExitCode exitCodeFor (ProtocolBaseClass::Delivery delivery) noexcept;


private:
    void makeUpload();

    // Destroyed in reverse order: the upload stops before the record and the port go.
    MidiOutputPort port;
    std::unique_ptr<FirmwareClass> firmware;
    std::unique_ptr<BasicSysexProtocolClass> upload;
    juce::Component* selector = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateSession)
};

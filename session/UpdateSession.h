#pragma once

#include "ExitCode.h"

#include <firmware/FileFirmwareClass.h>
#include <interface/MidiOutputPort.h>
#include <protocol/BasicSysexProtocolClass.h>

// One update: the MIDI output port, the image record and the upload that sends the one through
// the other. The window's panel and the update without a display are two views of it: they
// choose, start, stop and tell through it, and it is their only way to the port and the upload;
// the session holds what is chosen and does the sending. It words nothing for the user: a choice
// that fails comes back as a problem that each view words in its own way. Message thread only.
class UpdateSession final : private juce::ChangeListener
{
public:
    // Lists the MIDI outputs once and takes the built-in image under the pedal's name, with the
    // fixed fast pause for an unattended run.
    explicit UpdateSession (bool unattended);

    // Stops a running upload first.
    ~UpdateSession() override;

    // What views hear, on the message thread. They stay registered across useFile.
    struct Listener
    {
        virtual ~Listener() = default;

        // The upload's progress or status changed (coalesced, as change messages are).
        virtual void progressChanged() {}

        // A run ended by itself (not through stop()), once per run.
        virtual void runEnded (ProtocolBaseClass::Outcome) {}

        // The list of outputs changed (refreshOutputs found a device come or go).
        virtual void outputsChanged() {}
    };

    void addListener (Listener* listener)      { listeners.add (listener); }
    void removeListener (Listener* listener)   { listeners.remove (listener); }

    const FirmwareClass& getFirmware() const noexcept    { return *firmware; }
    const ProtocolBaseClass& getUpload() const noexcept  { return *upload; }

    // The outputs as views show them; ids 1..n.
    const OutputList& getOutputs() const noexcept        { return port.getOutputs(); }

    // Reads an image file; when it gives an image, that image replaces the current one. The
    // built-in image is kept otherwise. Only before the first start.
    FirmwareFileReader::Result useFile (const juce::String& path, FileFirmwareClass::Boxes boxes);

    // The window's port selector, which the upload keeps out of reach while it runs. Before the
    // first start, and null again before the selector is destroyed.
    void setSelector (juce::Component* selectorToDisable);

    // How choosing an output went.
    enum class Choice
    {
        opened,         // the output with id is open
        noOutputs,      // the system lists no output at all
        noSuchId,       // no output has this id
        gone,           // the output with id is no longer there
        noSuchName,     // no present output's name is or contains the name
        severalNames,   // more than one does: candidates holds their ids
        notOpened,      // the output with id is there and could not be opened
        running         // an upload runs: its output stays open, nothing else is opened
    };

    struct ChoiceResult
    {
        Choice choice = Choice::noOutputs;
        int id = 0;                     // the output chosen (opened or not), or 0
        juce::Array<int> candidates;    // for severalNames
        bool isOpen() const noexcept    { return choice == Choice::opened; }
    };

    // Closes the port, then opens the output with this id (1 is the first listed), or the one
    // output the name chooses (see OutputList::findByName). While an upload runs, choosing the
    // output it writes to changes nothing, and any other choice is refused (running): the whole
    // image goes to one device.
    ChoiceResult chooseOutput (int id);
    ChoiceResult chooseOutput (const juce::String& name);

    // Closes the port: no output is chosen. A running upload's port stays open; the upload ends
    // on its own if its device goes away.
    void closeOutput();

    // The id of the open output, or 0.
    int getOpenOutput() const;

    // Looks at the system's outputs again and tells the listeners when the list changed. Does
    // nothing while an upload runs: the list does not change under a running update, and no look
    // comes between its messages.
    void refreshOutputs();

    // The update click: starts the upload when an output is open; false when none is.
    bool start();

    bool isRunning() const    { return upload->isThreadRunning(); }

    // Stops an upload under way between two messages, waiting at most stopTimeoutMs for it, and
    // tells what the device has been given. Returns at once when none runs.
    ProtocolBaseClass::Delivery stop();

    static constexpr int stopTimeoutMs = 5000;

    // What a run that ended with this delivery tells its caller: the one place exit codes of an
    // update are decided.
    static ExitCode exitCodeFor (ProtocolBaseClass::Delivery delivery) noexcept;

    // For tests and tools that reach below the views.
    MidiOutputPort& getPort() noexcept           { return port; }
    FirmwareClass& getFirmware() noexcept        { return *firmware; }
    ProtocolBaseClass& getUpload() noexcept      { return *upload; }

private:
    void makeUpload();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // Destroyed in reverse order: the upload stops before the record and the port go.
    juce::ListenerList<Listener> listeners;
    MidiOutputPort port;
    std::unique_ptr<FirmwareClass> firmware;
    std::unique_ptr<BasicSysexProtocolClass> upload;
    juce::Component* selector = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateSession)
};

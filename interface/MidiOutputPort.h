#pragma once

#include "OutputList.h"
#include "OutputPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

// The MIDI outputs of the computer as an OutputList (read at construction, and again whenever its
// owner refreshes it), and the one port opened on one of them. Opening takes the device by the
// identifier its entry holds, never by its position in the system's list of now: a device plugged
// in or out since then must not shift the choice onto its neighbour. The name must match too
// (see OutputList::isSameDevice).
class MidiOutputPort final : public OutputPort
{
public:
    MidiOutputPort();
    ~MidiOutputPort() override;

    // The outputs the system lists now, in the framework's order.
    static juce::Array<juce::MidiDeviceInfo> listDevices();

    // The outputs as shown; only the owner's refresh() changes the list.
    const OutputList& getOutputs() const noexcept        { return outputs; }
    juce::StringArray getNames() const                   { return outputs.getShownNames(); }
    int getNumDevices() const noexcept                   { return outputs.size(); }

    // Looks at the system's list again (see OutputList::update); true when it changed.
    bool refresh();

    // Closes the open port, then opens the device of the entry with this id; any other id leaves
    // no port. False when no port is open afterwards (the device is gone, another device has
    // taken its place, or it refused to open).
    bool open (int id);

    // The id of the entry whose port is open, or 0.
    int getOpenId() const;

    bool send (const juce::uint8* data, int length) override;
    bool deviceIsListed() override;
    void close() override;
    bool isOpen() const override;
    bool reopen() override;

private:
    OutputList outputs;                    // changed under the lock

    // Held by send() for its whole call and by every change of the port, so that no port is
    // deleted or replaced while a send is using it.
    juce::CriticalSection lock;
    std::unique_ptr<juce::MidiOutput> output;
    juce::MidiDeviceInfo openDevice;       // the listed device of the open port, or empty; changed with output
    int openId = 0;                        // its entry; changed with output

    // Under the lock: opens the device of the entry with this id, or leaves no port.
    bool openEntry (int id);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputPort)
};

#pragma once

#include "OutputPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

// The MIDI outputs of the computer as they were listed once, at construction, and the one port
// opened on one of them. Ids 1..n are the listed devices in the framework's order. Opening takes
// the device by the identifier it had in that list, never by its position in a newer one: a
// device plugged in or out since then must not shift the choice onto its neighbour. The name must
// match too: an identifier is a place in the system (on Linux the ALSA client and port, which a
// USB card's number decides), and another device plugged in there takes it over.
class MidiOutputPort final : public OutputPort
{
public:
    MidiOutputPort();
    ~MidiOutputPort() override;

    // The outputs the system lists now, in the framework's order.
    static juce::Array<juce::MidiDeviceInfo> listDevices();

    // Whether a device the system shows now is the one that was listed. On Linux the identifier
    // is a place (the ALSA client and port) that another device can take, so the name must match
    // too. On Windows the identifier is the device's own interface path (where a driver gives one;
    // otherwise the numbered name, as before), while the framework
    // numbers devices of one name by their place in today's list ("Pedal", "Pedal-2"): a twin
    // plugged in or out renames the chosen one there, so the identifier alone tells; a device
    // the framework could not find comes back unnamed.
    static bool isSameDevice (const juce::MidiDeviceInfo& listed, const juce::MidiDeviceInfo& now);

    // The names of the outputs listed at construction: the name at index i has id i + 1.
    const juce::StringArray& getNames() const noexcept   { return names; }
    int getNumDevices() const noexcept                   { return names.size(); }

    // Closes the open port, then opens the listed device with this id; any other id leaves no
    // port. False when no port is open afterwards (the device is gone, another device has taken
    // its place, or it refused to open).
    bool open (int id);

    bool send (const juce::uint8* data, int length) override;
    bool deviceIsListed() override;
    void close() override;
    bool isOpen() const override;
    bool reopen() override;

private:
    const juce::Array<juce::MidiDeviceInfo> devices;
    const juce::StringArray names;

    // Held by send() for its whole call and by every change of the port, so that no port is
    // deleted or replaced while a send is using it.
    juce::CriticalSection lock;
    std::unique_ptr<juce::MidiOutput> output;
    juce::MidiDeviceInfo openDevice;       // the listed device of the open port, or empty; changed with output

    // Under the lock: opens this listed device, or leaves no port.
    bool openListed (const juce::MidiDeviceInfo& device);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputPort)
};

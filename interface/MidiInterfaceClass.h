#pragma once

#include "InterfaceBaseClass.h"
#include "MidiOutputPort.h"

#include <atomic>

// The output selector over a MidiOutputPort: it lists the MIDI outputs found when the port was
// made, and choosing one opens it in the port. send() writes whole messages to that port.
// The input direction exists but is switched off: no input selector, no input port.
class MidiInterfaceClass : public InterfaceBaseClass,
                           public juce::ComboBox::Listener,
                           public juce::MidiInputCallback
{
public:
    // Over a port of its own, or over one that its owner keeps (and that outlives it).
    MidiInterfaceClass();
    explicit MidiInterfaceClass (MidiOutputPort& portToUse);
    ~MidiInterfaceClass() override;

    MidiOutputPort& getPort() noexcept   { return port; }

    void resized() override;

    juce::int32 read (juce::uint8* buffer, juce::uint32 maximum) override;

    // Returns 0 once the port has taken the whole message, and -1 when no output port was open
    // and nothing was sent.
    int send (const juce::uint8* data, int length) override;

    bool isConnected() override;
    int getPreferredHeight() override;
    void selectOutput (int id) override;
    void selectInput (int id) override;
    void disconnectOutput() override;

    void comboBoxChanged (juce::ComboBox* box) override;
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

protected:
    void openOutput (int id);
    void openInput (int id);

    std::unique_ptr<MidiOutputPort> ownPort;    // only when made without a port
    MidiOutputPort& port;
    int numOutputDevices = 0;
    int numInputDevices = 0;
    bool inputEnabled = false;
    bool outputEnabled = true;
    juce::StringArray inputDeviceNames;
    std::unique_ptr<juce::MidiInput> midiInput;
    juce::ComboBox* outputSelector = nullptr;
    juce::Label* outputLabel = nullptr;
    juce::ComboBox* inputSelector = nullptr;
    juce::uint8 receiveBuffer[256] = {};
    std::atomic<juce::uint32> receiveWriteIndex { 0 };   // published after the byte it covers is stored
    juce::uint32 receiveReadIndex = 0;

private:
    MidiInterfaceClass (std::unique_ptr<MidiOutputPort> own, MidiOutputPort* portToUse);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInterfaceClass)
};

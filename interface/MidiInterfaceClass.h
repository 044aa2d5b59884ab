#pragma once

#include "InterfaceBaseClass.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

// The device interface over the framework's MIDI ports: an output selector listing the MIDI
// outputs found at construction, and send() writing whole messages to the chosen port.
// The input direction exists but is switched off: no input selector, no input port.
class MidiInterfaceClass : public InterfaceBaseClass,
                           public juce::ComboBox::Listener,
                           public juce::MidiInputCallback
{
public:
    MidiInterfaceClass();
    ~MidiInterfaceClass() override;

    // The names of the MIDI outputs as the selector lists them: the name at index i has id i + 1.
    static juce::StringArray listOutputDevices();

    // The outputs found at construction, in the selector's order.
    const juce::StringArray& getOutputDeviceNames() const noexcept   { return outputDeviceNames; }

    void resized() override;

    juce::int32 read (juce::uint8* buffer, juce::uint32 maximum) override;

    // Returns 0 once the port has taken the whole message, and -1 when no output port was open
    // and nothing was sent.
    int send (const juce::uint8* data, int length) override;

    bool isConnected() override;
    int getPreferredHeight() override;
    void selectOutput (int id) override;
    void selectInput (int id) override;
    bool outputDeviceIsListed() override;
    void disconnectOutput() override;

    void comboBoxChanged (juce::ComboBox* box) override;
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

protected:
    void openOutput (int id);
    void openInput (int id);

    int numOutputDevices = 0;
    int numInputDevices = 0;
    bool inputEnabled = false;
    bool outputEnabled = true;
    juce::StringArray outputDeviceNames;
    std::unique_ptr<juce::MidiOutput> midiOutput;
    juce::String midiOutputIdentifier;          // of the open port, or empty; changed with midiOutput
    juce::StringArray inputDeviceNames;
    std::unique_ptr<juce::MidiInput> midiInput;
    juce::ComboBox* outputSelector = nullptr;
    juce::Label* outputLabel = nullptr;
    juce::ComboBox* inputSelector = nullptr;
    juce::uint8 receiveBuffer[256] = {};
    std::atomic<juce::uint32> receiveWriteIndex { 0 };   // published after the byte it covers is stored
    juce::uint32 receiveReadIndex = 0;

private:
    // Held by send() for its whole call and by every change of midiOutput, so that no port is
    // deleted or replaced while a send is using it.
    juce::CriticalSection outputLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInterfaceClass)
};

#pragma once

#include "InterfaceBaseClass.h"
#include "MidiOutputPort.h"

#include <atomic>

// The output selector over a MidiOutputPort: it lists the port's outputs, those found when the port
// was made first, and choosing one opens it in the port, or hands the choice to onOutputChosen.
// showOutputs() follows the port's list after a refresh: new devices at the end, gone ones
// greyed out and not choosable, the choice unmoved. send() writes whole messages to that port.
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

    // A screen reader meets the selector itself, not this unnamed frame around it.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::int32 read (juce::uint8* buffer, juce::uint32 maximum) override;

    // Returns 0 once the port has taken the whole message, and -1 when no output port was open
    // and nothing was sent.
    int send (const juce::uint8* data, int length) override;

    bool isConnected() override;
    int getPreferredHeight() override;
    void selectOutput (int id) override;
    void selectInput (int id) override;
    void disconnectOutput() override;

    // Where a choice goes, when set: the output's id, or 0 for "(Disconnected)". The window
    // chooses through its session this way; without it the selector opens its own port.
    std::function<void (int outputId)> onOutputChosen;

    // Shows the port's list as it is now (see OutputList): call after the port was refreshed.
    void showOutputs();

    // The selector's item for an output id and back: the outputs listed at start-up keep their
    // ids, "(Disconnected)" follows them, and a device found later comes after it. 0 for none.
    int itemIdFor (int outputId) const noexcept;
    int outputIdFor (int itemId) const noexcept;

    void comboBoxChanged (juce::ComboBox* box) override;
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

protected:
    // Opens the output of this selector item, or closes the port for any other item.
    void openOutput (int itemId);
    void openInput (int id);

    std::unique_ptr<MidiOutputPort> ownPort;    // only when made without a port
    MidiOutputPort& port;
    int numOutputDevices = 0;                    // listed at start-up
    int numShownOutputs = 0;                     // in the selector now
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

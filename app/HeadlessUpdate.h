#pragma once

#include "CommandLineOptions.h"

#include <firmware/FirmwareClass.h>
#include <interface/MidiInterfaceClass.h>
#include <protocol/BasicSysexProtocolClass.h>

// An unattended update without a display. The image record, the device interface with its
// selection and the upload do the same work as behind the window; progress goes to standard
// output, and what the window would show in a message box goes to standard error. Where a box
// would wait for a person (no usable output, a file that cannot be used), the run ends instead,
// before anything is sent. Message thread only.
class HeadlessUpdate final : private juce::ChangeListener
{
public:
    // Starts the update, or tells why it cannot and asks the application to quit.
    explicit HeadlessUpdate (const CommandLineOptions& options);
    ~HeadlessUpdate() override;

    ProtocolBaseClass* getProtocol() const noexcept   { return protocol.get(); }

private:
    bool useFile (const juce::String& path);
    bool useOutput (int id);
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void runEnded (ProtocolBaseClass::Outcome outcome);
    void endLine();

    // Destroyed in reverse order: the upload stops before the record and the port go.
    std::unique_ptr<MidiInterfaceClass> deviceInterface;
    std::unique_ptr<FirmwareClass> firmware;
    std::unique_ptr<BasicSysexProtocolClass> protocol;

    const bool toTerminal;     // a terminal gets one line redrawn in place, a log a line per percent
    int shownPercent = -1;
    bool lineOpen = false;     // a progress line at the terminal still waits for its end
    bool runReported = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeadlessUpdate)
};

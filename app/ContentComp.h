#pragma once

#include "VantorelHelpWindowClass.h"

#include <firmware/FirmwareClass.h>
#include <interface/InterfaceBaseClass.h>
#include <protocol/ProtocolBaseClass.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's content: a description of the image, "STEP1" with the output selector,
// "STEP2" with the update button and progress bar, and a help button. It owns the help window,
// the device interface, the image record and the upload object, and reads the command line.
class ContentComp final : public juce::Component,
                          public juce::Button::Listener,
                          public juce::ChangeListener
{
public:
    explicit ContentComp (juce::String commandLine);
    ~ContentComp() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Replaces the image record and the upload object by a file image, when the file yields one.
    void loadFirmwareFile (juce::String path);

    FirmwareClass* getFirmware() const noexcept       { return firmware.get(); }
    ProtocolBaseClass* getProtocol() const noexcept   { return protocol.get(); }

    // " - R" and the revision, or nothing for revision 0: shared by the description and the title.
    static juce::String revisionSuffix (const FirmwareClass& record);

    // The box that tells a window session its device went away during an update.
    static constexpr const char* outputLostTitle = "Update failed";
    static constexpr const char* outputLostMessage =
        "The update did not complete: the output device was disconnected. The pedal may hold only part of the firmware.\n\n"
        "Reconnect the pedal, bring it into update mode again, restart Zentrix and update again.";

    static juce::Colour connectedColour()     { return juce::Colours::green.brighter (0.99f); }
    static juce::Colour disconnectedColour()  { return juce::Colours::red.brighter (0.99f); }

private:
    void showConnectionState();

    // Message thread: the upload's run is over; tells the user, or ends an unattended run.
    void runEnded (ProtocolBaseClass::Outcome outcome);

    std::unique_ptr<ProtocolBaseClass> protocol;
    std::unique_ptr<VantorelHelpWindowClass> helpWindow;
    InterfaceBaseClass* interfaceComp = nullptr;          // child component
    juce::TextButton* updateButton = nullptr;             // child component
    juce::ProgressBar* progressBar = nullptr;             // child component
    juce::Label* progressLabel = nullptr;                 // child component, attached above the bar
    double progressValue = 0.0;                           // shown by progressBar
    bool uploadUnderWay = false;                          // from the update click to the run's outcome
    juce::TextButton* helpButton = nullptr;               // child component
    juce::Label* descriptionLabel = nullptr;              // child component
    juce::Label* step1Label = nullptr;                    // child component
    juce::Label* step2Label = nullptr;                    // child component
    std::unique_ptr<FirmwareClass> firmware;
    juce::TooltipWindow tooltipWindow;

    friend struct ContentCompInspector;   // lets the tests look at the children

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComp)
};

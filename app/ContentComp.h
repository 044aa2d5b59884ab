#pragma once

#include "CommandLineOptions.h"
#include "UpdateProgressBar.h"
#include "VantorelHelpWindowClass.h"
#include "WindowColours.h"

#include <optional>

#include <interface/MidiInterfaceClass.h>
#include <session/UpdateSession.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's content, the window's view of the update session: a description of the
// image, "STEP1" with the output selector, "STEP2" with the update button and progress bar, and a
// help button. It owns the help window and the selector, and applies the command line's options.
// The selector follows the cables: the session looks at the outputs again every second while no
// update runs, so a pedal plugged in after start-up is there to choose.
// For the keyboard and screen readers: Tab runs through the selector, the update button and Help,
// Space and Return press the focused button, and each control tells a screen reader its name and
// state, the update button why it is red or greyed out.
class ContentComp final : public juce::Component,
                          public juce::Button::Listener,
                          public juce::ChangeListener,
                          private UpdateSession::Listener,
                          private juce::Timer
{
public:
    ContentComp (UpdateSession& session, const CommandLineOptions& options);
    ~ContentComp() override;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Replaces the session's image by a file image, when the file yields one. A window session
    // keeps the built-in image otherwise; an unattended run then sends nothing.
    void loadFirmwareFile (juce::String path);

    UpdateSession& getSession() const noexcept        { return session; }
    FirmwareClass* getFirmware() const noexcept       { return &session.getFirmware(); }
    ProtocolBaseClass* getProtocol() const noexcept   { return &session.getUpload(); }

    // How often the window looks for outputs that came or went.
    static constexpr int outputLookIntervalMs = 1000;
    bool isUnattended() const noexcept                { return autoUpdate; }

    // Tells a screen reader the update's new status ("Update completed"), as the line above the
    // progress bar shows it: the platform's announcement unless replaced (the tests listen here).
    std::function<void (const juce::String& status)> announceStatus;

private:
    void showConnectionState();

    // The selector's choice, through the session (see ContentComp.cpp for one made as a run ends).
    void applyChoice (int id);

    // What a screen reader says about the update button: why it is red or greyed out, or else
    // what it does. Called wherever the button's state changes.
    void describeUpdateButton();

    // A warning box over the window; returns once the user has closed it.
    void showWarningBox (const juce::String& title, const juce::String& message);

    // An unattended run that has nothing to send, or whose update has ended, waits for nobody:
    // the application quits, and its exit code tells how the update went.
    void endUnattendedRun();

    // Chooses the output the command line names; a failed --output is told in a box.
    void chooseOutputFromCommandLine (const CommandLineOptions& options);

    // The session's news, on the message thread.
    void progressChanged() override;
    void runEnded (ProtocolBaseClass::Outcome outcome) override;   // tells the user, or ends an unattended run
    void outputsChanged() override;
    void timerCallback() override;

    UpdateSession& session;
    const bool autoUpdate;                                // "--autoupdate": nobody is watching
    bool fileRefused = false;                             // unattended: the named file gave no image
    std::unique_ptr<VantorelHelpWindowClass> helpWindow;
    MidiInterfaceClass* interfaceComp = nullptr;          // child component
    juce::TextButton* updateButton = nullptr;             // child component
    UpdateProgressBar* progressBar = nullptr;             // child component
    juce::Label* progressLabel = nullptr;                 // child component, attached above the bar
    double progressValue = 0.0;                           // shown by progressBar
    bool uploadUnderWay = false;                          // from the update click to the run's outcome
    juce::TextButton* helpButton = nullptr;               // child component
    juce::Label* descriptionLabel = nullptr;              // child component
    juce::Label* step1Label = nullptr;                    // child component
    juce::Label* step2Label = nullptr;                    // child component
    juce::TooltipWindow tooltipWindow;
    bool keyboardFocusShown = false;                      // the keyboard, not the mouse, moved the focus last
    std::optional<int> choiceAfterRun;                    // a choice made during the run's last pause

    friend struct ContentCompInspector;   // lets the tests look at the children

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComp)
};

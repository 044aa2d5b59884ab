#include "ContentComp.h"

#include "AutoUpdate.h"
#include "CommandLineOptions.h"

#include <firmware/BuiltInFirmwareClass.h>
#include <firmware/FileFirmwareClass.h>
#include <interface/MidiInterfaceClass.h>
#include <protocol/BasicSysexProtocolClass.h>

ContentComp::ContentComp (juce::String commandLine)
{
    helpWindow = std::make_unique<VantorelHelpWindowClass>();
    interfaceComp = new MidiInterfaceClass();

    firmware = std::make_unique<BuiltInFirmwareClass>();
    firmware->productName = "Vantorel";

    protocol = std::make_unique<BasicSysexProtocolClass> (interfaceComp, firmware.get());

    // The fast pause belongs to the record in use now, the built-in one: a file image loaded
    // below keeps the length-dependent pause.
    const auto options = CommandLineOptions::parse (commandLine);
    autoUpdate = options.autoUpdate;

    if (options.autoUpdate)
        firmware->fastMode = 1;

    if (options.hasFile)
        loadFirmwareFile (options.filePath);

    addAndMakeVisible (interfaceComp);
    protocol->addChangeListener (this);
    protocol->onRunEnded = [this] (ProtocolBaseClass::Outcome outcome)  { runEnded (outcome); };
    interfaceComp->addChangeListener (this);

    descriptionLabel = new juce::Label ({}, "This software updater will update your " + firmware->getProductName()
                                               + " firmware to version " + firmware->getVersion() + revisionSuffix (*firmware));
    addAndMakeVisible (descriptionLabel);

    step1Label = new juce::Label ({}, "STEP1");
    addAndMakeVisible (step1Label);
    step2Label = new juce::Label ({}, "STEP2");
    addAndMakeVisible (step2Label);

    updateButton = new juce::TextButton ("update", "click here to update the product");
    addAndMakeVisible (updateButton);
    updateButton->addListener (this);
    updateButton->setConnectedEdges (juce::Button::ConnectedOnLeft);
    showConnectionState();

    progressBar = new juce::ProgressBar (progressValue);
    addAndMakeVisible (progressBar);
    progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colours::white);

    progressLabel = new juce::Label ({}, "Update progress:");
    progressLabel->attachToComponent (progressBar, false);

    helpButton = new juce::TextButton ("Help", "click here to get help");
    addAndMakeVisible (helpButton);
    helpButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffeff2f3));
    helpButton->addListener (this);

    if (autoUpdate)
    {
        interfaceComp->selectOutput (options.outputId);
        buttonClicked (updateButton);
    }
}

ContentComp::~ContentComp()
{
    protocol.reset();      // stops the upload thread before anything it uses goes
    deleteAllChildren();
    firmware.reset();
    helpWindow.reset();
}

juce::String ContentComp::revisionSuffix (const FirmwareClass& record)
{
    return record.revision != 0 ? " - R" + juce::String (record.revision) : juce::String();
}

void ContentComp::loadFirmwareFile (juce::String path)
{
    auto fileImage = std::make_unique<FileFirmwareClass> (std::move (path));

    if (fileImage->data == nullptr)
        return;

    protocol.reset();      // the old upload object still points at the old record
    firmware = std::move (fileImage);
    protocol = std::make_unique<BasicSysexProtocolClass> (interfaceComp, firmware.get());
}

void ContentComp::resized()
{
    const auto w = getWidth();

    descriptionLabel->setBounds (10, 15, w - 20, 50);
    helpButton->setBounds (w - 104, 25, 94, 30);
    step1Label->setBounds (10, descriptionLabel->getBottom() + 5, w - 20, 30);
    interfaceComp->setBounds (10, step1Label->getBottom() + 5, w - 20, interfaceComp->getPreferredHeight());
    step2Label->setBounds (10, interfaceComp->getBottom() + 10, w - 20, 30);
    updateButton->setBounds (w - 104, step2Label->getBottom() + 20, 94, 30);
    progressBar->setBounds (10, step2Label->getBottom() + 20, w - 114, 30);

    helpWindow->centreWithSize (550, 400);
}

void ContentComp::buttonClicked (juce::Button* button)
{
    if (button == updateButton)
    {
        if (interfaceComp->isConnected())
        {
            progressValue = 0.0;
            uploadUnderWay = true;
            protocol->startUpdate();
            updateButton->setEnabled (false);
        }
        else
        {
            juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, {}, "Please select an output device:");
        }
    }
    else if (button == helpButton)
    {
        helpWindow->setVisible (! helpWindow->isVisible());
        helpWindow->centreWithSize (550, 400);
    }
}

void ContentComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == interfaceComp)
    {
        // While an upload runs the upload thread also disables the selector before each message;
        // the flip below is intended. A run that ended early leaves the selector to the user.
        const bool idle = progressValue == 0.0 || progressValue == 1.0 || ! uploadUnderWay;
        interfaceComp->setEnabled (idle || ! interfaceComp->isEnabled());
        showConnectionState();
    }
    else if (protocol != nullptr && source == protocol.get())
    {
        progressValue = protocol->getProgress();

        if (progressValue == 1.0)
        {
            updateButton->setEnabled (true);
            interfaceComp->setEnabled (true);
        }

        const auto text = "Update progress: " + protocol->getStatus();

        if (progressLabel->getText() != text)
            progressLabel->setText (text, juce::dontSendNotification);
    }

    repaint();
}

void ContentComp::runEnded (ProtocolBaseClass::Outcome outcome)
{
    uploadUnderWay = false;
    interfaceComp->setEnabled (true);
    showConnectionState();

    // An unattended run waits for nobody: it ends, and the application's exit code tells how
    // it went (from the upload's delivery).
    if (autoUpdate)
    {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();

        return;
    }

    if (outcome == ProtocolBaseClass::Outcome::outputLost)
        juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, outputLostTitle, outputLostMessage);
}

void ContentComp::showConnectionState()
{
    const bool connected = interfaceComp->isConnected();
    updateButton->setEnabled (connected);
    updateButton->setColour (juce::TextButton::buttonColourId, connected ? connectedColour() : disconnectedColour());
}

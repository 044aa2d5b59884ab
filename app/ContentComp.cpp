#include "ContentComp.h"

#include <interface/MidiInterfaceClass.h>
#include <rules/UpdateTexts.h>

ContentComp::ContentComp (UpdateSession& sessionToShow, const CommandLineOptions& options)
    : session (sessionToShow),
      autoUpdate (options.autoUpdate)
{
    helpWindow = std::make_unique<VantorelHelpWindowClass>();
    interfaceComp = new MidiInterfaceClass (session.getPort());
    session.setSelector (interfaceComp);

    if (options.hasFile)
        loadFirmwareFile (options.filePath);

    addAndMakeVisible (interfaceComp);
    session.getUpload().addChangeListener (this);
    session.onRunEnded = [this] (ProtocolBaseClass::Outcome outcome)  { runEnded (outcome); };
    interfaceComp->addChangeListener (this);

    const auto& firmware = session.getFirmware();
    descriptionLabel = new juce::Label ({}, UpdateTexts::description (firmware.getProductName().toStdString(),
                                                                      firmware.getVersion().toStdString(), firmware.revision));
    addAndMakeVisible (descriptionLabel);

    step1Label = new juce::Label ({}, UpdateTexts::step1);
    addAndMakeVisible (step1Label);
    step2Label = new juce::Label ({}, UpdateTexts::step2);
    addAndMakeVisible (step2Label);

    updateButton = new juce::TextButton (UpdateTexts::updateButton, UpdateTexts::updateTooltip);
    addAndMakeVisible (updateButton);
    updateButton->addListener (this);
    updateButton->setConnectedEdges (juce::Button::ConnectedOnLeft);
    showConnectionState();

    progressBar = new juce::ProgressBar (progressValue);
    addAndMakeVisible (progressBar);
    progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colours::white);

    progressLabel = new juce::Label ({}, UpdateTexts::progressLabel);
    progressLabel->attachToComponent (progressBar, false);

    helpButton = new juce::TextButton (UpdateTexts::helpButton, UpdateTexts::helpTooltip);
    addAndMakeVisible (helpButton);
    helpButton->setColour (juce::TextButton::buttonColourId, WindowColours::background());
    helpButton->addListener (this);

    if (fileRefused)
    {
        endUnattendedRun();
    }
    else if (autoUpdate)
    {
        interfaceComp->selectOutput (options.outputId);
        buttonClicked (updateButton);
    }
}

ContentComp::~ContentComp()
{
    // The upload stops before the selector it disables goes.
    session.stop();
    session.onRunEnded = nullptr;
    session.getUpload().removeChangeListener (this);
    session.setSelector (nullptr);
    deleteAllChildren();
    helpWindow.reset();
}

void ContentComp::loadFirmwareFile (juce::String path)
{
    // A window session shows the file's problem in the reader's own boxes and goes on with the
    // built-in image. An unattended run never writes an image nobody named: its box says so.
    const auto result = session.useFile (path, autoUpdate ? FileFirmwareClass::Boxes::none : FileFirmwareClass::Boxes::show);

    if (! autoUpdate || result.outcome == FirmwareFileReader::Outcome::loaded)
        return;

    fileRefused = true;
    const auto problem = FirmwareFileReader::describe (result, path);
    showWarningBox (problem.title, problem.reason + "\n Nothing is sent.");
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
            session.start();
            updateButton->setEnabled (false);
        }
        else
        {
            showWarningBox ({}, UpdateTexts::selectOutputFirst);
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
    auto& upload = session.getUpload();

    if (source == interfaceComp)
    {
        // Intended: while an upload runs each notification flips the selector's enabled state
        // (the upload thread also disables it before each message). A run that ended early
        // leaves the selector to the user.
        const bool idle = progressValue == 0.0 || progressValue == 1.0 || ! uploadUnderWay;
        interfaceComp->setEnabled (idle || ! interfaceComp->isEnabled());
        showConnectionState();
    }
    else if (source == &upload)
    {
        progressValue = upload.getProgress();

        if (progressValue == 1.0)
        {
            updateButton->setEnabled (true);
            interfaceComp->setEnabled (true);
        }

        const auto text = juce::String (UpdateTexts::progressLabel) + " " + upload.getStatus();

        if (progressLabel->getText() != text)
            progressLabel->setText (text, juce::dontSendNotification);
    }

    repaint();
}

void ContentComp::runEnded (ProtocolBaseClass::Outcome outcome)
{
    uploadUnderWay = false;

    // The upload closed the port of a device that went away; the selector shows it.
    if (outcome == ProtocolBaseClass::Outcome::outputLost)
        interfaceComp->disconnectOutput();

    interfaceComp->setEnabled (true);
    showConnectionState();

    if (autoUpdate)
        endUnattendedRun();
    else if (outcome == ProtocolBaseClass::Outcome::outputLost)
        showWarningBox (UpdateTexts::outputLostTitle, UpdateTexts::outputLostMessage);
}

void ContentComp::endUnattendedRun()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void ContentComp::showWarningBox (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, title, message);

    // Without a compositor, X11 leaves what the box covered to the window's redraw on an expose
    // event, and on a quiet desktop that redraw at times waited for the next mouse move: the
    // window went on showing the closed box. A repaint of its own waits for no event.
    getTopLevelComponent()->repaint();
}

void ContentComp::showConnectionState()
{
    const bool connected = interfaceComp->isConnected();
    updateButton->setEnabled (connected);
    updateButton->setColour (juce::TextButton::buttonColourId, connected ? WindowColours::connected() : WindowColours::disconnected());
}

#include "ContentComp.h"

#include "ChoiceText.h"
#include "ConsoleText.h"

#include <rules/UpdateTexts.h>

ContentComp::ContentComp (UpdateSession& sessionToShow, const CommandLineOptions& options)
    : session (sessionToShow),
      autoUpdate (options.autoUpdate)
{
    helpWindow = std::make_unique<VantorelHelpWindowClass>();
    interfaceComp = new MidiInterfaceClass (session.getPort());
    session.setSelector (interfaceComp);

    // The selector's choices go through the session, as the unattended run's do.
    interfaceComp->onOutputChosen = [this] (int id)  { applyChoice (id); };

    if (options.hasFile)
        loadFirmwareFile (options.filePath);

    addAndMakeVisible (interfaceComp);
    session.addListener (this);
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

    progressBar = new UpdateProgressBar (progressValue);
    addAndMakeVisible (progressBar);
    progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colours::white);

    // Its words are the progress bar's title: a screen reader hears them once, with the bar.
    progressLabel = new juce::Label ({}, UpdateTexts::progressLabel);
    progressLabel->attachToComponent (progressBar, false);
    progressLabel->setAccessible (false);
    progressBar->setTitle (progressLabel->getText());

    helpButton = new juce::TextButton (UpdateTexts::helpButton, UpdateTexts::helpTooltip);
    addAndMakeVisible (helpButton);
    helpButton->setColour (juce::TextButton::buttonColourId, WindowColours::background());
    helpButton->setDescription (UpdateTexts::helpWindowTitle);
    helpButton->addListener (this);

    // The order in which a screen reader reads the panel and Tab runs through its controls: the
    // steps, then Help.
    int order = 0;

    for (auto* child : std::initializer_list<juce::Component*> { descriptionLabel, step1Label, interfaceComp, step2Label,
                                                                 updateButton, progressBar, helpButton })
        child->setExplicitFocusOrder (++order);

    announceStatus = [] (const juce::String& status)
    {
        juce::AccessibilityHandler::postAnnouncement (status, juce::AccessibilityHandler::AnnouncementPriority::medium);
    };

    // Any click hides the keyboard's focus outline, wherever it lands in the panel.
    addMouseListener (this, true);

    if (fileRefused)
    {
        endUnattendedRun();
    }
    else
    {
        chooseOutputFromCommandLine (options);
    }

    startTimer (outputLookIntervalMs);
}

void ContentComp::chooseOutputFromCommandLine (const CommandLineOptions& options)
{
    if (options.hasOutputName)
    {
        const auto result = session.chooseOutput (options.outputName);

        if (result.isOpen())
        {
            interfaceComp->selectOutput (interfaceComp->itemIdFor (result.id));
        }
        else
        {
            const auto problem = ChoiceText::problem (result, session.getOutputs(), options.outputName);
            interfaceComp->disconnectOutput();
            showWarningBox ({}, juce::String (UpdateTexts::selectOutputFirst) + "\n"
                                  + problem.substring (0, 1).toUpperCase() + problem.substring (1));

            // A name that chooses no output ends an unattended run with nothing sent, and its
            // log says why.
            if (autoUpdate)
            {
                printLine (stderr, ChoiceText::unattendedLine (result, session.getOutputs(), options.outputName));
                endUnattendedRun();
                return;
            }
        }
    }
    else if (autoUpdate)
    {
        interfaceComp->selectOutput (options.outputId);
    }

    if (autoUpdate)
        buttonClicked (updateButton);
}

ContentComp::~ContentComp()
{
    // The upload stops before the selector it disables goes.
    stopTimer();
    session.stop();
    session.removeListener (this);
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
            describeUpdateButton();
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

void ContentComp::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Intended: while an upload runs each notification flips the selector's enabled state
    // (the upload thread also disables it before each message). A run that ended early
    // leaves the selector to the user.
    const bool idle = progressValue == 0.0 || progressValue == 1.0 || ! uploadUnderWay;
    interfaceComp->setEnabled (idle || ! interfaceComp->isEnabled());
    showConnectionState();
    repaint();
}

void ContentComp::progressChanged()
{
    const auto& upload = session.getUpload();
    progressValue = upload.getProgress();

    if (progressValue == 1.0)
    {
        updateButton->setEnabled (true);
        interfaceComp->setEnabled (true);
        describeUpdateButton();
    }

    const auto status = upload.getStatus();
    const auto text = juce::String (UpdateTexts::progressLabel) + " " + status;

    // The one place where the status changes: the line above the bar, the bar's title, and a
    // screen reader's announcement.
    if (progressLabel->getText() != text)
    {
        progressLabel->setText (text, juce::dontSendNotification);
        progressBar->setTitle (text);

        if (auto* handler = progressBar->getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);

        if (status.isNotEmpty() && announceStatus != nullptr)
            announceStatus (status);
    }

    repaint();
}

void ContentComp::outputsChanged()
{
    interfaceComp->showOutputs();
}

void ContentComp::timerCallback()
{
    // Never during an update: the session leaves the list alone while one runs.
    session.refreshOutputs();
}

void ContentComp::applyChoice (int id)
{
    // The selector is usable again from 100 %, while the upload still waits out its last pause,
    // and the session keeps a running upload's output: a choice made then is applied once the run
    // has ended, so that the selector never shows one output while another is open.
    if (session.isRunning() && id != session.getOpenOutput())
    {
        choiceAfterRun = id;
        return;
    }

    choiceAfterRun.reset();

    if (id == 0)
        session.closeOutput();
    else
        session.chooseOutput (id);
}

void ContentComp::runEnded (ProtocolBaseClass::Outcome outcome)
{
    uploadUnderWay = false;

    // The upload closed the port of a device that went away; the selector shows it.
    if (outcome == ProtocolBaseClass::Outcome::outputLost)
    {
        choiceAfterRun.reset();
        interfaceComp->disconnectOutput();
    }
    else if (const auto id = std::exchange (choiceAfterRun, std::nullopt))
    {
        session.getUpload().waitForThreadToExit (1000);   // it has told its end: only its return is left
        applyChoice (*id);
    }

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
    describeUpdateButton();
}

void ContentComp::describeUpdateButton()
{
    // Red means no output is open; green and greyed out, an update under way. The web page's
    // button says the same.
    const auto* why = ! interfaceComp->isConnected() ? UpdateTexts::updateNeedsOutput
                    : ! updateButton->isEnabled()    ? UpdateTexts::updateWhileRunning
                                                     : UpdateTexts::updateTooltip;
    updateButton->setDescription (why);
}

std::unique_ptr<juce::AccessibilityHandler> ContentComp::createAccessibilityHandler()
{
    // A screen reader meets the panel's controls, not this unnamed frame around them.
    return createIgnoredAccessibilityHandler (*this);
}

bool ContentComp::keyPressed (const juce::KeyPress& key)
{
    // The framework's buttons take Return; Space presses the focused one too, as on every desktop.
    if (key == juce::KeyPress::spaceKey)
    {
        if (auto* button = dynamic_cast<juce::Button*> (getCurrentlyFocusedComponent()); button != nullptr && isParentOf (button))
        {
            button->triggerClick();
            return true;
        }
    }

    // Tab: the window moves the focus once this has declined the key.
    if (key.isKeyCode (juce::KeyPress::tabKey))
    {
        keyboardFocusShown = true;
        repaint();
    }

    return false;
}

void ContentComp::mouseDown (const juce::MouseEvent&)
{
    if (std::exchange (keyboardFocusShown, false))
        repaint();
}

void ContentComp::focusOfChildComponentChanged (FocusChangeType cause)
{
    // The focus entered the panel or left it. Tab from the window shows the outline, a click
    // hides it; other moves (a box closing, the window active again) leave it as it was.
    if (cause == focusChangedByTabKey)
        keyboardFocusShown = true;
    else if (cause == focusChangedByMouseClick)
        keyboardFocusShown = false;

    repaint();
}

void ContentComp::paintOverChildren (juce::Graphics& g)
{
    // The framework's look shows no keyboard focus on the selector or the grey Help button: the
    // focused control is outlined, once the keyboard has moved the focus (a click hides it again).
    auto* focused = getCurrentlyFocusedComponent();

    if (! keyboardFocusShown || focused == nullptr || ! isParentOf (focused))
        return;

    g.setColour (WindowColours::keyboardFocus());
    g.drawRoundedRectangle (getLocalArea (focused, focused->getLocalBounds()).toFloat().reduced (1.0f), 3.0f, 2.0f);
}

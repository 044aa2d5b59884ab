/*
 * Exercises the updater's main panel, ContentComp, as the application builds it from a command
 * line. The options are parsed, an UpdateSession is made from the auto-update flag, and the panel
 * is built on both. ContentCompInspector reaches the panel's children so tests can read labels,
 * buttons, colours and progress. Each Panel test gets a temporary folder for image files and a
 * virtual MIDI setup, and pumps the message loop so asynchronous notifications can land.
 * ModalBoxCatcher records message boxes, and InWindow wraps the panel in a MainWindow to cover the
 * title, layout, help and closing.
 */
#include <app/ContentComp.h>
#include <app/MainWindow.h>
#include <firmware/BuiltInFirmwareClass.h>
#include <protocol/BasicSysexProtocolClass.h>
#include <rules/UpdateTexts.h>
#include <support/CaseName.h>
#include <support/ImageBytes.h>
#include <support/MessagePump.h>
#include <support/ModalBoxCatcher.h>
#include <support/VirtualMidiSetup.h>

#include <gtest/gtest.h>

using ImageBytes::Bytes;

// A session and its window view, as the application makes them for a command line.
struct TestPanel
{
    // Members are initialised in declaration order: options is parsed first, then the session and
    // the panel are built from it. Reordering the fields would read options before it is
    // constructed.
    explicit TestPanel (const juce::String& commandLine)
        : options (CommandLineOptions::parse (commandLine)),
          session (options.autoUpdate),
          panel (session, options)
    {
    }

    const CommandLineOptions options;
    UpdateSession session;
    ContentComp panel;
};

// The panel's children, for the tests.
struct ContentCompInspector
{
    // Holds a reference and dereferences the panel's members directly, so an inspector must not
    // outlive its panel.
    explicit ContentCompInspector (ContentComp& c) : panel (c) {}

    InterfaceBaseClass& interface()       { return *panel.interfaceComp; }
    juce::TextButton& updateButton()      { return *panel.updateButton; }
    juce::TextButton& helpButton()        { return *panel.helpButton; }
    juce::ProgressBar& progressBar()      { return *panel.progressBar; }
    juce::Label& progressLabel()          { return *panel.progressLabel; }
    juce::Label& descriptionLabel()       { return *panel.descriptionLabel; }
    juce::Label& step1Label()             { return *panel.step1Label; }
    juce::Label& step2Label()             { return *panel.step2Label; }
    VantorelHelpWindowClass& helpWindow() { return *panel.helpWindow; }
    double progressValue() const          { return panel.progressValue; }

    // Returns the first ComboBox among the interface component's direct children. Throwing instead
    // of returning null keeps the returned reference always valid.
    juce::ComboBox& outputSelector()
    {
        for (auto* child : panel.interfaceComp->getChildren())
            if (auto* selector = dynamic_cast<juce::ComboBox*> (child))
                return *selector;

        throw std::logic_error ("the interface has no selector");
    }

    ContentComp& panel;
};

namespace
{
    // The update button's ARGB colours when connected and when disconnected, as the tests below
    // expect them.
    const juce::uint32 green = 0xff7ebf7e, red = 0xffff7e7e;

    juce::uint32 buttonColour (juce::TextButton& b)
    {
        return b.findColour (juce::TextButton::buttonColourId).getARGB();
    }
}

class Panel : public testing::Test
{
protected:
    juce::TemporaryFile tempDir;
    std::unique_ptr<VirtualMidiSetup> midi;

    void SetUp() override
    {
        ASSERT_TRUE (VirtualMidiSetup::isPreloaded());
        // TemporaryFile only names a unique path. It is made a directory here so image files can
        // be written into it, and TearDown deletes it recursively.
        tempDir.getFile().createDirectory();
        // The default devices are A as id 1 and B as id 2. Tests that need other devices replace
        // midi before they build a panel.
        devices ("A,B");
    }

    void TearDown() override
    {
        tempDir.getFile().deleteRecursively();
    }

    void devices (const char* outputs)
    {
        midi = std::make_unique<VirtualMidiSetup> (VirtualMidiSetup::Config { outputs });
    }

    juce::String imageFile (const juce::String& name, const Bytes& bytes)
    {
        return ImageBytes::writeTemp (tempDir.getFile(), name, bytes).getFullPathName();
    }
};

TEST_F (Panel, WithoutOptionsShowsTheBuiltInImageAndStartsNothing)
{
    TestPanel tested { juce::String() };
    auto& panel = tested.panel;
    ContentCompInspector p (panel);

    EXPECT_NE (dynamic_cast<BuiltInFirmwareClass*> (panel.getFirmware()), nullptr);
    EXPECT_EQ (panel.getFirmware()->getProductName(), "Vantorel");
    EXPECT_EQ (panel.getFirmware()->fastMode, 0);
    // No options means a window session: nothing is unattended and no upload thread starts.
    EXPECT_FALSE (panel.isUnattended());
    EXPECT_FALSE (panel.getProtocol()->isThreadRunning());
    EXPECT_EQ (p.descriptionLabel().getText(), "This software updater will update your Vantorel firmware to version 1.3.02 - R376");
    EXPECT_EQ (p.step1Label().getText(), "STEP1");
    EXPECT_EQ (p.step2Label().getText(), "STEP2");
    EXPECT_EQ (p.progressLabel().getText(), "Update progress:");
    EXPECT_EQ (p.updateButton().getButtonText(), "update");
    EXPECT_EQ (p.updateButton().getTooltip(), "click here to update the product");
    EXPECT_EQ (p.helpButton().getButtonText(), "Help");
    EXPECT_EQ (p.helpButton().getTooltip(), "click here to get help");
    EXPECT_FALSE (p.helpWindow().isVisible());
}

TEST_F (Panel, ColoursAndTheUpdateButtonFollowTheConnection)
{
    TestPanel tested { juce::String() };
    auto& panel = tested.panel;
    ContentCompInspector p (panel);

    EXPECT_EQ (buttonColour (p.helpButton()), 0xffeff2f3u);
    EXPECT_EQ (p.progressBar().findColour (juce::ProgressBar::backgroundColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (buttonColour (p.updateButton()), red);
    EXPECT_FALSE (p.updateButton().isEnabled());

    // Choosing B connects the output, and after the asynchronous notification the button turns
    // green and is enabled.
    p.interface().selectOutput (2);
    pumpFor (50);
    EXPECT_EQ (buttonColour (p.updateButton()), green);
    EXPECT_TRUE (p.updateButton().isEnabled());

    // Id 3 comes after the two devices, and choosing it leaves the output disconnected, so the
    // button goes back to red and disabled.
    p.interface().selectOutput (3);
    pumpFor (50);
    EXPECT_EQ (buttonColour (p.updateButton()), red);
    EXPECT_FALSE (p.updateButton().isEnabled());
}

TEST_F (Panel, UpdateWithoutAConnectionWarnsAndStartsNothing)
{
    TestPanel tested { juce::String() };
    auto& panel = tested.panel;
    ContentCompInspector p (panel);
    ModalBoxCatcher boxes;

    // With no output selected, a click only raises the warning box, which is recorded by the
    // catcher.
    panel.buttonClicked (&p.updateButton());

    ASSERT_EQ (boxes.boxes().size(), 1u);
    EXPECT_EQ (boxes.boxes()[0].title, "");
    EXPECT_EQ (boxes.boxes()[0].message, "Please select an output device:");
    EXPECT_EQ (boxes.boxes()[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_FALSE (panel.getProtocol()->isThreadRunning());
}

TEST_F (Panel, AutoUpdateWithoutAUsableOutputWarnsThenStartsNormally)
{
    // With no devices at all, the command line's output id 1 names nothing. The warning box
    // appears while the panel is being built, yet the session still counts as unattended.
    devices ("");
    ModalBoxCatcher boxes;
    TestPanel tested ("--autoupdate --outputid 1");
    auto& panel = tested.panel;

    ASSERT_EQ (boxes.boxes().size(), 1u);
    EXPECT_EQ (boxes.boxes()[0].message, "Please select an output device:");
    EXPECT_TRUE (panel.isUnattended());
    EXPECT_FALSE (panel.getProtocol()->isThreadRunning());
}

TEST_F (Panel, AutoUpdateSendsTheBuiltInImageInFastModeToTheChosenOutput)
{
    TestPanel tested ("--autoupdate --outputid 2");
    auto& panel = tested.panel;
    ContentCompInspector p (panel);

    EXPECT_TRUE (panel.isUnattended());
    EXPECT_EQ (panel.getFirmware()->fastMode, 1);
    // An auto-update starts while the panel is constructed, so the thread is already running and
    // the button is disabled before any pump.
    EXPECT_TRUE (panel.getProtocol()->isThreadRunning());
    EXPECT_FALSE (p.updateButton().isEnabled());

    // Five messages are enough for the comparison. The thread is then asked to exit so the test
    // does not wait for the whole image.
    ASSERT_TRUE (pumpUntil ([&] { return midi->delivered().size() >= 5; }, 5000));
    panel.getProtocol()->signalThreadShouldExit();
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.getProtocol()->isThreadRunning(); }, 3000));

    const auto delivered = midi->delivered();
    // The delivered messages must match the split built-in image from its start, and all of them
    // must go to B, the second output.
    const auto expected = ImageBytes::split (panel.getFirmware()->data, (size_t) panel.getFirmware()->length);

    for (size_t i = 0; i < delivered.size(); ++i)
    {
        EXPECT_EQ (delivered[i].device, "B");
        ASSERT_EQ (delivered[i].bytes, expected[i]) << "message " << i + 1;
    }
}

TEST_F (Panel, AutoUpdateWithALoadedFileUsesTheLengthDependentPause)
{
    // One 302-byte sysex message (F0, 300 data bytes, F7) is followed by a short one. The gap
    // after the first message is what the test measures.
    Bytes valid { 0xF0 };
    valid.insert (valid.end(), 300, 0x10);
    valid.push_back (0xF7);
    const auto bytes = ImageBytes::concat ({ valid, ImageBytes::message ({ 1, 2 }) });
    const auto path = imageFile ("long.syx", bytes);

    TestPanel tested ("--autoupdate --outputid 1 --file " + path);
    auto& panel = tested.panel;

    EXPECT_EQ (panel.getFirmware()->getProductName(), "long");
    EXPECT_EQ (panel.getFirmware()->fastMode, 0);
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.getProtocol()->isThreadRunning(); }, 5000));

    juce::StringArray raw;
    // The capture file has one line per send, starting with a timestamp and a tab. Dividing the
    // difference by 1.0e6 turns the stamps into milliseconds, and removing empty strings drops the
    // trailing blank line.
    raw.addLines (midi->capture.getFile().loadFileAsString());
    raw.removeEmptyStrings();
    ASSERT_EQ (raw.size(), 2);

    const auto start0 = raw[0].upToFirstOccurrenceOf ("\t", false, false).getLargeIntValue();
    const auto start1 = raw[1].upToFirstOccurrenceOf ("\t", false, false).getLargeIntValue();
    // Not the 15 ms of fast mode. The capture's times are taken inside the driver, after the
    // upload's stamp: a first send that starts a little late shortens the gap seen here, as the
    // capture checker allows too (one late start of up to 10 ms).
    EXPECT_GE ((double) (start1 - start0) / 1.0e6, 302.0 / 3 + 10 - 10);
    EXPECT_EQ (panel.getProtocol()->getStatus(), "Update completed");
}

// The pedal unplugged (the stand-in's device vanishes from every listing once it has received a
// given number of bytes): the update ends as failed, the port is closed and the selector and the
// button show it; a window session tells the user in a box, an unattended one tells nobody.
struct PedalUnplugged
{
    const char* name;
    const char* unplugAfterBytes;   // "0": gone between the choice of the device and the update
    const char* commandLine;
};

class PanelLosingItsDevice : public Panel, public testing::WithParamInterface<PedalUnplugged> {};

TEST_P (PanelLosingItsDevice, EndsTheUpdateAsFailedAndClosesThePort)
{
    const auto row = GetParam();
    // Only the sixth config field is set here: the byte count after which Pedal disappears.
    midi = std::make_unique<VirtualMidiSetup> (VirtualMidiSetup::Config { "Pedal", "", "", "", "", row.unplugAfterBytes });
    ModalBoxCatcher boxes;
    TestPanel tested (row.commandLine);
    auto& panel = tested.panel;
    ContentCompInspector p (panel);
    // Whether the run is unattended comes from the command line, and only attended runs need the
    // user's selection and click below.
    const bool unattended = panel.isUnattended();

    std::vector<juce::String> statuses;
    // Records the status at every change broadcast, so even a passing "Update completed" would be
    // counted by the check at the end.
    ChangeCounter changes (*panel.getProtocol());
    changes.onChange = [&] { statuses.push_back (panel.getProtocol()->getStatus()); };

    if (! unattended)
    {
        p.outputSelector().setSelectedId (1, juce::sendNotificationSync);   // the user's one choice opens the port once
        pumpFor (50);
        panel.buttonClicked (&p.updateButton());
    }

    const auto failed = "Update progress: " + juce::String (UpdateTexts::disconnected);
    // The wait is on the progress label's failure text rather than on the thread, so the panel
    // itself has processed the end before the checks run.
    ASSERT_TRUE (pumpUntil ([&] { return p.progressLabel().getText() == failed; }, 20000));
    pumpFor (400);   // the box, if any, and the last change messages

    if (unattended)
    {
        EXPECT_TRUE (boxes.boxes().empty()) << "an unattended run waits for nobody";
    }
    else
    {
        ASSERT_EQ (boxes.boxes().size(), 1u);
        EXPECT_EQ (boxes.boxes()[0].title, UpdateTexts::outputLostTitle);
        EXPECT_EQ (boxes.boxes()[0].message, UpdateTexts::outputLostMessage);
        EXPECT_EQ (boxes.boxes()[0].icon, juce::MessageBoxIconType::WarningIcon);
    }

    // Whichever row ran, the panel must end in the disconnected state.
    EXPECT_FALSE (p.interface().isConnected()) << "the port is closed";
    EXPECT_TRUE (p.interface().isEnabled()) << "the user gets the selector back";
    EXPECT_EQ (p.outputSelector().getText(), "(Disconnected)");
    EXPECT_FALSE (p.updateButton().isEnabled());
    EXPECT_EQ (buttonColour (p.updateButton()), red);
    EXPECT_EQ (std::count (statuses.begin(), statuses.end(), "Update completed"), 0);

    const auto image = ImageBytes::split (panel.getFirmware()->data, (size_t) panel.getFirmware()->length);
    const auto delivered = midi->delivered();
    // Fewer messages than the image shows that the unplug cut the upload short. The loop then
    // shows that each message that did arrive was whole and in its place.
    ASSERT_LT (delivered.size(), image.size());

    for (size_t i = 0; i < delivered.size(); ++i)
        ASSERT_EQ (delivered[i].bytes, image[i]) << "message " << i + 1;

    // For the "0" row nothing may have arrived; for the other rows this check always holds.
    EXPECT_TRUE (juce::String (row.unplugAfterBytes) != "0" || delivered.empty()) << "gone before the first message";
}

INSTANTIATE_TEST_SUITE_P (Unplugs, PanelLosingItsDevice, testing::Values (
    PedalUnplugged { "DuringTheUpdate",           "3000", "" },
    PedalUnplugged { "BeforeTheFirstMessage",     "0",    "" },
    PedalUnplugged { "DuringAnUnattendedUpdate",  "3000", "--autoupdate --outputid 1" }),
    CaseName());

TEST_F (Panel, AMissingFileKeepsTheBuiltInImage)
{
    ModalBoxCatcher boxes;
    TestPanel tested ("--file /nonexistent/pedal.syx");
    auto& panel = tested.panel;
    ContentCompInspector p (panel);

    ASSERT_EQ (boxes.boxes().size(), 1u);
    EXPECT_EQ (boxes.boxes()[0].title, "File /nonexistent/pedal.syx not found");
    // The failed load leaves the built-in image, and its description, in place.
    EXPECT_EQ (panel.getFirmware()->getProductName(), "Vantorel");
    EXPECT_EQ (p.descriptionLabel().getText(), "This software updater will update your Vantorel firmware to version 1.3.02 - R376");
}

TEST_F (Panel, ALoadedFileIsDescribedByItsNameWithoutVersionOrRevision)
{
    TestPanel tested ("--file " + imageFile ("pedal.fw.syx", ImageBytes::message ({ 1, 2, 3 })));
    auto& panel = tested.panel;
    ContentCompInspector p (panel);

    // A loaded file's product name is its file name without the last extension, so pedal.fw.syx
    // gives pedal.fw. Version and revision are empty, so both texts end right after "version ".
    EXPECT_EQ (p.descriptionLabel().getText(), "This software updater will update your pedal.fw firmware to version ");
    EXPECT_EQ (MainWindow::titleFor (*panel.getFirmware()), "pedal.fw version ");
}

// An unattended run never writes an image nobody named: a file that gives no image sends nothing
// at all, and its box says so. A window session falls back to the built-in image, as it always has.
struct UnusableFile
{
    const char* name;
    const char* commandLine;      // the file's path follows it
    const char* fileName;         // in the test's folder; "" for none there
    juce::uint8 firstByte;        // of a 3-byte file; 0 for an empty file
    const char* title;            // the box's, after "File <path> "; "" for no box
    bool unattended;
};

class PanelGivenAnUnusableFile : public Panel, public testing::WithParamInterface<UnusableFile> {};

TEST_P (PanelGivenAnUnusableFile, SendsNothingUnattendedAndSaysSo)
{
    const auto& row = GetParam();
    // This file is never written, so the rows with no file name test a missing file.
    juce::String path = tempDir.getFile().getChildFile ("missing.syx").getFullPathName();

    if (*row.fileName != '\0')
        path = imageFile (row.fileName, row.firstByte != 0 ? Bytes { row.firstByte, 0x01, 0xF7 } : Bytes {});

    ModalBoxCatcher boxes;
    TestPanel tested (juce::String (row.commandLine) + " --file " + path);
    auto& panel = tested.panel;
    // Gives any asynchronous start a chance to happen, so the checks that nothing runs or reaches
    // a device mean something.
    pumpFor (200);

    if (*row.title == '\0')
    {
        EXPECT_TRUE (boxes.boxes().empty());
    }
    else
    {
        ASSERT_EQ (boxes.boxes().size(), 1u);
        EXPECT_EQ (boxes.boxes()[0].title, "File " + path + " " + row.title);
        // Unattended boxes end by saying that nothing is sent, while window boxes end by naming
        // the built-in fallback.
        EXPECT_EQ (boxes.boxes()[0].message.endsWith (row.unattended ? "\n Nothing is sent." : "use the build-in firmware version."), true)
            << boxes.boxes()[0].message;
    }

    EXPECT_EQ (panel.getFirmware()->getProductName(), "Vantorel");
    EXPECT_FALSE (panel.getProtocol()->isThreadRunning());
    EXPECT_TRUE (midi->delivered().empty()) << "nothing reaches the device";
    EXPECT_EQ (panel.getProtocol()->getDelivery(), ProtocolBaseClass::Delivery::nothing);
}

// The empty file in a window raises no box at all, while the same empty file in an unattended run
// does.
INSTANTIATE_TEST_SUITE_P (Files, PanelGivenAnUnusableFile, testing::Values (
    UnusableFile { "MissingUnattended",    "--autoupdate --outputid 1", "",          0,    "not found", true },
    UnusableFile { "EmptyUnattended",      "--autoupdate --outputid 1", "empty.syx", 0,    "not used",  true },
    UnusableFile { "MalformedUnattended",  "--autoupdate --outputid 1", "bad.syx",   0x01, "not used",  true },
    UnusableFile { "MissingInAWindow",     "",                          "",          0,    "not found", false },
    UnusableFile { "EmptyInAWindow",       "",                          "empty.syx", 0,    "",          false }),
    CaseName());

TEST_F (Panel, TheChosenDeviceIsOpenedAfterAnotherWasUnplugged)
{
    // Keys goes away between the start-up listing and the choice: Pedal now stands where Synth stood.
    midi = std::make_unique<VirtualMidiSetup> (VirtualMidiSetup::Config { "Keys,Synth,Pedal", "", "", "", "", "", "Synth,Pedal" });
    TestPanel tested ("--autoupdate --outputid 2");
    auto& panel = tested.panel;

    // Three deliveries show the upload is underway, and stopping the session then ends it.
    ASSERT_TRUE (pumpUntil ([&] { return midi->delivered().size() >= 3; }, 5000));
    panel.getSession().stop();

    // Id 2 named Synth in the start-up listing. Every message going to Synth shows that the chosen
    // device, not the position it held, is the one that was opened.
    for (const auto& d : midi->delivered())
        ASSERT_EQ (d.device, "Synth");
}

struct TitleRow { int revision; const char* title; };

class Title : public testing::TestWithParam<TitleRow> {};

TEST_P (Title, AppendsTheRevisionOnlyWhenItIsNotZero)
{
    // Revision -5 shows that any non-zero value, negative ones included, is appended after " - R".
    FirmwareClass record ("Vantorel", "1.3.02", GetParam().revision);
    EXPECT_EQ (MainWindow::titleFor (record), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P (Revisions, Title, testing::Values (
    TitleRow { 376, "Vantorel version 1.3.02 - R376" },
    TitleRow { 0,   "Vantorel version 1.3.02" },
    TitleRow { -5,  "Vantorel version 1.3.02 - R-5" }));

class InWindow : public Panel
{
protected:
    CommandLineOptions options;
    std::unique_ptr<UpdateSession> session;
    std::unique_ptr<MainWindow> window;

    // Builds the same options and session as TestPanel, but inside a MainWindow. Equal minimum and
    // maximum resize limits pin the window at 650 by 400.
    ContentComp& open (const juce::String& commandLine = {})
    {
        options = CommandLineOptions::parse (commandLine);
        session = std::make_unique<UpdateSession> (options.autoUpdate);
        window = std::make_unique<MainWindow> (*session, options);
        window->centreWithSize (650, 400);
        window->setResizeLimits (650, 400, 650, 400);
        return panelInWindow();
    }

    ContentComp& panelInWindow()
    {
        // The window owns the panel as its content component, and the cast expects it to be a
        // ContentComp.
        return *dynamic_cast<ContentComp*> (window->getContentComponent());
    }

    // The window's close handler, as a click on its close button runs it: the upload thread must
    // be gone well before the close wait, so the thread was never waited for in vain.
    void expectTheCloseToEndTheUploadAtOnce()
    {
        auto* protocol = panelInWindow().getProtocol();
        // Allows one second for the whole close handler and checks that the thread is already gone
        // when the handler returns.
        const auto started = juce::Time::getMillisecondCounter();
        window->closeButtonPressed();
        EXPECT_FALSE (protocol->isThreadRunning());
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u);
    }

    void TearDown() override
    {
        // The window is destroyed before the session, because it was built on that session.
        window.reset();
        session.reset();
        Panel::TearDown();
    }
};

TEST_F (InWindow, TitleSizeAndLayout)
{
    auto& panel = open();
    ContentCompInspector p (panel);

    EXPECT_EQ (window->getName(), "Vantorel version 1.3.02 - R376");
    EXPECT_EQ (window->getWidth(), 650);
    EXPECT_EQ (window->getHeight(), 400);
    EXPECT_EQ (window->findColour (juce::ResizableWindow::backgroundColourId).getARGB(), 0xffeff2f3u);

    // Positions are fixed offsets from the panel width w: full rows span w - 20, and the
    // right-hand buttons start at w - 104. The bar therefore ends exactly where the update button
    // begins, since 10 + (w - 114) = w - 104.
    const auto w = panel.getWidth();
    ASSERT_GT (w, 600);
    EXPECT_EQ (p.descriptionLabel().getBounds(), juce::Rectangle<int> (10, 15, w - 20, 50));
    EXPECT_EQ (p.helpButton().getBounds(), juce::Rectangle<int> (w - 104, 25, 94, 30));
    EXPECT_EQ (p.step1Label().getBounds(), juce::Rectangle<int> (10, 70, w - 20, 30));
    EXPECT_EQ (p.interface().getBounds(), juce::Rectangle<int> (10, 105, w - 20, 50));
    EXPECT_EQ (p.step2Label().getBounds(), juce::Rectangle<int> (10, 165, w - 20, 30));
    EXPECT_EQ (p.updateButton().getBounds(), juce::Rectangle<int> (w - 104, 215, 94, 30));
    EXPECT_EQ (p.progressBar().getBounds(), juce::Rectangle<int> (10, 215, w - 114, 30));
    EXPECT_EQ (p.progressBar().getRight(), p.updateButton().getX());

    // Because the limits are equal, the window stays 650 by 400 whatever bounds are requested.
    window->setBoundsConstrained ({ 0, 0, 800, 600 });
    EXPECT_EQ (window->getWidth(), 650) << "the window cannot be resized";
    EXPECT_EQ (window->getHeight(), 400);
}

TEST_F (InWindow, HelpButtonShowsAndHidesTheCentredHelpWindow)
{
    auto& panel = open();
    ContentCompInspector p (panel);
    auto& help = p.helpWindow();
    EXPECT_FALSE (help.isVisible());

    panel.buttonClicked (&p.helpButton());
    EXPECT_TRUE (help.isVisible());
    EXPECT_EQ (help.getName(), "Firmware Update Help");
    EXPECT_EQ (help.getWidth(), 550);
    EXPECT_EQ (help.getHeight(), 400);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The help window's centre must lie within one pixel of the centre of the primary display's
    // user area, which allows for rounding.
    EXPECT_LE (help.getBounds().getCentre().getDistanceFrom (screen.getCentre()), 1);

    panel.buttonClicked (&p.helpButton());
    EXPECT_FALSE (help.isVisible());

    // Closing the help window hides it just as the button does, and the next click shows it again.
    panel.buttonClicked (&p.helpButton());
    help.closeButtonPressed();
    EXPECT_FALSE (help.isVisible());
    panel.buttonClicked (&p.helpButton());
    EXPECT_TRUE (help.isVisible());
}

TEST_F (InWindow, ProgressOfExactlyOneEnablesTheUpdateButtonEvenWhenDisconnected)
{
    auto& panel = open();
    ContentCompInspector p (panel);
    pumpFor (50);   // the selector's own start-up notification
    ASSERT_FALSE (p.updateButton().isEnabled());

    // Setting the progress to exactly 1.0 by hand enables the button through the change
    // notification, even though nothing is connected.
    panel.getProtocol()->setProgress (1.0);
    pumpFor (50);
    EXPECT_TRUE (p.updateButton().isEnabled());
    EXPECT_EQ (p.progressValue(), 1.0);

    // The next interface notification corrects the button.
    p.interface().selectOutput (3);
    pumpFor (50);
    EXPECT_FALSE (p.updateButton().isEnabled());
}

TEST_F (InWindow, AClickAfterTheEarlyHundredPercentResetsTheBarAndTheEndRestoresIt)
{
    // 2000 of 2006 bytes round to 1.00 after the first message, whose pause lasts 676 ms; three
    // short messages follow: the click lands while the upload still runs.
    Bytes big (2000, 0x05);
    // F0 and F7 make the 2000 bytes one sysex message. With three empty two-byte messages the
    // image is 2000 + 3 × 2 = 2006 bytes, and 2000 / 2006 ≈ 0.997 rounds to 1.00.
    big.front() = 0xF0;
    big.back() = 0xF7;
    const auto path = imageFile ("early.syx", ImageBytes::concat ({ big, ImageBytes::message ({}),
                                                                    ImageBytes::message ({}),
                                                                    ImageBytes::message ({}) }));

    auto& panel = open ("--file " + path);
    ContentCompInspector p (panel);
    p.interface().selectOutput (1);
    pumpFor (50);
    panel.buttonClicked (&p.updateButton());

    // Waits for the moment the bar shows 1.0 while the thread is still running, which is when the
    // click has to land.
    ASSERT_TRUE (pumpUntil ([&] { return p.progressValue() == 1.0 && panel.getProtocol()->isThreadRunning(); }, 10000));
    EXPECT_TRUE (p.updateButton().isEnabled());

    // This click resets the bar and disables the button, but the final delivery count shows that
    // it starts no second upload.
    panel.buttonClicked (&p.updateButton());
    EXPECT_EQ (p.progressValue(), 0.0);
    EXPECT_FALSE (p.updateButton().isEnabled());

    ASSERT_TRUE (pumpUntil ([&] { return ! panel.getProtocol()->isThreadRunning(); }, 10000));
    pumpFor (50);
    EXPECT_EQ (p.progressValue(), 1.0);
    EXPECT_TRUE (p.updateButton().isEnabled());
    EXPECT_TRUE (p.interface().isEnabled());
    EXPECT_EQ (p.progressLabel().getText(), "Update progress: Update completed");
    EXPECT_EQ (midi->delivered().size(), 4u) << "the upload went on and was not restarted";
}

TEST_F (InWindow, ClosingDuringAnUploadStopsTheThreadWithinTheWait)
{
    // The auto-update to output 1 starts as the window is built, and three deliveries show it is
    // underway.
    open ("--autoupdate --outputid 1");
    ASSERT_TRUE (pumpUntil ([&] { return midi->delivered().size() >= 3; }, 5000));

    expectTheCloseToEndTheUploadAtOnce();
}

TEST_F (InWindow, ClosingWhileTheMessageThreadIsBusyStillEndsTheThread)
{
    open ("--autoupdate --outputid 1");
    ASSERT_TRUE (pumpUntil ([&] { return midi->delivered().size() >= 3; }, 5000));

    // Keep the message thread from its queue for a while: the upload goes on without it (it posts
    // what the message thread must do and never waits for it), and the close must still end it
    // at once.
    juce::Thread::sleep (300);
    EXPECT_GT (midi->delivered().size(), 3u + 5u) << "the upload waited for the busy message thread";

    expectTheCloseToEndTheUploadAtOnce();
    // Recorded right after the close, so any later growth would be a send made after the close.
    const auto sentAtClose = midi->delivered().size();

    pumpFor (100);
    EXPECT_EQ (midi->delivered().size(), sentAtClose) << "a message was sent after the close";
}

#include <app/HelpText.h>
#include <app/MainWindow.h>
#include <app/WindowColours.h>
#include <rules/UpdateTexts.h>
#include <support/CaseName.h>
#include <support/ImageBytes.h>
#include <support/MessagePump.h>
#include <support/ModalBoxCatcher.h>
#include <support/VirtualMidiSetup.h>

#include <gtest/gtest.h>

// The window as the keyboard and a screen reader meet it: what each control tells a screen reader
// (its handler's role, title, description and value), the order Tab runs in, the keys that press
// the update button, the focus outline, and the announcements of the update's status.

namespace
{
    juce::String roleName (juce::AccessibilityRole role)
    {
        using R = juce::AccessibilityRole;
        const std::pair<R, const char*> names[] = { { R::button, "button" }, { R::comboBox, "comboBox" }, { R::label, "label" },
                                                    { R::staticText, "staticText" }, { R::progressBar, "progressBar" },
                                                    { R::window, "window" } };

        for (const auto& [r, name] : names)
            if (r == role)
                return name;

        return "role " + juce::String ((int) role);
    }

    // What a screen reader says of one element: role | title | description | value.
    juce::String spoken (const juce::AccessibilityHandler& h)
    {
        juce::String value;

        if (auto* v = h.getValueInterface())
            value = v->getCurrentValueAsString();
        else if (auto* t = h.getTextInterface())
            value = t->getText ({ 0, t->getTotalNumCharacters() });

        return roleName (h.getRole()) + " | " + h.getTitle() + " | " + h.getDescription() + " | " + value;
    }

    juce::Component* findIn (juce::Component& root, const std::function<bool (juce::Component&)>& fits)
    {
        for (auto* c : root.getChildren())
        {
            if (fits (*c))
                return c;

            if (auto* found = findIn (*c, fits))
                return found;
        }

        return nullptr;
    }

    juce::Button& buttonNamed (juce::Component& root, const char* text)
    {
        auto* c = findIn (root, [&] (juce::Component& candidate)
        {
            auto* b = dynamic_cast<juce::TextButton*> (&candidate);
            return b != nullptr && b->getButtonText() == text;
        });

        if (c == nullptr)
            throw std::logic_error ("no button " + std::string (text));

        return *dynamic_cast<juce::Button*> (c);
    }

    juce::ComboBox& selectorIn (juce::Component& root)
    {
        if (auto* c = findIn (root, [] (juce::Component& candidate) { return dynamic_cast<juce::ComboBox*> (&candidate) != nullptr; }))
            return *dynamic_cast<juce::ComboBox*> (c);

        throw std::logic_error ("no selector");
    }

    juce::ProgressBar& barIn (juce::Component& root)
    {
        if (auto* c = findIn (root, [] (juce::Component& candidate) { return dynamic_cast<juce::ProgressBar*> (&candidate) != nullptr; }))
            return *dynamic_cast<juce::ProgressBar*> (c);

        throw std::logic_error ("no progress bar");
    }

    // What a screen reader meets in a window, in its order: the elements of its content (the
    // framework's title bar and border aside).
    std::vector<juce::String> readingOf (juce::DocumentWindow& window)
    {
        std::vector<juce::String> lines;
        auto* content = window.getContentComponent();

        for (auto* h : window.getAccessibilityHandler()->getChildren())
            if (content->isParentOf (&h->getComponent()))
                lines.push_back (spoken (*h));

        return lines;
    }

    // Four messages of 2000 bytes: the bar steps by 25 % and rests at each step for a 676 ms pause.
    ImageBytes::Bytes fourQuarters()
    {
        ImageBytes::Bytes quarter (2000, 0x05);
        quarter.front() = 0xF0;
        quarter.back() = 0xF7;
        return ImageBytes::concat ({ quarter, quarter, quarter, quarter });
    }

    const juce::KeyPress tab { juce::KeyPress::tabKey };
    const juce::KeyPress shiftTab { juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0 };
    const juce::KeyPress space { juce::KeyPress::spaceKey, {}, ' ' };
    const juce::KeyPress returnKey { juce::KeyPress::returnKey };
}

class Accessible : public testing::Test
{
protected:
    juce::TemporaryFile tempDir;
    std::unique_ptr<VirtualMidiSetup> midi;
    CommandLineOptions options;
    std::unique_ptr<UpdateSession> session;
    std::unique_ptr<MainWindow> window;
    std::vector<juce::String> announced;

    void SetUp() override
    {
        ASSERT_TRUE (VirtualMidiSetup::isPreloaded());
        tempDir.getFile().createDirectory();
        midi = std::make_unique<VirtualMidiSetup> (VirtualMidiSetup::Config { "A,B" });
    }

    void TearDown() override
    {
        window.reset();
        session.reset();
        tempDir.getFile().deleteRecursively();
    }

    ContentComp& open (const juce::String& commandLine = {})
    {
        options = CommandLineOptions::parse (commandLine);
        session = std::make_unique<UpdateSession> (options.autoUpdate);
        window = std::make_unique<MainWindow> (*session, options);
        window->centreWithSize (650, 400);
        panel().announceStatus = [this] (const juce::String& status) { announced.push_back (status); };
        pumpFor (50);   // the selector's own start-up notification
        return panel();
    }

    ContentComp& openWithFourQuarters()
    {
        return open ("--file " + ImageBytes::writeTemp (tempDir.getFile(), "quarters.syx", fourQuarters()).getFullPathName());
    }

    ContentComp& panel()              { return *dynamic_cast<ContentComp*> (window->getContentComponent()); }
    juce::ComboBox& selector()        { return selectorIn (panel()); }
    juce::Button& updateButton()      { return buttonNamed (panel(), UpdateTexts::updateButton); }
    juce::Button& helpButton()        { return buttonNamed (panel(), UpdateTexts::helpButton); }
    juce::ProgressBar& bar()          { return barIn (panel()); }

    // The user chooses the second output, the pedal.
    void chooseThePedal()
    {
        selector().setSelectedId (2, juce::sendNotificationSync);
        pumpFor (50);
    }

    // The window has the keyboard, with no control of its own focused.
    void focusTheWindow()
    {
        window->toFront (true);
        window->grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&] { return window->getPeer()->isFocused() && window->hasKeyboardFocus (false); }, 5000));
    }

    // A key as the window's peer receives it from the system.
    void press (const juce::KeyPress& key)
    {
        window->getPeer()->handleKeyPress (key);
        pumpFor (20);
    }

    juce::String updateButtonSays()   { return spoken (*updateButton().getAccessibilityHandler()); }
    juce::String barSays()            { return spoken (*bar().getAccessibilityHandler()); }
};

// Read during an update, half done: the steps in their order, each control named by its label,
// the update button saying why it is greyed out and the bar the percentage and the status.
TEST_F (Accessible, AScreenReaderReadsThePanelInStepOrderDuringAnUpdate)
{
    openWithFourQuarters();
    chooseThePedal();
    updateButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return session->getUpload().getProgress() == 0.5; }, 5000));
    pumpFor (50);   // the panel hears of it

    EXPECT_EQ (spoken (*window->getAccessibilityHandler()), "window | quarters version  |  | ");

    const std::vector<juce::String> expected {
        "label | This software updater will update your quarters firmware to version  |  | This software updater will update your quarters firmware to version ",
        "label | STEP1 |  | STEP1",
        "comboBox | Select an output device: |  | B",
        "label | STEP2 |  | STEP2",
        "button | update | " + juce::String (UpdateTexts::updateWhileRunning) + " | ",
        "progressBar | Update progress: Uploading firmware |  | 50%",
        "button | Help | Firmware Update Help | ",
    };
    const auto read = readingOf (*window);

    for (size_t i = 0; i < std::max (expected.size(), read.size()); ++i)
        EXPECT_EQ (i < read.size() ? read[i] : "(nothing)", i < expected.size() ? expected[i] : "(nothing)") << "element " << i + 1;

    EXPECT_EQ (updateButton().getAccessibilityHandler()->getHelp(), "click here to update the product");
    EXPECT_EQ (helpButton().getAccessibilityHandler()->getHelp(), "click here to get help");
}

// A screen reader reaches the greyed-out selector during an update, but cannot open its list:
// the whole image goes to the output the update started on.
TEST_F (Accessible, TheGreyedOutSelectorOpensNoListDuringAnUpdate)
{
    openWithFourQuarters();
    chooseThePedal();
    updateButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return session->getUpload().getProgress() > 0.0; }, 5000));
    ASSERT_FALSE (selector().isEnabled());

    for (const auto action : { juce::AccessibilityActionType::press, juce::AccessibilityActionType::showMenu })
    {
        selector().getAccessibilityHandler()->getActions().invoke (action);
        pumpFor (20);
        EXPECT_FALSE (selector().isPopupActive()) << "action " << (int) action;
        juce::PopupMenu::dismissAllActiveMenus();
    }

    ASSERT_TRUE (pumpUntil ([&] { return ! session->isRunning(); }, 10000));
    const auto delivered = midi->delivered();
    EXPECT_EQ (delivered.size(), 4u);

    for (const auto& message : delivered)
        EXPECT_EQ (message.device, "B");
}

// The selector is usable again from 100 %, while the upload still waits out its last pause: a
// choice made then is the one open once the run has ended, as the selector shows it.
TEST_F (Accessible, AChoiceInTheLastPauseIsTheOutputOpenAfterTheRun)
{
    struct Row { int id; int openAfter; bool updateUsable; };

    for (const auto& row : { Row { 1, 1, true }, Row { 3, 0, false } })   // "A", then "(Disconnected)"
    {
        openWithFourQuarters();
        chooseThePedal();
        updateButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return session->getUpload().getProgress() == 1.0; }, 10000));
        pumpFor (20);
        ASSERT_TRUE (session->isRunning()) << "the last pause was over before the choice";
        ASSERT_TRUE (selector().isEnabled());

        selector().setSelectedId (row.id, juce::sendNotificationSync);
        ASSERT_TRUE (pumpUntil ([&] { return ! session->isRunning(); }, 5000));
        pumpFor (50);

        EXPECT_EQ (session->getOpenOutput(), row.openAfter) << "item " << row.id;
        EXPECT_EQ (updateButton().isEnabled(), row.updateUsable) << "item " << row.id;
        window.reset();
        session.reset();
    }
}

TEST_F (Accessible, TheHelpWindowIsReadUnderItsTitleBarsName)
{
    VantorelHelpWindowClass help;
    help.centreWithSize (550, 400);
    help.setVisible (true);
    pumpFor (50);

    EXPECT_EQ (spoken (*help.getAccessibilityHandler()), "window | Firmware Update Help |  | ");

    // The text first (its scroll bar follows), with no unnamed frame before it.
    const auto read = readingOf (help);
    ASSERT_FALSE (read.empty());
    EXPECT_EQ (read.front(), "staticText | Firmware Update Help |  | " + helpText);
}

// The update button and the bar in each state an update leaves them in, and what a screen reader
// was told on the way.
struct StatusCase
{
    const char* name;
    const char* outputs;            // the pedal second; one that is unplugged has a name of its own, since it stays away for the process
    const char* unplugAfterBytes;   // "": the pedal stays; "2000": it goes with the first message, noticed after the second
    bool update;                    // an output is chosen and the update started
    const char* finalStatus;        // the status the run ends with; "" for no run
    const char* buttonWhy;
    const char* barPercentage;
};

class AccessibleStatus : public Accessible, public testing::WithParamInterface<StatusCase> {};

TEST_P (AccessibleStatus, IsToldAndShownOnTheButtonAndTheBar)
{
    const auto& row = GetParam();
    midi = std::make_unique<VirtualMidiSetup> (VirtualMidiSetup::Config { row.outputs, "", "", "", "", row.unplugAfterBytes });
    ModalBoxCatcher boxes;
    openWithFourQuarters();

    if (row.update)
    {
        chooseThePedal();
        updateButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return ! session->getUpload().isThreadRunning() && session->getUpload().getStatus() == row.finalStatus; }, 10000));
        pumpFor (300);   // the box, if any, and the last change messages
    }

    const juce::String status = row.finalStatus;
    const auto told = row.update ? std::vector<juce::String> { UpdateTexts::uploading, status } : std::vector<juce::String>();
    EXPECT_EQ (announced, told);
    EXPECT_EQ (updateButtonSays(), "button | update | " + juce::String (row.buttonWhy) + " | ");
    EXPECT_EQ (barSays(), "progressBar | Update progress:" + (status.isEmpty() ? "" : " " + status) + " |  | " + row.barPercentage);
}

INSTANTIATE_TEST_SUITE_P (States, AccessibleStatus, testing::Values (
    StatusCase { "NoOutputChosen", "A,B",          "",     false, "",                        UpdateTexts::updateNeedsOutput, "0%" },
    StatusCase { "Completed",      "A,B",          "",     true,  UpdateTexts::completed,    UpdateTexts::updateTooltip,     "100%" },
    StatusCase { "PedalLost",      "A,Lost Pedal", "2000", true,  UpdateTexts::disconnected, UpdateTexts::updateNeedsOutput, "50%" }),
    CaseName());

// Tab runs through the steps: the selector, the update button, then Help, and round again; from
// the window itself (nothing focused yet) it enters at the selector, Shift+Tab at Help.
TEST_F (Accessible, TabRunsFromTheSelectorThroughTheUpdateButtonToHelp)
{
    open();
    chooseThePedal();

    const auto order = window->createKeyboardFocusTraverser()->getAllComponents (window.get());
    EXPECT_EQ (order, (std::vector<juce::Component*> { &selector(), &updateButton(), &helpButton() }));

    struct Step { const juce::KeyPress& key; juce::Component* focused; };
    const Step fromTheWindow[] = {
        { tab, &selector() }, { tab, &updateButton() }, { tab, &helpButton() }, { tab, &selector() },
        { shiftTab, &helpButton() }, { shiftTab, &updateButton() },
    };

    focusTheWindow();

    for (const auto& step : fromTheWindow)
    {
        press (step.key);
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), step.focused)
            << "after " << step.key.getTextDescription() << " to " << step.focused->getTitle() << step.focused->getName();
    }

    focusTheWindow();
    press (shiftTab);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &helpButton()) << "Shift+Tab from the window";
}

// Space and Return on the focused update button start the update when an output is chosen. With
// none, the red button is greyed out: it takes no focus, and a key does what a click on it does,
// nothing (no box, no message).
TEST_F (Accessible, SpaceAndReturnOnTheUpdateButtonStartTheUpdateWhenAnOutputIsChosen)
{
    struct Row { const char* key; bool chosen; };
    const Row rows[] = { { "Space", true }, { "Return", true }, { "Space", false }, { "Return", false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.key) + (row.chosen ? ", output chosen" : ", no output"));
        midi = std::make_unique<VirtualMidiSetup> (VirtualMidiSetup::Config { "A,B" });
        ModalBoxCatcher boxes;
        open();

        if (row.chosen)
            chooseThePedal();

        focusTheWindow();
        updateButton().grabKeyboardFocus();
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent() == &updateButton(), row.chosen);

        press (juce::String (row.key) == "Space" ? space : returnKey);

        if (row.chosen)
        {
            EXPECT_TRUE (pumpUntil ([&] { return ! midi->delivered().empty(); }, 5000)) << "the first message never arrived";
            EXPECT_TRUE (session->getUpload().isThreadRunning());
        }
        else
        {
            pumpFor (300);
            EXPECT_TRUE (midi->delivered().empty());
            EXPECT_FALSE (session->getUpload().isThreadRunning());
            EXPECT_TRUE (boxes.boxes().empty()) << boxes.boxes().front().message;
        }

        window.reset();
        session.reset();
    }
}

// The framework shows no keyboard focus on the selector or the grey Help button: Tab outlines the
// focused control, and a click takes the outline away, so the mouse sees the window as before.
TEST_F (Accessible, TheKeyboardsFocusIsOutlinedUntilAClick)
{
    open();
    chooseThePedal();
    focusTheWindow();

    auto& content = panel();
    const auto edgeOf = [&] (juce::Component& c)
    {
        const auto area = content.getLocalArea (&c, c.getLocalBounds());
        const auto image = content.createComponentSnapshot (content.getLocalBounds());
        return image.getPixelAt (area.getX(), area.getCentreY()).getARGB();
    };
    const auto outline = WindowColours::keyboardFocus().getARGB();
    const auto untouched = edgeOf (selector());
    ASSERT_NE (untouched, outline);

    press (tab);
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &selector());
    EXPECT_EQ (edgeOf (selector()), outline);

    press (tab);
    EXPECT_EQ (edgeOf (updateButton()), outline);
    EXPECT_EQ (edgeOf (selector()), untouched) << "the outline follows the focus";

    // A click on the panel, away from the controls.
    auto* peer = window->getPeer();
    const auto where = peer->globalToLocal (content.localPointToGlobal (juce::Point<float> (300.0f, 300.0f)));
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys::leftButtonModifier,
                            juce::MouseInputSource::defaultPressure, 0.0f, now);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, now + 1);
    pumpFor (20);

    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &updateButton()) << "a click on the panel moves no focus";
    EXPECT_NE (edgeOf (updateButton()), outline);
}

/*
 * Checks the exact shape of the help text, the help window built around it, and that the shared
 * palette matches the framework's light colour scheme. The text is split on line feeds, and chosen
 * lines are checked for trailing blanks and exact content. The window test resizes the window
 * twice to show that the editor keeps filling the content component.
 */
#include <app/HelpText.h>
#include <app/VantorelHelpWindowClass.h>
#include <rules/Palette.h>

#include <gtest/gtest.h>

TEST (HelpText, HasItsTwentyTwoLinesAndThousandAndThreeCharacters)
{
    EXPECT_EQ (helpText.length(), 1003);
    EXPECT_TRUE (helpText.endsWith ("on your PC or Mac.\n"));
    EXPECT_FALSE (helpText.containsChar ('\r'));

    juce::StringArray lines;
    lines.addTokens (helpText, "\n", {});
    // Twenty-two lines give 23 tokens, and the last one is empty.
    ASSERT_EQ (lines.size(), 23);   // the text ends with a line feed
    EXPECT_EQ (lines[22], "");

    // These numbers are 1-based line numbers, hence the lines[n - 1] lookup.
    const int linesEndingInABlank[] = { 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16 };
    for (auto n : linesEndingInABlank)
        EXPECT_TRUE (lines[n - 1].endsWith (" ")) << "line " << n;

    for (auto n : { 18, 21, 22 })
        EXPECT_FALSE (lines[n - 1].endsWith (" ")) << "line " << n;

    EXPECT_EQ (lines[17], "Note: You should select \"USB Audio Device\", if you use Windows XP.");
    EXPECT_EQ (lines[18], "");
    EXPECT_EQ (lines[19], "");
    EXPECT_EQ (lines[20], "Trouble Shooting:");
}

TEST (HelpWindow, IsCreatedHiddenWithAReadOnlyEditorHoldingTheText)
{
    VantorelHelpWindowClass window;
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.getName(), "Firmware Update Help");
    EXPECT_EQ (window.findColour (juce::ResizableWindow::backgroundColourId).getARGB(), 0xffeff2f3u);

    auto* content = window.getContentComponent();
    ASSERT_NE (content, nullptr);
    auto* editor = dynamic_cast<juce::TextEditor*> (content->getChildComponent (0));
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isReadOnly());
    EXPECT_TRUE (editor->isMultiLine());
    EXPECT_EQ (editor->getText(), helpText);

    // The editor's bounds are checked after the first sizing and again after a second size,
    // showing that the layout follows every resize.
    window.centreWithSize (550, 400);
    window.setVisible (true);
    EXPECT_EQ (editor->getBounds(), content->getLocalBounds());

    window.setSize (700, 500);
    EXPECT_EQ (editor->getBounds(), content->getLocalBounds());

    // The close button only hides the window.
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
}

// The web page takes its colours from the shared palette: they must be the ones the windows show,
// the framework's light look included.
TEST (Palette, IsTheWindowsLook)
{
    const auto scheme = juce::LookAndFeel_V4::getLightColourScheme();
    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;

    // brighter (0.99f) applied to pure green and pure red gives the connected and disconnected
    // tints. They are compared as colours, not as raw ARGB numbers.
    EXPECT_EQ (juce::Colour (Palette::connected), juce::Colours::green.brighter (0.99f));
    EXPECT_EQ (juce::Colour (Palette::disconnected), juce::Colours::red.brighter (0.99f));
    EXPECT_EQ (juce::Colour (Palette::text), scheme.getUIColour (UI::defaultText));
    EXPECT_EQ (juce::Colour (Palette::widget), scheme.getUIColour (UI::widgetBackground));
    EXPECT_EQ (juce::Colour (Palette::outline), scheme.getUIColour (UI::outline));
    EXPECT_EQ (juce::Colour (Palette::progressFill), scheme.getUIColour (UI::highlightedFill));
}

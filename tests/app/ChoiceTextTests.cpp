/*
 * Checks the sentence ChoiceText::problem builds from a choice result, the list of outputs and the
 * text the user asked with, one table row at a time. Each row gives its outputs as one
 * comma-separated text, which becomes the device list an OutputList is built from. It also fills a
 * ChoiceResult with a choice, an id and candidate numbers. The expected sentence is compared
 * exactly, and an output that opened expects the empty sentence.
 */
#include <app/ChoiceText.h>
#include <support/CaseName.h>

#include <gtest/gtest.h>

// The words both views give for a choice of output that did not open: the old sentences for an
// id, and for a name the candidates, so that a script's log says what to type instead.
struct ChoiceTextRow
{
    const char* name;
    const char* outputs;
    UpdateSession::Choice choice;
    int id;
    std::vector<int> candidates;
    const char* asked;
    const char* text;
};

class ChoiceTextWords : public testing::TestWithParam<ChoiceTextRow> {};

TEST_P (ChoiceTextWords, SayWhyAndWhatToDo)
{
    const auto& row = GetParam();
    juce::Array<juce::MidiDeviceInfo> devices;

    // Each comma-separated name becomes one device whose name and identifier are both that name.
    // The NoOutputs row gives the empty text.
    for (const auto& name : juce::StringArray::fromTokens (row.outputs, ",", ""))
        devices.add ({ name, name });

    OutputList outputs (devices);
    UpdateSession::ChoiceResult result;
    result.choice = row.choice;
    result.id = row.id;
    result.candidates.addArray (row.candidates.data(), (int) row.candidates.size());

    // The asked text is passed as it stands, so the sentence can quote it.
    EXPECT_EQ (ChoiceText::problem (result, outputs, row.asked), row.text);
}

using C = UpdateSession::Choice;

// Outputs are numbered from 1 in the order given. For notOpened and gone, the id picks the output
// and its name follows in brackets. Candidates matter only for severalNames, where the second
// "Pedal" is expected to show as "Pedal (2)". An asked name made only of digits adds the hint to
// use --outputid.
INSTANTIATE_TEST_SUITE_P (Table, ChoiceTextWords, testing::Values (
    ChoiceTextRow { "Opened",         "A,B",         C::opened,       2, {},     "2",  "" },
    ChoiceTextRow { "NoOutputs",      "",            C::noOutputs,    0, {},     "1",  "no MIDI output was found." },
    ChoiceTextRow { "PastTheLast",    "A,B",         C::noSuchId,     0, {},     "3",  "there is no output 3 (there are 2; zentrix --list lists them)." },
    ChoiceTextRow { "PastTheOnlyOne", "A",           C::noSuchId,     0, {},     "2",  "there is no output 2 (there is 1; zentrix --list lists them)." },
    ChoiceTextRow { "Refuses",        "A,B",         C::notOpened,    2, {},     "2",  "output 2 (B) could not be opened." },
    ChoiceTextRow { "Gone",           "A,B",         C::gone,         1, {},     "1",  "output 1 (A) is no longer connected." },
    ChoiceTextRow { "Running",        "A,B",         C::running,      1, {},     "2",  "an update is running; its output stays chosen until it has ended." },
    ChoiceTextRow { "NoSuchName",     "Keys,Synth",  C::noSuchName,   0, {},     "Vantorel",
                    "no MIDI output is named \"Vantorel\" or has it in its name (the outputs: 1 Keys, 2 Synth)." },
    ChoiceTextRow { "ANumberForAName", "Keys,Synth", C::noSuchName,   0, {},     "2",
                    "no MIDI output is named \"2\" or has it in its name (the outputs: 1 Keys, 2 Synth); --outputid chooses one by its number." },
    ChoiceTextRow { "SeveralNames",   "Pedal,Keys,Pedal", C::severalNames, 0, { 1, 3 }, "ped",
                    "\"ped\" is in the names of more than one output (1 Pedal, 3 Pedal (2)); give the whole name, as zentrix --list shows it." }),
    CaseName());

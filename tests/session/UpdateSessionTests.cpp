/*
 * Tests UpdateSession against the virtual MIDI setup: how a delivery maps to an exit code, how an
 * output is chosen by id or by name, how listeners hear runs and list changes, and what stop, a
 * choice during a run and a re-plugged device do to what reaches the devices. Each test builds its
 * VirtualMidiSetup before the UpdateSession, so the session's first listing sees those settings.
 * Delivered messages are read back from the capture file and compared, in order, with the image
 * split at each 0xF7.
 */
#include <session/UpdateSession.h>
#include <support/CaseName.h>
#include <support/ImageBytes.h>
#include <support/MessagePump.h>
#include <support/VirtualMidiSetup.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{
    // The first three messages of the built-in image, 9 + 160 + 160 bytes: a whole update in a
    // fraction of a second.
    ImageBytes::Bytes smallImage()
    {
        juce::MemoryBlock whole;
        juce::File (ZENTRIX_BUILTIN_IMAGE).loadFileAsData (whole);
        const auto* bytes = static_cast<const juce::uint8*> (whole.getData());
        // An image shorter than 329 bytes gives an empty vector, not a partial read; the re-plug
        // test asserts the result is not empty before it writes it to a file.
        return whole.getSize() >= 329 ? ImageBytes::Bytes (bytes, bytes + 329) : ImageBytes::Bytes();
    }
}

// The one mapping from what an update delivered to how an unattended run ends.
struct ExitRow
{
    // CaseName turns each row's name into the test case's name, so it must be a valid gtest name
    // and unique within its table.
    const char* name;
    ProtocolBaseClass::Delivery delivery;
    ExitCode code;
    int number;
};

class SessionExitCode : public testing::TestWithParam<ExitRow> {};

TEST_P (SessionExitCode, FollowsTheDelivery)
{
    const auto& row = GetParam();
    EXPECT_EQ (UpdateSession::exitCodeFor (row.delivery), row.code);
    // The cast checks ExitCode's underlying numbers as well as the mapping, so renumbering the
    // enum fails here.
    EXPECT_EQ ((int) row.code, row.number) << "the numbers scripts rely on";
}

// Worked mapping: a whole delivery exits 0, a part exits 1, and nothing sent exits 2.
INSTANTIATE_TEST_SUITE_P (Table, SessionExitCode, testing::Values (
    ExitRow { "Whole",   ProtocolBaseClass::Delivery::whole,   ExitCode::completed,   0 },
    ExitRow { "Part",    ProtocolBaseClass::Delivery::part,    ExitCode::incomplete,  1 },
    ExitRow { "Nothing", ProtocolBaseClass::Delivery::nothing, ExitCode::nothingSent, 2 }),
    CaseName());

// Choosing an output by its id: opened, or the problem that a view words.
struct OutputRow
{
    const char* name;
    // outputs and refuse are comma-separated name lists; a refused name is still listed but will
    // not open, so choosing it gives notOpened.
    const char* outputs;
    const char* refuse;
    // Ids count from 1 in listing order: with A,B, id 2 is B, while 0 and 3 fall outside and give
    // noSuchId.
    int id;
    UpdateSession::Choice choice;
};

class SessionOutput : public testing::TestWithParam<OutputRow> {};

TEST_P (SessionOutput, OpensOrSaysWhy)
{
    const auto& row = GetParam();
    // The braces fill the first two Config fields, outputs and refuse; the rest keep their empty
    // defaults.
    VirtualMidiSetup midi ({ row.outputs, row.refuse });
    // Passing true makes the session unattended, which the start-up test ties to fast mode.
    UpdateSession session (true);
    const auto opens = row.choice == UpdateSession::Choice::opened;

    EXPECT_EQ (session.chooseOutput (row.id).choice, row.choice);
    // A choice that does not open leaves no output open, and that reads back as 0.
    EXPECT_EQ (session.getOpenOutput(), opens ? row.id : 0);
    EXPECT_EQ (session.start(), opens) << "an update starts only through an open output";
}

INSTANTIATE_TEST_SUITE_P (Table, SessionOutput, testing::Values (
    OutputRow { "Opens",          "A,B", "",  2, UpdateSession::Choice::opened },
    OutputRow { "NoOutputs",      "",    "",  1, UpdateSession::Choice::noOutputs },
    OutputRow { "PastTheLast",    "A,B", "",  3, UpdateSession::Choice::noSuchId },
    OutputRow { "BelowTheFirst",  "A,B", "",  0, UpdateSession::Choice::noSuchId },
    OutputRow { "Refuses",        "A,B", "B", 2, UpdateSession::Choice::notOpened }),
    CaseName());

// Choosing an output by its name, as --output does: the whole name in any letter case first, or
// else the one output whose name holds it; twins are told apart by their numbered names.
struct NameRow
{
    const char* name;
    const char* outputs;
    const char* asked;
    UpdateSession::Choice choice;
    int id;                      // opened, or 0
    std::vector<int> candidates; // for several
};

class SessionOutputByName : public testing::TestWithParam<NameRow> {};

TEST_P (SessionOutputByName, OpensTheOneItNamesOrNone)
{
    const auto& row = GetParam();
    VirtualMidiSetup midi ({ row.outputs });
    UpdateSession session (true);
    // With no outputs listed there is nothing to pre-open, and chooseOutput (1) would report
    // noOutputs instead.
    if (*row.outputs != '\0')
    {
        // Output 1 is opened first so that the later getOpenOutput check can catch a failed name
        // lookup that leaves this earlier port open rather than 0.
        ASSERT_TRUE (session.chooseOutput (1).isOpen()) << "a choice that fails closes the port";
    }

    // Wrapping the name in juce::String selects the by-name overload instead of the by-id one.
    const auto result = session.chooseOutput (juce::String (row.asked));

    EXPECT_EQ (result.choice, row.choice);
    EXPECT_EQ (session.getOpenOutput(), row.id);
    // The candidates are copied into a std::vector to compare with the row; they hold the ids of
    // the matches only when the choice is severalNames.
    EXPECT_EQ (std::vector<int> (result.candidates.begin(), result.candidates.end()), row.candidates);

    // After a successful choice, a short run proves that the name resolved to the right port: the
    // first captured message must carry the device name listed under the chosen id, which matters
    // for twins that share one name.
    if (row.id != 0)
    {
        ASSERT_TRUE (session.start());
        ASSERT_TRUE (pumpUntil ([&] { return ! midi.delivered().empty(); }, 5000));
        // Stopping after the first message keeps the run short; only the device of that message is
        // checked.
        session.stop();
        EXPECT_EQ (midi.delivered().front().device, session.getOutputs().find (row.id)->device.name);
    }
}

using C = UpdateSession::Choice;

// Worked cases: where the asked name is a whole name and also part of an earlier name, the whole
// match, id 2, wins; of two outputs both called Pedal, the bare name opens the first (2), "Pedal
// (2)" opens 3, and "eda" is part of both and gives severalNames with {2, 3}; "1" does not match
// "61" as a part, but "61" asked whole opens id 2; an empty name matches nothing.
INSTANTIATE_TEST_SUITE_P (Table, SessionOutputByName, testing::Values (
    NameRow { "Exact",                 "Midi Through,Vantorel MIDI 1",              "Vantorel MIDI 1", C::opened,       2, {} },
    NameRow { "ExactInAnotherCase",    "Midi Through,Vantorel MIDI 1",              "vantorel midi 1", C::opened,       2, {} },
    NameRow { "APart",                 "Midi Through,Vantorel MIDI 1,Synth",        "Vantorel",        C::opened,       2, {} },
    NameRow { "APartInAnotherCase",    "Midi Through,Vantorel MIDI 1",              "TOREL",           C::opened,       2, {} },
    NameRow { "ExactBeatsAPart",       "Vantorel MIDI 10,Vantorel MIDI 1",          "Vantorel MIDI 1", C::opened,       2, {} },
    NameRow { "AmbiguousPart",         "Vantorel A,Midi Through,Vantorel B",        "vantorel",        C::severalNames, 0, { 1, 3 } },
    NameRow { "TwinsByTheirName",      "Midi Through,Pedal,Pedal",                  "pedal",           C::opened,       2, {} },
    NameRow { "TheSecondTwin",         "Midi Through,Pedal,Pedal",                  "Pedal (2)",       C::opened,       3, {} },
    NameRow { "APartOfTwins",          "Midi Through,Pedal,Pedal",                  "eda",             C::severalNames, 0, { 2, 3 } },
    NameRow { "ANumberIsNoPart",       "Vantorel MIDI 2,Keystation 61",             "1",               C::noSuchName,   0, {} },
    NameRow { "ANumberAsAWholeName",   "Keys,61",                                   "61",              C::opened,       2, {} },
    NameRow { "None",                  "Midi Through,Synth",                        "Vantorel",        C::noSuchName,   0, {} },
    NameRow { "Empty",                 "Midi Through,Synth",                        "",                C::noSuchName,   0, {} },
    NameRow { "NoOutputsAtAll",        "",                                          "Vantorel",        C::noOutputs,    0, {} }),
    CaseName());

// Every view hears the session, however many there are, and still after a file replaced the
// upload.
TEST (Session, ListenersHearEveryRunAcrossAFileImage)
{
    VirtualMidiSetup midi ({ "A" });
    UpdateSession session (true);

    // Each counter overrides only the callbacks it counts.
    struct Counter final : UpdateSession::Listener
    {
        int ended = 0, progress = 0;
        void runEnded (ProtocolBaseClass::Outcome) override   { ++ended; }
        void progressChanged() override                       { ++progress; }
    } first, second;

    session.addListener (&first);
    session.addListener (&second);

    // The temporary file's path is made into a fresh directory that holds the image file.
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto file = ImageBytes::writeTemp (folder.getFile(), "small.syx", smallImage());
    // Loading the three-message file keeps each run well within the ten-second wait below.
    ASSERT_EQ (session.useFile (file.getFullPathName(), FileFirmwareClass::Boxes::none).outcome, FirmwareFileReader::Outcome::loaded);

    ASSERT_TRUE (session.chooseOutput (1).isOpen());
    ASSERT_TRUE (session.start());
    // Each counter must reach exactly one end, so a listener that is skipped fails the wait.
    ASSERT_TRUE (pumpUntil ([&] { return first.ended == 1 && second.ended == 1; }, 10000));
    EXPECT_GT (first.progress, 0);
    EXPECT_GT (second.progress, 0);

    // Both listeners are removed before they go out of scope, which happens before the session is
    // destroyed, so the session keeps no pointer to them.
    session.removeListener (&second);
    session.removeListener (&first);
}

// The list follows the cables: a device plugged in later comes at the end, with the ids of
// start-up unmoved, and can be chosen by its name.
TEST (Session, ADevicePluggedInLaterIsAddedAtTheEndAndChosenByName)
{
    VirtualMidiSetup::Config config { "Midi Through,Synth" };
    // From the next listing on, the system reports these outputs, with the new device in the
    // middle.
    config.laterOutputs = "Midi Through,Vantorel MIDI 1,Synth";
    VirtualMidiSetup midi (config);
    UpdateSession session (true);

    struct Changes final : UpdateSession::Listener
    {
        int count = 0;
        void outputsChanged() override   { ++count; }
    } changes;

    session.addListener (&changes);
    // Before a refresh the session still has its start-up list, so the name is unknown.
    EXPECT_EQ (session.chooseOutput (juce::String ("vantorel")).choice, UpdateSession::Choice::noSuchName);

    session.refreshOutputs();
    EXPECT_EQ (changes.count, 1);
    // Start-up ids stay put: the later listing has the new device second, but the device is
    // appended, so Midi Through stays 1, Synth stays 2 and the new device becomes 3.
    EXPECT_EQ (session.getOutputs().getShownNames(), juce::StringArray ({ "Midi Through", "Synth", "Vantorel MIDI 1" }));
    EXPECT_EQ (session.getOutputs().numListedAtStartUp(), 2);

    const auto result = session.chooseOutput (juce::String ("vantorel"));
    EXPECT_EQ (result.choice, UpdateSession::Choice::opened);
    EXPECT_EQ (result.id, 3);

    // A refresh that finds the same devices sends no outputsChanged.
    session.refreshOutputs();
    EXPECT_EQ (changes.count, 1) << "nothing changed";

    ASSERT_TRUE (session.start());
    ASSERT_TRUE (pumpUntil ([&] { return ! midi.delivered().empty(); }, 5000));
    session.stop();
    EXPECT_EQ (midi.delivered().front().device, "Vantorel MIDI 1");
    session.removeListener (&changes);
}

TEST (Session, StartsWithTheBuiltInImageUnderThePedalsNameFastOnlyUnattended)
{
    VirtualMidiSetup midi ({ "A" });

    for (const bool unattended : { false, true })
    {
        UpdateSession session (unattended);
        // The session holds the built-in image from construction, before any file is loaded or any
        // output is chosen.
        EXPECT_EQ (session.getFirmware().getProductName(), "Vantorel");
        EXPECT_EQ (session.getFirmware().length, 164658);
        // Only the unattended session runs in fast mode.
        EXPECT_EQ (session.getFirmware().fastMode, unattended ? 1 : 0);
        // Nothing counts as delivered before any start.
        EXPECT_EQ (session.getUpload().getDelivery(), ProtocolBaseClass::Delivery::nothing);
    }
}

TEST (Session, StopEndsTheUpdateBetweenMessagesAndTellsWhatWasDelivered)
{
    VirtualMidiSetup midi ({ "A" });
    UpdateSession session (true);
    ASSERT_TRUE (session.chooseOutput (1).isOpen());
    ASSERT_TRUE (session.start());
    // Waiting for three messages makes sure the stop lands in the middle of the run, which gives
    // part rather than nothing.
    ASSERT_TRUE (pumpUntil ([&] { return midi.delivered().size() >= 3; }, 5000));

    EXPECT_EQ (session.stop(), ProtocolBaseClass::Delivery::part);
    // By the time stop returns, the sending thread has ended.
    EXPECT_FALSE (session.getUpload().isThreadRunning());

    const auto image = ImageBytes::split (session.getFirmware().data, (size_t) session.getFirmware().length);
    const auto delivered = midi.delivered();
    // Fewer messages than the image holds shows that the run was cut short.
    ASSERT_LT (delivered.size(), image.size());

    // Each delivered message must equal the image's message at the same position, so a stop never
    // drops, repeats or alters a message sent before it.
    for (size_t i = 0; i < delivered.size(); ++i)
        ASSERT_EQ (delivered[i].bytes, image[i]) << "message " << i + 1;
}

// Another choice while an update runs (a screen reader reaches the greyed-out selector too)
// changes nothing: the whole image goes to the device it started on, and the run goes on.
struct ChoiceDuringRunRow
{
    const char* name;
    // choose returns the Choice reported, or an empty optional when the action, such as
    // closeOutput, reports none.
    std::function<std::optional<UpdateSession::Choice> (UpdateSession&)> choose;
};

class SessionChoiceDuringRun : public testing::TestWithParam<ChoiceDuringRunRow> {};

TEST_P (SessionChoiceDuringRun, LeavesTheRunningUpdatesOutput)
{
    VirtualMidiSetup midi ({ "A", "B" });
    UpdateSession session (true);
    ASSERT_TRUE (session.chooseOutput (1).isOpen());
    ASSERT_TRUE (session.start());
    ASSERT_TRUE (pumpUntil ([&] { return midi.delivered().size() >= 3; }, 5000));

    // The action comes while the run is sending, after at least three messages.
    const auto choice = GetParam().choose (session);
    if (choice.has_value())
        EXPECT_EQ (*choice, UpdateSession::Choice::running);
    // Whatever the action, output 1 stays the open output.
    EXPECT_EQ (session.getOpenOutput(), 1);
    // Waiting for six messages shows that the run went on after the action; stop then still
    // reports part.
    ASSERT_TRUE (pumpUntil ([&] { return midi.delivered().size() >= 6; }, 5000));
    EXPECT_EQ (session.stop(), ProtocolBaseClass::Delivery::part);

    // Every message, before and after the action, went to A.
    for (const auto& message : midi.delivered())
        ASSERT_EQ (message.device, "A");
}

INSTANTIATE_TEST_SUITE_P (Table, SessionChoiceDuringRun, testing::Values (
    ChoiceDuringRunRow { "AnotherId",     [] (UpdateSession& s) { return std::optional (s.chooseOutput (2).choice); } },
    ChoiceDuringRunRow { "AnotherName",   [] (UpdateSession& s) { return std::optional (s.chooseOutput (juce::String ("B")).choice); } },
    ChoiceDuringRunRow { "NoSuchName",    [] (UpdateSession& s) { return std::optional (s.chooseOutput (juce::String ("Keys")).choice); } },
    ChoiceDuringRunRow { "Disconnected",  [] (UpdateSession& s) { s.closeOutput(); return std::optional<UpdateSession::Choice>(); } }),
    CaseName());

// A device plugged in again after it was chosen: the old connection is dead, and sends through
// it go nowhere and still succeed. The update reaches the chosen device, or, where another
// device has taken its place, nothing does and the run says so.
struct ReplugRow
{
    const char* name;
    const char* unplugAfterBytes;   // "0": between the choice and the start
    const char* replugAs;
    ProtocolBaseClass::Outcome outcome;
    ProtocolBaseClass::Delivery delivery;
    // The exact number of messages the capture must show, all at the chosen device.
    size_t messagesToThePedal;
};

class SessionReplug : public testing::TestWithParam<ReplugRow> {};

TEST_P (SessionReplug, SendsToTheChosenDeviceOrFails)
{
    const auto& row = GetParam();
    VirtualMidiSetup::Config config { "Midi Through,Vantorel MIDI 1" };
    // Both settings are strings because they go into the environment as they are.
    config.unplugAfterBytes = row.unplugAfterBytes;
    config.replugAs = row.replugAs;
    VirtualMidiSetup midi (config);

    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto small = smallImage();
    // Without at least three messages the rows below would check nothing.
    ASSERT_FALSE (small.empty());
    const auto file = ImageBytes::writeTemp (folder.getFile(), "small.syx", small);

    UpdateSession session (true);
    ASSERT_EQ (session.useFile (file.getFullPathName(), FileFirmwareClass::Boxes::none).outcome, FirmwareFileReader::Outcome::loaded);

    struct Ended final : UpdateSession::Listener
    {
        std::optional<ProtocolBaseClass::Outcome> outcome;
        void runEnded (ProtocolBaseClass::Outcome o) override   { outcome = o; }
    } ended;

    session.addListener (&ended);
    auto& outcome = ended.outcome;

    // Id 2 is the second listed output, the device that the rows unplug and re-plug.
    ASSERT_TRUE (session.chooseOutput (2).isOpen());
    ASSERT_TRUE (session.start());
    // The wait is for runEnded, not for deliveries, because in the outputLost rows little or
    // nothing arrives.
    ASSERT_TRUE (pumpUntil ([&] { return outcome.has_value(); }, 10000));

    EXPECT_EQ (*outcome, row.outcome);
    // Calling stop after the run has ended still reports what was delivered.
    EXPECT_EQ (session.stop(), row.delivery);

    const auto image = ImageBytes::split (small.data(), small.size());
    const auto delivered = midi.delivered();
    ASSERT_EQ (delivered.size(), row.messagesToThePedal) << "no message may reach another device";

    for (size_t i = 0; i < delivered.size(); ++i)
    {
        EXPECT_EQ (delivered[i].device, "Vantorel MIDI 1");
        EXPECT_EQ (delivered[i].bytes, image[i]) << "message " << i + 1;
    }

    session.removeListener (&ended);
}

// Worked rows: unplugging after 9 bytes lets the first 9-byte message through, so one message
// arrives and the run ends outputLost with part; re-plugged as the same device before the start,
// all three messages arrive whole; re-plugged as another device before the start, none arrive.
INSTANTIATE_TEST_SUITE_P (Table, SessionReplug, testing::Values (
    ReplugRow { "SameDeviceBeforeTheStart",    "0",  "Vantorel MIDI 1", ProtocolBaseClass::Outcome::completed,  ProtocolBaseClass::Delivery::whole,   3 },
    ReplugRow { "AnotherDeviceBeforeTheStart", "0",  "Other Synth",     ProtocolBaseClass::Outcome::outputLost, ProtocolBaseClass::Delivery::nothing, 0 },
    ReplugRow { "AnotherDeviceDuringTheUpdate", "9", "Other Synth",     ProtocolBaseClass::Outcome::outputLost, ProtocolBaseClass::Delivery::part,    1 }),
    CaseName());

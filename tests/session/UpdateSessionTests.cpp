#include <session/UpdateSession.h>
#include <support/CaseName.h>
#include <support/ImageBytes.h>
#include <support/MessagePump.h>
#include <support/VirtualMidiSetup.h>

#include <gtest/gtest.h>

#include <optional>

// The one mapping from what an update delivered to how an unattended run ends.
struct ExitRow
{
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
    EXPECT_EQ ((int) row.code, row.number) << "the numbers scripts rely on";
}

INSTANTIATE_TEST_SUITE_P (Table, SessionExitCode, testing::Values (
    ExitRow { "Whole",   ProtocolBaseClass::Delivery::whole,   ExitCode::completed,   0 },
    ExitRow { "Part",    ProtocolBaseClass::Delivery::part,    ExitCode::incomplete,  1 },
    ExitRow { "Nothing", ProtocolBaseClass::Delivery::nothing, ExitCode::nothingSent, 2 }),
    CaseName());

// Choosing an output for an unattended run: opened, or a sentence that says why not.
struct OutputRow
{
    const char* name;
    const char* outputs;
    const char* refuse;
    int id;
    const char* problem;   // "" when the output opens
};

class SessionOutput : public testing::TestWithParam<OutputRow> {};

TEST_P (SessionOutput, OpensOrSaysWhy)
{
    const auto& row = GetParam();
    VirtualMidiSetup midi ({ row.outputs, row.refuse });
    UpdateSession session (true);

    EXPECT_EQ (session.openOutput (row.id), row.problem);
    EXPECT_EQ (session.getPort().isOpen(), *row.problem == '\0');
    EXPECT_EQ (session.start(), *row.problem == '\0') << "an update starts only through an open output";
}

INSTANTIATE_TEST_SUITE_P (Table, SessionOutput, testing::Values (
    OutputRow { "Opens",          "A,B", "",  2, "" },
    OutputRow { "NoOutputs",      "",    "",  1, "no MIDI output was found." },
    OutputRow { "PastTheLast",    "A,B", "",  3, "there is no output 3 (there are 2; zentrix --list lists them)." },
    OutputRow { "PastTheOnlyOne", "A",   "",  2, "there is no output 2 (there is 1; zentrix --list lists them)." },
    OutputRow { "Refuses",        "A,B", "B", 2, "output 2 (B) could not be opened." }),
    CaseName());

TEST (Session, StartsWithTheBuiltInImageUnderThePedalsNameFastOnlyUnattended)
{
    VirtualMidiSetup midi ({ "A" });

    for (const bool unattended : { false, true })
    {
        UpdateSession session (unattended);
        EXPECT_EQ (session.getFirmware().getProductName(), "Vantorel");
        EXPECT_EQ (session.getFirmware().length, 164658);
        EXPECT_EQ (session.getFirmware().fastMode, unattended ? 1 : 0);
        EXPECT_EQ (session.getUpload().getDelivery(), ProtocolBaseClass::Delivery::nothing);
    }
}

TEST (Session, StopEndsTheUpdateBetweenMessagesAndTellsWhatWasDelivered)
{
    VirtualMidiSetup midi ({ "A" });
    UpdateSession session (true);
    ASSERT_EQ (session.openOutput (1), "");
    ASSERT_TRUE (session.start());
    ASSERT_TRUE (pumpUntil ([&] { return midi.delivered().size() >= 3; }, 5000));

    EXPECT_EQ (session.stop(), ProtocolBaseClass::Delivery::part);
    EXPECT_FALSE (session.getUpload().isThreadRunning());

    const auto image = ImageBytes::split (session.getFirmware().data, (size_t) session.getFirmware().length);
    const auto delivered = midi.delivered();
    ASSERT_LT (delivered.size(), image.size());

    for (size_t i = 0; i < delivered.size(); ++i)
        ASSERT_EQ (delivered[i].bytes, image[i]) << "message " << i + 1;
}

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
    size_t messagesToThePedal;
};

class SessionReplug : public testing::TestWithParam<ReplugRow> {};

TEST_P (SessionReplug, SendsToTheChosenDeviceOrFails)
{
    const auto& row = GetParam();
    VirtualMidiSetup::Config config { "Midi Through,Vantorel MIDI 1" };
    config.unplugAfterBytes = row.unplugAfterBytes;
    config.replugAs = row.replugAs;
    VirtualMidiSetup midi (config);

    // The first three messages of the built-in image, 9 + 160 + 160 bytes.
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const juce::File builtIn (ZENTRIX_BUILTIN_IMAGE);
    juce::MemoryBlock whole;
    ASSERT_TRUE (builtIn.loadFileAsData (whole));
    const auto* bytes = static_cast<const juce::uint8*> (whole.getData());
    const ImageBytes::Bytes small (bytes, bytes + 329);
    const auto file = ImageBytes::writeTemp (folder.getFile(), "small.syx", small);

    UpdateSession session (true);
    ASSERT_EQ (session.useFile (file.getFullPathName(), FileFirmwareClass::Boxes::none).outcome, FirmwareFileReader::Outcome::loaded);

    std::optional<ProtocolBaseClass::Outcome> outcome;
    session.onRunEnded = [&] (ProtocolBaseClass::Outcome o)  { outcome = o; };

    ASSERT_EQ (session.openOutput (2), "");
    ASSERT_TRUE (session.start());
    ASSERT_TRUE (pumpUntil ([&] { return outcome.has_value(); }, 10000));

    EXPECT_EQ (*outcome, row.outcome);
    EXPECT_EQ (session.stop(), row.delivery);

    const auto image = ImageBytes::split (small.data(), small.size());
    const auto delivered = midi.delivered();
    ASSERT_EQ (delivered.size(), row.messagesToThePedal) << "no message may reach another device";

    for (size_t i = 0; i < delivered.size(); ++i)
    {
        EXPECT_EQ (delivered[i].device, "Vantorel MIDI 1");
        EXPECT_EQ (delivered[i].bytes, image[i]) << "message " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, SessionReplug, testing::Values (
    ReplugRow { "SameDeviceBeforeTheStart",    "0",  "Vantorel MIDI 1", ProtocolBaseClass::Outcome::completed,  ProtocolBaseClass::Delivery::whole,   3 },
    ReplugRow { "AnotherDeviceBeforeTheStart", "0",  "Other Synth",     ProtocolBaseClass::Outcome::outputLost, ProtocolBaseClass::Delivery::nothing, 0 },
    ReplugRow { "AnotherDeviceDuringTheUpdate", "9", "Other Synth",     ProtocolBaseClass::Outcome::outputLost, ProtocolBaseClass::Delivery::part,    1 }),
    CaseName());

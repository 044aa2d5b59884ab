#include <firmware/BuiltInFirmwareClass.h>
#include <protocol/BasicSysexProtocolClass.h>
#include <rules/ImageRules.h>
#include <rules/UpdateTexts.h>
#include <support/CaseName.h>
#include <support/ImageBytes.h>
#include <support/ImageRecord.h>
#include <support/MessagePump.h>
#include <support/RecordingPort.h>

#include <gtest/gtest.h>

using ImageBytes::Bytes;
using ms = std::chrono::duration<double, std::milli>;

namespace
{
    Bytes messageOfLength (size_t length, juce::uint8 fill = 0x11)
    {
        Bytes m (length, fill);
        m.front() = 0xF0;
        m.back() = 0xF7;
        return m;
    }

    double roundedProgress (size_t sent, size_t total)
    {
        return ProgressClass::roundToHundredths ((double) sent / (double) total) / 100.0;
    }
}

class Upload : public testing::Test
{
protected:
    RecordingPort device;
    std::unique_ptr<FirmwareClass> record;
    std::unique_ptr<BasicSysexProtocolClass> protocol;

    void prepare (std::unique_ptr<FirmwareClass> image)
    {
        record = std::move (image);
        protocol = std::make_unique<BasicSysexProtocolClass> (&device, record.get(), &device);
    }

    void start (Bytes image, bool fast = false)
    {
        prepare (std::make_unique<ImageRecord> (std::move (image), fast));
        protocol->startUpdate();
    }

    bool waitForEnd (int timeoutMs = 60000)
    {
        return pumpUntil ([this] { return ! protocol->isThreadRunning(); }, timeoutMs);
    }

    std::vector<Bytes> sentMessages() const
    {
        std::vector<Bytes> out;
        for (const auto& s : device.getSent())
            out.push_back (s.bytes);
        return out;
    }

    void TearDown() override
    {
        protocol.reset();
        pumpFor (5);
    }
};

// Each pause, counted from just before its send, is never shorter than the rule: not by the
// fraction of a millisecond a whole-millisecond counter drops, nor by a coarse timer's step. The
// device's times are the steady clock's, taken as each send starts. A sending thread stalled
// between its own stamp and the device's (a virtual machine's processor taken away, say) starts
// that send late: the gap after it looks short and the gap before it long by as much, so a short
// gap passes only when the two gaps together span both limits.
struct PauseRow
{
    const char* name;
    bool fast;
};

class UploadPauses : public Upload, public testing::WithParamInterface<PauseRow> {};

TEST_P (UploadPauses, AreNeverShorterThanTheRule)
{
    // Normal mode: 63, 13 and 10 ms, then 11 to 19 ms; fast mode: 15 ms each. Enough of them
    // that pauses short by part of a millisecond, one in four or more, cannot all be missed.
    std::vector<Bytes> messages { messageOfLength (160), messageOfLength (9), messageOfLength (2), messageOfLength (2) };
    for (size_t i = 0; i < 40; ++i)
        messages.push_back (messageOfLength (3 + 3 * (i % 9), (juce::uint8) i));

    Bytes image;
    for (const auto& m : messages)
        image.insert (image.end(), m.begin(), m.end());

    start (image, GetParam().fast);
    ASSERT_TRUE (waitForEnd());

    const auto sent = device.getSent();
    ASSERT_EQ (sent.size(), messages.size());

    auto limit = [&] (size_t i) { return (double) ImageRules::pauseAfterMessageMs ((juce::uint32) sent[i].bytes.size(), GetParam().fast); };
    auto span = [&] (size_t from, size_t to) { return ms (sent[to].started - sent[from].started).count(); };

    for (size_t i = 0; i + 1 < sent.size(); ++i)
    {
        if (span (i, i + 1) >= limit (i))
            continue;

        const bool startedLate = i > 0 && span (i - 1, i + 1) >= limit (i - 1) + limit (i);
        EXPECT_TRUE (startedLate) << "the pause after message " << i + 1 << " was " << span (i, i + 1) << " ms, its limit is " << limit (i) << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, UploadPauses, testing::Values (PauseRow { "Normal", false }, PauseRow { "Fast", true }), CaseName());

TEST_F (Upload, FastModePausesFifteenMillisecondsWhateverTheLength)
{
    EXPECT_EQ (ImageRules::pauseAfterMessageMs (160, true), 15u);
    EXPECT_EQ (ImageRules::pauseAfterMessageMs (2, true), 15u);
    EXPECT_EQ (ImageRules::pauseAfterMessageMs (160, false), 63u);
    EXPECT_EQ (ImageRules::pauseAfterMessageMs (9, false), 13u);
    EXPECT_EQ (ImageRules::pauseAfterMessageMs (2, false), 10u);

    start (ImageBytes::concat ({ messageOfLength (160), messageOfLength (2), messageOfLength (2) }), true);
    ASSERT_TRUE (waitForEnd());

    const auto sent = device.getSent();
    ASSERT_EQ (sent.size(), 3u);

    for (size_t i = 0; i + 1 < sent.size(); ++i)
    {
        const auto gap = ms (sent[i + 1].started - sent[i].started).count();
        EXPECT_GE (gap, 14.0);
        EXPECT_LT (gap, 63.0) << "fast mode must not use the length-dependent pause";
    }
}

TEST_F (Upload, ASendLongerThanThePauseGetsNoFurtherWait)
{
    device.sendDurationMs = 40;
    start (ImageBytes::concat ({ messageOfLength (4), messageOfLength (4), messageOfLength (4), messageOfLength (4), messageOfLength (4) }), true);
    ASSERT_TRUE (waitForEnd());

    const auto sent = device.getSent();
    ASSERT_EQ (sent.size(), 5u);
    double idle = 0;

    for (size_t i = 0; i + 1 < sent.size(); ++i)
        idle += ms (sent[i + 1].started - sent[i].finished).count();

    // A second 15 ms wait after each 40 ms send would show as at least 15 ms of idle time each.
    EXPECT_LT (idle / 4.0, 12.0);
}

TEST_F (Upload, SendsEveryMessageWholeOnceAndInOrder)
{
    const auto image = ImageBytes::concat ({ ImageBytes::message ({ 1, 2, 3 }), ImageBytes::message ({}),
                                             messageOfLength (160, 0x7F), ImageBytes::message ({ 0x42 }) });
    start (image, true);
    ASSERT_TRUE (waitForEnd());

    EXPECT_EQ (sentMessages(), ImageBytes::split (image.data(), image.size()));
    EXPECT_EQ (protocol->getStatus(), "Update completed");
    EXPECT_EQ (protocol->getProgress(), 1.0);
}

TEST_F (Upload, AnImageOfOneMessageIsSentAndCompletes)
{
    const auto image = messageOfLength (300);
    start (image, true);
    ASSERT_TRUE (waitForEnd());

    EXPECT_EQ (sentMessages(), std::vector<Bytes> { image });
    EXPECT_EQ (protocol->getStatus(), "Update completed");
}

TEST_F (Upload, DisablesTheInterfaceBeforeTheFirstMessageAndEnablesItAfterTheLast)
{
    device.setEnabled (true);
    start (ImageBytes::concat ({ messageOfLength (5), messageOfLength (5), messageOfLength (5) }), true);
    ASSERT_TRUE (waitForEnd());

    for (const auto& s : device.getSent())
        EXPECT_FALSE (s.interfaceWasEnabled);

    EXPECT_TRUE (device.isEnabled());
}

TEST_F (Upload, ReportsBytesSentOverLengthAfterEachMessage)
{
    const auto image = ImageBytes::concat ({ messageOfLength (7), messageOfLength (30), messageOfLength (3), messageOfLength (60) });
    const auto messages = ImageBytes::split (image.data(), image.size());

    std::vector<double> progressAtSend;
    device.onSend = [&] { progressAtSend.push_back (protocol->getProgress()); };
    start (image, true);
    ASSERT_TRUE (waitForEnd());

    size_t sentBytes = 0;

    for (size_t i = 0; i < messages.size(); ++i)
    {
        EXPECT_EQ (progressAtSend[i], roundedProgress (sentBytes, image.size())) << "before message " << i + 1;
        sentBytes += messages[i].size();
    }

    EXPECT_EQ (protocol->getProgress(), 1.0);
}

TEST_F (Upload, BuiltInImageReachesOneHundredPercentAfterMessage1025AndEndsAfter1031)
{
    auto builtIn = std::make_unique<BuiltInFirmwareClass>();
    builtIn->fastMode = 1;
    prepare (std::move (builtIn));

    std::vector<double> progressAtSend;
    device.onSend = [&] { progressAtSend.push_back (protocol->getProgress()); };
    protocol->startUpdate();
    ASSERT_TRUE (waitForEnd (60000));

    ASSERT_EQ (progressAtSend.size(), 1031u);
    EXPECT_LT (progressAtSend[1024], 1.0);   // before message 1025
    EXPECT_EQ (progressAtSend[1025], 1.0);   // before message 1026: 1.00 was reached after message 1025
    EXPECT_EQ (sentMessages(), ImageBytes::split (record->data, (size_t) record->length));
    EXPECT_EQ (protocol->getStatus(), "Update completed");
}

TEST_F (Upload, StartUpdateDuringAnUploadDoesNothing)
{
    Bytes image;
    for (int i = 0; i < 12; ++i)
        image = ImageBytes::concat ({ image, messageOfLength (8, (juce::uint8) i) });

    start (image, true);
    ASSERT_TRUE (pumpUntil ([&] { return device.numSent() >= 3; }));
    const auto before = protocol->getProgress();
    protocol->startUpdate();
    EXPECT_GE (protocol->getProgress(), before);
    ASSERT_TRUE (waitForEnd());

    EXPECT_EQ (sentMessages(), ImageBytes::split (image.data(), image.size()));
}

TEST_F (Upload, StartUpdateAfterCompletionResetsAndRunsFromTheFirstByte)
{
    const auto image = ImageBytes::concat ({ messageOfLength (8, 1), messageOfLength (8, 2) });
    start (image, true);
    ASSERT_TRUE (waitForEnd());
    pumpFor (20);

    ChangeCounter counter (*protocol);
    std::vector<juce::String> statusAtSend;
    device.onSend = [&] { statusAtSend.push_back (protocol->getStatus()); };

    protocol->startUpdate();
    EXPECT_EQ (protocol->getProgress(), 0.0);
    ASSERT_TRUE (waitForEnd());

    const auto messages = ImageBytes::split (image.data(), image.size());
    EXPECT_EQ (sentMessages(), (std::vector<Bytes> { messages[0], messages[1], messages[0], messages[1] }));
    EXPECT_EQ (statusAtSend.front(), "Uploading firmware");
    pumpFor (20);
    EXPECT_GE (counter.calls, 1);
    EXPECT_EQ (protocol->getStatus(), "Update completed");
}

TEST_F (Upload, ExitFlagDuringAPauseStoresThatMessageAndStopsCleanly)
{
    // 2000 bytes (within the longest a message may be) pause for 676 ms: long enough to raise
    // the flag inside the pause.
    const auto image = ImageBytes::concat ({ messageOfLength (2000), messageOfLength (2000), messageOfLength (10) });
    start (image);
    ASSERT_TRUE (pumpUntil ([&] { return device.numSent() == 1; }));
    pumpFor (50);

    const auto raised = std::chrono::steady_clock::now();
    protocol->signalThreadShouldExit();
    ASSERT_TRUE (waitForEnd (5000));
    const auto stoppedAfter = ms (std::chrono::steady_clock::now() - raised).count();

    EXPECT_LT (stoppedAfter, 300.0) << "the pause must end when the exit flag is raised";
    EXPECT_EQ (device.numSent(), 1u);
    EXPECT_EQ (protocol->getProgress(), roundedProgress (2000, image.size()));
    EXPECT_EQ (protocol->getStatus(), "Uploading firmware");
    EXPECT_FALSE (device.isEnabled());
    EXPECT_EQ (protocol->getDelivery(), ProtocolBaseClass::Delivery::part);
}

TEST_F (Upload, DestroyingDuringAnUploadStopsTheThreadWithoutForce)
{
    start (ImageBytes::concat ({ messageOfLength (2000), messageOfLength (2000) }));   // a 676 ms pause
    ASSERT_TRUE (pumpUntil ([&] { return device.numSent() == 1; }));

    const auto started = std::chrono::steady_clock::now();
    protocol.reset();   // stopThread (2000): must end well inside, never by force
    EXPECT_LT (ms (std::chrono::steady_clock::now() - started).count(), 300.0);
    EXPECT_EQ (device.numSent(), 1u);
}

TEST_F (Upload, ADisconnectedDeviceFailsTheUploadInsteadOfCompletingIt)
{
    const auto image = ImageBytes::concat ({ messageOfLength (8, 1), messageOfLength (8, 2), messageOfLength (8, 3) });
    device.onSend = [&] { if (device.numSent() == 1) device.connected = false; };
    start (image, true);
    ASSERT_TRUE (waitForEnd());

    EXPECT_EQ (device.numSent(), 1u);
    EXPECT_EQ (protocol->getStatus(), "Update failed: the output device was disconnected");
    EXPECT_LT (protocol->getProgress(), 1.0);
    EXPECT_TRUE (device.isEnabled());
    EXPECT_EQ (device.disconnects, 1) << "the port is closed and the selector shows it";
}

// The output device leaving the system's device list: the watcher's verdict stops the upload
// before its next message, closes the port and reports the loss, never "Update completed".
struct DeviceLoss
{
    const char* name;
    int goneAtMessage;   // the device leaves the list as this message (1, 2, ... 60) is sent; 0: before the first; -1: never
};

class UploadWatchingItsDevice : public Upload, public testing::WithParamInterface<DeviceLoss> {};

TEST_P (UploadWatchingItsDevice, SendsNothingMoreOnceTheDeviceIsGone)
{
    const auto row = GetParam();
    Bytes image;
    for (int i = 0; i < 60; ++i)
        image = ImageBytes::concat ({ image, messageOfLength (8, (juce::uint8) i) });

    const auto messages = ImageBytes::split (image.data(), image.size());
    prepare (std::make_unique<ImageRecord> (image, true));

    std::vector<ProtocolBaseClass::Outcome> outcomes;
    protocol->onRunEnded = [&] (ProtocolBaseClass::Outcome o) { outcomes.push_back (o); };
    std::vector<juce::String> statuses;
    ChangeCounter changes (*protocol);
    changes.onChange = [&] { statuses.push_back (protocol->getStatus()); };

    device.listed = row.goneAtMessage != 0;
    device.onSend = [&] { if ((int) device.numSent() + 1 == row.goneAtMessage) device.listed = false; };
    protocol->startUpdate();
    ASSERT_TRUE (waitForEnd());
    ASSERT_TRUE (pumpUntil ([&] { return ! outcomes.empty(); }, 5000));
    pumpFor (20);

    const auto sent = sentMessages();
    ASSERT_LE (sent.size(), messages.size());
    EXPECT_TRUE (std::equal (sent.begin(), sent.end(), messages.begin())) << "whole messages of the image, from its start";
    EXPECT_EQ (outcomes.size(), 1u);
    EXPECT_TRUE (device.isEnabled());

    // What the exit code of an unattended run is made from.
    const auto delivered = row.goneAtMessage < 0 ? ProtocolBaseClass::Delivery::whole
                         : row.goneAtMessage == 0 ? ProtocolBaseClass::Delivery::nothing
                                                  : ProtocolBaseClass::Delivery::part;
    EXPECT_EQ (protocol->getDelivery(), delivered);

    if (row.goneAtMessage < 0)
    {
        EXPECT_EQ (outcomes.front(), ProtocolBaseClass::Outcome::completed);
        EXPECT_EQ (sent.size(), messages.size());
        EXPECT_EQ (device.disconnects, 0);
        return;
    }

    // Noticed within one look of the watcher: at most its interval's worth of 15 ms pauses more.
    const auto atMost = (size_t) row.goneAtMessage + OutputWatcher::intervalMs / 15 + 2;
    EXPECT_LE (sent.size(), std::min (atMost, messages.size()));
    EXPECT_GE (sent.size(), (size_t) row.goneAtMessage);
    EXPECT_EQ (outcomes.front(), ProtocolBaseClass::Outcome::outputLost);
    EXPECT_EQ (protocol->getStatus(), "Update failed: the output device was disconnected");
    EXPECT_EQ (std::count (statuses.begin(), statuses.end(), "Update completed"), 0);
    EXPECT_EQ (device.disconnects, 1) << "the port is closed and the selector shows it";

    if ((size_t) row.goneAtMessage < messages.size())
    {
        EXPECT_LT (protocol->getProgress(), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Verdicts, UploadWatchingItsDevice, testing::Values (
    DeviceLoss { "Present",                   -1 },
    DeviceLoss { "GoneBeforeTheFirstMessage",  0 },
    DeviceLoss { "GoneDuringTheUpload",        5 },
    DeviceLoss { "GoneWithTheLastMessage",    60 }),   // every byte sent, but nobody there to take the last
    CaseName());

struct BrokenImage
{
    const char* name;
    Bytes bytes;
};

class UploadOfABrokenImage : public Upload, public testing::WithParamInterface<BrokenImage> {};

TEST_P (UploadOfABrokenImage, SendsNothingAndSaysWhy)
{
    device.setEnabled (false);
    start (GetParam().bytes, true);
    ASSERT_TRUE (waitForEnd (5000));

    EXPECT_EQ (device.numSent(), 0u);
    EXPECT_EQ (protocol->getStatus(), "Update failed: invalid firmware image");
    EXPECT_TRUE (device.isEnabled());
    EXPECT_EQ (protocol->getDelivery(), ProtocolBaseClass::Delivery::nothing);
}

INSTANTIATE_TEST_SUITE_P (Forms, UploadOfABrokenImage, testing::Values (
    BrokenImage { "Empty",            {} },
    BrokenImage { "NoF0AtTheStart",   { 0x01, 0xF0, 0xF7 } },
    BrokenImage { "NoF0AfterAMessage", { 0xF0, 0xF7, 0x00, 0xF0, 0xF7 } },
    BrokenImage { "NoClosingF7",      { 0xF0, 0xF7, 0xF0, 0x01, 0x02 } },
    BrokenImage { "SingleF0",         { 0xF0 } }),
    CaseName());

// What the device was given, as the exit code of an unattended run reads it: recorded from just
// before a send, taken back when that first send turned out to send nothing, and whole once the
// last message went out to a device that was still there, even if a stop was asked for in the
// pause after it.
struct DeliveryRow
{
    const char* name;
    int failingSend;     // this send (1, 2, 3) finds no port; 0: none fails
    int exitAfterSend;   // the exit flag is raised as this send starts, so during its pause; 0: never
    ProtocolBaseClass::Delivery delivery;
    const char* status;
};

class UploadDelivery : public Upload, public testing::WithParamInterface<DeliveryRow> {};

TEST_P (UploadDelivery, RecordsWhatWasActuallySent)
{
    const auto& row = GetParam();
    const auto image = ImageBytes::concat ({ messageOfLength (8, 1), messageOfLength (8, 2), messageOfLength (200, 3) });
    prepare (std::make_unique<ImageRecord> (image, false));   // the last pause is 76 ms long

    int sends = 0;
    device.onSend = [&]
    {
        ++sends;
        device.connected = sends != row.failingSend;

        if (sends == row.exitAfterSend)
            protocol->signalThreadShouldExit();
    };

    protocol->startUpdate();
    ASSERT_TRUE (waitForEnd());

    EXPECT_EQ (protocol->getDelivery(), row.delivery);
    EXPECT_EQ (protocol->getStatus(), row.status);
}

INSTANTIATE_TEST_SUITE_P (Cases, UploadDelivery, testing::Values (
    DeliveryRow { "AllSent",                      0, 0, ProtocolBaseClass::Delivery::whole,   "Update completed" },
    DeliveryRow { "FirstSendFindsNoPort",         1, 0, ProtocolBaseClass::Delivery::nothing, UpdateTexts::disconnected },
    DeliveryRow { "SecondSendFindsNoPort",        2, 0, ProtocolBaseClass::Delivery::part,    UpdateTexts::disconnected },
    DeliveryRow { "StoppedAfterTheFirstMessage",  0, 1, ProtocolBaseClass::Delivery::part,    "Uploading firmware" },
    DeliveryRow { "StoppedInTheLastPause",        0, 3, ProtocolBaseClass::Delivery::whole,   "Update completed" }),
    CaseName());

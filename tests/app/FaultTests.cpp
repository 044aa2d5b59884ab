/*
 * Drives the real protocol and MIDI interface against a virtual MIDI setup, then checks what the
 * devices recorded. Each test splits the built-in firmware into messages and joins a prefix of
 * them into an ImageRecord. It starts BasicSysexProtocolClass on the interface's port and pumps
 * the message loop until the upload thread ends. The delivered log is then compared with the image
 * message by message, and the protocol's final status is checked. UploadThroughMidi keeps every
 * object alive for the whole test, so the output selection can change while an upload runs.
 */
#include <app/ContentComp.h>
#include <firmware/BuiltInFirmwareClass.h>
#include <interface/MidiInterfaceClass.h>
#include <protocol/BasicSysexProtocolClass.h>
#include <support/ImageBytes.h>
#include <support/ImageRecord.h>
#include <support/MessagePump.h>
#include <support/VirtualMidiSetup.h>

#include <gtest/gtest.h>

#include <algorithm>

using ImageBytes::Bytes;

// Faults of the device and of the user during an upload, through the real MIDI interface and
// the ALSA stand-in: whatever happens, what reaches a device is whole messages of the image, in
// order, and a failed upload never says "Update completed".
namespace
{
    // Takes the first count messages of the built-in image. Asking for more than it holds yields
    // all of them, because the resize is capped by the split's size.
    std::vector<Bytes> builtInMessages (size_t count)
    {
        BuiltInFirmwareClass builtIn;
        auto all = ImageBytes::split (builtIn.data, (size_t) builtIn.length);
        all.resize (std::min (count, all.size()));
        return all;
    }

    // Concatenates the messages back into one byte stream, so an ImageRecord made from it holds
    // exactly those messages in that order.
    Bytes join (const std::vector<Bytes>& messages)
    {
        Bytes all;
        for (const auto& m : messages)
            all.insert (all.end(), m.begin(), m.end());
        return all;
    }

    // What all devices received, in the order it was sent.
    std::vector<Bytes> receivedInOrder (const VirtualMidiSetup& midi)
    {
        std::vector<Bytes> out;
        for (const auto& d : midi.delivered())
            out.push_back (d.bytes);
        return out;
    }

    // True when got matches image message by message from its start. An empty got is a prefix of
    // any image, so a disconnect before the first send also passes.
    bool isPrefixOf (const std::vector<Bytes>& got, const std::vector<Bytes>& image)
    {
        return got.size() <= image.size() && std::equal (got.begin(), got.end(), image.begin());
    }
}

class DeviceFaults : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the virtual MIDI layer loaded into the process, and the fixture aborts
        // the test here when it is not.
        ASSERT_TRUE (VirtualMidiSetup::isPreloaded());
    }
};

TEST_F (DeviceFaults, ADriverSlowerThanThePauseStillGetsEveryMessageWholeAndInOrder)
{
    VirtualMidiSetup midi ({ "Pedal", "", "3125" });   // each 160-byte send takes 51 ms, the pause is 15
    MidiInterfaceClass device;
    device.selectOutput (1);

    const auto messages = builtInMessages (40);
    ImageRecord image (join (messages), true);
    BasicSysexProtocolClass protocol (&device.getPort(), &image, &device);
    protocol.startUpdate();
    // The upload runs on the protocol's own thread. Pumping the message loop lets the work it
    // posts run, with 20 s as the limit.
    ASSERT_TRUE (pumpUntil ([&] { return ! protocol.isThreadRunning(); }, 20000));

    EXPECT_EQ (receivedInOrder (midi), messages);
    EXPECT_EQ (protocol.getStatus(), "Update completed");
}

class UploadThroughMidi : public DeviceFaults
{
protected:
    std::unique_ptr<VirtualMidiSetup> midi;
    std::unique_ptr<MidiInterfaceClass> device;
    std::unique_ptr<ImageRecord> image;
    std::unique_ptr<BasicSysexProtocolClass> protocol;
    std::vector<Bytes> messages;

    // outputs lists the virtual devices and selecting id 1 opens the first of them. The 20 ms pump
    // lets that selection's notifications land before the upload starts, and fast is handed to
    // ImageRecord as its mode flag.
    void start (const char* outputs, size_t count, bool fast)
    {
        midi = std::make_unique<VirtualMidiSetup> (VirtualMidiSetup::Config { outputs });
        device = std::make_unique<MidiInterfaceClass>();
        device->selectOutput (1);
        pumpFor (20);

        messages = builtInMessages (count);
        image = std::make_unique<ImageRecord> (join (messages), fast);
        protocol = std::make_unique<BasicSysexProtocolClass> (&device->getPort(), image.get(), device.get());
        protocol->startUpdate();
    }

    bool waitForEnd()  { return pumpUntil ([&] { return ! protocol->isThreadRunning(); }, 30000); }

    // The protocol is reset first because it was given pointers to the device's port and to the
    // device itself. Resetting the device earlier would leave those pointers dangling while the
    // protocol is destroyed.
    void TearDown() override
    {
        protocol.reset();
        device.reset();
        DeviceFaults::TearDown();
    }
};

TEST_F (UploadThroughMidi, ChoosingDisconnectedDuringAnUploadFailsItWithoutSayingCompleted)
{
    start ("Pedal", 20, false);
    // Waiting for five delivered messages makes sure the switch happens in the middle of the
    // upload, not before the first send.
    ASSERT_TRUE (pumpUntil ([&] { return midi->delivered().size() >= 5; }));
    device->selectOutput (2);   // "(Disconnected)", as the user would while the selector is free
    ASSERT_TRUE (waitForEnd());

    const auto got = receivedInOrder (*midi);
    EXPECT_TRUE (isPrefixOf (got, messages));
    EXPECT_LT (got.size(), messages.size());
    EXPECT_EQ (protocol->getStatus(), "Update failed: the output device was disconnected");
    EXPECT_LT (protocol->getProgress(), 1.0);
    EXPECT_TRUE (device->isEnabled()) << "the user gets the selector back to try again";
}

TEST_F (UploadThroughMidi, SwitchingToAnotherDeviceSendsTheRestThereWhole)
{
    // With two devices, id 1 is A and id 2 is B, as the first and last delivery's device names
    // confirm below.
    start ("A,B", 20, true);
    ASSERT_TRUE (pumpUntil ([&] { return midi->delivered().size() >= 5; }));
    device->selectOutput (2);
    ASSERT_TRUE (waitForEnd());

    EXPECT_EQ (receivedInOrder (*midi), messages);
    EXPECT_EQ (midi->delivered().front().device, "A");
    EXPECT_EQ (midi->delivered().back().device, "B");
    EXPECT_EQ (protocol->getStatus(), "Update completed");
}

TEST_F (UploadThroughMidi, AHundredRapidSelectionChangesNeverSplitOrLoseAMessage)
{
    start ("A,B", 300, true);

    // Alternates the selection every 3 ms: i = 0 picks 1, i = 1 picks 2, and so on for 100
    // switches.
    for (int i = 0; i < 100; ++i)
    {
        device->selectOutput (i % 2 + 1);
        pumpFor (3);
    }

    ASSERT_TRUE (waitForEnd());
    // Equality of the whole list shows that no message was dropped, duplicated or cut across a
    // switch, whichever device got it.
    EXPECT_EQ (receivedInOrder (*midi), messages);
    EXPECT_EQ (protocol->getStatus(), "Update completed");
}

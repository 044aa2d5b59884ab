#include <interface/MidiInterfaceClass.h>
#include <support/CaseName.h>
#include <support/ImageBytes.h>
#include <support/MessagePump.h>
#include <support/VirtualMidiSetup.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using ImageBytes::Bytes;

namespace
{
    // Reaches the selector, and switches the input direction on for the ring-buffer tests
    // without changing what the program itself does.
    struct InspectableMidiInterface final : MidiInterfaceClass
    {
        juce::ComboBox& selector()  { return *outputSelector; }
        juce::Label& label()        { return *outputLabel; }

        void openFirstInput()
        {
            numInputDevices = juce::MidiInput::getAvailableDevices().size();
            openInput (1);
        }

        bool hasInputPort() const   { return midiInput != nullptr; }
    };

    Bytes sysexOfLength (size_t length, juce::uint8 fill = 0x22)
    {
        Bytes m (length, fill);
        m.front() = 0xF0;
        m.back() = 0xF7;
        return m;
    }

    std::vector<juce::String> entries (juce::ComboBox& box)
    {
        std::vector<juce::String> out;
        for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu(), true); it.next();)
        {
            const auto& item = it.getItem();
            out.push_back (item.isSeparator ? juce::String ("---") : item.text + " #" + juce::String (item.itemID));
        }
        return out;
    }
}

class MidiInterface : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (VirtualMidiSetup::isPreloaded()) << "run through CTest, which preloads the ALSA stand-in";
    }
};

TEST_F (MidiInterface, ListsDisconnectedSeparatorAndDevicesInOrder)
{
    VirtualMidiSetup midi ({ "A,B" });
    InspectableMidiInterface m;

    EXPECT_EQ (entries (m.selector()), (std::vector<juce::String> { "(Disconnected) #3", "---", "A #1", "B #2" }));
    EXPECT_EQ (m.selector().getSelectedId(), 3);
    EXPECT_EQ (m.selector().getName(), "Output Selector");
    EXPECT_EQ (m.selector().findColour (juce::ComboBox::buttonColourId), juce::Colours::white);
    EXPECT_EQ (m.label().getText(), "Select an output device:");
    EXPECT_FALSE (m.isConnected());
    EXPECT_EQ (m.getPreferredHeight(), 50);

    m.setSize (300, 50);
    EXPECT_EQ (m.selector().getBounds(), juce::Rectangle<int> (0, 20, 300, 30));
    EXPECT_EQ (m.label().getBottom(), 20);
}

TEST_F (MidiInterface, WithoutDevicesOnlyDisconnectedIsListed)
{
    VirtualMidiSetup midi ({ "" });
    InspectableMidiInterface m;

    EXPECT_EQ (entries (m.selector()), (std::vector<juce::String> { "(Disconnected) #1" }));
    EXPECT_FALSE (m.isConnected());
}

TEST_F (MidiInterface, ChoosingADeviceOpensItAndDisconnectedClosesIt)
{
    VirtualMidiSetup midi ({ "A,B" });
    InspectableMidiInterface m;
    pumpFor (20);   // the constructor's own queued selector notification
    ChangeCounter changes (m);

    m.selector().setSelectedId (2);   // as the user would, notified later on the message thread
    ASSERT_TRUE (pumpUntil ([&] { return changes.calls == 1; }, 2000));
    EXPECT_TRUE (m.isConnected());

    const auto message = sysexOfLength (160);
    EXPECT_EQ (m.send (message.data(), (int) message.size()), 0);

    m.selector().setSelectedId (3);
    ASSERT_TRUE (pumpUntil ([&] { return changes.calls == 2; }, 2000));
    EXPECT_FALSE (m.isConnected());

    const auto delivered = midi.delivered();
    ASSERT_EQ (delivered.size(), 1u);
    EXPECT_EQ (delivered[0].device, "B");
    EXPECT_EQ (delivered[0].bytes, message);
}

TEST_F (MidiInterface, SelectOutputOpensBeforeReturningAndAgainOnTheQueuedNotification)
{
    VirtualMidiSetup midi ({ "A,B" });
    InspectableMidiInterface m;
    ChangeCounter changes (m);

    m.selectOutput (2);
    EXPECT_TRUE (m.isConnected());
    EXPECT_EQ (m.selector().getText(), "B");
    pumpFor (50);
    EXPECT_TRUE (m.isConnected());
    EXPECT_GE (changes.calls, 1);

    m.selectOutput (3);
    EXPECT_FALSE (m.isConnected());
    EXPECT_EQ (m.selector().getText(), "(Disconnected)");
    pumpFor (50);
    EXPECT_FALSE (m.isConnected());

    m.selectOutput (5);   // no such entry: no text, no port, and the notification reports id 0
    EXPECT_FALSE (m.isConnected());
    EXPECT_EQ (m.selector().getText(), "");
    pumpFor (50);
    EXPECT_EQ (m.selector().getSelectedId(), 0);
    EXPECT_FALSE (m.isConnected());

    m.selectOutput (1);
    pumpFor (50);
    const auto message = sysexOfLength (9);
    m.send (message.data(), (int) message.size());
    ASSERT_EQ (midi.delivered().size(), 1u);
    EXPECT_EQ (midi.delivered()[0].device, "A");
}

TEST_F (MidiInterface, ADeviceThatRefusesToOpenStillSendsAChangeMessage)
{
    VirtualMidiSetup midi ({ "A,B", "B" });
    InspectableMidiInterface m;
    pumpFor (20);
    ChangeCounter changes (m);

    m.selector().setSelectedId (2);
    ASSERT_TRUE (pumpUntil ([&] { return changes.calls == 1; }, 2000));
    EXPECT_FALSE (m.isConnected());
}

TEST_F (MidiInterface, SendWithoutAPortDeliversNothing)
{
    VirtualMidiSetup midi ({ "A" });
    InspectableMidiInterface m;
    const auto message = sysexOfLength (160);

    EXPECT_EQ (m.send (message.data(), (int) message.size()), -1);
    EXPECT_TRUE (midi.delivered().empty());
}

TEST_F (MidiInterface, SendReturnsOnlyAfterTheDriverHasTakenTheWholeMessage)
{
    VirtualMidiSetup midi ({ "A", "", "3125" });   // a MIDI DIN cable
    InspectableMidiInterface m;
    m.selectOutput (1);
    pumpFor (20);

    const auto message = sysexOfLength (160);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ (m.send (message.data(), (int) message.size()), 0);
    const auto took = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();

    EXPECT_GE (took, 160.0 / 3125.0 * 1000.0 - 1.0);
    ASSERT_EQ (midi.delivered().size(), 1u);
    EXPECT_EQ (midi.delivered()[0].bytes, message) << "a SysEx must arrive as one message";
}

TEST_F (MidiInterface, LongSysexArrivesAsOneMessage)
{
    VirtualMidiSetup midi ({ "A" });
    InspectableMidiInterface m;
    m.selectOutput (1);

    const auto message = sysexOfLength (10000, 0x01);   // beyond the driver's default 4096-byte event
    m.send (message.data(), (int) message.size());
    ASSERT_EQ (midi.delivered().size(), 1u);
    EXPECT_EQ (midi.delivered()[0].bytes, message);
}

TEST_F (MidiInterface, SendsRacingPortChangesNeverCrashOrSplitAMessage)
{
    VirtualMidiSetup midi ({ "A,B" });
    InspectableMidiInterface m;
    m.selectOutput (1);

    const auto message = sysexOfLength (160, 0x33);
    std::atomic<bool> stop { false };
    std::thread sender ([&]
    {
        while (! stop)
            m.send (message.data(), (int) message.size());
    });

    for (int i = 0; i < 200; ++i)
    {
        m.selectOutput (i % 3 + 1);   // A, B, (Disconnected)
        pumpFor (1);
    }

    stop = true;
    sender.join();
    pumpFor (20);

    const auto delivered = midi.delivered();
    EXPECT_FALSE (delivered.empty());

    for (const auto& d : delivered)
        ASSERT_EQ (d.bytes, message);
}

struct RingCase
{
    const char* name;
    int bytesArriving;
    std::vector<juce::uint32> reads;     // the maximum of each read, in order
    std::vector<int> expectedCounts;
    int firstByteOfLastRead;             // -1: not checked
};

class ReceiveRing : public MidiInterface, public testing::WithParamInterface<RingCase> {};

TEST_P (ReceiveRing, KeepsTheNewestBytesUpToItsSize)
{
    VirtualMidiSetup midi ({ "", "", "", "P" });
    InspectableMidiInterface m;
    m.openFirstInput();
    ASSERT_TRUE (m.hasInputPort());

    // Byte i has the value i % 251, so positions that wrap the ring stay distinguishable.
    Bytes arriving;
    for (int i = 0; i < GetParam().bytesArriving; ++i)
        arriving.push_back ((juce::uint8) (i % 251));

    if (! arriving.empty())
        m.handleIncomingMidiMessage (nullptr, juce::MidiMessage (arriving.data(), (int) arriving.size()));

    juce::uint8 buffer[1024] = {};

    for (size_t r = 0; r < GetParam().reads.size(); ++r)
    {
        EXPECT_EQ (m.read (buffer, GetParam().reads[r]), GetParam().expectedCounts[r]) << "read " << r + 1;

        if (r + 1 == GetParam().reads.size() && GetParam().firstByteOfLastRead >= 0)
        {
            EXPECT_EQ (buffer[0], GetParam().firstByteOfLastRead);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, ReceiveRing, testing::Values (
    RingCase { "TenThenFourAndTheRest", 10, { 4, 100 }, { 4, 6 }, 4 },
    RingCase { "ThreeHundredKeepTheNewest44", 300, { 1000 }, { 44 }, 256 % 251 },
    RingCase { "Exactly256LookEmpty", 256, { 100 }, { 0 }, -1 },
    RingCase { "MaximumZero", 10, { 0 }, { 0 }, -1 }),
    CaseName());

TEST_F (MidiInterface, ReadWithoutAnInputPortGivesNothingEvenWithBytesInTheRing)
{
    VirtualMidiSetup midi ({ "A" });
    InspectableMidiInterface m;
    const Bytes bytes { 0xF0, 0x01, 0xF7 };
    m.handleIncomingMidiMessage (nullptr, juce::MidiMessage (bytes.data(), (int) bytes.size()));

    juce::uint8 buffer[16];
    EXPECT_EQ (m.read (buffer, 16), 0);
}

TEST_F (MidiInterface, BytesFromAnOpenInputReachTheRing)
{
    VirtualMidiSetup midi ({ "", "", "", "P", "F0 7E 01 F7" });
    InspectableMidiInterface m;
    m.openFirstInput();

    juce::uint8 buffer[16] = {};
    int got = 0;
    ASSERT_TRUE (pumpUntil ([&] { got += m.read (buffer + got, 16u - (juce::uint32) got); return got >= 4; }, 5000));
    EXPECT_EQ (Bytes (buffer, buffer + got), (Bytes { 0xF0, 0x7E, 0x01, 0xF7 }));
}

// A device shown now is the chosen one only under the identifier and the name it was listed
// with: another device at its ALSA client and port, or a twin of its name elsewhere, is not it.
struct SameDeviceRow
{
    const char* name;
    const char* nowName;
    const char* nowIdentifier;
    bool same;
};

class PortSameDevice : public testing::TestWithParam<SameDeviceRow> {};

TEST_P (PortSameDevice, TakesTheIdentifierAndTheName)
{
    const auto& row = GetParam();
    const juce::MidiDeviceInfo listed ("Vantorel MIDI 1", "20-0");
    EXPECT_EQ (MidiOutputPort::isSameDevice (listed, { row.nowName, row.nowIdentifier }), row.same);
}

INSTANTIATE_TEST_SUITE_P (Table, PortSameDevice, testing::Values (
    SameDeviceRow { "Itself",               "Vantorel MIDI 1", "20-0", true },
    SameDeviceRow { "AnotherAtItsPlace",    "Other Synth",     "20-0", false },
    SameDeviceRow { "ATwinElsewhere",       "Vantorel MIDI 1", "24-0", false },
    SameDeviceRow { "UnnamedAtItsPlace",    "",                "20-0", false }),
    CaseName());

// The port opens the device that the start-up listing named, by its identifier, even when devices
// have come or gone since: never the neighbour that now stands at the chosen position. A device
// that has gone cannot be opened.
struct ChangedList
{
    const char* name;
    const char* laterOutputs;   // what the system lists when the port is opened
    int id;                     // as listed at start-up: 1 Keys, 2 Synth, 3 Pedal
    const char* opened;         // the device that receives the message; "" for none
};

class PortOverAChangedList : public MidiInterface, public testing::WithParamInterface<ChangedList> {};

TEST_P (PortOverAChangedList, OpensTheDeviceItListedOrNone)
{
    const auto& row = GetParam();
    VirtualMidiSetup midi ({ "Keys,Synth,Pedal", "", "", "", "", "", row.laterOutputs });
    MidiOutputPort port;
    ASSERT_EQ (port.getNames(), juce::StringArray ({ "Keys", "Synth", "Pedal" }));

    const bool shouldOpen = *row.opened != '\0';
    EXPECT_EQ (port.open (row.id), shouldOpen);
    EXPECT_EQ (port.isOpen(), shouldOpen);
    EXPECT_EQ (port.deviceIsListed(), shouldOpen);

    const auto message = sysexOfLength (20);
    EXPECT_EQ (port.send (message.data(), (int) message.size()), shouldOpen);

    const auto delivered = midi.delivered();
    ASSERT_EQ (delivered.size(), shouldOpen ? 1u : 0u);

    if (shouldOpen)
    {
        EXPECT_EQ (delivered[0].device, row.opened);
        EXPECT_EQ (delivered[0].bytes, message);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, PortOverAChangedList, testing::Values (
    ChangedList { "NothingChanged",              "Keys,Synth,Pedal",       2, "Synth" },
    ChangedList { "AnEarlierDeviceUnplugged",    "Synth,Pedal",            2, "Synth" },   // Pedal stands second now
    ChangedList { "TheLastPositionIsGone",       "Synth,Pedal",            3, "Pedal" },
    ChangedList { "TheChosenDeviceUnplugged",    "Keys,Pedal",             2, "" },        // Pedal stands second now
    ChangedList { "ADevicePluggedIn",            "Keys,Synth,Pedal,Drums", 3, "Pedal" },
    ChangedList { "EveryDeviceGone",             "",                       1, "" }),
    CaseName());

TEST_F (MidiInterface, TheSelectorOpensTheListedDeviceAfterTheListChanged)
{
    VirtualMidiSetup midi ({ "Keys,Synth,Pedal", "", "", "", "", "", "Synth,Pedal" });
    InspectableMidiInterface m;
    m.selector().setSelectedId (2, juce::sendNotificationSync);

    EXPECT_EQ (m.selector().getText(), "Synth");
    ASSERT_TRUE (m.isConnected());

    const auto message = sysexOfLength (20);
    m.send (message.data(), (int) message.size());
    const auto delivered = midi.delivered();
    ASSERT_EQ (delivered.size(), 1u);
    EXPECT_EQ (delivered[0].device, "Synth");
}

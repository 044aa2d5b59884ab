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
    EXPECT_EQ (OutputList::isSameDevice (listed, { row.nowName, row.nowIdentifier }), row.same);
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

// The list as views show it, after the system's list changed: ids of start-up never move, a new
// device comes at the end, a gone one stays greyed out, and a device back under a gone entry's
// name (a re-plug, on Linux possibly at another client) takes that entry again. Devices are
// "name@client"; an entry is shown as "name" and marked "-" when gone.
struct ListUpdateRow
{
    const char* name;
    const char* startUp;
    const char* now;
    const char* shown;    // the entries in id order
    bool changed;
};

class OutputListUpdate : public testing::TestWithParam<ListUpdateRow> {};

namespace
{
    juce::Array<juce::MidiDeviceInfo> devicesOf (const char* text)
    {
        juce::Array<juce::MidiDeviceInfo> devices;

        for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
            if (item.isNotEmpty())
                devices.add ({ item.upToFirstOccurrenceOf ("@", false, false), item.fromFirstOccurrenceOf ("@", false, false) + "-0" });

        return devices;
    }

    juce::String shownOf (const OutputList& list)
    {
        juce::StringArray shown;

        for (int id = 1; id <= list.size(); ++id)
            shown.add ((list.find (id)->present ? "" : "-") + list.find (id)->shownName);

        return shown.joinIntoString (",");
    }
}

TEST_P (OutputListUpdate, KeepsIdsAndFindsReplugsByName)
{
    const auto& row = GetParam();
    OutputList list (devicesOf (row.startUp));
    const auto atStartUp = list.size();

    EXPECT_EQ (list.update (devicesOf (row.now)), row.changed);
    EXPECT_EQ (shownOf (list), row.shown);
    EXPECT_EQ (list.numListedAtStartUp(), atStartUp);
}

INSTANTIATE_TEST_SUITE_P (Table, OutputListUpdate, testing::Values (
    ListUpdateRow { "Unchanged",            "Keys@2,Pedal@3",        "Keys@2,Pedal@3",         "Keys,Pedal",                 false },
    ListUpdateRow { "PluggedInLater",       "Keys@2",                "Pedal@3,Keys@2",         "Keys,Pedal",                 true },
    ListUpdateRow { "Unplugged",            "Keys@2,Pedal@3,Synth@4", "Keys@2,Synth@4",        "Keys,-Pedal,Synth",          true },
    ListUpdateRow { "ReplugElsewhere",      "Keys@2,Pedal@3",        "Keys@2,Pedal@5",         "Keys,Pedal",                 false },
    ListUpdateRow { "AnotherInItsPlace",    "Keys@2,Pedal@3",        "Keys@2,Synth@3",         "Keys,-Pedal,Synth",          true },
    ListUpdateRow { "TwinsNumbered",        "Pedal@2,Pedal@3",       "Pedal@2,Pedal@3",        "Pedal,Pedal (2)",            false },
    ListUpdateRow { "ATwinPluggedInLater",  "Pedal@2",               "Pedal@2,Pedal@3",        "Pedal,Pedal (2)",            true },
    ListUpdateRow { "TheFirstTwinLeaves",   "Pedal@2,Pedal@3",       "Pedal@3",                "-Pedal,Pedal (2)",           true },
    ListUpdateRow { "EverythingGone",       "Keys@2,Pedal@3",        "",                       "-Keys,-Pedal",               true },
    ListUpdateRow { "NothingAtStartUp",     "",                      "Pedal@3",                "Pedal",                      true }),
    CaseName());

TEST (OutputListGone, AGoneDeviceComesBackAsItsOwnEntryAndIsNotMatchedByName)
{
    OutputList list (devicesOf ("Keys@2,Vantorel Pedal@3"));
    ASSERT_TRUE (list.update (devicesOf ("Keys@2")));
    EXPECT_TRUE (list.findByName ("vantorel").isEmpty()) << "a gone device cannot be chosen";

    ASSERT_TRUE (list.update (devicesOf ("Keys@2,Vantorel Pedal@7")));
    EXPECT_EQ (shownOf (list), "Keys,Vantorel Pedal");
    EXPECT_EQ (list.find (2)->device.identifier, "7-0") << "the entry takes the device's new place";
    EXPECT_EQ (list.findByName ("vantorel"), juce::Array<int> { 2 });
}

// The window's selector follows the port's list: a device plugged in later is added after
// "(Disconnected)" without moving the choice, and a gone one is greyed out. The chosen device
// that goes away leaves no port open and stays chosen; when it comes back it is opened again.
TEST_F (MidiInterface, TheSelectorFollowsTheListWithoutMovingTheChoice)
{
    VirtualMidiSetup midi ({ "Keys,Synth" });
    InspectableMidiInterface m;
    std::vector<int> chosen;
    m.onOutputChosen = [&chosen] (int id)  { chosen.push_back (id); };
    m.selector().setSelectedId (1, juce::sendNotificationSync);

    // Keys goes, Pedal comes. The first client of a configuration sees its start-up outputs.
    setenv ("ZENTRIX_VMIDI_LATER_OUTPUTS", "Synth,Pedal", 1);
    MidiOutputPort::listDevices();
    ASSERT_TRUE (m.getPort().refresh());
    m.showOutputs();

    EXPECT_EQ (entries (m.selector()), (std::vector<juce::String> { "(Disconnected) #3", "---", "Keys #1", "Synth #2", "Pedal #4" }));
    EXPECT_EQ (m.selector().getSelectedId(), 1) << "the choice does not move";
    EXPECT_FALSE (m.selector().isItemEnabled (1)) << "Keys is gone";
    EXPECT_TRUE (m.selector().isItemEnabled (4));
    EXPECT_EQ (chosen, (std::vector<int> { 1, 0 })) << "no port is left open on a device that has gone";
    EXPECT_EQ (m.outputIdFor (4), 3);
    EXPECT_EQ (m.outputIdFor (3), 0);

    // Keys is plugged in again.
    setenv ("ZENTRIX_VMIDI_OUTPUTS", "Keys,Synth,Pedal", 1);
    unsetenv ("ZENTRIX_VMIDI_LATER_OUTPUTS");
    ASSERT_TRUE (m.getPort().refresh());
    m.showOutputs();
    EXPECT_TRUE (m.selector().isItemEnabled (1));
    EXPECT_EQ (chosen, (std::vector<int> { 1, 0, 1 })) << "the chosen device is opened again on its return";

    // The device found later is chosen and written to like any other.
    m.onOutputChosen = nullptr;
    m.selector().setSelectedId (4, juce::sendNotificationSync);
    ASSERT_TRUE (m.isConnected());
    const auto message = sysexOfLength (20);
    m.send (message.data(), (int) message.size());
    ASSERT_EQ (midi.delivered().size(), 1u);
    EXPECT_EQ (midi.delivered()[0].device, "Pedal");
}

#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// The MIDI outputs as Zentrix shows them, numbered from 1: those listed at start-up first, in the
// framework's order, so that an id never changes while the program runs. A device that appears
// later is added at the end; one that goes away keeps its entry, marked as gone, and a device
// that comes back under a gone entry's name takes that entry again (a re-plug, which on Linux
// may bring it back at another ALSA client).
//
// Twins, outputs of one name, are told apart by their place: the first keeps the name, the
// second is shown as "Name (2)", the third as "Name (3)", in the order they were listed. These
// shown names are what --list prints, the window's selector shows and --output matches.
// Not thread-safe: its owner guards it.
class OutputList final
{
public:
    struct Entry
    {
        juce::MidiDeviceInfo device;   // as the system lists it (a re-plug brings a new identifier)
        juce::String shownName;        // the device's name, numbered for twins
        bool present = true;           // in the system's list when last looked at
    };

    OutputList() = default;
    explicit OutputList (const juce::Array<juce::MidiDeviceInfo>& startUp);

    // Takes the system's list of now: marks gone entries, brings back re-plugged ones and appends
    // new devices. True when anything that a view shows has changed.
    bool update (const juce::Array<juce::MidiDeviceInfo>& now);

    int size() const noexcept                  { return entries.size(); }
    int numListedAtStartUp() const noexcept    { return startUpCount; }

    // The entry with this id (1 is the first), or null.
    const Entry* find (int id) const noexcept;

    // The ids of the entries whose device is there.
    juce::Array<int> getPresentIds() const;

    // The shown names: the one at index i has id i + 1.
    juce::StringArray getShownNames() const;

    // The ids of the present outputs whose shown name is name in any letter case; failing that,
    // of those whose shown name contains it, in any letter case. One id is a choice; none or
    // several are not. An empty name matches nothing, and a whole number only a whole name.
    juce::Array<int> findByName (const juce::String& name) const;

    // The name a twin is shown with: number 1 is the device's own name.
    static juce::String twinName (const juce::String& name, int number);

    // Whether a device the system shows now is the one that was listed. On Linux the identifier
    // is a place (the ALSA client and port) that another device can take, so the name must match
    // too. On Windows the identifier is the device's own interface path (where a driver gives one;
    // otherwise the numbered name), while the framework numbers devices of one name by their
    // place in today's list ("Pedal", "Pedal-2"): a twin plugged in or out renames the chosen one
    // there, so the identifier alone tells; a device the framework could not find comes back
    // unnamed.
    static bool isSameDevice (const juce::MidiDeviceInfo& listed, const juce::MidiDeviceInfo& now);

private:
    void append (const juce::MidiDeviceInfo& device);

    juce::Array<Entry> entries;
    int startUpCount = 0;
};

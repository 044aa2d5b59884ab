#include "OutputList.h"

OutputList::OutputList (const juce::Array<juce::MidiDeviceInfo>& startUp)
{
    for (const auto& device : startUp)
        append (device);

    startUpCount = entries.size();
}

bool OutputList::isSameDevice (const juce::MidiDeviceInfo& listed, const juce::MidiDeviceInfo& now)
{
   #if JUCE_WINDOWS
    return now.identifier == listed.identifier && now.name.isNotEmpty();
   #else
    return now == listed;
   #endif
}

juce::String OutputList::twinName (const juce::String& name, int number)
{
    return number <= 1 ? name : name + " (" + juce::String (number) + ")";
}

void OutputList::append (const juce::MidiDeviceInfo& device)
{
    int number = 1;

    for (const auto& entry : entries)
        if (entry.device.name == device.name)
            ++number;

    entries.add ({ device, twinName (device.name, number), true });
}

bool OutputList::update (const juce::Array<juce::MidiDeviceInfo>& now)
{
    juce::Array<bool> seen;
    seen.insertMultiple (0, false, entries.size());
    juce::Array<juce::MidiDeviceInfo> unknown;

    // First the devices still where they were, so that a re-plug below never takes the entry of
    // a twin that stayed.
    for (const auto& device : now)
    {
        bool found = false;

        for (int i = 0; i < entries.size() && ! found; ++i)
        {
            if (! seen[i] && isSameDevice (entries.getReference (i).device, device))
            {
                seen.set (i, true);
                found = true;
            }
        }

        if (! found)
            unknown.add (device);
    }

    bool changed = false;

    for (const auto& device : unknown)
    {
        // A device back under the name of an entry not seen in this look is that entry again,
        // gone before or moved since the last look (a re-plug); the first such entry, for twins.
        int replugged = -1;

        for (int i = 0; i < entries.size() && replugged < 0; ++i)
            if (! seen[i] && entries.getReference (i).device.name == device.name)
                replugged = i;

        if (replugged >= 0)
        {
            auto& entry = entries.getReference (replugged);
            changed = changed || ! entry.present;
            entry.device = device;
            entry.present = true;
            seen.set (replugged, true);
        }
        else
        {
            append (device);
            seen.add (true);
            changed = true;
        }
    }

    for (int i = 0; i < seen.size(); ++i)
    {
        auto& entry = entries.getReference (i);

        if (entry.present != seen[i])
            changed = true;

        entry.present = seen[i];
    }

    return changed;
}

const OutputList::Entry* OutputList::find (int id) const noexcept
{
    return id >= 1 && id <= entries.size() ? &entries.getReference (id - 1) : nullptr;
}

juce::Array<int> OutputList::getPresentIds() const
{
    juce::Array<int> ids;

    for (int i = 0; i < entries.size(); ++i)
        if (entries.getReference (i).present)
            ids.add (i + 1);

    return ids;
}

juce::StringArray OutputList::getShownNames() const
{
    juce::StringArray names;

    for (const auto& entry : entries)
        names.add (entry.shownName);

    return names;
}

juce::Array<int> OutputList::findByName (const juce::String& name) const
{
    juce::Array<int> exact, containing;

    if (name.isEmpty())
        return {};

    for (int i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries.getReference (i);

        if (! entry.present)
            continue;

        if (entry.shownName.equalsIgnoreCase (name))
            exact.add (i + 1);
        else if (entry.shownName.containsIgnoreCase (name))
            containing.add (i + 1);
    }

    // Intended: a number is taken whole only. "--output 1" may well mean the first output, and
    // must not choose whatever output has a 1 in its name ("Keystation 61").
    if (exact.isEmpty() && name.containsOnly ("0123456789"))
        return {};

    return exact.isEmpty() ? containing : exact;
}

#include "MidiOutputPort.h"

namespace
{
    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;

        for (const auto& device : devices)
            names.add (device.name);

        return names;
    }
}

MidiOutputPort::MidiOutputPort()
    : devices (listDevices()),
      names (namesOf (devices))
{
}

MidiOutputPort::~MidiOutputPort()
{
    close();
}

juce::Array<juce::MidiDeviceInfo> MidiOutputPort::listDevices()
{
    return juce::MidiOutput::getAvailableDevices();
}

bool MidiOutputPort::open (int id)
{
    const juce::ScopedLock sl (lock);
    output.reset();
    openIdentifier.clear();

    if (id < 1 || id > devices.size())
        return false;

    // The framework finds the device by its identifier in the system's list of now, and opens
    // nothing when it is no longer there.
    const auto& identifier = devices.getReference (id - 1).identifier;
    output = juce::MidiOutput::openDevice (identifier);

    if (output != nullptr)
        openIdentifier = identifier;

    return output != nullptr;
}

bool MidiOutputPort::send (const juce::uint8* data, int length)
{
    const juce::ScopedLock sl (lock);

    if (output == nullptr)
        return false;

    output->sendMessageNow (juce::MidiMessage (data, length, 0.0));
    return true;
}

bool MidiOutputPort::deviceIsListed()
{
    // Under the lock for the whole look: the framework's ALSA client is made and dropped by
    // listings and by opening and closing ports, and must not be by two threads at once.
    const juce::ScopedLock sl (lock);

    if (openIdentifier.isEmpty())
        return false;

    for (const auto& device : listDevices())
        if (device.identifier == openIdentifier)
            return true;

    return false;
}

void MidiOutputPort::close()
{
    const juce::ScopedLock sl (lock);
    output.reset();
    openIdentifier.clear();
}

bool MidiOutputPort::isOpen() const
{
    const juce::ScopedLock sl (lock);
    return output != nullptr;
}

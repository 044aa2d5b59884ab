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

bool MidiOutputPort::isSameDevice (const juce::MidiDeviceInfo& listed, const juce::MidiDeviceInfo& now)
{
   #if JUCE_WINDOWS
    return now.identifier == listed.identifier && now.name.isNotEmpty();
   #else
    return now == listed;
   #endif
}

bool MidiOutputPort::open (int id)
{
    const juce::ScopedLock sl (lock);

    if (id < 1 || id > devices.size())
    {
        close();
        return false;
    }

    return openListed (devices.getReference (id - 1));
}

bool MidiOutputPort::reopen()
{
    const juce::ScopedLock sl (lock);
    const auto chosen = openDevice;
    return chosen.identifier.isNotEmpty() && openListed (chosen);
}

bool MidiOutputPort::openListed (const juce::MidiDeviceInfo& device)
{
    output.reset();
    openDevice = {};

    // The framework finds the device by its identifier in the system's list of now, opens
    // nothing when it is no longer there, and names the port after the device it found there.
    output = juce::MidiOutput::openDevice (device.identifier);

    if (output != nullptr && ! isSameDevice (device, output->getDeviceInfo()))
        output.reset();   // another device has taken the chosen one's place

    if (output != nullptr)
        openDevice = device;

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

    if (openDevice.identifier.isEmpty())
        return false;

    for (const auto& device : listDevices())
        if (isSameDevice (openDevice, device))
            return true;

    return false;
}

void MidiOutputPort::close()
{
    const juce::ScopedLock sl (lock);
    output.reset();
    openDevice = {};
}

bool MidiOutputPort::isOpen() const
{
    const juce::ScopedLock sl (lock);
    return output != nullptr;
}

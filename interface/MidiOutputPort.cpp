#include "MidiOutputPort.h"

MidiOutputPort::MidiOutputPort()
    : outputs (listDevices())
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

bool MidiOutputPort::refresh()
{
    // Under the lock: the framework's ALSA client must not be made or dropped by two threads at
    // once (see deviceIsListed).
    const juce::ScopedLock sl (lock);
    return outputs.update (listDevices());
}

bool MidiOutputPort::open (int id)
{
    const juce::ScopedLock sl (lock);
    return openEntry (id);
}

int MidiOutputPort::getOpenId() const
{
    const juce::ScopedLock sl (lock);
    return openId;
}

bool MidiOutputPort::reopen()
{
    // The entry's device of now: a re-plug that a refresh has found under the entry's name may
    // have brought it back at another place.
    const juce::ScopedLock sl (lock);
    return openId != 0 && openEntry (openId);
}

bool MidiOutputPort::openEntry (int id)
{
    output.reset();
    openDevice = {};
    openId = 0;

    const auto* entry = outputs.find (id);

    if (entry == nullptr)
        return false;

    const auto device = entry->device;

    // The framework finds the device by its identifier in the system's list of now, opens
    // nothing when it is no longer there, and names the port after the device it found there.
    output = juce::MidiOutput::openDevice (device.identifier);

    if (output != nullptr && ! OutputList::isSameDevice (device, output->getDeviceInfo()))
        output.reset();   // another device has taken the chosen one's place

    if (output != nullptr)
    {
        openDevice = device;
        openId = id;
    }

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
        if (OutputList::isSameDevice (openDevice, device))
            return true;

    return false;
}

void MidiOutputPort::close()
{
    const juce::ScopedLock sl (lock);
    output.reset();
    openDevice = {};
    openId = 0;
}

bool MidiOutputPort::isOpen() const
{
    const juce::ScopedLock sl (lock);
    return output != nullptr;
}

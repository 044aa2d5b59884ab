#include "MidiInterfaceClass.h"

MidiInterfaceClass::MidiInterfaceClass()
    : outputDeviceNames (listOutputDevices())
{
    numOutputDevices = outputDeviceNames.size();

    outputSelector = new juce::ComboBox ("Output Selector");
    addAndMakeVisible (outputSelector);
    outputSelector->setColour (juce::ComboBox::buttonColourId, juce::Colours::white);

    outputLabel = new juce::Label ({}, "Select an output device:");
    outputLabel->attachToComponent (outputSelector, false);

    outputSelector->addItem ("(Disconnected)", numOutputDevices + 1);

    if (numOutputDevices > 0)
        outputSelector->addSeparator();

    for (int i = 0; i < numOutputDevices; ++i)
        outputSelector->addItem (outputDeviceNames[i], i + 1);

    outputSelector->setSelectedId (numOutputDevices + 1);
    outputSelector->addListener (this);
}

juce::StringArray MidiInterfaceClass::listOutputDevices()
{
    juce::StringArray names;

    for (const auto& device : juce::MidiOutput::getAvailableDevices())
        names.add (device.name);

    return names;
}

MidiInterfaceClass::~MidiInterfaceClass()
{
    deleteAllChildren();
    midiInput.reset();

    openOutput (0);   // closes the port
}

void MidiInterfaceClass::openOutput (int id)
{
    const juce::ScopedLock sl (outputLock);
    midiOutput.reset();
    midiOutputIdentifier.clear();

    if (id >= 1 && id <= numOutputDevices)
    {
        const auto devices = juce::MidiOutput::getAvailableDevices();

        if (id - 1 < devices.size())
            midiOutput = juce::MidiOutput::openDevice (devices[id - 1].identifier);

        if (midiOutput != nullptr)
            midiOutputIdentifier = devices[id - 1].identifier;
    }
}

void MidiInterfaceClass::openInput (int id)
{
    midiInput.reset();

    if (id >= 1 && id <= numInputDevices)
    {
        const auto devices = juce::MidiInput::getAvailableDevices();

        if (id - 1 < devices.size())
            midiInput = juce::MidiInput::openDevice (devices[id - 1].identifier, this);

        if (midiInput != nullptr)
            midiInput->start();
    }
}

void MidiInterfaceClass::comboBoxChanged (juce::ComboBox* box)
{
    if (box == outputSelector)
    {
        const auto id = outputSelector->getSelectedId();

        if (id <= numOutputDevices)
        {
            openOutput (id);
            sendChangeMessage();
        }
        else if (id == numOutputDevices + 1)
        {
            openOutput (id);   // closes the port
            sendChangeMessage();
        }
    }
    else if (box != nullptr && box == inputSelector)
    {
        const auto id = inputSelector->getSelectedId();

        if (id <= numInputDevices)
        {
            openInput (id);
            sendChangeMessage();
        }
        else if (id == numInputDevices + 1)
        {
            if (midiInput != nullptr)
                midiInput->stop();

            midiInput.reset();
            sendChangeMessage();
        }
    }
}

void MidiInterfaceClass::selectOutput (int id)
{
    outputSelector->setSelectedId (id);
    sendChangeMessage();
    openOutput (id);
}

void MidiInterfaceClass::disconnectOutput()
{
    outputSelector->setSelectedId (numOutputDevices + 1, juce::dontSendNotification);
    openOutput (numOutputDevices + 1);
    sendChangeMessage();
}

bool MidiInterfaceClass::outputDeviceIsListed()
{
    if (midiOutput == nullptr)
        return false;

    for (const auto& device : juce::MidiOutput::getAvailableDevices())
        if (device.identifier == midiOutputIdentifier)
            return true;

    return false;
}

void MidiInterfaceClass::selectInput (int id)
{
    if (inputSelector != nullptr)
        inputSelector->setSelectedId (id);

    sendChangeMessage();
    openInput (id);
}

int MidiInterfaceClass::send (const juce::uint8* data, int length)
{
    const juce::ScopedLock sl (outputLock);

    if (midiOutput == nullptr)
        return -1;

    midiOutput->sendMessageNow (juce::MidiMessage (data, length, 0.0));
    return 0;
}

void MidiInterfaceClass::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    auto write = receiveWriteIndex.load (std::memory_order_relaxed);

    for (int i = 0; i < message.getRawDataSize(); ++i)
    {
        receiveBuffer[write] = bytes[i];
        write = (write + 1) % 256;
        receiveWriteIndex.store (write, std::memory_order_release);
    }
}

juce::int32 MidiInterfaceClass::read (juce::uint8* buffer, juce::uint32 maximum)
{
    if (midiInput == nullptr || maximum == 0)
        return 0;

    juce::uint32 count = 0;

    while (count < maximum)
    {
        if (receiveReadIndex >= 256)
            receiveReadIndex = 0;

        if (receiveReadIndex == receiveWriteIndex.load (std::memory_order_acquire))
            break;

        buffer[count++] = receiveBuffer[receiveReadIndex++];
    }

    return (juce::int32) count;
}

bool MidiInterfaceClass::isConnected()
{
    if (inputEnabled && outputEnabled)
        return midiInput != nullptr && midiOutput != nullptr;

    if (outputEnabled)
        return midiOutput != nullptr;

    if (inputEnabled)
        return midiInput != nullptr;

    return false;
}

int MidiInterfaceClass::getPreferredHeight()
{
    return inputEnabled && outputEnabled ? 100 : 50;
}

void MidiInterfaceClass::resized()
{
    const auto w = getWidth();

    if (outputEnabled)
        outputSelector->setBounds (0, 20, w, 30);

    if (inputEnabled && inputSelector != nullptr)
        inputSelector->setBounds (0, outputEnabled ? 70 : 20, w, 30);
}

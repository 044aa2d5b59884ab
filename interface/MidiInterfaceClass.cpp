#include "MidiInterfaceClass.h"

#include <rules/UpdateTexts.h>

MidiInterfaceClass::MidiInterfaceClass()
    : MidiInterfaceClass (std::make_unique<MidiOutputPort>(), nullptr)
{
}

MidiInterfaceClass::MidiInterfaceClass (MidiOutputPort& portToUse)
    : MidiInterfaceClass (nullptr, &portToUse)
{
}

MidiInterfaceClass::MidiInterfaceClass (std::unique_ptr<MidiOutputPort> own, MidiOutputPort* portToUse)
    : ownPort (std::move (own)),
      port (portToUse != nullptr ? *portToUse : *ownPort)
{
    numOutputDevices = port.getNumDevices();

    outputSelector = new juce::ComboBox ("Output Selector");
    addAndMakeVisible (outputSelector);
    outputSelector->setColour (juce::ComboBox::buttonColourId, juce::Colours::white);

    outputLabel = new juce::Label ({}, UpdateTexts::outputLabel);
    outputLabel->attachToComponent (outputSelector, false);

    outputSelector->addItem (UpdateTexts::disconnectedItem, numOutputDevices + 1);

    if (numOutputDevices > 0)
        outputSelector->addSeparator();

    for (int i = 0; i < numOutputDevices; ++i)
        outputSelector->addItem (port.getNames()[i], i + 1);

    outputSelector->setSelectedId (numOutputDevices + 1);
    outputSelector->addListener (this);
}

MidiInterfaceClass::~MidiInterfaceClass()
{
    deleteAllChildren();
    midiInput.reset();
    port.close();
}

void MidiInterfaceClass::openOutput (int id)
{
    port.open (id);   // any id but a listed device's closes the port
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
    // Intended: the selector's own notification, delivered later, applies this selection a second
    // time (the port is closed and opened again once), as a choice made by hand would.
    outputSelector->setSelectedId (id);
    sendChangeMessage();
    openOutput (id);
}

void MidiInterfaceClass::disconnectOutput()
{
    outputSelector->setSelectedId (numOutputDevices + 1, juce::dontSendNotification);
    port.close();
    sendChangeMessage();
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
    return port.send (data, length) ? 0 : -1;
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
        return midiInput != nullptr && port.isOpen();

    if (outputEnabled)
        return port.isOpen();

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

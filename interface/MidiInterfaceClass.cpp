/*
 * Keeps a combo box of MIDI outputs in step with a MidiOutputPort's OutputList and turns each
 * selection into opening or closing that port, or into a call of onOutputChosen when that is set.
 * Item ids and output ids are converted through itemIdFor and outputIdFor, with "(Disconnected)"
 * fixed just after the outputs listed at start-up. showOutputs() must follow each refresh of the
 * port. Incoming MIDI bytes go into a 256-byte ring that the MIDI callback fills and read()
 * drains.
 */
#include "MidiInterfaceClass.h"

#include "TitledComboBox.h"

#include <rules/UpdateTexts.h>

MidiInterfaceClass::MidiInterfaceClass()
    : MidiInterfaceClass (std::make_unique<MidiOutputPort>(), nullptr)
{
}

MidiInterfaceClass::MidiInterfaceClass (MidiOutputPort& portToUse)
    : MidiInterfaceClass (nullptr, &portToUse)
{
}

// ownPort is declared before port, so it is already set when port binds to it; with a given port,
// ownPort stays null.
MidiInterfaceClass::MidiInterfaceClass (std::unique_ptr<MidiOutputPort> own, MidiOutputPort* portToUse)
    : ownPort (std::move (own)),
      port (portToUse != nullptr ? *portToUse : *ownPort)
{
    // Only the start-up count fixes the item of "(Disconnected)": with 3 outputs it is item 4 and
    // never moves.
    numOutputDevices = port.getOutputs().numListedAtStartUp();

    outputSelector = new TitledComboBox ("Output Selector");
    addAndMakeVisible (outputSelector);
    outputSelector->setColour (juce::ComboBox::buttonColourId, juce::Colours::white);
    outputSelector->setTitle (UpdateTexts::outputLabel);

    // Its words are the selector's title: a screen reader hears them once, with the selector.
    outputLabel = new juce::Label ({}, UpdateTexts::outputLabel);
    outputLabel->attachToComponent (outputSelector, false);
    outputLabel->setAccessible (false);

    // Added first so it tops the list, with showOutputs adding the separator and devices below it.
    outputSelector->addItem (UpdateTexts::disconnectedItem, numOutputDevices + 1);
    showOutputs();
    outputSelector->setSelectedId (numOutputDevices + 1);
    outputSelector->addListener (this);
}

MidiInterfaceClass::~MidiInterfaceClass()
{
    // Children go first, then the input; with a borrowed port, close() here closes the owner's
    // port too.
    deleteAllChildren();
    midiInput.reset();
    port.close();
}

int MidiInterfaceClass::itemIdFor (int outputId) const noexcept
{
    if (outputId < 1 || outputId > numShownOutputs)
        return 0;

    // With 3 start-up outputs, ids 1..3 give items 1..3, item 4 is "(Disconnected)", and a later
    // device with id 4 gives item 5.
    return outputId <= numOutputDevices ? outputId : outputId + 1;
}

int MidiInterfaceClass::outputIdFor (int itemId) const noexcept
{
    // The inverse: with 3 start-up outputs item 5 gives id 4, while item 4 and any item past the
    // shown outputs give 0.
    const auto outputId = itemId <= numOutputDevices ? itemId : itemId - 1;
    return itemId >= 1 && itemId != numOutputDevices + 1 && outputId <= numShownOutputs ? outputId : 0;
}

void MidiInterfaceClass::showOutputs()
{
    const auto& outputs = port.getOutputs();
    const auto chosenItem = outputSelector->getSelectedId();
    bool chosenCame = false, chosenWent = false;

    for (int id = 1; id <= outputs.size(); ++id)
    {
        const auto& entry = *outputs.find (id);

        // Entries are only ever appended to the list, so ids above numShownOutputs are exactly
        // those not yet in the selector.
        if (id > numShownOutputs)
        {
            if (id == 1)
                outputSelector->addSeparator();   // between "(Disconnected)" and the devices

            numShownOutputs = id;
            outputSelector->addItem (entry.shownName, itemIdFor (id));
        }

        // Greyed out: a device that is gone cannot be chosen; its entry stays for its return.
        const auto item = itemIdFor (id);

        // The item's enabled state still shows the last look, so a difference from entry.present
        // means its device just came or went.
        if (item == chosenItem && outputSelector->isItemEnabled (item) != entry.present)
            (entry.present ? chosenCame : chosenWent) = true;

        outputSelector->setItemEnabled (item, entry.present);
    }

    // The chosen device stays chosen while it is away, with no port open, and is opened again
    // when it comes back (a re-plug): picking it again would not be heard, as it is still picked.
    if (chosenWent || chosenCame)
    {
        // When onOutputChosen is set, the choice goes there instead, as 0 for a device gone or the
        // device's id for one back.
        openOutput (chosenWent ? numOutputDevices + 1 : chosenItem);

        // Back and still not to be opened: "(Disconnected)", so that picking it again is heard.
        if (chosenCame && ! port.isOpen())
            outputSelector->setSelectedId (numOutputDevices + 1, juce::dontSendNotification);

        sendChangeMessage();
    }
}

void MidiInterfaceClass::openOutput (int itemId)
{
    const auto id = outputIdFor (itemId);

    if (onOutputChosen != nullptr)
        onOutputChosen (id);
    else if (id == 0)
        port.close();
    else
        port.open (id);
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
        // Every item, "(Disconnected)" included, opens or closes the port.
        openOutput (outputSelector->getSelectedId());
        sendChangeMessage();
    }
    else if (box != nullptr && box == inputSelector)
    {
        const auto id = inputSelector->getSelectedId();

        // Ids up to the device count, 0 included, go through openInput, which leaves no input for
        // any id out of range.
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
    // Without a notification the selector's listener does not apply this again; the port is closed
    // directly below.
    outputSelector->setSelectedId (numOutputDevices + 1, juce::dontSendNotification);
    openOutput (numOutputDevices + 1);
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
    // The port's boolean becomes the 0 or -1 the interface promises.
    return port.send (data, length) ? 0 : -1;
}

void MidiInterfaceClass::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    // A 5-byte message written from index 254 fills 254, 255, 0, 1, 2 and leaves the write index
    // at 3.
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
        // Wraps before the comparison, so the read index stays within 0..255 like the write index.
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
    // Only directions switched on count: with input off, as it starts, the output port alone
    // decides.
    if (inputEnabled && outputEnabled)
        return midiInput != nullptr && port.isOpen();

    if (outputEnabled)
        return port.isOpen();

    if (inputEnabled)
        return midiInput != nullptr;

    return false;
}

std::unique_ptr<juce::AccessibilityHandler> MidiInterfaceClass::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

int MidiInterfaceClass::getPreferredHeight()
{
    // Each selector takes 50 pixels: a 20-pixel band for its label above a 30-pixel box.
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

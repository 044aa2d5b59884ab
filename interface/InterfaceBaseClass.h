#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The connection between the updater and the device: a component that draws its own port
// selectors and a change broadcaster that tells listeners when a selection or the connection
// state changes. The upload pushes the image through send() without knowing the port behind it.
class InterfaceBaseClass : public juce::Component,
                           public juce::ChangeBroadcaster
{
public:
    // Copies received bytes, oldest first, up to maximum; 0 when no input port is open. Never waits.
    virtual juce::int32 read (juce::uint8* buffer, juce::uint32 maximum) = 0;

    // Sends one complete MIDI message and returns once the port has taken all of it: 0.
    // When no output port is open it sends nothing and returns -1.
    virtual int send (const juce::uint8* data, int length) = 0;

    // True when the port of every direction in use is open.
    virtual bool isConnected() = 0;

    virtual int getPreferredHeight() = 0;

    // Applies a selection as if the user had made it: ids 1..n are the devices in the order listed
    // at construction, n + 1 is "(Disconnected)". The port is opened or closed before returning.
    virtual void selectOutput (int id) = 0;
    virtual void selectInput (int id) = 0;

    // Closes the output port and shows "(Disconnected)", as the user's own choice of it would.
    // Message thread.
    virtual void disconnectOutput() = 0;
};

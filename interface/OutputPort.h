#pragma once

#include <juce_core/juce_core.h>

// Where an upload sends the image: one output port to one device. It knows nothing of windows,
// so an update without a display needs no component.
class OutputPort
{
public:
    virtual ~OutputPort() = default;

    // Sends one complete MIDI message and returns once the port has taken all of it: true. When
    // no port is open it sends nothing and returns false. Any thread.
    virtual bool send (const juce::uint8* data, int length) = 0;

    // True while the device behind the open port is still in the system's device list, under the
    // identifier and the name it was opened by; false when no port is open. Asks the system each
    // time. Any thread.
    virtual bool deviceIsListed() = 0;

    // Closes the port; nothing more can be sent through it. Any thread.
    virtual void close() = 0;

    // Opens the chosen device afresh, as an update starts: a device unplugged and plugged in
    // again since it was chosen has dropped the old port's connection, and sends through that
    // port would go nowhere while they still succeed. False, with no port open, when the chosen
    // device is no longer there. A port whose connection cannot be lost that way has nothing to
    // do. Any thread.
    virtual bool reopen()   { return isOpen(); }

    virtual bool isOpen() const = 0;
};

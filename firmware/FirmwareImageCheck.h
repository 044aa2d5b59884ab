#pragma once

#include <juce_core/juce_core.h>

// Where an image stops being an unbroken series of complete SysEx messages.
struct FirmwareImageFault
{
    bool found = false;
    juce::int64 offset = 0;     // byte offset of the first fault
    juce::String description;   // what was found there, for the user

    explicit operator bool() const noexcept  { return found; }
};

// Checks that an image is complete SysEx messages back to back: each starts with 0xF0, ends
// with the first 0xF7 after it, holds only bytes below 0x80 in between, and nothing follows
// the last one. Never reads outside [data, data + length). An empty image is a fault.
FirmwareImageFault findFirmwareImageFault (const juce::uint8* data, juce::int64 length);

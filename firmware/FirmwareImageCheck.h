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

// The image rule of ImageRules::findFault, in the framework's types.
FirmwareImageFault findFirmwareImageFault (const juce::uint8* data, juce::int64 length);

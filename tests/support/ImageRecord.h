/*
 * Wraps bytes that a test supplies as a firmware record: it owns them in a vector, points data
 * (null when empty) and length at it, and sets fastMode from the flag.
 */
#pragma once

#include <firmware/FirmwareClass.h>

#include <vector>

// An image record over bytes the test chose.
struct ImageRecord final : FirmwareClass
{
    explicit ImageRecord (std::vector<juce::uint8> imageBytes, bool fast = false)
        : FirmwareClass ("test", "0", 0), bytes (std::move (imageBytes))
    {
        data = bytes.empty() ? nullptr : bytes.data();
        length = (juce::int64) bytes.size();
        fastMode = fast ? 1 : 0;
    }

    std::vector<juce::uint8> bytes;
};

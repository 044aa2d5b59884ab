#pragma once

#include "FirmwareClass.h"

// An image read whole from a file. When the file cannot give a sound image the record keeps
// data null (and the user has been told why, except for an empty file).
class FileFirmwareClass final : public FirmwareClass
{
public:
    explicit FileFirmwareClass (juce::String path);
    ~FileFirmwareClass() override;

    // Larger than any firmware for this pedal could plausibly be (the built-in image is 161 KiB),
    // and far below the upload's 32-bit byte count.
    static constexpr juce::int64 maximumFileSize = 16 * 1024 * 1024;

    juce::MemoryBlock* fileData = nullptr;   // owned; null when nothing was read

private:
    void refuse (const juce::String& path, const juce::String& reason);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileFirmwareClass)
};

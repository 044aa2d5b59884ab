#pragma once

#include "FirmwareClass.h"

// An image read whole from a file. When the file cannot give a sound image the record keeps
// data null, and the user has been told why (except for an empty file, which says nothing).
class FileFirmwareClass final : public FirmwareClass
{
public:
    explicit FileFirmwareClass (juce::String path);
    ~FileFirmwareClass() override;

    juce::MemoryBlock* fileData = nullptr;   // owned; null unless the file gave an image

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileFirmwareClass)
};

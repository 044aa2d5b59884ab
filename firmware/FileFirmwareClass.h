#pragma once

#include "FirmwareClass.h"
#include "FirmwareFileReader.h"

// An image read whole from a file. When the file cannot give a sound image the record keeps
// data null, and, with boxes, the user has been told why in a message box (except for an empty
// file, which says nothing); without, the caller tells it from readResult.
class FileFirmwareClass final : public FirmwareClass
{
public:
    enum class Boxes { show, none };

    explicit FileFirmwareClass (juce::String path, Boxes boxes = Boxes::show);
    ~FileFirmwareClass() override;

    juce::MemoryBlock* fileData = nullptr;   // owned; null unless the file gave an image
    FirmwareFileReader::Result readResult {};// why data is null, when it is

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileFirmwareClass)
};

/*
 * Turns a path into a loaded, missing, empty or refused image. The checks run from cheapest to
 * costliest: existence, file kind, size, opening, reading, then the SysEx check. Each failure
 * returns at once, with a reason for the user where one is needed, and describe() later wraps that
 * into a title and a sentence for a message box.
 */
#include "FirmwareFileReader.h"

#include "FirmwareImageCheck.h"

#include <filesystem>

namespace
{
    // FIFOs and device nodes "exist as files" for the framework, but reading one can block or
    // never end; only plain files are firmware images.
    bool isRegularFile (const juce::File& file)
    {
        std::error_code error;
        return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
    }
}

FirmwareFileReader::Result FirmwareFileReader::read (const juce::File& file, juce::MemoryBlock& block)
{
    // Emptied first, so every outcome other than loaded leaves the caller's block empty.
    block.reset();

    if (! file.existsAsFile())
        return { Outcome::missing, {} };

    if (! isRegularFile (file))
        return { Outcome::refused, "It is not a regular file (a pipe, a device or another special file)." };

    const auto size = file.getSize();

    // Checked before any read, so an oversized file is refused without being loaded into memory.
    if (size > maximumFileSize)
        return { Outcome::refused, "It is " + juce::String (size) + " bytes long; a firmware image is at most "
                                     + juce::String (maximumFileSize) + " bytes." };

    auto stream = file.createInputStream();

    if (stream == nullptr)
        return { Outcome::refused, "It could not be opened for reading." };

    // Only what was actually read counts, whatever the size said.
    const auto bytesRead = stream->readIntoMemoryBlock (block, (ssize_t) size);
    block.setSize (bytesRead);

    // A zero-length file, or one that gave nothing when read, counts as empty rather than refused.
    if (bytesRead == 0)
        return { Outcome::empty, {} };

    // The first fault's offset goes into the reason; a fault at byte 0 reads "at byte 0, "
    // followed by its description.
    if (const auto fault = findFirmwareImageFault (static_cast<const juce::uint8*> (block.getData()), (juce::int64) bytesRead))
    {
        block.reset();
        return { Outcome::refused, "It is not a valid firmware image: at byte " + juce::String (fault.offset)
                                     + ", " + fault.description + "." };
    }

    return { Outcome::loaded, {} };
}

FirmwareFileReader::Problem FirmwareFileReader::describe (const Result& result, const juce::String& path)
{
    switch (result.outcome)
    {
        case Outcome::missing:
            return { "File " + path + " not found", "A firmware file was specified, but it could not be found." };

        case Outcome::empty:
            return { "File " + path + " not used", "The file is empty." };

        case Outcome::refused:
            return { "File " + path + " not used", "The firmware file could not be used. " + result.reason };

        case Outcome::loaded:
            break;
    }

    // Loaded has nothing to report, so it gets an empty title and reason.
    return {};
}

// Arbitrary file contents through the firmware file reader: it either loads exactly the file's
// bytes as a sound image, or refuses it with a reason, and never crashes or reads out of bounds.
#include <firmware/FirmwareFileReader.h>
#include <firmware/FirmwareImageCheck.h>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* bytes, size_t size)
{
    static const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                       .getChildFile ("zentrix-fuzz-" + juce::String (juce::Time::currentTimeMillis()) + ".syx");

    if (size == 0)
        file.replaceWithText ({});
    else
        file.replaceWithData (bytes, size);

    juce::MemoryBlock block;
    const auto result = FirmwareFileReader::read (file, block);

    switch (result.outcome)
    {
        case FirmwareFileReader::Outcome::loaded:
            if (block.getSize() != size || std::memcmp (block.getData(), bytes, size) != 0
                || findFirmwareImageFault (static_cast<const juce::uint8*> (block.getData()), (juce::int64) size))
                std::abort();
            break;

        case FirmwareFileReader::Outcome::empty:
            if (size != 0)
                std::abort();
            break;

        case FirmwareFileReader::Outcome::refused:
            if (result.reason.isEmpty() || ! findFirmwareImageFault (bytes, (juce::int64) size))
                std::abort();
            break;

        case FirmwareFileReader::Outcome::missing:
            std::abort();
    }

    return 0;
}

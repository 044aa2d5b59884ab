// Arbitrary bytes through the image check and the upload's message scanning: no read outside
// the image (AddressSanitizer watches), no hang, and the two agree on every sound image.
#include <firmware/FirmwareImageCheck.h>
#include <rules/ImageRules.h>
#include <rules/SysexScan.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* bytes, size_t size)
{
    // An exact-size copy, so that any read past the end lands outside the allocation.
    std::vector<uint8_t> image (bytes, bytes + size);
    const auto* data = image.empty() ? nullptr : image.data();
    const auto fault = findFirmwareImageFault (data, (juce::int64) size);

    if (fault)
    {
        if (fault.offset < 0 || (size > 0 && (size_t) fault.offset >= size) || fault.description.isEmpty())
            std::abort();

        return 0;
    }

    // A sound image: scanning it message by message, as the upload does, gives back every byte
    // in whole messages that start with 0xF0, end with their first 0xF7 and fit a MIDI port.
    const uint8_t* cursor = data;
    const uint8_t* const end = data + size;
    size_t total = 0;

    while (cursor < end)
    {
        const auto* start = cursor;
        const auto count = scanSysexMessage (cursor, end);

        if (count < 2 || (int64_t) count > ImageRules::maxMessageLength || start[0] != 0xF0 || start[count - 1] != 0xF7 || std::memchr (start + 1, 0xF7, count - 2) != nullptr)
            std::abort();

        total += count;
    }

    if (total != size)
        std::abort();

    return 0;
}

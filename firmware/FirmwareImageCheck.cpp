#include "FirmwareImageCheck.h"

namespace
{
    FirmwareImageFault fault (juce::int64 offset, juce::String description)
    {
        return { true, offset, std::move (description) };
    }

    juce::String hexByte (juce::uint8 b)
    {
        return "0x" + juce::String::toHexString ((int) b).paddedLeft ('0', 2).toUpperCase();
    }
}

FirmwareImageFault findFirmwareImageFault (const juce::uint8* data, juce::int64 length)
{
    if (data == nullptr || length <= 0)
        return fault (0, "the image is empty");

    juce::int64 i = 0;

    while (i < length)
    {
        const auto messageStart = i;

        if (data[i] != 0xF0)
            return fault (i, "found " + hexByte (data[i]) + " where a message must start with 0xF0");

        for (++i;; ++i)
        {
            if (i >= length)
                return fault (messageStart, "the message starting here has no closing 0xF7");

            if (data[i] == 0xF7)
                break;

            if (data[i] >= 0x80)
                return fault (i, "found " + hexByte (data[i]) + " inside a message, where only bytes below 0x80 may stand");
        }

        ++i; // past the 0xF7
    }

    return {};
}

/*
 * Walks an image once from its first byte, message by message, and stops at the first byte that
 * breaks the SysEx rules, returning its offset and wording; a clean walk returns a Fault whose
 * found is false.
 */
#include "ImageRules.h"

#include <string>

namespace
{
    ImageRules::Fault fault (int64_t offset, std::string description)
    {
        return { true, offset, std::move (description) };
    }

    std::string hexByte (uint8_t b)
    {
        static const char* digits = "0123456789ABCDEF";
        // The high four bits pick the first digit and the low four the second: 0x9C gives "0x9C".
        return std::string ("0x") + digits[b >> 4] + digits[b & 15];
    }
}

ImageRules::Fault ImageRules::findFault (const uint8_t* data, int64_t length)
{
    if (data == nullptr || length <= 0)
        return fault (0, "the image is empty");

    int64_t i = 0;

    while (i < length)
    {
        const auto messageStart = i;

        if (data[i] != 0xF0)
            return fault (i, "found " + hexByte (data[i]) + " where a message must start with 0xF0");

        // Starts just past the 0xF0, so a second 0xF0 before any 0xF7 is caught as a byte of 0x80
        // or more.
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

        // Counts both ends: F0 05 F7 at offset 0 leaves i at 3, a length of 3.
        if (const auto messageLength = i - messageStart; messageLength > maxMessageLength)
            return fault (messageStart, "the message starting here is " + std::to_string (messageLength)
                                          + " bytes long, and a MIDI port takes at most "
                                          + std::to_string (maxMessageLength) + " bytes whole");
    }

    return {};
}

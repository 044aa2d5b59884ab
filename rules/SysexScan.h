#pragma once

#include <cstdint>

// Finds the end of the SysEx message that starts at cursor: reads one byte at a time, moving
// cursor past it, until a 0xF7 has been read or end is reached; never reads at or beyond end.
// Returns the number of bytes read, the 0xF0 and the 0xF7 included.
inline uint32_t scanSysexMessage (const uint8_t*& cursor, const uint8_t* end) noexcept
{
    uint32_t count = 0;

    while (cursor < end)
    {
        ++count;

        if (*cursor++ == 0xF7)
            break;
    }

    return count;
}

#pragma once

#include <cstdint>
#include <string>

// The rules an image and its upload follow, in plain C++ so that the desktop program and the web
// page (compiled to WebAssembly) share one copy of them.
namespace ImageRules
{
    // Where an image stops being an unbroken series of complete SysEx messages.
    struct Fault
    {
        bool found = false;
        int64_t offset = 0;         // byte offset of the first fault
        std::string description;    // what was found there, for the user
    };

    // The longest message an image may hold, 0xF0 and 0xF7 included. A MIDI port's driver takes
    // a message into an output buffer of its own (Linux: 4096 bytes by default) and drops what
    // does not fit with no error that reaches the sender, so a longer message could reach the
    // pedal cut short. Half the buffer leaves room for what the previous message left in it.
    constexpr int64_t maxMessageLength = 2048;

    // Checks that an image is complete SysEx messages back to back: each starts with 0xF0, ends
    // with the first 0xF7 after it, holds only bytes below 0x80 in between, is at most
    // maxMessageLength bytes long, and nothing follows the last one. Never reads outside
    // [data, data + length). An empty image is a fault.
    Fault findFault (const uint8_t* data, int64_t length);

    // The pause after a message of count bytes, in milliseconds, counted from just before the
    // message was sent.
    constexpr uint32_t pauseAfterMessageMs (uint32_t count, bool fastMode) noexcept
    {
        return fastMode ? 15u : count / 3u + 10u;
    }
}

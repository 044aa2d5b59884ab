#pragma once

#include <juce_core/juce_core.h>

// Reads a firmware image file whole and checks it, without telling the user anything: the
// caller decides what to say. Only regular files up to maximumFileSize are read.
struct FirmwareFileReader
{
    enum class Outcome
    {
        loaded,       // the block holds a sound image
        missing,      // nothing at the path, a directory, or an empty path
        empty,        // a file that yields no byte
        refused       // see reason
    };

    struct Result
    {
        Outcome outcome;
        juce::String reason;   // for refused: a sentence for the user
    };

    // Larger than any firmware for this pedal could plausibly be (the built-in image is 161 KiB),
    // and far below the upload's 32-bit byte count.
    static constexpr juce::int64 maximumFileSize = 16 * 1024 * 1024;

    // On loaded, block holds exactly the file's bytes.
    static Result read (const juce::File& file, juce::MemoryBlock& block);

    // What to tell the user of a file named at path that gave no image: a title ("File <path>
    // not found" or "... not used") and the sentence that says why. Each view adds what happens
    // next.
    struct Problem
    {
        juce::String title, reason;
    };

    static Problem describe (const Result& result, const juce::String& path);
};

#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

// A line for standard output or standard error, flushed at once, so that a script or a log
// that reads the program's output sees each line as it happens.
inline void printLine (std::FILE* stream, const juce::String& text)
{
    std::fputs ((text + "\n").toRawUTF8(), stream);
    std::fflush (stream);
}

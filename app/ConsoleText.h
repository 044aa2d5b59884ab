#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

// Writes text to standard output or standard error at once, so that a script or a log that
// reads the program's output sees it as it happens. A console that cannot take the text now (a
// reader that has gone, a terminal hung up, a pipe nobody empties) loses it without a word: an
// update never waits for its console, nor ends because of it. Each platform's half is in
// app/native/.
void writeToConsole (std::FILE* stream, const juce::String& text);

// A line for standard output or standard error.
inline void printLine (std::FILE* stream, const juce::String& text)
{
    writeToConsole (stream, text + "\n");
}

#pragma once

#include <juce_core/juce_core.h>

// The options of the program's command line, which is read as one text and never split.
// Options match in any letter case; "--file" and "--autoupdate" only as whole words.
struct CommandLineOptions
{
    bool hasFile = false;
    juce::String filePath;       // everything after the first "--file", trimmed; quotation marks kept
    bool autoUpdate = false;
    int outputId = 1;            // only read with "--autoupdate"; never below 1
    int inputId = 0;             // read with "--autoupdate", then unused

    static CommandLineOptions parse (const juce::String& commandLine);

    // The integer at the start of text, as C's atoi reads it (clamped to the int range).
    static int readLeadingInteger (const juce::String& text);
};

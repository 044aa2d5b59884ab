#pragma once

#include <juce_core/juce_core.h>

// The options of the program's command line, which is read as one text and never split.
// Options match in any letter case; "--file", "--autoupdate", "--list" and "--help" only as
// whole words.
struct CommandLineOptions
{
    bool hasFile = false;
    juce::String filePath;       // everything after the first "--file", trimmed; quotation marks kept
    bool autoUpdate = false;
    int outputId = 1;            // only read with "--autoupdate"; never below 1
    int inputId = 0;             // read with "--autoupdate", then unused
    bool help = false;           // only before "--file", whose path may hold any word
    bool list = false;           // only before "--file"

    static CommandLineOptions parse (const juce::String& commandLine);

    // True for a command line that only asks something (--help, --list) and opens no device, so
    // that it may run beside another Zentrix.
    bool onlyAsks() const noexcept   { return help || list; }

    // The text --help prints: the options, the exit codes and an example.
    static juce::String usage();

    // The integer at the start of text, as C's atoi reads it (clamped to the int range).
    static int readLeadingInteger (const juce::String& text);
};

#pragma once

#include <juce_core/juce_core.h>

// The options of the program's command line, read once at start-up and handed to what needs
// them. The arguments are joined with single blanks into one text. Everything after the first
// whole word "--file" is the path; the words before it must each be a known option (any letter
// case) or the number that follows "--outputid" or "--inputid" ("--outputid 2" or
// "--outputid=2"). What is not understood is told in problem, and the application decides what
// a run does about it: an unattended run sends nothing, a window launch warns and opens.
struct CommandLineOptions
{
    bool hasFile = false;
    juce::String filePath;       // everything after the first "--file", trimmed
    bool autoUpdate = false;
    int outputId = 1;            // only read with "--autoupdate"; never below 1
    int inputId = 0;             // read with "--autoupdate", then unused
    bool help = false;           // only before "--file", whose path may hold any word
    bool list = false;           // only before "--file"
    bool version = false;        // only before "--file"

    // Empty when every word before "--file" was understood; otherwise the first word that was
    // not, as a sentence that ends by saying where to look (whereToLook).
    juce::String problem;

    // What an option takes after it.
    enum class Argument
    {
        none,
        number,   // a whole number, as the next word or after "="
        path      // the rest of the command line
    };

    struct KnownOption
    {
        const char* name;
        Argument argument;
    };

    // Every option the program knows, in the order --help lists them.
    static constexpr KnownOption knownOptions[] {
        { "--autoupdate", Argument::none },
        { "--outputid",   Argument::number },
        { "--inputid",    Argument::number },
        { "--file",       Argument::path },
        { "--list",       Argument::none },
        { "--help",       Argument::none },
        { "--version",    Argument::none }
    };

    // Where a user who gave a command line the program cannot use finds the right one.
    static constexpr const char* whereToLook = "zentrix --list lists the outputs, zentrix --help tells more";

    // The arguments as the platform split them (without the program's own path): a path that the
    // shell or the Windows command line passed as one argument stays whole, without quotation
    // marks, and an unquoted path with blanks keeps working, since everything after "--file" is
    // the path.
    static CommandLineOptions parse (const juce::StringArray& arguments);
    static CommandLineOptions parse (const juce::String& commandLine);

    // True for a command line that only asks something (--help, --list, --version) and opens no
    // device, so that it may run beside another Zentrix.
    bool onlyAsks() const noexcept   { return help || list || version; }

    // The text --help prints: the options, the exit codes and an example.
    static juce::String usage();

    // The line --version prints: the program's version, the built-in image's name, version and
    // revision, and the SHA-256 of the bytes the program carries, which a user can compare with
    // the checksum the pedal's maker publishes.
    static juce::String versionLine();

    // The integer at the start of text, as C's atoi reads it (clamped to the int range).
    static int readLeadingInteger (const juce::String& text);

    // True for an optional sign followed by digits and nothing else.
    static bool isWholeNumber (const juce::String& text);
};

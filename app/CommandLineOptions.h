#pragma once

#include <juce_core/juce_core.h>

// The options of the program's command line, read once at start-up and handed to what needs
// them. Everything after the first whole word "--file" is the path; the words before it must
// each be a known option (any letter case) or the value that follows "--output", "--outputid" or
// "--inputid" ("--outputid 2" or "--outputid=2"). What is not understood is told in problem, and
// the application decides what a run does about it: an unattended run sends nothing, a window
// launch warns and opens. One table, knownOptions, says which options there are, what each
// takes and what --help says of it.
struct CommandLineOptions
{
    bool hasFile = false;
    juce::String filePath;       // everything after the first "--file", trimmed
    bool autoUpdate = false;
    int outputId = 1;            // only read with "--autoupdate"; never below 1
    bool hasOutputName = false;  // "--output NAME" was given, with or without "--autoupdate"
    juce::String outputName;     // its NAME, trimmed, never empty; the first of two (a problem)
    int inputId = 0;             // read with "--autoupdate", then unused
    bool help = false;           // only before "--file", whose path may hold any word
    bool list = false;           // only before "--file"
    bool version = false;        // only before "--file"

    // Empty when every word before "--file" was understood; otherwise the first word that was
    // not, or the output chosen twice (two different numbers or names, or --output with
    // --outputid), as a sentence that ends by saying where to look (whereToLook).
    juce::String problem;

    // What an option takes after it.
    enum class Argument
    {
        none,
        number,   // a whole number, as the next word or after "="
        name,     // an output's name, as the next argument (blanks included) or after "="
        path      // the rest of the command line
    };

    struct KnownOption
    {
        const char* name;
        Argument argument;
        const char* placeholder;   // what --help shows for the argument; empty for none
        const char* help;          // what --help says, broken into its lines with '\n'
    };

    // Every option the program knows, in the order --help lists them.
    static constexpr KnownOption knownOptions[] {
        { "--autoupdate", Argument::none, "",
          "update at once and quit, without waiting for a person. Without a\n"
          "display, progress goes to standard output and problems to standard\n"
          "error, and a problem ends the run before anything is sent." },
        { "--output", Argument::name, "NAME",
          "the MIDI output whose name is NAME in any letter case, or else the\n"
          "one whose name contains NAME, as --list shows the names (also\n"
          "--output=NAME). With --autoupdate a name that matches no output or\n"
          "several ends the run before anything is sent. Of two outputs of one\n"
          "name, --list shows the second as \"Name (2)\" and the third as\n"
          "\"Name (3)\" (Windows numbers them itself), and --output takes the\n"
          "names --list shows. Not with --outputid." },
        { "--outputid", Argument::number, "N",
          "with --autoupdate: the MIDI output to write to, as --list numbers\n"
          "them (1 if not given)" },
        { "--inputid", Argument::number, "N",
          "with --autoupdate: accepted and not used" },
        { "--file", Argument::path, "PATH",
          "write the image in the SysEx file PATH instead of the built-in one.\n"
          "Give it last: everything after --file is the path, blanks\n"
          "included." },
        { "--list", Argument::none, "",
          "list the MIDI outputs, one per line: the id --outputid takes, a\n"
          "blank, and the name as the window's selector shows it; of two\n"
          "outputs of one name the second is \"Name (2)\", the third \"Name (3)\"\n"
          "(Windows numbers them itself)" },
        { "--help", Argument::none, "",
          "print the usage and the exit codes" },
        { "--version", Argument::none, "",
          "print the version of Zentrix and of the firmware it carries,\n"
          "with the SHA-256 checksum of that firmware image" }
    };

    // The column where --help starts an option's text.
    static constexpr int helpColumn = 17;

    // Where a user who gave a command line the program cannot use finds the right one.
    static constexpr const char* whereToLook = "zentrix --list lists the outputs, zentrix --help tells more";

    // The arguments as the platform split them (without the program's own path): a path or an
    // output's name that the shell or the Windows command line passed as one argument stays
    // whole, without quotation marks, and an unquoted path with blanks keeps working, since
    // everything after "--file" is the path. Other arguments are split into words at blanks.
    static CommandLineOptions parse (const juce::StringArray& arguments);

    // One text, split into words at blanks; a name after "--output" or "--output=" may stand in
    // double quotation marks, which are not part of it. The path keeps its quotation marks.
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

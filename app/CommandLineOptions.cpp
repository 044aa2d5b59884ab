#include "CommandLineOptions.h"

#include <firmware/BuiltInFirmwareClass.h>
#include <rules/UpdateTexts.h>
#include <session/ExitCode.h>

#include <juce_cryptography/juce_cryptography.h>

#include <optional>

int CommandLineOptions::readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin<juce::int64> (value * 10 + (*p - '0'), (juce::int64) std::numeric_limits<int>::max() + 1);

    value = negative ? -value : value;
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

CommandLineOptions CommandLineOptions::parse (const juce::StringArray& arguments)
{
    return parse (arguments.joinIntoString (" "));
}

namespace
{
    const CommandLineOptions::KnownOption* findOption (const juce::String& word)
    {
        for (const auto& option : CommandLineOptions::knownOptions)
            if (word.equalsIgnoreCase (option.name))
                return &option;

        return nullptr;
    }

    // A word as a message quotes it; a very long one is cut short.
    juce::String quoted (const juce::String& word)
    {
        constexpr int longest = 40;
        return "\"" + (word.length() > longest ? word.substring (0, longest) + "..." : word) + "\"";
    }
}

bool CommandLineOptions::isWholeNumber (const juce::String& text)
{
    auto p = text.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    if (p.isEmpty())
        return false;

    for (; ! p.isEmpty(); ++p)
        if (*p < '0' || *p > '9')
            return false;

    return true;
}

CommandLineOptions CommandLineOptions::parse (const juce::String& commandLine)
{
    CommandLineOptions options;
    const auto fileAt = commandLine.indexOfWholeWordIgnoreCase ("--file");

    if (fileAt >= 0)
    {
        options.hasFile = true;
        options.filePath = commandLine.substring (fileAt + juce::String ("--file").length()).trim();
    }

    // Intended: --autoupdate counts anywhere, inside the path too, so that a misplaced --file
    // never turns an unattended run into a window session; the unattended run then refuses the
    // file it cannot find.
    options.autoUpdate = commandLine.containsWholeWordIgnoreCase ("--autoupdate");

    auto words = juce::StringArray::fromTokens (fileAt >= 0 ? commandLine.substring (0, fileAt) : commandLine, " \t\r\n", "");
    words.removeEmptyStrings();

    const auto tell = [&options] (const juce::String& sentence)
    {
        if (options.problem.isEmpty())
            options.problem = sentence + " (" + whereToLook + ").";
    };

    std::optional<int> outputId, inputId;

    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];
        const auto name = word.upToFirstOccurrenceOf ("=", false, false);
        const auto withEquals = name.length() < word.length();
        const auto* option = findOption (name);

        // "--file" ends the words, so only the other options come here.
        if (option == nullptr || (withEquals && option->argument != Argument::number))
        {
            tell (quoted (word) + " is not an option");
            continue;
        }

        if (option->argument != Argument::number)
        {
            options.help = options.help || name.equalsIgnoreCase ("--help");
            options.list = options.list || name.equalsIgnoreCase ("--list");
            options.version = options.version || name.equalsIgnoreCase ("--version");
            continue;
        }

        // The number after "=", or the next word unless that is an option of its own.
        juce::String value;

        if (withEquals)
            value = word.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < words.size() && ! words[i + 1].startsWith ("--"))
            value = words[++i];

        if (! isWholeNumber (value))
        {
            tell (juce::String (option->name) + " needs a whole number" + (value.isEmpty() ? juce::String() : ", not " + quoted (value)));
            continue;
        }

        auto& id = name.equalsIgnoreCase ("--outputid") ? outputId : inputId;
        const auto number = readLeadingInteger (value);

        // Two different output numbers leave the output in doubt (a wrapper's default and the
        // caller's choice, say): neither is taken. The input id is not used.
        if (&id == &outputId && id.has_value() && *id != number)
            tell (juce::String (option->name) + " is given twice, as " + juce::String (*id) + " and " + juce::String (number));
        else
            id = number;
    }

    if (options.autoUpdate)
    {
        options.outputId = juce::jmax (1, outputId.value_or (1));
        options.inputId = inputId.value_or (0);
    }

    return options;
}

juce::String CommandLineOptions::usage()
{
    const auto code = [] (ExitCode c)  { return "  " + juce::String ((int) c) + "  "; };

    juce::String text;
    text << "Usage: zentrix [--file PATH]\n"
        << "       zentrix --autoupdate [--outputid N] [--file PATH]\n"
        << "       zentrix --list\n"
        << "       zentrix --help\n"
        << "       zentrix --version\n"
        << "\n"
        << "Writes the firmware of the Vantorel pedal to the pedal through a MIDI output.\n"
        << "Without --autoupdate a window opens: choose the output and click the update button.\n"
        << "Options match in any letter case, and a number may also follow its option after\n"
        << "\"=\" (--outputid=2). A word that is not an option, or a number that is not a\n"
        << "whole number, ends an unattended run before anything is sent; a window opens all\n"
        << "the same, with a warning.\n"
        << "\n"
        << "Options:\n"
        << "  --autoupdate   update at once and quit, without waiting for a person. Without a\n"
        << "                 display, progress goes to standard output and problems to standard\n"
        << "                 error, and a problem ends the run before anything is sent.\n"
        << "  --outputid N   with --autoupdate: the MIDI output to write to, as --list numbers\n"
        << "                 them (1 if not given)\n"
        << "  --inputid N    with --autoupdate: accepted and not used\n"
        << "  --file PATH    write the image in the SysEx file PATH instead of the built-in one.\n"
        << "                 Give it last: everything after --file is the path, blanks\n"
        << "                 included.\n"
        << "  --list         list the MIDI outputs, one per line: the id --outputid takes, a\n"
        << "                 blank, and the name as the window's selector shows it\n"
        << "  --help         print the usage and the exit codes\n"
        << "  --version      print the version of Zentrix and of the firmware it carries,\n"
        << "                 with the SHA-256 checksum of that firmware image\n"
        << "\n"
        << "Exit codes:\n"
        << code (ExitCode::completed) << "the update completed: every byte was sent and the device was still there\n"
        << "     after the last message (also a window session, and --list, --help and\n"
        << "     --version without --autoupdate)\n"
        << code (ExitCode::incomplete) << "the update started and did not complete (device lost, disconnected,\n"
        << "     closed or interrupted): the pedal may hold part of an image\n"
        << code (ExitCode::nothingSent) << "nothing was sent: the command line is not understood or, with\n"
        << "     --autoupdate, only asks, no such output or it cannot be opened, the named\n"
        << "     file cannot be used, no display for a window session, another Zentrix is\n"
        << "     running, or Zentrix cannot make sure that none is\n"
        << "\n"
        << "Example:\n"
        << "  zentrix --list\n"
        << "  zentrix --autoupdate --outputid 2\n";
    return text;
}

juce::String CommandLineOptions::versionLine()
{
    // Hashed from the bytes the program carries, so that it can never disagree with them.
    const BuiltInFirmwareClass image;
    const auto checksum = juce::SHA256 (image.data, (size_t) image.length).toHexString();

    return juce::String ("Zentrix ") + ZENTRIX_VERSION + " (firmware " + UpdateTexts::builtInName + " "
         + UpdateTexts::builtInVersion + " R" + juce::String (UpdateTexts::builtInRevision)
         + ", image SHA-256 " + checksum + ")";
}

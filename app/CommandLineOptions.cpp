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

namespace
{
    const CommandLineOptions::KnownOption* findOption (const juce::String& word)
    {
        for (const auto& option : CommandLineOptions::knownOptions)
            if (word.equalsIgnoreCase (option.name))
                return &option;

        return nullptr;
    }

    bool takesName (const juce::String& word)
    {
        const auto* option = findOption (word);
        return option != nullptr && option->argument == CommandLineOptions::Argument::name;
    }

    // A word as a message quotes it; a very long one is cut short.
    juce::String quoted (const juce::String& word)
    {
        constexpr int longest = 40;
        return "\"" + (word.length() > longest ? word.substring (0, longest) + "..." : word) + "\"";
    }

    // The option after which the rest of the line is the path.
    juce::String pathOption()
    {
        for (const auto& option : CommandLineOptions::knownOptions)
            if (option.argument == CommandLineOptions::Argument::path)
                return option.name;

        jassertfalse;
        return {};
    }

    // The command line up to "--file" as words, and the path after it.
    struct Words
    {
        struct Word
        {
            juce::String text;
            bool whole = false;   // an output's name taken whole: never an option, even if empty
        };

        juce::Array<Word> words;
        bool hasFile = false;
        juce::String rest;        // after "--file", untrimmed

        // True after a bare option that takes a name, whose name the next argument is.
        bool expectsName() const
        {
            return ! words.isEmpty() && ! words.getLast().whole && takesName (words.getLast().text);
        }

        // Splits text into words at blanks until a whole word "--file", after which the rest of
        // text is the path. With quotedNames, a name after an option that takes one may stand in
        // double quotation marks, blanks included. False once "--file" is found.
        bool add (const juce::String& text, bool quotedNames)
        {
            auto p = text.getCharPointer();

            for (;;)
            {
                while (p.isWhitespace())
                    ++p;

                if (p.isEmpty())
                    return true;

                const auto start = p;

                while (! p.isEmpty() && ! p.isWhitespace())
                    ++p;

                const juce::String word (start, p);
                const auto name = word.upToFirstOccurrenceOf ("=", false, false);
                auto quotedAt = -1;

                if (quotedNames && expectsName() && *start == '"')
                    quotedAt = 0;
                else if (quotedNames && name.length() < word.length() && takesName (name) && word[name.length() + 1] == '"')
                    quotedAt = name.length() + 1;

                if (quotedAt >= 0)
                {
                    // Up to the closing quotation mark, or the end of the text if there is none.
                    p = start + (quotedAt + 1);
                    const auto nameStart = p;

                    while (! p.isEmpty() && *p != '"')
                        ++p;

                    const juce::String inside (nameStart, p);

                    if (*p == '"')
                        ++p;

                    words.add ({ quotedAt > 0 ? name + "=" + inside : inside, true });
                    continue;
                }

                // As a whole word anywhere, as a search of the text finds it: "x.--file" ends the words too.
                const auto fileOption = pathOption();
                const auto fileAt = word.indexOfWholeWordIgnoreCase (fileOption);

                if (fileAt >= 0)
                {
                    if (fileAt > 0)
                        words.add ({ word.substring (0, fileAt) });

                    hasFile = true;
                    rest = juce::String (start + (fileAt + fileOption.length()));
                    return false;
                }

                words.add ({ word });
            }
        }
    };

    // Intended: --autoupdate counts anywhere, inside the path too, so that a misplaced --file
    // never turns an unattended run into a window session; the unattended run then refuses the
    // file it cannot find. An output's name taken whole is a name only.
    bool asksForAutoUpdate (const Words& words)
    {
        for (const auto& word : words.words)
            if (! word.whole && word.text.containsWholeWordIgnoreCase ("--autoupdate"))
                return true;

        return words.rest.containsWholeWordIgnoreCase ("--autoupdate");
    }

    CommandLineOptions read (const Words& input)
    {
        CommandLineOptions options;
        options.hasFile = input.hasFile;
        options.filePath = input.rest.trim();
        options.autoUpdate = asksForAutoUpdate (input);

        const auto& words = input.words;

        const auto tell = [&options] (const juce::String& sentence)
        {
            if (options.problem.isEmpty())
                options.problem = sentence + " (" + CommandLineOptions::whereToLook + ").";
        };

        std::optional<int> outputId, inputId;

        // Both would choose the output, and nobody can tell which one the caller meant.
        const auto tellIfBothChoose = [&]
        {
            if (options.hasOutputName && outputId.has_value())
                tell ("--output and --outputid both choose the output");
        };

        for (int i = 0; i < words.size(); ++i)
        {
            const auto& word = words.getReference (i).text;
            const auto name = word.upToFirstOccurrenceOf ("=", false, false);
            const auto withEquals = name.length() < word.length();
            const auto* option = findOption (name);

            // "--file" ends the words, so only the other options come here.
            if (option == nullptr || (withEquals && option->argument == CommandLineOptions::Argument::none))
            {
                tell (quoted (word) + " is not an option");
                continue;
            }

            if (option->argument == CommandLineOptions::Argument::none)
            {
                options.help = options.help || name.equalsIgnoreCase ("--help");
                options.list = options.list || name.equalsIgnoreCase ("--list");
                options.version = options.version || name.equalsIgnoreCase ("--version");
                continue;
            }

            // The value after "=", or the next word unless that is an option of its own.
            juce::String value;

            if (withEquals)
                value = word.fromFirstOccurrenceOf ("=", false, false);
            else if (i + 1 < words.size() && (words.getReference (i + 1).whole || ! words.getReference (i + 1).text.startsWith ("--")))
                value = words.getReference (++i).text;

            const auto isName = option->argument == CommandLineOptions::Argument::name;

            if (isName)
                value = value.trim();

            const auto notThis = value.isEmpty() ? juce::String() : ", not " + quoted (value);

            if (isName)
            {
                if (value.isEmpty() || value.startsWith ("--"))
                {
                    tell (juce::String (option->name) + " needs a name" + notThis);
                }
                else if (options.hasOutputName && ! options.outputName.equalsIgnoreCase (value))
                {
                    // As for two output numbers: neither is the caller's sure choice.
                    tell (juce::String (option->name) + " is given twice, as " + quoted (options.outputName) + " and " + quoted (value));
                }
                else if (! options.hasOutputName)
                {
                    options.hasOutputName = true;
                    options.outputName = value;
                    tellIfBothChoose();
                }

                continue;
            }

            if (! CommandLineOptions::isWholeNumber (value))
            {
                tell (juce::String (option->name) + " needs a whole number" + notThis);
                continue;
            }

            auto& id = name.equalsIgnoreCase ("--outputid") ? outputId : inputId;
            const auto number = CommandLineOptions::readLeadingInteger (value);

            // Two different output numbers leave the output in doubt (a wrapper's default and the
            // caller's choice, say): neither is taken. The input id is not used.
            if (&id == &outputId && id.has_value() && *id != number)
            {
                tell (juce::String (option->name) + " is given twice, as " + juce::String (*id) + " and " + juce::String (number));
            }
            else
            {
                id = number;
                tellIfBothChoose();
            }
        }

        // Neither choice is taken when both are given: a window launch opens with none, as its
        // warning says.
        if (options.hasOutputName && outputId.has_value())
        {
            options.hasOutputName = false;
            options.outputName = {};
            outputId.reset();
        }

        if (options.autoUpdate)
        {
            options.outputId = juce::jmax (1, outputId.value_or (1));
            options.inputId = inputId.value_or (0);
        }

        return options;
    }
}

CommandLineOptions CommandLineOptions::parse (const juce::StringArray& arguments)
{
    Words words;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto trimmed = argument.trim();

        // The name after "--output", or after "--output=", is the argument as it was passed.
        if ((words.expectsName() && ! trimmed.startsWith ("--"))
            || (trimmed.containsChar ('=') && takesName (trimmed.upToFirstOccurrenceOf ("=", false, false))))
        {
            words.words.add ({ trimmed, true });
            continue;
        }

        if (! words.add (argument, false))
        {
            // The rest of the line: an unquoted path with blanks comes in several arguments.
            for (int j = i + 1; j < arguments.size(); ++j)
                words.rest << " " << arguments[j];

            break;
        }
    }

    return read (words);
}

CommandLineOptions CommandLineOptions::parse (const juce::String& commandLine)
{
    Words words;
    words.add (commandLine, true);
    return read (words);
}

juce::String CommandLineOptions::usage()
{
    const auto code = [] (ExitCode c)  { return "  " + juce::String ((int) c) + "  "; };

    juce::String text;
    text << "Usage: zentrix [--file PATH]\n"
        << "       zentrix --autoupdate [--outputid N] [--file PATH]\n"
        << "       zentrix [--autoupdate] --output NAME [--file PATH]\n"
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
        << "Options:\n";

    for (const auto& option : knownOptions)
    {
        auto head = "  " + juce::String (option.name);

        if (*option.placeholder != 0)
            head << " " << option.placeholder;

        auto lines = juce::StringArray::fromLines (option.help);
        text << head.paddedRight (' ', helpColumn - 2) << "  " << lines[0] << "\n";

        for (int i = 1; i < lines.size(); ++i)
            text << juce::String::repeatedString (" ", helpColumn) << lines[i] << "\n";
    }

    text << "\n"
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
        << "  zentrix --autoupdate --outputid 2\n"
        << "  zentrix --autoupdate --output \"Vantorel\"\n";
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

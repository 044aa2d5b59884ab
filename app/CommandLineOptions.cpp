#include "CommandLineOptions.h"

#include <firmware/BuiltInFirmwareClass.h>
#include <rules/UpdateTexts.h>
#include <session/ExitCode.h>

#include <juce_cryptography/juce_cryptography.h>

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

CommandLineOptions CommandLineOptions::parse (const juce::String& commandLine)
{
    CommandLineOptions options;

    if (commandLine.containsWholeWordIgnoreCase ("--file"))
    {
        options.hasFile = true;
        options.filePath = commandLine.fromFirstOccurrenceOf ("--file", false, true).trim();
    }

    if (commandLine.containsWholeWordIgnoreCase ("--autoupdate"))
    {
        options.autoUpdate = true;
        options.inputId = readLeadingInteger (commandLine.fromFirstOccurrenceOf ("--inputid ", false, true));
        options.outputId = juce::jmax (1, readLeadingInteger (commandLine.fromFirstOccurrenceOf ("--outputid ", false, true)));
    }

    const auto beforeFile = options.hasFile ? commandLine.upToFirstOccurrenceOf ("--file", false, true) : commandLine;
    options.help = beforeFile.containsWholeWordIgnoreCase ("--help");
    options.list = beforeFile.containsWholeWordIgnoreCase ("--list");
    options.version = beforeFile.containsWholeWordIgnoreCase ("--version");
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
        << "     after the last message (also --list, --help, --version and a window\n"
        << "     session)\n"
        << code (ExitCode::incomplete) << "the update started and did not complete (device lost, disconnected,\n"
        << "     closed or interrupted): the pedal may hold part of an image\n"
        << code (ExitCode::nothingSent) << "nothing was sent: no such output or it cannot be opened, the named\n"
        << "     file cannot be used, no display for a window session, another\n"
        << "     Zentrix is running, or Zentrix cannot make sure that none is\n"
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

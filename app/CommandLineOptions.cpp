#include "CommandLineOptions.h"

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

    return options;
}

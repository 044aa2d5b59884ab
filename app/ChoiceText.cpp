/*
 * Turns the outcome of choosing an output into the sentence both views show. problem picks a
 * wording for each Choice, filling in the id, the shown name or the user's own text, and
 * unattendedLine wraps that sentence for standard error. The helpers build the pieces: a count
 * with its verb, a list of ids with shown names, and a quoted name.
 */
#include "ChoiceText.h"

#include <rules/UpdateTexts.h>

namespace
{
    juce::String countOf (int n)
    {
        // countOf (1) gives "is 1" and countOf (3) gives "are 3", so the sentence reads "there are
        // 3".
        return n == 1 ? "is 1" : "are " + juce::String (n);
    }

    // "2 Vantorel Pedal, 3 Vantorel Pedal (2)": ids and shown names, as --list prints them.
    juce::String listed (const OutputList& outputs, const juce::Array<int>& ids)
    {
        juce::StringArray items;

        // Ids that find no entry are skipped, so they leave no empty item in the list.
        for (const auto id : ids)
            if (const auto* entry = outputs.find (id))
                items.add (juce::String (id) + " " + entry->shownName);

        return items.joinIntoString (", ");
    }

    juce::String quoted (const juce::String& name)
    {
        return "\"" + name + "\"";
    }
}

juce::String ChoiceText::problem (const UpdateSession::ChoiceResult& result, const OutputList& outputs, const juce::String& asked)
{
    using Choice = UpdateSession::Choice;
    const auto* entry = outputs.find (result.id);
    // A lambda, so entry is read only in the cases that name an output.
    const auto named = [&] { return "output " + juce::String (result.id) + " (" + entry->shownName + ")"; };

    switch (result.choice)
    {
        case Choice::opened:
            return {};

        case Choice::noOutputs:
            return "no MIDI output was found.";

        case Choice::noSuchId:
            return "there is no output " + asked + " (there " + countOf (outputs.size()) + "; zentrix --list lists them).";

        case Choice::gone:
            return named() + " is no longer connected.";

        case Choice::notOpened:
            return named() + " could not be opened.";

        case Choice::noSuchName:
            // A name of digits only, such as --output 2, adds the hint to use --outputid.
            return "no MIDI output is named " + quoted (asked) + " or has it in its name (the outputs: "
                 + listed (outputs, outputs.getPresentIds()) + ")"
                 + (asked.containsOnly ("0123456789") ? "; --outputid chooses one by its number." : ".");

        case Choice::running:
            return "an update is running; its output stays chosen until it has ended.";

        case Choice::severalNames:
            return quoted (asked) + " is in the names of more than one output (" + listed (outputs, result.candidates)
                 + "); give the whole name, as zentrix --list shows it.";
    }

    // Reached only for a choice value that no case lists.
    return {};
}

juce::String ChoiceText::unattendedLine (const UpdateSession::ChoiceResult& result, const OutputList& outputs, const juce::String& asked)
{
    // Sets the problem sentence between the select-output text and the closing words that nothing
    // was sent.
    return "zentrix: " + juce::String (UpdateTexts::selectOutputFirst) + " " + problem (result, outputs, asked) + " Nothing was sent.";
}

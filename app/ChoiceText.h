#pragma once

#include <session/UpdateSession.h>

// The words for a choice of output that did not open, as both views tell it: the window in a
// box, the unattended run on standard error.
namespace ChoiceText
{
    // Why the choice failed, as a sentence that ends by saying what to do; empty when it opened.
    // asked is the id or the name the user gave.
    juce::String problem (const UpdateSession::ChoiceResult& result, const OutputList& outputs, const juce::String& asked);

    // The line an unattended run ends with on standard error when the choice failed.
    juce::String unattendedLine (const UpdateSession::ChoiceResult& result, const OutputList& outputs, const juce::String& asked);
}

#include "HelpText.h"

#include <rules/UpdateTexts.h>

// The help window's text, built once from the shared update texts.
const juce::String helpText (UpdateTexts::help);

#pragma once

#include <juce_core/juce_core.h>

// The procedure the help window shows: 22 lines, each ending in a line feed.
extern const juce::String helpText;

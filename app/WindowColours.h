#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the program's windows, in one place.
namespace WindowColours
{
    // The background of the main window and the help window, and the help button's colour.
    inline juce::Colour background()    { return juce::Colour (0xffeff2f3); }

    // The update button while an output is open, and while none is.
    inline juce::Colour connected()     { return juce::Colours::green.brighter (0.99f); }
    inline juce::Colour disconnected()  { return juce::Colours::red.brighter (0.99f); }
}

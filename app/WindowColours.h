#pragma once

#include <rules/Palette.h>

#include <juce_graphics/juce_graphics.h>

// The colours of the program's windows, from the palette the web page shares.
namespace WindowColours
{
    // The background of the main window and the help window, and the help button's colour.
    inline juce::Colour background()    { return juce::Colour (Palette::background); }

    // The update button while an output is open, and while none is.
    inline juce::Colour connected()     { return juce::Colour (Palette::connected); }
    inline juce::Colour disconnected()  { return juce::Colour (Palette::disconnected); }

    // The outline of the control the keyboard has reached: the framework's highlight, which fills
    // the progress bar.
    inline juce::Colour keyboardFocus() { return juce::Colour (Palette::progressFill); }
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// On Windows the framework paints what a window has invalidated only when DXGI signals the
// display's vertical blank. Where DXGI offers no output for the window's monitor (no graphics
// driver, some remote and virtual displays, Wine on a virtual X server), nothing is repainted
// after a window's first paint: the selector, the update button and the progress bar would
// stand still through a whole update, and a user would think it hung. This timer paints what is
// pending, 30 times a second, in every window of the program; where the vertical blank works,
// it only paints a little earlier. Not used on Linux, where the framework has its own timer.
class RepaintPump final : private juce::Timer
{
public:
    RepaintPump();
    ~RepaintPump() override;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RepaintPump)
};

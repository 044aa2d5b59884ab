#pragma once

#include <cstdint>

// The colours of the program's windows, as ARGB, for the desktop program and the web page alike.
namespace Palette
{
    // The background of the main window and the help window, and the help button's colour.
    constexpr uint32_t background   = 0xffeff2f3;

    // The update button while an output is open (green, brightened), and while none is (red).
    constexpr uint32_t connected    = 0xff7ebf7e;
    constexpr uint32_t disconnected = 0xffff7e7e;

    // The parts of the framework's light look the windows show: text, the widgets' white, their
    // outline, and the progress bar's fill.
    constexpr uint32_t text         = 0xff000000;
    constexpr uint32_t widget       = 0xffffffff;
    constexpr uint32_t outline      = 0xffdddddd;
    constexpr uint32_t progressFill = 0xff42a2c8;
}

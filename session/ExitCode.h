#pragma once

// How a run of the program ends, for scripts. The usage text (--help) and the README list them.
enum class ExitCode : int
{
    completed = 0,     // the update completed; also --list, --help and a window session
    incomplete = 1,    // the update started and did not complete: the pedal may hold part of an image
    nothingSent = 2    // nothing was sent to any device
};

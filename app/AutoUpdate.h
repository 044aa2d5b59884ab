#pragma once

#include <atomic>

// The unattended mode: set once by the main panel from the command line before any upload
// starts, read by the upload thread when an upload ends.
extern std::atomic<bool> autoUpdate;

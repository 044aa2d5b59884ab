#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

// What differs between the platforms, declared once; each platform's half lives in
// app/native/, one file per platform (and one for what the POSIX systems share).
namespace Platform
{
    // Before the framework starts, and after it has ended (Windows: the console and Wine).
    void beforeStart();
    void afterEnd();

    // True when windows can be shown: on Linux an X display named by DISPLAY that answers, on
    // Windows a window station a user sees (not a service's).
    bool hasDisplay();

    // True when the stream is a terminal (progress is then redrawn in place).
    bool isTerminal (std::FILE* stream);
}

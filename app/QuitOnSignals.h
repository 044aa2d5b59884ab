#pragma once

#include <juce_events/juce_events.h>

// Turns SIGINT and SIGTERM (Ctrl+C and Ctrl+Break on Windows) into an orderly quit on the message
// thread: an upload under way stops between two messages, the port is closed and the exit code
// tells how far it got. Without it SIGTERM would end the program at once, perhaps inside a
// message. A console that goes away is no request to stop: on POSIX systems SIGHUP, SIGPIPE and
// SIGTTOU are ignored, in a window session too, and an update goes on to its end. One at a time,
// for the application's lifetime. Each platform's half is in app/native/.
class QuitOnSignals final
{
public:
    QuitOnSignals();
    ~QuitOnSignals();

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuitOnSignals)
};

#pragma once

#include "CommandLineOptions.h"

#include <session/UpdateSession.h>

// The update session's view without a display, for an unattended run: progress goes to standard
// output, and what the window would show in a message box goes to standard error. Where a box
// would wait for a person (no usable output, a file that cannot be used), the run ends instead,
// before anything is sent. Message thread only.
class HeadlessUpdate final : private UpdateSession::Listener
{
public:
    // Starts the update, or tells why it cannot and asks the application to quit.
    HeadlessUpdate (UpdateSession& session, const CommandLineOptions& options);
    ~HeadlessUpdate() override;

    // Stops the update (as SIGINT and SIGTERM ask) and tells how far it got on standard output;
    // the application then takes its exit code from the session.
    void finish();

    // The line an unattended run prints as its update starts, so that a log names the output it
    // writes to: what is written, and to which output (the one the session has open).
    static juce::String startLine (const UpdateSession& session, const CommandLineOptions& options);

    // Chooses the output the command line names (--output, or else --outputid); false, after
    // telling why on standard error, when none opened.
    static bool chooseOutput (UpdateSession& session, const CommandLineOptions& options);

private:
    bool useFile (const juce::String& path);
    void progressChanged() override;
    void runEnded (ProtocolBaseClass::Outcome outcome) override;
    void endLine();

    UpdateSession& session;
    const bool toTerminal;     // a terminal gets one line redrawn in place, a log a line per percent
    bool started = false;
    int shownPercent = -1;
    bool lineOpen = false;     // a progress line at the terminal still waits for its end
    bool runReported = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeadlessUpdate)
};

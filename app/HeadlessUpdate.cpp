/*
 * Runs an update without a window. The constructor loads any named file and opens the output, and
 * asks the application to quit before anything is sent when either fails; otherwise it registers
 * for the session's news, prints a start line and starts the upload. progressChanged prints each
 * new rounded percent, redrawn in place at a terminal or one line each for a log. runEnded prints
 * the final status, any problem to standard error, and quits. finish covers a stop by signal,
 * reporting only when runEnded has not, and endLine closes a redrawn progress line before other
 * output follows.
 */
#include "HeadlessUpdate.h"

#include "ChoiceText.h"
#include "ConsoleText.h"
#include "Platform.h"

#include <rules/UpdateTexts.h>

namespace
{
    void tellNothingSent (const juce::String& problem)
    {
        printLine (stderr, "zentrix: " + problem + " Nothing was sent.");
    }
}

HeadlessUpdate::HeadlessUpdate (UpdateSession& sessionToShow, const CommandLineOptions& options)
    : session (sessionToShow),
      toTerminal (Platform::isTerminal (stdout))
{
    // A file that gives no image short-circuits the test, so no output is opened; either failure
    // returns before the listener is added, so nothing is ever started.
    if ((options.hasFile && ! useFile (options.filePath)) || ! chooseOutput (session, options))
    {
        juce::JUCEApplicationBase::quit();
        return;
    }

    session.addListener (this);

    printLine (stdout, startLine (session, options));
    // Kept so that finish reports an interruption only for a run that really began.
    started = session.start();
}

juce::String HeadlessUpdate::startLine (const UpdateSession& session, const CommandLineOptions& options)
{
    const auto& firmware = session.getFirmware();
    const auto what = options.hasFile ? options.filePath
                                      : "firmware version " + firmware.getVersion() + UpdateTexts::revisionSuffix (firmware.revision);
    const auto id = session.getOpenOutput();
    const auto* entry = session.getOutputs().find (id);
    // An open output missing from the list still yields a line, with empty parentheses, such as
    // "output 3 ()".
    return "Writing " + what + " to output " + juce::String (id) + " (" + (entry != nullptr ? entry->shownName : juce::String()) + ")";
}

bool HeadlessUpdate::chooseOutput (UpdateSession& session, const CommandLineOptions& options)
{
    const auto result = options.hasOutputName ? session.chooseOutput (options.outputName)
                                              : session.chooseOutput (options.outputId);

    if (result.isOpen())
        return true;

    // The log echoes what the user asked for, the name or else the number.
    const auto asked = options.hasOutputName ? options.outputName : juce::String (options.outputId);
    printLine (stderr, ChoiceText::unattendedLine (result, session.getOutputs(), asked));
    return false;
}

HeadlessUpdate::~HeadlessUpdate()
{
    session.removeListener (this);
}

void HeadlessUpdate::finish()
{
    // The delivery tells whether every byte, part of them or none went out before the stop.
    const auto delivery = session.stop();

    // Stopped by a signal: the upload ended between two messages and says nothing of itself.
    if (started && ! runReported && delivery == ProtocolBaseClass::Delivery::part)
    {
        endLine();
        printLine (stdout, "Update interrupted");
        printLine (stderr, "zentrix: The update was interrupted and did not complete. The pedal may hold only part of the firmware.");
    }
    else if (started && ! runReported && delivery == ProtocolBaseClass::Delivery::whole)
    {
        // Every byte had gone out when the signal came: the run's end is its own.
        endLine();
        printLine (stdout, session.getUpload().getStatus());
    }
}

bool HeadlessUpdate::useFile (const juce::String& path)
{
    // Never the built-in image when the user named a file.
    const auto result = session.useFile (path, FileFirmwareClass::Boxes::none);

    if (result.outcome == FirmwareFileReader::Outcome::loaded)
        return true;

    const auto problem = FirmwareFileReader::describe (result, path);
    tellNothingSent (problem.title + ": " + problem.reason);
    return false;
}

void HeadlessUpdate::progressChanged()
{
    // Once the outcome is printed, later progress news would only reopen the finished line.
    if (runReported)
        return;

    const auto& upload = session.getUpload();
    const auto percent = ProgressClass::roundToHundredths (upload.getProgress());

    // shownPercent starts at -1, so the first value, 0 included, is always printed.
    if (percent == shownPercent)
        return;

    shownPercent = percent;
    const auto text = upload.getStatus() + ": " + juce::String (percent) + "%";

    if (toTerminal)
    {
        // The carriage return overwrites the previous progress line; with no line feed yet, the
        // line stays open.
        writeToConsole (stdout, "\r" + text);
        lineOpen = true;
    }
    else
    {
        printLine (stdout, text);
    }
}

void HeadlessUpdate::runEnded (ProtocolBaseClass::Outcome outcome)
{
    // Set first, so any progress news arriving after this point prints nothing.
    runReported = true;
    endLine();
    printLine (stdout, session.getUpload().getStatus());

    if (outcome == ProtocolBaseClass::Outcome::outputLost)
        printLine (stderr, juce::String ("zentrix: ") + UpdateTexts::outputLostTitle + ": "
                             + juce::String (UpdateTexts::outputLostMessage).replace ("\n\n", " "));
    else if (outcome == ProtocolBaseClass::Outcome::failed)
        printLine (stderr, "zentrix: " + session.getUpload().getStatus());

    juce::JUCEApplicationBase::quit();
}

void HeadlessUpdate::endLine()
{
    if (lineOpen)
        writeToConsole (stdout, "\n");

    lineOpen = false;
}

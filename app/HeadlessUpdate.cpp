#include "HeadlessUpdate.h"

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
    if ((options.hasFile && ! useFile (options.filePath)) || ! useOutput (options.outputId))
    {
        juce::JUCEApplicationBase::quit();
        return;
    }

    session.getUpload().addChangeListener (this);
    session.onRunEnded = [this] (ProtocolBaseClass::Outcome outcome)  { runEnded (outcome); };

    printLine (stdout, startLine (session, options));
    started = session.start();
}

juce::String HeadlessUpdate::startLine (UpdateSession& session, const CommandLineOptions& options)
{
    const auto& firmware = session.getFirmware();
    const auto what = options.hasFile ? options.filePath
                                      : "firmware version " + firmware.getVersion() + UpdateTexts::revisionSuffix (firmware.revision);
    return "Writing " + what + " to output " + juce::String (options.outputId)
         + " (" + session.getPort().getNames()[options.outputId - 1] + ")";
}

HeadlessUpdate::~HeadlessUpdate()
{
    session.onRunEnded = nullptr;
    session.getUpload().removeChangeListener (this);
}

ExitCode HeadlessUpdate::finish()
{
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

    return UpdateSession::exitCodeFor (delivery);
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

bool HeadlessUpdate::useOutput (int id)
{
    const auto problem = session.openOutput (id);

    if (problem.isEmpty())
        return true;

    tellNothingSent (juce::String (UpdateTexts::selectOutputFirst) + " " + problem);
    return false;
}

void HeadlessUpdate::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (runReported)
        return;

    auto& upload = session.getUpload();
    const auto percent = ProgressClass::roundToHundredths (upload.getProgress());

    if (percent == shownPercent)
        return;

    shownPercent = percent;
    const auto text = upload.getStatus() + ": " + juce::String (percent) + "%";

    if (toTerminal)
    {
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

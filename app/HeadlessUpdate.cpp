#include "HeadlessUpdate.h"

#include "ConsoleText.h"
#include "ContentComp.h"

#include <firmware/BuiltInFirmwareClass.h>
#include <firmware/FileFirmwareClass.h>

#include <cstdio>

#if JUCE_WINDOWS
 #include <io.h>
 #define ZENTRIX_ISATTY(f) _isatty (_fileno (f))
#else
 #include <unistd.h>
 #define ZENTRIX_ISATTY(f) isatty (fileno (f))
#endif

namespace
{
    void tellNothingSent (const juce::String& problem)
    {
        printLine (stderr, "zentrix: " + problem + " Nothing was sent.");
    }
}

HeadlessUpdate::HeadlessUpdate (const CommandLineOptions& options)
    : toTerminal (ZENTRIX_ISATTY (stdout) != 0)
{
    deviceInterface = std::make_unique<MidiInterfaceClass>();

    // As behind the window: the built-in image goes out in fast mode, a file image with the
    // length-dependent pause.
    firmware = std::make_unique<BuiltInFirmwareClass>();
    firmware->fastMode = 1;

    if ((options.hasFile && ! useFile (options.filePath)) || ! useOutput (options.outputId))
    {
        juce::JUCEApplicationBase::quit();
        return;
    }

    protocol = std::make_unique<BasicSysexProtocolClass> (deviceInterface.get(), firmware.get());
    protocol->addChangeListener (this);
    protocol->onRunEnded = [this] (ProtocolBaseClass::Outcome outcome)  { runEnded (outcome); };

    const auto& names = deviceInterface->getOutputDeviceNames();
    const auto what = options.hasFile ? options.filePath
                                      : "firmware version " + firmware->getVersion() + ContentComp::revisionSuffix (*firmware);
    printLine (stdout, "Writing " + what + " to output " + juce::String (options.outputId) + " (" + names[options.outputId - 1] + ")");
    protocol->startUpdate();
}

HeadlessUpdate::~HeadlessUpdate()
{
    if (protocol == nullptr)
        return;

    protocol->removeChangeListener (this);
    protocol->stopThread (2000);

    // Stopped by a signal: the upload ended between two messages and says nothing of itself.
    if (! runReported && protocol->getDelivery() == ProtocolBaseClass::Delivery::part)
    {
        endLine();
        printLine (stdout, "Update interrupted");
        printLine (stderr, "zentrix: The update was interrupted and did not complete. The pedal may hold only part of the firmware.");
    }
}

bool HeadlessUpdate::useFile (const juce::String& path)
{
    // Never the built-in image when the user named a file.
    auto fileImage = std::make_unique<FileFirmwareClass> (path, FileFirmwareClass::Boxes::none);
    const auto& result = fileImage->readResult;

    switch (result.outcome)
    {
        case FirmwareFileReader::Outcome::loaded:
            firmware = std::move (fileImage);
            return true;

        case FirmwareFileReader::Outcome::missing:
            tellNothingSent ("File " + path + " not found: a firmware file was specified, but it could not be found.");
            return false;

        case FirmwareFileReader::Outcome::empty:
            tellNothingSent ("File " + path + " not used: the file is empty.");
            return false;

        case FirmwareFileReader::Outcome::refused:
            tellNothingSent ("File " + path + " not used: the firmware file could not be used. " + result.reason);
            return false;
    }

    return false;
}

bool HeadlessUpdate::useOutput (int id)
{
    const auto& names = deviceInterface->getOutputDeviceNames();

    if (names.isEmpty())
    {
        tellNothingSent ("Please select an output device: no MIDI output was found.");
        return false;
    }

    if (id > names.size())
    {
        tellNothingSent ("Please select an output device: there is no output " + juce::String (id) + " (there "
                         + (names.size() == 1 ? "is 1" : "are " + juce::String (names.size()))
                         + "; zentrix --list lists them).");
        return false;
    }

    deviceInterface->selectOutput (id);

    if (! deviceInterface->isConnected())
    {
        tellNothingSent ("Please select an output device: output " + juce::String (id) + " (" + names[id - 1] + ") could not be opened.");
        return false;
    }

    return true;
}

void HeadlessUpdate::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (runReported)
        return;

    const auto percent = ProgressClass::roundToHundredths (protocol->getProgress());

    if (percent == shownPercent)
        return;

    shownPercent = percent;
    const auto text = protocol->getStatus() + ": " + juce::String (percent) + "%";

    if (toTerminal)
    {
        std::fputs (("\r" + text).toRawUTF8(), stdout);
        std::fflush (stdout);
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
    printLine (stdout, protocol->getStatus());

    if (outcome == ProtocolBaseClass::Outcome::outputLost)
        printLine (stderr, juce::String ("zentrix: ") + ContentComp::outputLostTitle + ": "
                             + juce::String (ContentComp::outputLostMessage).replace ("\n\n", " "));
    else if (outcome == ProtocolBaseClass::Outcome::failed)
        printLine (stderr, "zentrix: " + protocol->getStatus());

    juce::JUCEApplicationBase::quit();
}

void HeadlessUpdate::endLine()
{
    if (lineOpen)
        std::fputs ("\n", stdout);

    lineOpen = false;
}

#include "UpdateSession.h"

#include <firmware/BuiltInFirmwareClass.h>
#include <rules/UpdateTexts.h>

UpdateSession::UpdateSession (bool unattended)
{
    firmware = std::make_unique<BuiltInFirmwareClass>();
    firmware->productName = UpdateTexts::builtInProduct;

    // The fast pause belongs to the built-in image: a file image used later keeps the
    // length-dependent pause.
    if (unattended)
        firmware->fastMode = 1;

    makeUpload();
}

UpdateSession::~UpdateSession()
{
    stop();
    upload.reset();   // the thread has ended: nothing uses the record or the port any more
}

void UpdateSession::makeUpload()
{
    upload = std::make_unique<BasicSysexProtocolClass> (&port, firmware.get(), selector);
    upload->onRunEnded = [this] (ProtocolBaseClass::Outcome outcome)
    {
        if (onRunEnded != nullptr)
            onRunEnded (outcome);
    };
}

FirmwareFileReader::Result UpdateSession::useFile (const juce::String& path, FileFirmwareClass::Boxes boxes)
{
    jassert (! upload->isThreadRunning());

    auto fileImage = std::make_unique<FileFirmwareClass> (path, boxes);
    auto result = fileImage->readResult;

    if (fileImage->data != nullptr)
    {
        upload.reset();   // the old upload still points at the old record
        firmware = std::move (fileImage);
        makeUpload();
    }

    return result;
}

void UpdateSession::setSelector (juce::Component* selectorToDisable)
{
    jassert (! upload->isThreadRunning());
    selector = selectorToDisable;
    upload->setSelector (selector);
}

juce::String UpdateSession::openOutput (int id)
{
    const auto& names = port.getNames();

    if (names.isEmpty())
        return "no MIDI output was found.";

    if (id < 1 || id > names.size())
        return "there is no output " + juce::String (id) + " (there "
               + (names.size() == 1 ? "is 1" : "are " + juce::String (names.size()))
               + "; zentrix --list lists them).";

    if (! port.open (id))
        return "output " + juce::String (id) + " (" + names[id - 1] + ") could not be opened.";

    return {};
}

bool UpdateSession::start()
{
    if (! port.isOpen())
        return false;

    upload->startUpdate();
    return true;
}

ProtocolBaseClass::Delivery UpdateSession::stop()
{
    upload->signalThreadShouldExit();
    upload->waitForThreadToExit (stopTimeoutMs);
    return upload->getDelivery();
}

ExitCode UpdateSession::exitCodeFor (ProtocolBaseClass::Delivery delivery) noexcept
{
    switch (delivery)
    {
        case ProtocolBaseClass::Delivery::whole:    return ExitCode::completed;
        case ProtocolBaseClass::Delivery::part:     return ExitCode::incomplete;
        case ProtocolBaseClass::Delivery::nothing:  break;
    }

    return ExitCode::nothingSent;
}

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
    upload->addChangeListener (this);
    upload->onRunEnded = [this] (ProtocolBaseClass::Outcome outcome)
    {
        listeners.call ([outcome] (Listener& l)  { l.runEnded (outcome); });
    };
}

void UpdateSession::changeListenerCallback (juce::ChangeBroadcaster*)
{
    listeners.call ([] (Listener& l)  { l.progressChanged(); });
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

UpdateSession::ChoiceResult UpdateSession::chooseOutput (int id)
{
    // The selector applies a choice twice (its own notification comes later, after an unattended
    // window has started its update): the output already open stays open, untouched.
    if (isRunning())
        return id != 0 && id == port.getOpenId() ? ChoiceResult { Choice::opened, id, {} }
                                                 : ChoiceResult { Choice::running, port.getOpenId(), {} };

    const auto& outputs = port.getOutputs();
    const auto* entry = outputs.find (id);
    ChoiceResult result;
    result.id = entry != nullptr ? id : 0;

    if (outputs.size() == 0)
        result.choice = Choice::noOutputs;
    else if (entry == nullptr)
        result.choice = Choice::noSuchId;
    else if (! entry->present)
        result.choice = Choice::gone;
    else
        result.choice = port.open (id) ? Choice::opened : Choice::notOpened;

    if (result.choice != Choice::opened)
        port.close();

    return result;
}

UpdateSession::ChoiceResult UpdateSession::chooseOutput (const juce::String& name)
{
    const auto& outputs = port.getOutputs();
    const auto ids = outputs.findByName (name);

    if (ids.size() == 1 || isRunning())
        return chooseOutput (ids.isEmpty() ? 0 : ids.getFirst());

    port.close();
    ChoiceResult result;
    result.choice = outputs.getPresentIds().isEmpty() ? Choice::noOutputs
                  : ids.isEmpty() ? Choice::noSuchName
                                  : Choice::severalNames;
    result.candidates = ids;
    return result;
}

void UpdateSession::closeOutput()
{
    // A running upload's port stays open: the upload ends on its own when the device goes away.
    if (! isRunning())
        port.close();
}

int UpdateSession::getOpenOutput() const
{
    return port.getOpenId();
}

void UpdateSession::refreshOutputs()
{
    if (upload->isThreadRunning())
        return;

    if (port.refresh())
        listeners.call ([] (Listener& l)  { l.outputsChanged(); });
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

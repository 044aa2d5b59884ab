#include "FileFirmwareClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

FileFirmwareClass::FileFirmwareClass (juce::String path, Boxes boxes)
    : FirmwareClass ({}, {}, 0)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    auto block = std::make_unique<juce::MemoryBlock>();
    readResult = FirmwareFileReader::read (file, *block);

    if (readResult.outcome != FirmwareFileReader::Outcome::loaded && boxes == Boxes::none)
        return;

    switch (readResult.outcome)
    {
        case FirmwareFileReader::Outcome::loaded:
            fileData = block.release();
            data = static_cast<const juce::uint8*> (fileData->getData());
            length = (juce::int64) fileData->getSize();
            productName = file.getFileNameWithoutExtension();
            break;

        case FirmwareFileReader::Outcome::missing:
            juce::AlertWindow::showMessageBox (juce::AlertWindow::NoIcon,
                                               "File " + path + " not found",
                                               "A firmware file was specified, but it could not be found.\n"
                                               " The application will use the build-in firmware version.");
            break;

        case FirmwareFileReader::Outcome::empty:
            break;   // no image, and as before no message

        case FirmwareFileReader::Outcome::refused:
            juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon,
                                               "File " + path + " not used",
                                               "The firmware file could not be used. " + readResult.reason
                                                 + "\n The application will use the build-in firmware version.");
            break;
    }
}

FileFirmwareClass::~FileFirmwareClass()
{
    delete fileData;
}

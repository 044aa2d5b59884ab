/*
 * Reads an image from a path relative to the working directory through FirmwareFileReader. On
 * success the record points at a heap block it owns and takes the file's name. On failure data
 * stays null and, with boxes, the user is told why.
 */
#include "FileFirmwareClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

FileFirmwareClass::FileFirmwareClass (juce::String path, Boxes boxes)
    : FirmwareClass ({}, {}, 0)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    auto block = std::make_unique<juce::MemoryBlock>();
    readResult = FirmwareFileReader::read (file, *block);

    // Without boxes every failure returns here, leaving data null and readResult for the caller to
    // report.
    if (readResult.outcome != FirmwareFileReader::Outcome::loaded && boxes == Boxes::none)
        return;

    switch (readResult.outcome)
    {
        case FirmwareFileReader::Outcome::loaded:
            // Released from the unique_ptr so the block outlives this constructor; the destructor
            // deletes it.
            fileData = block.release();
            data = static_cast<const juce::uint8*> (fileData->getData());
            length = (juce::int64) fileData->getSize();
            productName = file.getFileNameWithoutExtension();
            break;

        case FirmwareFileReader::Outcome::empty:
            break;   // no image, and as before no message

        case FirmwareFileReader::Outcome::missing:
        case FirmwareFileReader::Outcome::refused:
        {
            const auto problem = FirmwareFileReader::describe (readResult, path);
            const auto icon = readResult.outcome == FirmwareFileReader::Outcome::missing ? juce::AlertWindow::NoIcon
                                                                                         : juce::AlertWindow::WarningIcon;
            juce::AlertWindow::showMessageBox (icon, problem.title,
                                               problem.reason + "\n The application will use the build-in firmware version.");
            break;
        }
    }
}

FileFirmwareClass::~FileFirmwareClass()
{
    delete fileData;
}

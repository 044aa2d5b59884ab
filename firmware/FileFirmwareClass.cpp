#include "FileFirmwareClass.h"

#include "FirmwareImageCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>

namespace
{
    // FIFOs and device nodes "exist as files" for the framework, but reading one can block or
    // never end; only plain files are firmware images.
    bool isRegularFile (const juce::File& file)
    {
        std::error_code error;
        return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
    }
}

FileFirmwareClass::FileFirmwareClass (juce::String path)
    : FirmwareClass ({}, {}, 0)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    if (! file.existsAsFile())
    {
        juce::AlertWindow::showMessageBox (juce::AlertWindow::NoIcon,
                                           "File " + path + " not found",
                                           "A firmware file was specified, but it could not be found.\n"
                                           " The application will use the build-in firmware version.");
        return;
    }

    if (! isRegularFile (file))
    {
        refuse (path, "It is not a regular file (a pipe, a device or another special file).");
        return;
    }

    const auto size = file.getSize();

    if (size > maximumFileSize)
    {
        refuse (path, "It is " + juce::String (size) + " bytes long; a firmware image is at most "
                        + juce::String (maximumFileSize) + " bytes.");
        return;
    }

    auto stream = file.createInputStream();

    if (stream == nullptr)
    {
        refuse (path, "It could not be opened for reading.");
        return;
    }

    fileData = new juce::MemoryBlock();
    const auto bytesRead = stream->readIntoMemoryBlock (*fileData, (ssize_t) size);
    stream.reset();

    // An empty file yields no image and, as before, no message.
    if (bytesRead == 0)
        return;

    // The length is what was actually read, never more than the block holds.
    const auto* bytes = static_cast<const juce::uint8*> (fileData->getData());

    if (const auto imageFault = findFirmwareImageFault (bytes, (juce::int64) bytesRead))
    {
        refuse (path, "It is not a valid firmware image: at byte " + juce::String (imageFault.offset)
                        + ", " + imageFault.description + ".");
        return;
    }

    data = bytes;
    length = (juce::int64) bytesRead;
    productName = file.getFileNameWithoutExtension();
}

FileFirmwareClass::~FileFirmwareClass()
{
    delete fileData;
}

void FileFirmwareClass::refuse (const juce::String& path, const juce::String& reason)
{
    juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon,
                                       "File " + path + " not used",
                                       "The firmware file could not be used. " + reason
                                         + "\n The application will use the build-in firmware version.");
}

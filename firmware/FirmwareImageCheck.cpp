/*
 * Wraps ImageRules::findFault, copying its result into the framework's fault type with a
 * juce::String description.
 */
#include "FirmwareImageCheck.h"

#include <rules/ImageRules.h>

FirmwareImageFault findFirmwareImageFault (const juce::uint8* data, juce::int64 length)
{
    const auto fault = ImageRules::findFault (data, length);
    return { fault.found, fault.offset, juce::String (fault.description) };
}

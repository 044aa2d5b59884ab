/*
 * Points the base record at the image compiled into the program, in place and never copied or
 * freed, named from UpdateTexts.
 */
#include "BuiltInFirmwareClass.h"

#include <BuiltInFirmwareData.h>
#include <rules/UpdateTexts.h>

BuiltInFirmwareClass::BuiltInFirmwareClass()
    : FirmwareClass (UpdateTexts::builtInName, UpdateTexts::builtInVersion, UpdateTexts::builtInRevision)
{
    data = reinterpret_cast<const juce::uint8*> (BuiltInFirmwareData::tessarin1_3_02r376_syx);
    length = BuiltInFirmwareData::tessarin1_3_02r376_syxSize;
}

#include "BuiltInFirmwareClass.h"

#include <BuiltInFirmwareData.h>

BuiltInFirmwareClass::BuiltInFirmwareClass()
    : FirmwareClass ("Tessarin", "1.3.02", 376)
{
    data = reinterpret_cast<const juce::uint8*> (BuiltInFirmwareData::tessarin1_3_02r376_syx);
    length = BuiltInFirmwareData::tessarin1_3_02r376_syxSize;
}

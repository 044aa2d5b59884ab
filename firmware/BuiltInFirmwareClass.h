#pragma once

#include "FirmwareClass.h"

// The Tessarin image compiled into the program, used in place from its constant data.
class BuiltInFirmwareClass final : public FirmwareClass
{
public:
    BuiltInFirmwareClass();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInFirmwareClass)
};

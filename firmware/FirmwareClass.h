#pragma once

#include <juce_core/juce_core.h>

// The record of the one image an upload sends: where its bytes are, how many there are,
// what it is called and whether the upload may use the short fixed pause.
// Fields are public: the panel and the upload thread read them directly.
class FirmwareClass
{
public:
    FirmwareClass (juce::String productName, juce::String version, int revision);
    virtual ~FirmwareClass() = default;

    juce::String getProductName() const;
    juce::String getVersion() const;

    const juce::uint8* data = nullptr;   // never owned through this pointer
    juce::int64 length = 0;
    juce::String productName;
    juce::String version;
    juce::int32 revision = 0;            // 0: the image has no revision
    juce::int32 fastMode = 0;            // non-zero: fixed 15 ms pause after each message

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareClass)
};

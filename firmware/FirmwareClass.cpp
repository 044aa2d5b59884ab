/*
 * Stores the name, version and revision given at construction; the getters return the public
 * fields as they are at call time.
 */
#include "FirmwareClass.h"

FirmwareClass::FirmwareClass (juce::String productNameToUse, juce::String versionToUse, int revisionToUse)
    : productName (std::move (productNameToUse)),
      version (std::move (versionToUse)),
      revision (revisionToUse)
{
}

juce::String FirmwareClass::getProductName() const  { return productName; }
juce::String FirmwareClass::getVersion() const      { return version; }

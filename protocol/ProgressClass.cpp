#include "ProgressClass.h"

#include <cstring>

int ProgressClass::roundToHundredths (double fraction)
{
    // Adding 1.5 * 2^52 leaves the integer part, rounded to even by the FPU, in the low mantissa bits.
    const double sum = fraction * 100.0 + 6755399441055744.0;
    juce::uint64 bits;
    std::memcpy (&bits, &sum, sizeof (bits));
    return (juce::int32) (juce::uint32) (bits & 0xffffffffu);
}

void ProgressClass::setProgress (double fraction)
{
    const double newValue = roundToHundredths (fraction) / 100.0;

    if (newValue == progress.load())
        return;

    progress.store (newValue);

    // The change message is posted from any thread without waiting: the upload thread never
    // waits for a busy message thread, which would stretch its pauses.
    sendChangeMessage();
}

double ProgressClass::getProgress() const
{
    return progress.load();
}

void ProgressClass::setStatus (juce::String text)
{
    {
        const juce::ScopedLock sl (statusLock);

        if (text == status)
            return;

        status = std::move (text);
    }

    sendChangeMessage();
}

juce::String ProgressClass::getStatus() const
{
    const juce::ScopedLock sl (statusLock);
    return status;
}

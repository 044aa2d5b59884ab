#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// The progress of an upload in whole hundredths and its status text. Listeners hear of a change
// only when the rounded progress or the text really changes.
class ProgressClass : public juce::ChangeBroadcaster
{
public:
    ProgressClass() = default;

    // Rounds to whole hundredths (ties to even); sends a change message only when that value
    // changes. Called by one thread at a time: the upload thread while it runs, the message
    // thread otherwise.
    void setProgress (double fraction);
    double getProgress() const;

    // Sends a change message only when the text differs (case-sensitively) from the current one.
    void setStatus (juce::String text);
    juce::String getStatus() const;

    // The rounding of setProgress: fraction * 100 to the nearest integer, halves to even.
    static int roundToHundredths (double fraction);

private:
    juce::String status;                 // guarded by statusLock: read on the message thread, written on the upload thread
    std::atomic<double> progress { 0.0 };
    juce::CriticalSection statusLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressClass)
};

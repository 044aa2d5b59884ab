#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The update's progress bar. A screen reader reads its value as the percentage the bar shows
// ("50%"), where the framework's bar gives the fraction ("0.5"); its title is the status line
// above it, which the panel sets.
class UpdateProgressBar final : public juce::ProgressBar
{
public:
    explicit UpdateProgressBar (double& progressToShow);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The whole percentage the bar shows, 0 to 100.
    int getPercentage() const;

private:
    const double& progress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateProgressBar)
};

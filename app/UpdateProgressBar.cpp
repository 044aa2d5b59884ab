/*
 * Gives the bar a progressBar accessibility handler whose value comes from getPercentage, so the
 * fraction and the "%" text a reader gets match the whole percentage painted.
 */
#include "UpdateProgressBar.h"

namespace
{
    // The fraction, from 0 to 1, read as the percentage the bar shows; read-only.
    class PercentageValue final : public juce::AccessibilityValueInterface
    {
    public:
        explicit PercentageValue (const UpdateProgressBar& b) : bar (b) {}

        bool isReadOnly() const override                      { return true; }
        // Uses the rounded percentage, not the raw progress: 0.456 paints 46%, so this gives 0.46.
        double getCurrentValue() const override               { return bar.getPercentage() / 100.0; }
        juce::String getCurrentValueAsString() const override { return juce::String (bar.getPercentage()) + "%"; }
        void setValue (double) override                       {}
        void setValueAsString (const juce::String&) override  {}
        // A step of 0.01 is one whole percent.
        AccessibleValueRange getRange() const override        { return { { 0.0, 1.0 }, 0.01 }; }

    private:
        const UpdateProgressBar& bar;
    };

    class UpdateProgressBarHandler final : public juce::AccessibilityHandler
    {
    public:
        explicit UpdateProgressBarHandler (UpdateProgressBar& b)
            : juce::AccessibilityHandler (b, juce::AccessibilityRole::progressBar, {}, { std::make_unique<PercentageValue> (b) }),
              bar (b)
        {
        }

        juce::String getHelp() const override   { return bar.getTooltip(); }

    private:
        UpdateProgressBar& bar;
    };
}

// The bar keeps a reference to the caller's double, which must outlive it.
UpdateProgressBar::UpdateProgressBar (double& progressToShow)
    : juce::ProgressBar (progressToShow),
      progress (progressToShow)
{
}

int UpdateProgressBar::getPercentage() const
{
    // Rounded as the framework rounds the percentage it paints.
    return juce::roundToInt (juce::jlimit (0.0, 1.0, progress) * 100.0);
}

std::unique_ptr<juce::AccessibilityHandler> UpdateProgressBar::createAccessibilityHandler()
{
    return std::make_unique<UpdateProgressBarHandler> (*this);
}

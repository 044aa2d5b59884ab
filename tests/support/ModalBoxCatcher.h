#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Dismisses every modal message box that appears while it lives, and remembers what each said.
// Its timer runs on the message thread, also inside the box's own modal loop.
class ModalBoxCatcher final : private juce::Timer
{
public:
    struct Box
    {
        juce::String title, message;
        juce::MessageBoxIconType icon;
    };

    ModalBoxCatcher()   { startTimer (20); }
    ~ModalBoxCatcher() override  { stopTimer(); }

    const std::vector<Box>& boxes() const noexcept  { return seen; }

private:
    void timerCallback() override
    {
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
        {
            // The box describes itself as its title, ". " and its message.
            const auto title = box->getName();
            seen.push_back ({ title, box->getDescription().substring (title.length() + 2), box->getAlertType() });
            box->exitModalState (0);
        }
    }

    std::vector<Box> seen;
};

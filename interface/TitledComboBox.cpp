#include "TitledComboBox.h"

namespace
{
    // The chosen item's text, read-only: the user chooses through the list it opens.
    class ChosenItemValue final : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ChosenItemValue (juce::ComboBox& b) : box (b) {}

        bool isReadOnly() const override                      { return true; }
        juce::String getCurrentValueAsString() const override { return box.getText(); }
        void setValueAsString (const juce::String&) override  {}

    private:
        juce::ComboBox& box;
    };

    // Opens the list, unless the box is greyed out (during an update): a screen reader reaches a
    // greyed-out box too, and its actions must not choose where a greyed-out box cannot.
    void showPopupIfEnabled (juce::ComboBox& b)
    {
        if (b.isEnabled())
            b.showPopup();
    }

    // The framework's combo box handler in all but its title: role, actions, state and value.
    class TitledComboBoxHandler final : public juce::AccessibilityHandler
    {
    public:
        explicit TitledComboBoxHandler (juce::ComboBox& b)
            : juce::AccessibilityHandler (b, juce::AccessibilityRole::comboBox,
                                          juce::AccessibilityActions()
                                              .addAction (juce::AccessibilityActionType::press,    [&b] { showPopupIfEnabled (b); })
                                              .addAction (juce::AccessibilityActionType::showMenu, [&b] { showPopupIfEnabled (b); }),
                                          { std::make_unique<ChosenItemValue> (b) }),
              box (b)
        {
        }

        juce::AccessibleState getCurrentState() const override
        {
            const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
            return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
        }

        juce::String getHelp() const override   { return box.getTooltip(); }

    private:
        juce::ComboBox& box;
    };
}

std::unique_ptr<juce::AccessibilityHandler> TitledComboBox::createAccessibilityHandler()
{
    return std::make_unique<TitledComboBoxHandler> (*this);
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The order in which a screen reader meets a window's components: the framework's own (explicit
// focus order, then top to bottom and left to right), with greyed-out components included. The
// framework leaves those out, so a reader never met the update button while it was greyed out,
// nor heard why. Keyboard focus still skips them: Tab has its own traverser.
class ReadingOrderTraverser final : public juce::ComponentTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;
};

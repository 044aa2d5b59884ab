/*
 * Lists a container's visible components depth-first, each parent just before its children, with
 * siblings sorted by explicit focus order, then always-on-top, then top edge, then left edge. A
 * child that is a focus container is listed but not entered. The next and previous steps rebuild
 * this list from the current component's focus container on every call, then move one place along
 * it.
 */
#include "ReadingOrderTraverser.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace
{
    void addInReadingOrder (juce::Component& parent, std::vector<juce::Component*>& components)
    {
        std::vector<juce::Component*> visible;

        for (auto* child : parent.getChildren())
            if (child->isVisible())
                visible.push_back (child);

        const auto place = [] (const juce::Component* c)
        {
            const auto order = c->getExplicitFocusOrder();
            // An order of 0 or below sorts after every positive order: siblings with orders 2, 0
            // and 1 come out as 1, 2, 0, and ties fall to always-on-top first, then y, then x.
            return std::make_tuple (order > 0 ? order : std::numeric_limits<int>::max(), c->isAlwaysOnTop() ? 0 : 1, c->getY(), c->getX());
        };

        // Stable, so siblings with equal places keep their child order.
        std::stable_sort (visible.begin(), visible.end(), [&] (auto* a, auto* b) { return place (a) < place (b); });

        for (auto* c : visible)
        {
            components.push_back (c);

            // Its children are left to its own list, not this one.
            if (! c->isFocusContainer())
                addInReadingOrder (*c, components);
        }
    }
}

std::vector<juce::Component*> ReadingOrderTraverser::getAllComponents (juce::Component* parentComponent)
{
    std::vector<juce::Component*> components;

    if (parentComponent != nullptr)
        addInReadingOrder (*parentComponent, components);

    return components;
}

juce::Component* ReadingOrderTraverser::getDefaultComponent (juce::Component* parentComponent)
{
    const auto all = getAllComponents (parentComponent);
    return all.empty() ? nullptr : all.front();
}

juce::Component* ReadingOrderTraverser::getNextComponent (juce::Component* current)
{
    const auto all = getAllComponents (current->findFocusContainer());
    const auto it = std::find (all.begin(), all.end(), current);
    // A null focus container gives an empty list, so the result is nullptr, as it is for the last
    // component or one not in the list.
    return it == all.end() || std::next (it) == all.end() ? nullptr : *std::next (it);
}

juce::Component* ReadingOrderTraverser::getPreviousComponent (juce::Component* current)
{
    const auto all = getAllComponents (current->findFocusContainer());
    const auto it = std::find (all.begin(), all.end(), current);
    return it == all.end() || it == all.begin() ? nullptr : *std::prev (it);
}

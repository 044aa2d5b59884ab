/*
 * Gives the help window the window background colour and every title-bar button; closing merely
 * hides it.
 */
#include "HelpWindowbaseClass.h"

#include "WindowColours.h"

HelpWindowbaseClass::HelpWindowbaseClass()
    : juce::DocumentWindow ("Help", WindowColours::background(), juce::DocumentWindow::allButtons, true)
{
}

void HelpWindowbaseClass::closeButtonPressed()
{
    setVisible (false);
}

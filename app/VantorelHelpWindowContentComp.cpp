#include "VantorelHelpWindowContentComp.h"

#include "HelpText.h"

#include <rules/UpdateTexts.h>

VantorelHelpWindowContentComp::VantorelHelpWindowContentComp()
{
    textEditor = new juce::TextEditor ({}, 0);
    addAndMakeVisible (textEditor);
    textEditor->setMultiLine (true, true);
    textEditor->setReadOnly (true);
    textEditor->setText (helpText, true);
    textEditor->setTitle (UpdateTexts::helpWindowTitle);   // a screen reader reads the text under its window's name
}

std::unique_ptr<juce::AccessibilityHandler> VantorelHelpWindowContentComp::createAccessibilityHandler()
{
    // A screen reader meets the text itself, not this unnamed frame around it.
    return createIgnoredAccessibilityHandler (*this);
}

VantorelHelpWindowContentComp::~VantorelHelpWindowContentComp()
{
    deleteAllChildren();
}

void VantorelHelpWindowContentComp::resized()
{
    textEditor->setBounds (0, 0, getWidth(), getHeight());
}

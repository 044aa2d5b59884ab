#include "VantorelHelpWindowContentComp.h"

#include "HelpText.h"

VantorelHelpWindowContentComp::VantorelHelpWindowContentComp()
{
    textEditor = new juce::TextEditor ({}, 0);
    addAndMakeVisible (textEditor);
    textEditor->setMultiLine (true, true);
    textEditor->setReadOnly (true);
    textEditor->setText (helpText, true);
}

VantorelHelpWindowContentComp::~VantorelHelpWindowContentComp()
{
    deleteAllChildren();
}

void VantorelHelpWindowContentComp::resized()
{
    textEditor->setBounds (0, 0, getWidth(), getHeight());
}

#include "VantorelHelpWindowClass.h"

#include "VantorelHelpWindowContentComp.h"

#include <rules/UpdateTexts.h>

VantorelHelpWindowClass::VantorelHelpWindowClass()
{
    auto* content = new VantorelHelpWindowContentComp();
    setResizable (true, false);
    setContentOwned (content, false);
    setName (UpdateTexts::helpWindowTitle);
    setTitle (getName());   // what a screen reader calls the window: its title bar's words
}

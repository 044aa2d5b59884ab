#include "VantorelHelpWindowClass.h"

#include "VantorelHelpWindowContentComp.h"

#include <rules/UpdateTexts.h>

VantorelHelpWindowClass::VantorelHelpWindowClass()
{
    auto* content = new VantorelHelpWindowContentComp();
    setResizable (true, false);
    setContentOwned (content, false);
    setName (UpdateTexts::helpWindowTitle);
}

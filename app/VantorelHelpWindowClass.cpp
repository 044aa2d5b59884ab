#include "VantorelHelpWindowClass.h"

#include "VantorelHelpWindowContentComp.h"

VantorelHelpWindowClass::VantorelHelpWindowClass()
{
    auto* content = new VantorelHelpWindowContentComp();
    setResizable (true, false);
    setContentOwned (content, false);
    setName ("Firmware Update Help");
}

/*
 * Holds the one definition of the unattended-mode flag, which starts false.
 */
#include "AutoUpdate.h"

std::atomic<bool> autoUpdate { false };

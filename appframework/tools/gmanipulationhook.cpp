/*
 * Gives the hook an empty default, so a subclass need not override it.
 */
#include "appframework/tools/gmanipulationhook.h"

CM_DEFINE_CLASS(GManipulationHook, CmObject)

void GManipulationHook::onManipulation(GManipulator*, const FTypes::Point&) {}

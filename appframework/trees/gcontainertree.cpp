/*
 * Registers GContainerTree as a GTree subclass with the object class system.
 */
#include "appframework/trees/gcontainertree.h"

CM_DEFINE_CLASS(GContainerTree, GTree)

/*
 * Defines the class record of FController, an abstract kind of CmObject.
 */
#include "gui/controllers/fcontroller.h"

CM_DEFINE_ABSTRACT_CLASS(FController, CmObject)

/*
 * Registers the rectangle-and-integer record with the object system's class machinery.
 */
#include "gui/views/usubview.h"

CM_DEFINE_CLASS(USubView, CmObject)

/*
 * Registers the abstract palette class; its interface has no code here.
 */
#include "gui/drawing/uabstractpalette.h"

CM_DEFINE_ABSTRACT_CLASS(UAbstractPalette, CmObject)

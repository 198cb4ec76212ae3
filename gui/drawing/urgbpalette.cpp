/*
 * Holds just the class record, since the palette's methods are inline.
 */
#include "gui/drawing/urgbpalette.h"

CM_DEFINE_CLASS(URgbPalette, UAbstractPalette)

/*
 * Defines the class record of UAnimatedBitmap, whose methods are inline in its header.
 */
#include "gui/bitmaps/uanimatedbitmap.h"

CM_DEFINE_CLASS_RECORD(UAnimatedBitmap, UDelegatedBitmap, nullptr, 0)

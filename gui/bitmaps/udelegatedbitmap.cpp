/*
 * Defines only the class record; the forwarding methods are inline.
 */
#include "gui/bitmaps/udelegatedbitmap.h"

CM_DEFINE_CLASS_RECORD(UDelegatedBitmap, UBitmap, nullptr, 0)

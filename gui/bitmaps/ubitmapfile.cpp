/*
 * Defines the class record of UBitmapFile, whose methods are inline in its header.
 */
#include "gui/bitmaps/ubitmapfile.h"

CM_DEFINE_CLASS(UBitmapFile, UBitmap)

#pragma once
// UBitmapFile: a bitmap without a loader of its own. Its data is whatever
// was given to it; asking for the data never allocates, so an empty one
// stays 0 x 0 and draws the black outline of a bitmap without data.

#include "gui/bitmaps/ubitmap.h"

class UBitmapFile : public UBitmap
{
    CM_DECLARE_CLASS(UBitmapFile, UBitmap)
public:
    UBitmapFile() = default;
    UBitmapFile(const UBitmapFile& other) = default;

    void* getData() override { return pixelArray; }
};

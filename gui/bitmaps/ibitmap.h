#pragma once
// IBitmap and IBitmap2: the bitmap service the host offers to components
// through the host-class registry. Results are the interface result codes
// (0 ok, 1 false or not found, 2 invalid argument).

#include <cstdint>

#include "base/object/funknown.h"

class IPath;
class PlatformImage;
class UDIBitmap;

// What getInfo fills.
struct BitmapInfo
{
    int32_t width = 0;
    int32_t height = 0;
    int16_t depth = 0;               // bits per pixel
    PlatformImage* image = nullptr;  // no reference added
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
};

class IBitmap : public FUnknown
{
public:
    // Loads the image file whose path the path source names (its getPath, a
    // 1024-byte buffer): 0 loaded, 1 not loaded (a bitmap loaded before
    // stays), 2 no path source.
    virtual int32_t load(IPath* pathSource, int16_t flags) = 0;
    // 3, always.
    virtual int32_t getFormat() = 0;
    // 2 without a record; else 0, the record zeroed when nothing is loaded.
    virtual int32_t getInfo(BitmapInfo* info) = 0;
    // Pixel row y; null when nothing is loaded or y lies outside the rows.
    virtual uint8_t* getRow(int32_t y) = 0;

protected:
    ~IBitmap() = default;
};

class IBitmap2 : public IBitmap
{
public:
    // *bitmap = the loaded bitmap with a reference for the caller (0); null
    // and 1 when nothing is loaded; 2 without an out argument.
    virtual int32_t getBitmap(UDIBitmap** bitmap) = 0;

    // 09DBE9EC-892B4721-908E53D0-941493DF
    static const FUID iid;

protected:
    ~IBitmap2() = default;
};

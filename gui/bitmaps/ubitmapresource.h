#pragma once
// UBitmapResource: a picture known by a resource number, loaded once on
// first need. Classic picture resources do not exist on this platform, so
// the picture comes from the program bundle's resources: the file
// "bmp%05d" with the number, tried as .bmp, .png, .jpg and .pict in that
// order (the first that exists is read; .pict files have no reader here).
// A failed load is final for the object: it stays 0 x 0 and draws the black
// outline of a bitmap without data.

#include <cstdint>

#include "gui/bitmaps/ubitmap.h"
#include "gui/resources/uresource.h"

class UBitmapResource : public UBitmap, public UResource
{
    CM_DECLARE_CLASS(UBitmapResource, UBitmap)
public:
    static constexpr const char* kFileExtensions[] = {"bmp", "png", "jpg", "pict"};

    // resourceFile 0: the program bundle. Nothing is read here.
    UBitmapResource(int32_t resourceNumber, int16_t resourceFile = 0);
    UBitmapResource(const UBitmapResource& other);

    bool wasLoadTried() const { return loadTried; }

    // The object's count; UResource::release gives back loaded data.
    int32_t release() override { return UBitmap::release(); }

    // Loads the picture the first time.
    void* getData() override;
    bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode) override;

private:
    bool loadTried = false;
};

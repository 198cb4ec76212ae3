/*
 * Turns a resource number into a bitmap by reading an image file from the bundle when pixels are
 * first asked for. Both getData and draw lead to that load; the decoded picture is copied into
 * this object's own pixels, and the temporary bitmap is released.
 */
#include "gui/bitmaps/ubitmapresource.h"

#include <cstdio>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS_RECORD(UBitmapResource, UBitmap, nullptr, 0)

UBitmapResource::UBitmapResource(int32_t resourceNumber, int16_t resourceFile)
    : UResource(kPicture, resourceNumber, resourceFile)
{
}

// Copying loadTried keeps a copy of a failed object from searching again.
UBitmapResource::UBitmapResource(const UBitmapResource& other)
    : UBitmap(other), UResource(other), loadTried(other.loadTried)
{
}

void* UBitmapResource::getData()
{
    if (pixelArray || loadTried)
        return pixelArray;
    // Set before the work starts, so a failure at a later step is not tried again on every
    // drawing.
    loadTried = true;

    // A classic picture resource holds QuickDraw data no reader here
    // decodes: the picture comes from the bundle's image file below.
    if (void* picture = load())
        UResource::release(picture);

    char baseName[32];
    // Five digits is the minimum width: 42 gives "bmp00042", 123456 gives "bmp123456".
    std::snprintf(baseName, sizeof baseName, "bmp%05d", int(getId()));
    for (const char* extension : kFileExtensions)
    {
        char fileName[48];
        std::snprintf(fileName, sizeof fileName, "%s.%s", baseName, extension);
        UResource file(kPicture, fileName, nullptr);
        CmRef<FNPath> path = CmRef<FNPath>::adopt(file.getPath());
        if (!path)
            continue;
        char native[FNPath::kNativeSize];
        path->toNative(native);
        CmRef<UDIBitmap> picture = CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromFile(native, 0));
        if (picture->hasPixels() && picture->getData())
        {
            // The size has to be set first, because the pixels are allocated for it.
            UBitmap::size = UPoint(picture->getWidth(), picture->getHeight());
            if (UBitmap::allocatePixels())
                drawFrom(picture.get(), picture->getRect(), picture->getRect(), kModeCopy);
        }
        // Reached once a path was found, even if its file could not be decoded; later extensions
        // are then not tried.
        break;
    }
    return pixelArray;
}

bool UBitmapResource::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode)
{
    getData();
    if (mode == kModeDisabled || mode == kModeDisabledMask)
    {
        drawDisabled(device, source, destination, mode == kModeDisabledMask);
        return true;
    }
    return UBitmap::draw(device, source, destination, mode);
}

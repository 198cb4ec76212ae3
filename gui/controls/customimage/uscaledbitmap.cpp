/*
 * Keeps a copy in step with its source and requested size, and leaves it null when there is no
 * source, the size is empty or the new bitmap gets no pixels.
 */
#include "gui/controls/customimage/uscaledbitmap.h"

#include <utility>

#include "gui/bitmaps/udibitmap.h"
#include "gui/geometry/urect.h"

CM_DEFINE_CLASS_RECORD(UScaledBitmap, CmObject, nullptr, 0)

UScaledBitmap::UScaledBitmap(UBitmap* bitmap, const FTypes::Point& size) : source(CmRef<UBitmap>::retain(bitmap))
{
    setSize(size);
}

void UScaledBitmap::setSize(const FTypes::Point& newSize)
{
    // Stored before any early return, so a source set later is scaled to this size.
    size = newSize;
    if (copy && copy->getWidth() == size.x && copy->getHeight() == size.y)
        return;
    copy = nullptr;
    if (!source)
        return;
    if (source->getWidth() == size.x && source->getHeight() == size.y)
    {
        copy = source;
        return;
    }
    if (size.x <= 0 || size.y <= 0)
        return;
    auto scaled = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(size.x, size.y), kCopyDepth));
    if (!scaled->hasPixels())
        return;
    scaled->drawFrom(source.get(), URect(0, 0, source->getWidth(), source->getHeight()), URect(0, 0, size.x, size.y),
                     0);
    copy = CmRef<UBitmap>(std::move(scaled));
}

void UScaledBitmap::setSource(UBitmap* bitmap)
{
    // Dropped first, since setSize would otherwise keep a copy of the right size made from the old
    // source.
    copy = nullptr;
    source = CmRef<UBitmap>::retain(bitmap);
    setSize(size);
}

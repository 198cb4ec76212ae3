#pragma once
// UScaledBitmap: a bitmap and a copy of it at a requested size. The copy is
// the source itself (one more reference) when the sizes already agree, else
// a 24-bit UDIBitmap holding the source resampled to the size; it is made
// again only when the size or the source changes.
//
// GUI thread only.

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/geometry/upoint.h"

class UScaledBitmap : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UScaledBitmap, CmObject)
public:
    static constexpr int32_t kCopyDepth = 24;

    // Takes a reference of the source (may be null), then setSize(size).
    UScaledBitmap(UBitmap* source, const FTypes::Point& size);
    // Shares the source and the copy.
    UScaledBitmap(const UScaledBitmap& other) = default;
    CmObject* clone() const override { return new UScaledBitmap(*this); }

    // Keeps the size; a copy of exactly that size stays.
    void setSize(const FTypes::Point& newSize);
    // The new source (a reference), and a copy of it at the current size.
    void setSource(UBitmap* bitmap);

    UBitmap* getSource() const { return source.get(); }
    // The picture at the requested size; null without a source.
    UBitmap* getCopy() const { return copy.get(); }
    const UPoint& getSize() const { return size; }

private:
    CmRef<UBitmap> source;
    CmRef<UBitmap> copy;
    UPoint size;
};

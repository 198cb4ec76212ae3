#pragma once
// COffscreenContext: a drawing context into a bitmap of its own, for views
// that draw double-buffered. copyFrom draws the bitmap onto another context;
// after it the context draws on a fresh offscreen with the device's default
// pen, brush and font.

#include "plugin/adapters/cdrawcontext.h"

class CFrame;
class UBitmap;

class COffscreenContext : public CDrawContext
{
    CM_DECLARE_CLASS_COMMON(COffscreenContext, CDrawContext)
public:
    // The bitmap filled with background's red, green and blue; that brush
    // stays selected. The frame is not used.
    COffscreenContext(CFrame* frame, int32_t width, int32_t height, const CRgbaColor& background);
    ~COffscreenContext() override;

    // Draws (0, 0, rect width, rect height) moved by offset of the bitmap
    // into rect of destination (plain copy).
    void copyFrom(CDrawContext* destination, const CRect& rect, const UPoint& offset);
    UBitmap* getBitmap() const { return bitmap.get(); }

private:
    CmRef<UBitmap> bitmap;
};

#pragma once
// CDrawContext: the drawing context of the classic view classes, forwarding
// to a toolkit draw device. Colours, line state and font live in the
// device's pen (lines), brush (fills) and font (text): every change works on
// a copy and sets it back. A brush copy starts with alpha 1.0 and
// antialiasing off, so every brush change here leaves those unless it sets
// alpha itself.
//
// A context made for a view draws through a UDrawPort in the coordinates of
// the view's parent, the same system as the view's CRect.
//
// Font ids: 0 and 9 "Helvetica" 12, 7 Helvetica 18, 8 Helvetica 14, 10
// Helvetica 11, 11 Helvetica 10, 12 Helvetica 9, 5 "Symbol" 13. Id 9 is the
// font every view context starts with.
//
// Without a device only applyPortClip, getPhysicalDevice and
// getMouseLocation may be called. GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/geometry/upoint.h"
#include "plugin/adapters/crect.h"
#include "plugin/adapters/crgbacolor.h"

class UDrawDevice;
class UPhysicalDrawDevice;
class UView;

class CDrawContext : public CmObject
{
    CM_DECLARE_CLASS_COMMON(CDrawContext, CmObject)
public:
    static constexpr int32_t kDefaultFontId = 9;

    // No device, no view.
    CDrawContext() = default;
    // A draw port of the view, moved so that the context's coordinates are
    // the view's parent's. Null: the default context.
    explicit CDrawContext(UView* view);
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;
    ~CDrawContext() override;
    CmObject* clone() const override { return nullptr; }

    void moveTo(const UPoint& point);
    void lineTo(const UPoint& point);
    void framePolygon(const UPoint* points, int32_t count);
    void fillPolygon(const UPoint* points, int32_t count);
    // Inverted edges are swapped first.
    void frameRect(const CRect& rect);
    void fillRect(const CRect& rect);
    void frameEllipse(const CRect& rect);
    void fillEllipse(const CRect& rect);
    // One pixel in colour; the brush is restored afterwards.
    void drawPoint(const UPoint& point, const CRgbaColor& color);
    // Reading pixels back is not offered: black.
    CRgbaColor getPointColor(const UPoint&) { return colorBlack; }
    void floodFill(const UPoint&) {}

    // 1: dashed (pen style 2); anything else solid.
    void setLineStyle(int32_t style);
    int32_t getLineStyle();
    void setLineWidth(int32_t width);
    int32_t getLineWidth();
    void setDrawMode(int32_t mode);
    int32_t getDrawMode();
    void resetClipRect() {}

    void setFrameColor(const CRgbaColor& color);
    CRgbaColor getFrameColor();
    void setFillColor(const CRgbaColor& color);
    CRgbaColor getFillColor();
    void setFontColor(const CRgbaColor& color);
    CRgbaColor getFontColor();
    // Selects the table font of id (size 0: the table's size); an unknown id
    // keeps family and size. Style bits as given; the text colour stays.
    void setFont(int32_t id, int32_t size, int32_t style);
    bool setDefaultFont();
    int32_t getFontId() const { return fontId; }
    // opaque: the text over a background filled in the brush colour.
    void drawString(const char* text, const CRect& rect, int16_t opaque, int32_t alignment);

    // The mouse in the view's parent coordinates; without a view the global
    // position.
    void getMouseLocation(UPoint& point);
    // Keeps drawing outside the draw pass inside the view.
    void applyPortClip();
    UPhysicalDrawDevice* getPhysicalDevice();
    UDrawDevice* getDevice() const { return device.get(); }
    UView* getView() const { return view; }

protected:
    CmRef<UDrawDevice> device;
    UView* view = nullptr;
    int32_t fontId = 0;
};

#pragma once
// UDrawContext: the IDrawContext a host-view client draws through. Every
// operation maps onto the draw device it was made on (not owned); the
// context lives only while the client draws. Objects handed in that are
// not of the expected toolkit class (a UFont, UHostPolygon or UBitmap) are
// ignored.

#include "base/object/cmobject.h"
#include "gui/plugviews/ihostview.h"

class UDrawDevice;

class UDrawContext : public CmObject, public IDrawContext
{
    CM_DECLARE_CLASS_COMMON(UDrawContext, CmObject)
public:
    explicit UDrawContext(UDrawDevice& device) : device(device) {}
    UDrawContext(const UDrawContext&) = delete;
    UDrawContext& operator=(const UDrawContext&) = delete;
    // A context belongs to one draw call: not cloned.
    CmObject* clone() const override { return nullptr; }

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    void setPen(int32_t color, int32_t width, float alpha) override;
    void setBrush(int32_t color, float alpha) override;
    void setFont(const char* name, int32_t size, int32_t style, float scale) override;
    void setFontObject(FUnknown* font) override;
    void setTextColor(int32_t color) override;
    void drawLine(const FTypes::Point& from, const FTypes::Point& to) override;
    void drawRect(const FTypes::Rect& rect, int32_t mode) override;
    void drawEllipse(const FTypes::Rect& rect, int32_t mode) override;
    void drawPolygon(FUnknown* polygon, int32_t mode) override;
    void drawPolyline(FUnknown* polygon) override;
    void drawText(const char* text, const FTypes::Rect& rect, int32_t alignment, int32_t inset) override;
    void getTextWidth(const char* text, int32_t& width) override;
    void drawBitmap(FUnknown* bitmap, const FTypes::Point& where) override;
    void setClipRect(const FTypes::Rect& rect) override;
    void getClipRect(FTypes::Rect& rect) override;
    void drawBitmapRect(FUnknown* bitmap, const FTypes::Rect& source, const FTypes::Rect& destination) override;
    void scrollRect(const FTypes::Rect& rect, const FTypes::Point& offset) override;
    void drawBitmapAlpha(FUnknown* bitmap, const FTypes::Rect& source, const FTypes::Rect& destination,
                         uint8_t alpha) override;

private:
    UDrawDevice& device;
};

#pragma once
// UPen: the toolkit's line style, the object a draw device keeps as its
// current pen and copies when one is set.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/drawing/ucolor.h"

class UPen : public CmObject
{
    CM_DECLARE_CLASS(UPen, CmObject)
public:
    enum Mode : int16_t
    {
        kDraw = 0,
        kNoLine = 2,  // the device draws nothing with the pen
    };
    enum Style : int16_t
    {
        kSolid = 0,  // any other style draws dashes (0.5 on, 1.5 off)
        kDotted = 2,
    };

    // Black, drawing, solid, width 1, opaque, not antialiased.
    UPen() = default;
    // The same with the named colour of that index.
    explicit UPen(int32_t namedColor) : color(UColor::UColorNamed(namedColor)) {}
    // The same with a copy of color.
    explicit UPen(const UColor& color) : color(color) {}
    UPen(const UPen& other) = default;
    UPen& operator=(const UPen& other);

    static UPen UPenFromColorValue(int32_t namedColor) { return UPen(namedColor); }
    static UPen UPenFromColor(const UColor& color) { return UPen(color); }
    static UPen UPenCopy(const UPen& other) { return UPen(other); }

    int16_t getMode() const { return mode; }
    void setMode(int16_t newMode) { mode = newMode; }
    int16_t getStyle() const { return style; }
    void setStyle(int16_t newStyle) { style = newStyle; }
    // In pixels.
    int32_t getWidth() const { return width; }
    void setWidth(int32_t newWidth) { width = newWidth; }
    const UColor& getColor() const { return color; }
    void setColor(const UColor& newColor) { color = newColor; }
    // 1.0 is opaque; applied to the stroke colour.
    float getAlpha() const { return alpha; }
    void setAlpha(float newAlpha) { alpha = newAlpha; }
    bool isAntialiased() const { return antialias != 0; }
    void setAntialiased(bool on) { antialias = on ? 1 : 0; }

    // The colour's own form, then mode (int16), style (int16), width
    // (int32), alpha (float) and antialias (a 2-byte boolean). True when the
    // archive's status is 0 afterwards.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

private:
    int16_t mode = kDraw;
    int16_t style = kSolid;
    int32_t width = 1;
    UColor color;
    float alpha = 1.0f;
    int32_t antialias = 0;  // a boolean in a 32-bit word
};

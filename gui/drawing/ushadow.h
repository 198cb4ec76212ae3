#pragma once
// UShadow: the drop shadow a draw device adds under what it draws: an offset
// in pixels (positive y moves the shadow down), a colour with an alpha, and a
// blur factor (the blur radius handed to the platform). It keeps a platform
// colour made from the colour's components (each / 65536) and the alpha,
// rebuilt by setColor, assign and every copy; setAlpha alone does not rebuild
// it, since devices work on copies made when the shadow is set.

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/drawing/ucolor.h"
#include "gui/geometry/upoint.h"
#include "platform/graphics/platformcolorspace.h"

class UShadow : public CmObject
{
    CM_DECLARE_CLASS(UShadow, CmObject)
public:
    // Offset (1, 1), black, alpha 0.333, blur 0.
    UShadow() : UShadow(UPoint(1, 1)) {}
    explicit UShadow(const UPoint& offset);
    UShadow(const UPoint& offset, const UColor& color, float blurFactor, float alpha);
    UShadow(const UShadow& other);
    UShadow& operator=(const UShadow& other) { return assign(other); }

    UShadow& assign(const UShadow& other);

    const UPoint& getOffset() const { return offset; }
    void setOffset(const UPoint& point) { offset = point; }
    const UColor& getColor() const { return color; }
    void setColor(const UColor& newColor);
    float getAlpha() const { return alpha; }
    void setAlpha(float newAlpha) { alpha = newAlpha; }
    float getBlurFactor() const { return blurFactor; }
    void setBlurFactor(float factor) { blurFactor = factor; }
    // Null while no colour space exists (UColor::createCGColor).
    PlatformColor* getPlatformColor() const { return platformColor.get(); }

private:
    UPoint offset;
    UColor color;
    float alpha = 0.333f;
    float blurFactor = 0;
    CmRef<PlatformColor> platformColor;
};

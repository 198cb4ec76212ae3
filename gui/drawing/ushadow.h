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

    // Equal offsets, colours (UColor::equals), blur factors and alphas, when
    // other is a shadow.
    bool isEqual(const CmObject& other) const override;
    bool isEqual(const UShadow& other) const;

    // Offset (its archive form), colour (its archive form), alpha (float),
    // blur factor (float), in that order. True when the archive's status is
    // 0 afterwards; reading does not rebuild the platform colour.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // "Offset" (the point's "H", "V"), "Color" (the colour's "Red", "Green",
    // "Blue"), "Alpha" and "BlurFactor". Reading leaves a value whose key is
    // missing as it is and does not rebuild the platform colour. Both report
    // true.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    UPoint offset;
    UColor color;
    float alpha = 0.333f;
    float blurFactor = 0;
    CmRef<PlatformColor> platformColor;
};

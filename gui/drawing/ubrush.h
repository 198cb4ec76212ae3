#pragma once
// UBrush: how areas are filled: a colour, an opacity, antialiasing, or
// nothing at all (mode 2). A small value object that devices, windows and
// schemes copy freely.
//
// The pattern index and the pattern object are kept, copied and stored but
// not used when filling; the brush holds one reference on its pattern object.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/drawing/ucolor.h"

class UBrush : public CmObject
{
    CM_DECLARE_CLASS(UBrush, CmObject)
public:
    enum Mode : int16_t
    {
        kSolid = 0,
        kNoFill = 2,  // an operation that fills with the brush draws nothing
    };

    // Solid white, pattern 1, opaque, not antialiased, no pattern object.
    UBrush() : color(UColor::UColorNamed(UColor::kWhite)) {}
    UBrush(const UBrush& other);
    UBrush& operator=(const UBrush& other) { return assign(other); }

    // Solid in the named colour of that index; an index outside 0..32 gives
    // black.
    static UBrush UBrushNamed(int32_t namedIndex);
    // Solid in a copy of color (its index word and components).
    static UBrush UBrushFromColor(const UColor& color);
    // Black with the pattern object (a reference is taken).
    static UBrush UBrushWithPattern(CmObject* patternObject);
    static UBrush UBrushCopy(const UBrush& other) { return UBrush(other); }

    // Copies colour, mode, pattern, alpha and antialias and shares the other
    // brush's pattern object; safe on itself.
    UBrush& assign(const UBrush& other);

    UColor& getColor() { return color; }
    const UColor& getColor() const { return color; }
    int16_t getMode() const { return mode; }
    void setMode(int16_t newMode) { mode = newMode; }
    int16_t getPattern() const { return pattern; }
    void setPattern(int16_t newPattern) { pattern = newPattern; }
    // 1.0 is opaque.
    float getAlpha() const { return alpha; }
    void setAlpha(float newAlpha) { alpha = newAlpha; }
    bool isAntialiased() const { return antialias; }
    void setAntialiased(bool on) { antialias = on; }

    // Takes a reference on object (may be null) and drops the old one.
    void setPatternObject(CmObject* object);
    // No reference taken.
    CmObject* getPatternObject() const { return patternObject.get(); }

    // Equal colours, modes, alphas and antialias flags; the pattern and the
    // pattern object are not compared.
    bool equals(const UBrush& other) const;

    // The colour's own form, mode (int16), pattern (int16), alpha (float)
    // and antialias (2-byte boolean). Reading takes antialias only from
    // archives of a version above 1. True when the archive's status is 0
    // afterwards.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // "Color" (the colour's sub-tree), "Mode", "Pattern", "Alpha" and
    // "Antialias"; reading leaves a field whose attribute is missing as it
    // is. Both report true.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    explicit UBrush(const UColor& color) : color(color) {}

    int16_t mode = kSolid;
    int16_t pattern = 1;
    UColor color;
    CmRef<CmObject> patternObject;
    float alpha = 1.0f;
    bool antialias = false;
};

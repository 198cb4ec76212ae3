#pragma once
// The continuous-value control elements: "scrollbar" (56), "slider" (57),
// "knob" (58) and "bitmapscale" (73). Each reads the common view attributes
// first, then its own; its compiled record is the view record followed by
// the fields named at each class.

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/drawing/ucolor.h"
#include "gui/skin/views/fviewnode.h"

// "style" ("horizontal" 0 or "vertical" 1) and "bitmaps", the scroll bar's
// bitmap collection. Compiled: style, bitmaps.
class FScrollBarNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FScrollBarNode; }
    int32_t getElementId() const override { return SkinElement::kScrollBar; }

    int32_t getStyle() const { return style; }
    const char* getBitmaps() const { return textOf(bitmaps); }

private:
    int32_t style = 0;
    FString bitmaps;
};

// "style" (orientation words, then option words, one bit vocabulary),
// "handle" and "background" bitmaps, "bitmap" (a film strip for the ribbon
// form), "offset" of the handle and "stripcolor". Compiled: style, handle,
// background, offset x, offset y, strip colour, and in the tail the film
// strip's name, which is not written back.
class FSliderNode : public FViewNode
{
public:
    enum : uint32_t
    {
        kVertical = 0x1,
        kVerticalSmall = 0x2,
        kVerticalSmallReversed = 0x4,
        kHorizontal = 0x8,
        kHorizontalSmall = 0x10,
        kHorizontalSmallReversed = 0x20,
        // Given to a bitmap slider that has no background bitmap.
        kNoBackground = 0x4000,
        kLightStripLinear = 0x8000,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FSliderNode; }
    int32_t getElementId() const override { return SkinElement::kSlider; }

    int32_t getStyle() const { return style; }
    const char* getBitmap() const { return textOf(bitmap); }
    const char* getHandle() const { return textOf(handle); }
    const char* getBackground() const { return textOf(background); }
    const UPoint& getOffset() const { return offset; }
    const UColor& getStripColor() const { return stripColor; }

private:
    int32_t style = kHorizontal;  // a node that is never read
    FString bitmap;
    FString handle;
    FString background;
    UPoint offset;
    UColor stripColor;
};

// "knobmode" (the program-wide knob mode, not a field), "bitmap" (a film
// strip); only without a film strip "handle", "background" and "offset";
// "style" flags. Compiled: style, handle, background, bitmap, offset x,
// offset y.
class FKnobNode : public FViewNode
{
public:
    enum : int32_t
    {
        kCircular = 0,
        kRelativeCircular = 1,
        kLinear = 2,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FKnobNode; }
    int32_t getElementId() const override { return SkinElement::kKnob; }

    int32_t getStyle() const { return style; }
    const char* getBitmap() const { return textOf(bitmap); }
    const char* getHandle() const { return textOf(handle); }
    const char* getBackground() const { return textOf(background); }
    const UPoint& getOffset() const { return offset; }

private:
    int32_t style = 0;
    FString handle;
    FString background;
    FString bitmap;
    UPoint offset;
};

// "maximum" (the controller's value of the peak), "style", "bitmap" (lit),
// "segmentsize", "background" (unlit) and "offset". Valid only with both
// bitmaps. Compiled: style, segment size, maximum, bitmap, background,
// offset.
class FBitmapScaleNode : public FViewNode
{
public:
    enum : uint32_t
    {
        kVertical = 0x1,
        kManipulate = 0x2,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return !bitmap.isEmpty() && !background.isEmpty(); }
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FBitmapScaleNode; }
    int32_t getElementId() const override { return SkinElement::kBitmapScale; }

    const char* getMaximum() const { return textOf(maximum); }
    int32_t getStyle() const { return style; }
    const char* getBitmap() const { return textOf(bitmap); }
    const char* getBackground() const { return textOf(background); }
    const UPoint& getOffset() const { return offset; }
    int32_t getSegmentSize() const { return segmentSize; }

private:
    FString maximum;
    int32_t style = 0;
    FString bitmap;
    FString background;
    UPoint offset;
    int32_t segmentSize = 1;
};

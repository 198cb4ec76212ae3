#pragma once
// FSeparatorViewNode: the "separated" element (id 41). It makes no view of
// its own: its children are built into the enclosing view, with splitters
// between neighbours. "style" flag words (see the table in the source),
// "bitmap" (the splitter's bitmap), "min-topleft" and "min-bottomright"
// (the smallest sizes either side may get, 35 when absent). The compiled
// form adds style, the two minimum sizes (int32 each) and the bitmap name.

#include "base/text/fstring.h"
#include "gui/skin/views/fviewnode.h"

class FSeparatorViewNode : public FViewNode
{
public:
    enum : uint32_t
    {
        kVertical = 0x1,
        kTopLeftMax = 0x2,
        kBottomRightMax = 0x4,
        kKeepTopLeft = 0x8,
        kKeepBottomRight = 0x10,
        kAttachTopLeft = 0x20,
        kUpdate = 0x40,
        kMultiple = 0x80,
        kSimple = 0x100,
        kNoTouch = 0x400,
    };
    static constexpr int32_t kDefaultMinimum = 35;

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // False when the bitmap name fails to read.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FSeparatorViewNode; }
    int32_t getElementId() const override { return SkinElement::kSeparated; }

    uint32_t getStyle() const { return style; }
    int32_t getMinTopLeft() const { return minTopLeft; }
    int32_t getMinBottomRight() const { return minBottomRight; }
    const char* getBitmap() const { return bitmap.text() ? bitmap.text() : ""; }

private:
    uint32_t style = 0;
    int32_t minTopLeft = kDefaultMinimum;
    int32_t minBottomRight = kDefaultMinimum;
    FString bitmap;
};

#pragma once
// FAlignViewNode: the "align" element (id 48), an align view that places its
// first child. Style words "hcenter" 0x1, "vcenter" 0x2, "right" 0x4,
// "bottom" 0x8, "hadjust" 0x10, "vadjust" 0x20; no word at all means 0x3
// (centred both ways). The compiled form adds the style as one int32.

#include "gui/skin/views/fstyledviewnode.h"

class FAlignViewNode : public FStyledViewNode
{
public:
    enum : uint32_t
    {
        kHCenter = 0x1,
        kVCenter = 0x2,
        kRight = 0x4,
        kBottom = 0x8,
        kHAdjust = 0x10,
        kVAdjust = 0x20,
        kDefaultStyle = kHCenter | kVCenter,
    };

    FAlignViewNode();

    FTagNode* newInstance() const override { return new FAlignViewNode; }
    int32_t getElementId() const override { return SkinElement::kAlign; }
};

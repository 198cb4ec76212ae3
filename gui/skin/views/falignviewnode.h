#pragma once
// FAlignViewNode: the "align" element (id 48), an align view that places its
// first child. Style words "hcenter" 0x1, "vcenter" 0x2, "right" 0x4,
// "bottom" 0x8, "hadjust" 0x10, "vadjust" 0x20; no word at all means 0x3
// (centred both ways). The compiled form adds the style as one int32.

#include "gui/skin/views/fviewnode.h"

class FAlignViewNode : public FViewNode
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

    FAlignViewNode() = default;

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FAlignViewNode; }
    int32_t getElementId() const override { return SkinElement::kAlign; }

    uint32_t getStyle() const { return style; }

private:
    uint32_t style = kDefaultStyle;
};

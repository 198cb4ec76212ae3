#pragma once
// URepeatedImage: an image that tiles its bitmap at natural size over its
// client area: across with kHorizontalRepeat alone, in rows with both
// repeat bits, down otherwise; the last copy of a run is cut to the area.
// Only copies that meet the update rectangle are drawn; a bitmap of width or
// height 0 draws nothing.

#include <cstdint>

#include "gui/controls/uimage.h"

class URepeatedImage : public UImage
{
    CM_DECLARE_CLASS_COMMON(URepeatedImage, UImage)
public:
    URepeatedImage() = default;
    URepeatedImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t flags);
    CmObject* clone() const override;

    uint32_t getFlags() const { return flags; }

protected:
    bool drawContent(UDrawDevice& port, const FTypes::Rect& update) override;

private:
    uint32_t flags = 0;
};

#pragma once
// UTiledMarginImage: an image drawn in nine parts over its client area: the
// corners of the margins at their size, the edges repeated along the sides
// and the middle repeated over the inside, every piece unscaled. Margins are
// widths in bitmap pixels (left, top, right, bottom). The flags are the
// image style, kept for the caller.

#include <cstdint>

#include "gui/controls/uimage.h"

class UTiledMarginImage : public UImage
{
    CM_DECLARE_CLASS_COMMON(UTiledMarginImage, UImage)
public:
    UTiledMarginImage() = default;
    UTiledMarginImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t flags, const URect& margins);
    UTiledMarginImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t flags, int32_t margin);
    CmObject* clone() const override;

    // The view's own sizing, then a redraw.
    void updateSize() override;

    const URect& getMargins() const { return margins; }
    uint32_t getFlags() const { return flags; }

protected:
    bool drawContent(UDrawDevice& port, const FTypes::Rect& update) override;

    URect margins;
    uint32_t flags = 0;
};

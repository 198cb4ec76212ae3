#pragma once
// UScaledImage: an image that stretches its bitmap over its client area, or
// with kKeepAspect fits it: natural size and centred when it fits, else
// scaled down with its proportions kept and centred. A bitmap of width or
// height 0 (one that failed to load) draws nothing.

#include <cstdint>

#include "gui/controls/uimage.h"

class UScaledImage : public UImage
{
    CM_DECLARE_CLASS_COMMON(UScaledImage, UImage)
public:
    UScaledImage() = default;
    UScaledImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t options);
    CmObject* clone() const override;

    // Any change of size redraws the whole view.
    bool onSizeChanged(const FTypes::Rect& oldSize) override;

    uint32_t getOptions() const { return options; }

protected:
    bool drawContent(UDrawDevice& port, const FTypes::Rect& update) override;

private:
    uint32_t options = 0;
};

#pragma once
// UTiledBorderImage: the nine-part image without its middle: corners and
// edges as UTiledMarginImage draws them, the inside left undrawn so the
// background shows through. It is a kind of UImage, not of
// UTiledMarginImage, for the object model.

#include <cstdint>

#include "gui/controls/utiledmarginimage.h"

class UTiledBorderImage : public UTiledMarginImage
{
    CM_DECLARE_CLASS_COMMON(UTiledBorderImage, UImage)
public:
    using UTiledMarginImage::UTiledMarginImage;
    CmObject* clone() const override;

protected:
    bool drawContent(UDrawDevice& port, const FTypes::Rect& update) override;
};

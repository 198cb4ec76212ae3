#include "gui/drawing/ushadow.h"

CM_DEFINE_CLASS(UShadow, CmObject)

UShadow::UShadow(const UPoint& offset) : offset(offset)
{
    setColor(UColor::UColorNamed(UColor::kBlack));
}

UShadow::UShadow(const UPoint& offset, const UColor& color, float blurFactor, float alpha)
    : offset(offset), alpha(alpha), blurFactor(blurFactor)
{
    setColor(color);
}

UShadow::UShadow(const UShadow& other)
    : CmObject(other), offset(other.offset), alpha(other.alpha), blurFactor(other.blurFactor)
{
    setColor(other.color);
}

UShadow& UShadow::assign(const UShadow& other)
{
    offset = other.offset;
    alpha = other.alpha;
    blurFactor = other.blurFactor;
    setColor(other.color);
    return *this;
}

void UShadow::setColor(const UColor& newColor)
{
    color = newColor;
    platformColor = CmRef<PlatformColor>::adopt(color.createCGColor(alpha));
}

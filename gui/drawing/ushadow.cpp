/*
 * Keeps a shadow's values together with a platform colour derived from its colour and alpha, and
 * compares, archives and stores those values. The constructors and assign end in setColor, the one
 * place that builds the platform colour.
 */
#include "gui/drawing/ushadow.h"

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/streams/farchive.h"
#include "gui/geometry/archivefields.h"

CM_DEFINE_CLASS(UShadow, CmObject)

UShadow::UShadow(const UPoint& offset) : offset(offset)
{
    // alpha already holds 0.333 from its field initialiser here, so the platform colour is built
    // with it.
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
    // setColor reads alpha, so it follows the copy of alpha; the other way round the platform
    // colour would carry the old one.
    setColor(other.color);
    return *this;
}

void UShadow::setColor(const UColor& newColor)
{
    color = newColor;
    // adopt takes over the reference that createCGColor hands out, without adding another.
    platformColor = CmRef<PlatformColor>::adopt(color.createCGColor(alpha));
}

bool UShadow::isEqual(const CmObject& other) const
{
    const UShadow* shadow = cmCast<UShadow>(&other);
    // A null cast means an object of another class, which is not equal.
    return shadow && isEqual(*shadow);
}

bool UShadow::isEqual(const UShadow& other) const
{
    // The platform colour takes no part, so shadows with equal values match even when one has not
    // rebuilt it.
    return offset.x == other.offset.x && offset.y == other.offset.y && color.equals(other.color) &&
           blurFactor == other.blurFactor && alpha == other.alpha;
}

bool UShadow::writeToArchive(FArchive& archive)
{
    return offset.writeToArchive(archive) && color.writeToArchive(archive) && archivefields::write(archive, alpha) &&
           archivefields::write(archive, blurFactor) && archivefields::succeeded(archive);
}

bool UShadow::readFromArchive(FArchive& archive)
{
    return offset.readFromArchive(archive) && color.readFromArchive(archive) && archivefields::read(archive, alpha) &&
           archivefields::read(archive, blurFactor) && archivefields::succeeded(archive);
}

bool UShadow::writeToAttributes(FAttributes& attributes)
{
    attributes.storeObject("Offset", &offset);
    attributes.storeObject("Color", &color);
    attributes.setFloat("Alpha", alpha);
    attributes.setFloat("BlurFactor", blurFactor);
    return true;
}

bool UShadow::readFromAttributes(FAttributes& attributes)
{
    attributes.restoreObject("Offset", &offset);
    attributes.restoreObject("Color", &color);
    float value = 0;
    if (attributes.getFloat("Alpha", &value))
        alpha = value;
    if (attributes.getFloat("BlurFactor", &value))
        blurFactor = value;
    return true;
}

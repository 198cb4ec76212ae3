/*
 * Implements copying, comparing and storing of a fill description. The factory functions build on
 * a colour and leave the other fields at their defaults. Archives are read by position, so writing
 * and reading must keep the same field order, while attributes are found by name. The pattern
 * object is shared between copies and goes into neither stored form.
 */
#include "gui/drawing/ubrush.h"

#include "base/attributes/fattributes.h"
#include "base/streams/farchive.h"
#include "gui/geometry/archivefields.h"

// Version 2: archives carry the antialias flag after the alpha.
CM_DEFINE_CLASS_VERSION(UBrush, CmObject, 2)

UBrush::UBrush(const UBrush& other)
    : CmObject(other), mode(other.mode), pattern(other.pattern), color(other.color), patternObject(other.patternObject),
      alpha(other.alpha), antialias(other.antialias)
{
}

UBrush UBrush::UBrushNamed(int32_t namedIndex)
{
    return UBrush(UColor::UColorNamed(namedIndex));
}

UBrush UBrush::UBrushFromColor(const UColor& color)
{
    return UBrush(color);
}

UBrush UBrush::UBrushWithPattern(CmObject* patternObject)
{
    // Starts from a colour rather than the default constructor, which would make the brush white.
    UBrush brush{UColor()};
    brush.setPatternObject(patternObject);
    return brush;
}

UBrush& UBrush::assign(const UBrush& other)
{
    CmObject::assign(other);
    color = other.color;
    mode = other.mode;
    pattern = other.pattern;
    alpha = other.alpha;
    antialias = other.antialias;
    // CmRef takes the new reference before it drops the old one.
    patternObject = other.patternObject;
    return *this;
}

void UBrush::setPatternObject(CmObject* object)
{
    patternObject = CmRef<CmObject>::retain(object);
}

bool UBrush::equals(const UBrush& other) const
{
    // Alpha is compared exactly, so two opacities that differ by a rounding error make the brushes
    // unequal.
    return color.equals(other.color) && mode == other.mode && alpha == other.alpha && antialias == other.antialias;
}

bool UBrush::writeToArchive(FArchive& archive)
{
    return color.writeToArchive(archive) && archivefields::write(archive, mode) &&
           archivefields::write(archive, pattern) && archivefields::write(archive, alpha) &&
           archivefields::write(archive, antialias) && archivefields::succeeded(archive);
}

bool UBrush::readFromArchive(FArchive& archive)
{
    // Reading stops at the first failure, and the fields read before it keep their new values.
    if (!color.readFromArchive(archive) || !archivefields::read(archive, mode) ||
        !archivefields::read(archive, pattern) || !archivefields::read(archive, alpha))
        return false;
    // A version 1 archive ends after the alpha, so asking for the flag there would read past the
    // brush's own data; the flag keeps the value it had.
    if (archive.getVersion() > 1 && !archivefields::read(archive, antialias))
        return false;
    return archivefields::succeeded(archive);
}

bool UBrush::writeToAttributes(FAttributes& attributes)
{
    attributes.storeObject("Color", &color);
    attributes.setInt16("Mode", mode);
    attributes.setInt16("Pattern", pattern);
    attributes.setFloat("Alpha", alpha);
    attributes.setInt32("Antialias", antialias ? 1 : 0);
    return true;
}

bool UBrush::readFromAttributes(FAttributes& attributes)
{
    attributes.restoreObject("Color", &color);
    // Shared by the lookups below; each uses it only after its own find succeeded, so a missing
    // attribute cannot pick up the previous one's number.
    int64_t value = 0;
    if (attributes.findInt64("Mode", &value))
        mode = int16_t(value);
    if (attributes.findInt64("Pattern", &value))
        pattern = int16_t(value);
    float newAlpha = 0;
    if (attributes.getFloat("Alpha", &newAlpha))
        alpha = newAlpha;
    if (attributes.findInt64("Antialias", &value))
        antialias = value != 0;
    return true;
}

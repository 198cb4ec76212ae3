#include "gui/drawing/ucolor.h"

#include "gui/geometry/archivefields.h"
#include "io/attributes/fattributes.h"

CM_DEFINE_CLASS(UColor, CmObject)

namespace
{

// The "Gray" entries darken as the number rises; "Black 50" and "Black 70"
// are dark greys. "gray5" and "gray10" share one value.
constexpr UColor::NamedColor kNamedColors[UColor::kNamedColorCount] = {
    {0, "black", "Black", 0x000000},
    {1, "white", "White", 0xFFFFFF},
    {2, "gray5", "Gray 5", 0xEBEBEB},
    {3, "gray10", "Gray 10", 0xEBEBEB},
    {4, "gray20", "Gray 20", 0xDEDEDE},
    {5, "gray30", "Gray 30", 0xC8C8C8},
    {6, "gray40", "Gray 40", 0xB4B4B4},
    {7, "gray50", "Gray 50", 0xA0A0A0},
    {8, "gray60", "Gray 60", 0x8C8C8C},
    {9, "gray70", "Gray 70", 0x787878},
    {10, "gray80", "Gray 80", 0x6E6E6E},
    {11, "gray90", "Gray 90", 0x505050},
    {12, "red", "Red", 0xFF0000},
    {13, "lightred", "Light Red", 0xFF7D7D},
    {14, "darkred", "Dark Red", 0x5A0000},
    {15, "green", "Green", 0x00FF00},
    {16, "lightgreen", "Light Green", 0x8CFF8C},
    {17, "darkgreen", "Dark Green", 0x005A00},
    {18, "blue", "Blue", 0x0000FF},
    {19, "lightblue", "Light Blue", 0x99C1FF},
    {20, "darkblue", "Dark Blue", 0x00005A},
    {21, "magenta", "Magenta", 0xFF00FF},
    {22, "lightmagenta", "Light Magenta", 0xFFA3FF},
    {23, "darkmagenta", "Dark Magenta", 0x700070},
    {24, "yellow", "Yellow", 0xFFFF00},
    {25, "lightyellow", "Light Yellow", 0xFFFFC8},
    {26, "darkyellow", "Dark Yellow", 0x646400},
    {27, "orange", "Orange", 0xFFA500},
    {28, "lightorange", "Light Orange", 0xFFD564},
    {29, "darkorange", "Dark Orange", 0x9F6700},
    {30, "gold", "Gold", 0xFFCC66},
    {31, "black50", "Black 50", 0x323232},
    {32, "black70", "Black 70", 0x464646},
};

// The 8-bit value v as its 16-bit component v x 256.
constexpr uint16_t component(uint32_t rgb24, int shift)
{
    return uint16_t(((rgb24 >> shift) & 0xFF) << 8);
}

}  // namespace

UColor& UColor::operator=(const UColor& other)
{
    CmObject::assign(other);
    index = other.index;
    red = other.red;
    green = other.green;
    blue = other.blue;
    return *this;
}

UColor UColor::UColorRGB16(uint16_t red, uint16_t green, uint16_t blue)
{
    return UColor(red, green, blue);
}

UColor UColor::UColorFromRGB24(uint32_t rgb24)
{
    return UColor(component(rgb24, 16), component(rgb24, 8), component(rgb24, 0));
}

UColor UColor::UColorNamed(int32_t namedIndex)
{
    UColor color;
    color.setNamed(namedIndex);
    return color;
}

const UColor::NamedColor* UColor::getNamedColors()
{
    return kNamedColors;
}

const UColor::NamedColor* UColor::getNamedColor(int32_t namedIndex)
{
    return uint32_t(namedIndex) < uint32_t(kNamedColorCount) ? &kNamedColors[namedIndex] : nullptr;
}

void UColor::setRGB24(uint32_t rgb24)
{
    setRGB16(component(rgb24, 16), component(rgb24, 8), component(rgb24, 0));
}

void UColor::setRGB16(uint16_t newRed, uint16_t newGreen, uint16_t newBlue)
{
    index = -1;
    red = newRed;
    green = newGreen;
    blue = newBlue;
}

void UColor::setNamed(int32_t namedIndex)
{
    // Outside the table the colour is black rather than a read past it.
    const NamedColor* named = getNamedColor(namedIndex);
    setRGB24(named ? named->rgb24 : 0);
}

uint32_t UColor::getRGB24() const
{
    return uint32_t(red >> 8) << 16 | uint32_t(green >> 8) << 8 | uint32_t(blue >> 8);
}

bool UColor::equals(const UColor& other) const
{
    if (index != other.index)
        return false;
    return index >= 0 || (red == other.red && green == other.green && blue == other.blue);
}

bool UColor::writeToArchive(FArchive& archive)
{
    return archivefields::write(archive, red) && archivefields::write(archive, blue) &&
           archivefields::write(archive, green) && archivefields::succeeded(archive);
}

bool UColor::readFromArchive(FArchive& archive)
{
    index = -1;
    return archivefields::read(archive, red) && archivefields::read(archive, blue) &&
           archivefields::read(archive, green) && archivefields::succeeded(archive);
}

bool UColor::writeToAttributes(FAttributes& attributes)
{
    attributes.setInt64("Red", red);
    attributes.setInt64("Green", green);
    attributes.setInt64("Blue", blue);
    return true;
}

bool UColor::readFromAttributes(FAttributes& attributes)
{
    attributes.getUInt16("Red", &red);
    attributes.getUInt16("Green", &green);
    attributes.getUInt16("Blue", &blue);
    return true;
}

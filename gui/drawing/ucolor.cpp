/*
 * Holds a colour as three 16-bit components, or as a display index when the index is 0 or more,
 * and converts it to and from named, 24-bit, HLS, HSV, text and stored forms. An 8-bit value sits
 * in the high byte of its component, so 0xFF becomes 0xFF00, and going back drops the low byte.
 * The RGB and named setters end in setRGB16(), which clears the index. HLS and HSV use whole
 * numbers from 0 to 255 and truncate, so a round trip can lose a step. The name table, its
 * translations and the skin lookup hook are shared by all colours.
 */
#include "gui/drawing/ucolor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/drawing/ucolorspace.h"
#include "gui/geometry/archivefields.h"
#include "platform/graphics/platformcolorspace.h"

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

// The shown names as text records: each is looked up in the translator the
// first time it is read and keeps that text for the rest of the run.
struct NamedColorTexts
{
    UTranslatableText names[UColor::kNamedColorCount];
};

// Builds the records from the table at compile time, so names and colours share one index and
// cannot drift apart.
constexpr NamedColorTexts makeNamedColorTexts()
{
    NamedColorTexts texts{};
    for (int32_t i = 0; i < UColor::kNamedColorCount; ++i)
        texts.names[i] = UTranslatableText{kNamedColors[i].displayName};
    return texts;
}

// Needs no start-up code, so it is ready before any other static object asks for a name. It is not
// const because a record stores its text when first read.
constinit NamedColorTexts namedColorTexts = makeNamedColorTexts();

// The 8-bit value v as its 16-bit component v x 256.
constexpr uint16_t component(uint32_t rgb24, int shift)
{
    return uint16_t(((rgb24 >> shift) & 0xFF) << 8);
}

UColor::SkinColorLookup skinColorLookup = nullptr;

// The 8-bit value (0..255) as its 16-bit component.
uint16_t fromEightBits(int32_t value)
{
    return uint16_t(value << 8);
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

UColor UColor::UColorBlend(const UColor& first, const UColor& second, float position)
{
    // Position 0 gives the first colour and 1 the second. Between 0 and 0xFF00 (65280), position
    // 0.5 gives 32640, or 0x7F80. The position is not clamped, so callers keep it within 0 to 1.
    auto blend = [position](uint16_t a, uint16_t b)
    { return uint16_t(int32_t(float(a) + (float(b) - float(a)) * position)); };
    return UColor(blend(first.red, second.red), blend(first.green, second.green), blend(first.blue, second.blue));
}

UColor UColor::UColorFromSkin(const char* name, int32_t fallbackNamed)
{
    UColor color;
    // The fallback applies both when no lookup is registered and when the skin does not know the
    // name.
    if (!skinColorLookup || !skinColorLookup(name, color))
        color.setNamed(fallbackNamed);
    return color;
}

UColor::SkinColorLookup UColor::setSkinColorLookup(SkinColorLookup lookup)
{
    SkinColorLookup previous = skinColorLookup;
    skinColorLookup = lookup;
    return previous;
}

const UColor::NamedColor* UColor::getNamedColors()
{
    return kNamedColors;
}

const UColor::NamedColor* UColor::getNamedColor(int32_t namedIndex)
{
    // The cast turns a negative index into a huge unsigned number, so one comparison rejects both
    // ends. Entries are found by position, so the table has to stay in the order of its numbers.
    return uint32_t(namedIndex) < uint32_t(kNamedColorCount) ? &kNamedColors[namedIndex] : nullptr;
}

void UColor::setRGB24(uint32_t rgb24)
{
    setRGB16(component(rgb24, 16), component(rgb24, 8), component(rgb24, 0));
}

void UColor::setRGB16(uint16_t newRed, uint16_t newGreen, uint16_t newBlue)
{
    // An index of -1 says that the components are the colour; left at 0 or more, getRGBColor()
    // would go on answering with the display's entry.
    index = -1;
    red = newRed;
    green = newGreen;
    blue = newBlue;
}

void UColor::setNamed(int32_t namedIndex)
{
    // Outside the table the colour is black rather than a read past it.
    const NamedColor* named = getNamedColor(namedIndex);
    // The table position is not kept: the colour becomes plain components, and toString() finds
    // the name again by comparing them.
    setRGB24(named ? named->rgb24 : 0);
}

void UColor::setRGBColor(const PlatformRGBColor& color)
{
    setRGB16(color.red, color.green, color.blue);
}

void UColor::getRGBColor(PlatformRGBColor& color) const
{
    if (index >= 0)
        color = PlatformDisplays::indexToColor(index);
    else
        color = PlatformRGBColor{red, green, blue};
}

uint32_t UColor::getRGB24() const
{
    // Built from the components even for an indexed colour, unlike getRGBColor(), which asks the
    // display.
    return uint32_t(red >> 8) << 16 | uint32_t(green >> 8) << 8 | uint32_t(blue >> 8);
}

bool UColor::equals(const UColor& other) const
{
    if (index != other.index)
        return false;
    // Two colours with the same index are equal whatever their components hold. An indexed colour
    // never equals an unindexed one, even if both look the same.
    return index >= 0 || (red == other.red && green == other.green && blue == other.blue);
}

UColor& UColor::invert()
{
    if (index < 0)
    {
        // 0xFF00 is the component of the 8-bit value 255, so black and white swap exactly: 0xFF00
        // - 0 is 0xFF00 and 0xFF00 - 0xFF00 is 0. An indexed colour is left alone.
        red = uint16_t(0xFF00 - red);
        green = uint16_t(0xFF00 - green);
        blue = uint16_t(0xFF00 - blue);
    }
    return *this;
}

void UColor::getHLS(int32_t& hue, int32_t& lightness, int32_t& saturation) const
{
    const double r = (red >> 8) / 255.0;
    const double g = (green >> 8) / 255.0;
    const double b = (blue >> 8) / 255.0;
    const double mx = std::max(r, std::max(g, b));
    const double mn = std::min(r, std::min(g, b));
    const double l = (mx + mn) / 2;
    double h = 0;
    double s = 0;
    // Greys skip this block and keep hue and saturation 0, which also avoids dividing by a zero
    // difference.
    if (mx != mn)
    {
        const double d = mx - mn;
        s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        // The hue is in sixths of the circle here, and a negative one wraps around. Magenta gives
        // (0 - 1) / 1 = -1, then -1/6, then 5/6, which is stored as 212.
        h /= 6;
        if (h < 0)
            h += 1;
    }
    hue = int32_t(h * 255);
    lightness = int32_t(l * 255);
    saturation = int32_t(s * 255);
}

// Gives one channel's level at angle a: rising from m1 to m2 over the first 60 degrees, at m2 up
// to 180, falling back until 240, then at m1. With m1 = 0 and m2 = 1, 30 degrees gives 0.5. One
// correction by 360 is enough because setHLS() passes a hue of 0 to 360 moved by at most 120.
double UColor::hueToComponent(double m1, double m2, double a)
{
    if (a < 0)
        a += 360;
    if (a > 360)
        a -= 360;
    if (a < 60)
        return m1 + (m2 - m1) * a / 60;
    if (a < 180)
        return m2;
    if (a < 240)
        return m1 + (m2 - m1) * (240 - a) / 60;
    return m1;
}

void UColor::setHLS(int32_t hue, int32_t lightness, int32_t saturation)
{
    const double l = lightness / 255.0;
    const double s = saturation / 255.0;
    // m2 is the highest channel level and m1 the lowest; their average is the lightness. Without
    // saturation both equal it, and the channels keep the grey set below.
    const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    double r = l;
    double g = l;
    double b = l;
    if (s != 0)
    {
        const double h = hue / 255.0 * 360;
        // The three channels follow the same curve, a third of the circle apart. At hue 0 red is
        // read at 120 and gets m2, while green at 0 and blue at 240 get m1.
        r = hueToComponent(m1, m2, h + 120);
        g = hueToComponent(m1, m2, h);
        b = hueToComponent(m1, m2, h - 120);
    }
    red = fromEightBits(int32_t(r * 255));
    green = fromEightBits(int32_t(g * 255));
    blue = fromEightBits(int32_t(b * 255));
}

UColor& UColor::scaleLightness(float factor)
{
    int32_t hue = 0;
    int32_t lightness = 0;
    int32_t saturation = 0;
    getHLS(hue, lightness, saturation);
    // Multiplying a lightness of 0 would leave black unchanged, so the part of the factor above 1
    // becomes the lightness: 1.5 gives 127.
    if (lightness == 0 && factor > 1.0f)
        lightness = int32_t((factor - 1) * 255.0f);
    else
        lightness = int32_t(float(lightness) * factor);
    // Brightening can overshoot: 100 scaled by 3 is 300, and setHLS() expects at most 255.
    if (lightness > 255)
        lightness = 255;
    setHLS(hue, lightness, saturation);
    return *this;
}

void UColor::getHSV(int32_t& hue, int32_t& saturation, int32_t& value) const
{
    const int32_t r = red >> 8;
    const int32_t g = green >> 8;
    const int32_t b = blue >> 8;
    value = std::max(r, std::max(g, b));
    const int32_t mn = std::min(r, std::min(g, b));
    hue = 0;
    saturation = 0;
    // Black has no hue or saturation, and the saturation below divides by the value.
    if (value == 0)
        return;
    saturation = int32_t(float(value - mn) * 255.0f / float(value));
    // The saturation is 0 only when all channels are equal, so this keeps the hue from dividing by
    // zero.
    if (saturation == 0)
        return;
    const float d = float(value - mn);
    float h = 0;
    if (r == value)
        h = float(g - b) / d;
    else if (g == value)
        h = 2 + float(b - r) / d;
    else
        h = 4 + float(r - g) / d;
    if (h < 0)
        h += 6;
    // For 200, 100, 50 the value is 200, the saturation 150 * 255 / 200 = 191, and the hue (50 /
    // 150) / 6 * 255 = 14.
    hue = int32_t(h / 6 * 255);
}

void UColor::setHSV(int32_t hue, int32_t saturation, int32_t value)
{
    if (saturation == 0)
    {
        red = green = blue = fromEightBits(value);
        return;
    }
    // 0..255 maps to 0 up to just below 6.
    const double x = hue * 6 / 256.0;
    // The whole part picks one of six sectors and the fraction is the place within it. Dividing by
    // 256 keeps hue 255 at about 5.98, inside sector 5.
    const int32_t sector = int32_t(x);
    const double f = x - sector;
    const double s = saturation;
    // p is the lowest channel, q the one falling across the sector and t the one rising. Hue 14,
    // saturation 191 and value 200 fall in sector 0 with p = 50 and t = 99, so 200, 100, 50 comes
    // back as 200, 99, 50.
    const int32_t p = int32_t(value * (1 - s / 255));
    const int32_t q = int32_t(value * (1 - s * f / 255));
    const int32_t t = int32_t(value * (1 - s * (1 - f) / 255));
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    switch (sector)
    {
        case 0:
            r = value, g = t, b = p;
            break;
        case 1:
            r = q, g = value, b = p;
            break;
        case 2:
            r = p, g = value, b = t;
            break;
        case 3:
            r = p, g = q, b = value;
            break;
        case 4:
            r = t, g = p, b = value;
            break;
        case 5:
            r = value, g = p, b = q;
            break;
        default:
            // A hue of 256 or more reaches no sector, and the zeros set above make the colour
            // black.
            break;
    }
    red = fromEightBits(r);
    green = fromEightBits(g);
    blue = fromEightBits(b);
}

PlatformColor* UColor::createCGColor(float alpha) const
{
    // Without a current colour space there is nothing to create the colour in, so callers must be
    // ready for null.
    UColorSpace* space = UColorSpace::current;
    if (!space)
        return nullptr;
    return PlatformColor::create(space->getCGColorSpace(), float(red) / 65536.0f, float(green) / 65536.0f,
                                 float(blue) / 65536.0f, alpha);
}

bool UColor::fromString(const char* text, UColor& out)
{
    if (!text || !*text)
        return false;
    // Only the full form of a hash sign and six digits is taken as a number: "#FFA500" gives the
    // same colour as "orange".
    if (std::strlen(text) == 7 && text[0] == '#')
    {
        char sign = 0;
        unsigned int first = 0;
        unsigned int second = 0;
        unsigned int third = 0;
        std::sscanf(text, "%c%2x%2x%2x", &sign, &first, &second, &third);
        out.setRGB24((first & 0xFF) << 16 | (second & 0xFF) << 8 | (third & 0xFF));
        return true;
    }
    // Matches the key and not the shown name, with case: "lightred" is found, "Light Red" is not.
    // When nothing matches, out is left untouched.
    for (const NamedColor& named : kNamedColors)
        if (std::strcmp(text, named.key) == 0)
        {
            out.setRGB24(named.rgb24);
            return true;
        }
    return false;
}

void UColor::toString(FString& out) const
{
    // The first match wins, so 0xEBEBEB is written as "gray5" and never as "gray10". All 16 bits
    // must agree: a red of 0xFF80 with no green or blue misses "red" and becomes "#FF0000".
    if (index < 0)
        for (const NamedColor& named : kNamedColors)
            if (red == component(named.rgb24, 16) && green == component(named.rgb24, 8) &&
                blue == component(named.rgb24, 0))
            {
                out = named.key;
                return;
            }
    // Room for the hash sign, six digits and the closing zero; each shifted component fits in two
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", red >> 8, green >> 8, blue >> 8);
    out = text;
}

const char* UColor::getColorName(int32_t namedIndex)
{
    // The range check also guards the array of texts, which has the same number of entries.
    if (!getNamedColor(namedIndex))
        return "Unknown Color";
    return getTranslatedText(namedColorTexts.names[namedIndex]);
}

bool UColor::writeToArchive(FArchive& archive)
{
    // The order is red, blue, green, and readFromArchive() relies on it; changing one side alone
    // would swap channels. The index is not stored.
    return archivefields::write(archive, red) && archivefields::write(archive, blue) &&
           archivefields::write(archive, green) && archivefields::succeeded(archive);
}

bool UColor::readFromArchive(FArchive& archive)
{
    // Cleared before anything is read, because the archive holds only components; this happens
    // even if the reading then fails.
    index = -1;
    return archivefields::read(archive, red) && archivefields::read(archive, blue) &&
           archivefields::read(archive, green) && archivefields::succeeded(archive);
}

bool UColor::writeToAttributes(FAttributes& attributes)
{
    // Entries are found by name, so their order is free here, unlike in the archive.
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

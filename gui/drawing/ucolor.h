#pragma once
// UColor: the colour value of the GUI toolkit. A colour is either an RGB
// colour with 16-bit components (index -1) or an index into the system
// palette (index 0 or more; the components are then not used for drawing).
// Everything the program makes itself is RGB.
//
// 8-bit component values live in the high byte: the 8-bit value v is stored
// as v x 256 (0xFF becomes 0xFF00, never 0xFFFF), and every conversion to 8
// bits takes the high byte. Only the 16-bit constructor, copies and the
// stored forms put other values into the low bytes.
//
// The colour's value comparison is equals(); isEqual keeps the object
// model's identity.

#include <cstdint>

#include "base/object/cmobject.h"
#include "platform/graphics/platformdisplays.h"

class FString;
class PlatformColor;

class UColor : public CmObject
{
    CM_DECLARE_CLASS(UColor, CmObject)
public:
    // One entry of the fixed table of named colours that skins and code
    // address by index or by key.
    struct NamedColor
    {
        int16_t index;
        const char* key;          // the skins' text key, compared exactly
        const char* displayName;  // the English name shown to users
        uint32_t rgb24;           // 0xRRGGBB
    };
    static constexpr int32_t kNamedColorCount = 33;
    enum Named : int32_t
    {
        kBlack = 0,
        kWhite = 1,
    };

    // Named colour 0 (black).
    UColor() = default;
    UColor(const UColor& other) = default;
    // Copies index and components; the reference count stays.
    UColor& operator=(const UColor& other);

    static UColor UColorRGB16(uint16_t red, uint16_t green, uint16_t blue);
    // Each byte of 0xRRGGBB into the high byte of its component; bits above
    // 23 are ignored.
    static UColor UColorFromRGB24(uint32_t rgb24);
    // The table entry's value, as by UColorFromRGB24. Callers pass 0..32.
    static UColor UColorNamed(int32_t namedIndex);
    // first + (second - first) x position per 16-bit component, in floating
    // point, truncated toward zero; positions outside 0..1 extrapolate and
    // the result keeps its low 16 bits.
    static UColor UColorBlend(const UColor& first, const UColor& second, float position);
    // A copy of the current skin description's colour of that name when it
    // has one, else the named colour of fallbackNamed.
    static UColor UColorFromSkin(const char* name, int32_t fallbackNamed);

    // The lookup behind UColorFromSkin: true and the colour in out when the
    // current skin description has a colour of that name. The skin service
    // installs it at start-up; without one every lookup takes the fallback.
    // Answers the previous lookup.
    using SkinColorLookup = bool (*)(const char* name, UColor& out);
    static SkinColorLookup setSkinColorLookup(SkinColorLookup lookup);

    // The table; getNamedColor answers null for an index outside 0..32.
    static const NamedColor* getNamedColors();
    static const NamedColor* getNamedColor(int32_t namedIndex);

    // Each makes the colour RGB.
    void setRGB24(uint32_t rgb24);
    void setRGB16(uint16_t red, uint16_t green, uint16_t blue);
    // Outside 0..32 the colour becomes black.
    void setNamed(int32_t namedIndex);
    // Copies the three components; RGB.
    void setRGBColor(const PlatformRGBColor& color);
    // The components of an RGB colour; for a palette colour the system
    // palette's entry of its index.
    void getRGBColor(PlatformRGBColor& color) const;

    // 0xRRGGBB from the high bytes of the components.
    uint32_t getRGB24() const;
    int16_t getIndex() const { return index; }
    uint16_t getRed() const { return red; }
    uint16_t getGreen() const { return green; }
    uint16_t getBlue() const { return blue; }

    // Equal indexes and, for RGB colours, equal components; two palette
    // colours of the same index are equal whatever their components.
    bool equals(const UColor& other) const;
    bool notEquals(const UColor& other) const { return !equals(other); }

    // Each component c of an RGB colour becomes 0xFF00 - c (16-bit
    // arithmetic); a palette colour stays as it is.
    UColor& invert();

    // The HLS and HSV models on the high bytes, each value 0..255. The
    // setters keep the index.
    void getHLS(int32_t& hue, int32_t& lightness, int32_t& saturation) const;
    void setHLS(int32_t hue, int32_t lightness, int32_t saturation);
    void getHSV(int32_t& hue, int32_t& saturation, int32_t& value) const;
    void setHSV(int32_t hue, int32_t saturation, int32_t value);
    // Lightness times factor (black with a factor above 1 starts from
    // (factor - 1) x 255), at most 255; hue and saturation stay.
    UColor& scaleLightness(float factor);
    // One HLS component (0..1) for the angle a in degrees.
    static double hueToComponent(double m1, double m2, double a);

    // A new platform colour (count 1, the caller releases it) in the current
    // colour space: components / 65536 and alpha. Null while no colour space
    // exists.
    PlatformColor* createCGColor(float alpha) const;

    // The text form: "#RRGGBB" (hexadecimal, either case; a pair that cannot
    // be read gives 0 for it and the pairs after it) or a key of the table,
    // compared exactly. False, and out unchanged, for anything else.
    static bool fromString(const char* text, UColor& out);
    // The key of the first table entry with exactly these components (RGB
    // colours only), else "#RRGGBB" in upper case.
    void toString(FString& out) const;
    // The translated display name of a table entry; "Unknown Color" outside
    // 0..32.
    static const char* getColorName(int32_t namedIndex);

    // Three uint16 values in the order red, blue, green; the index is not
    // stored, and reading makes the colour RGB. True when the archive's
    // status is 0 afterwards; after a failed read the components read so far
    // stay.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // Integer attributes "Red", "Green" and "Blue" holding the 16-bit
    // components. Reading takes the low 16 bits of each one present and
    // leaves the others and the index alone. Both report true.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    UColor(uint16_t red, uint16_t green, uint16_t blue) : red(red), green(green), blue(blue) {}

    int16_t index = -1;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

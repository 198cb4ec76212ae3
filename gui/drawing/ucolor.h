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

    // The table; getNamedColor answers null for an index outside 0..32.
    static const NamedColor* getNamedColors();
    static const NamedColor* getNamedColor(int32_t namedIndex);

    // Each makes the colour RGB.
    void setRGB24(uint32_t rgb24);
    void setRGB16(uint16_t red, uint16_t green, uint16_t blue);
    void setNamed(int32_t namedIndex);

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

#pragma once
// The children of a skin's "scheme" section that give the colour scheme its
// values by name:
//   FColorNode  "color" (id 22): a colour ("value").
//   FSizeNode   "size" (id 23): a metric ("value"); without one, a metric
//               name takes the current scheme's value at reading time.
//   FFontNode   "font" (id 38): face, size, style words, mode, colour.
// The scheme reads and writes them through ISchemeEntryNode.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/drawing/ucolor.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/schemeentrynode.h"
#include "gui/skin/tree/skinelementtable.h"

// The base of the three: none of the kinds' values by default.
class FSchemeEntryNode : public FTagNode, public ISchemeEntryNode
{
public:
    bool getEntryColor(UColor&) const override { return false; }
    void setEntryColor(const UColor&) override {}
    bool getEntrySize(int32_t&) const override { return false; }
    void setEntrySize(int32_t) override {}
    bool getEntryFont(UFont&) const override { return false; }
    void setEntryFont(const UFont&) override {}
    UBitmap* getEntryBitmap() const override { return nullptr; }
};

class FColorNode : public FSchemeEntryNode
{
public:
    // name, data, "value" as a colour; absent or unreadable keeps the colour.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // name, data, the colour as three int16 components.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FColorNode; }
    int32_t getElementId() const override { return SkinElement::kColor; }

    bool getEntryColor(UColor& out) const override
    {
        out = value;
        return true;
    }
    void setEntryColor(const UColor& color) override { value = color; }

private:
    UColor value = UColor::UColorNamed(0);
};

class FSizeNode : public FSchemeEntryNode
{
public:
    // name, data, "value" as a decimal number (unreadable: 0); without
    // "value" a metric name takes the current scheme's metric.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // name, data, int32 value.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FSizeNode; }
    int32_t getElementId() const override { return SkinElement::kSize; }

    bool getEntrySize(int32_t& out) const override
    {
        out = value;
        return true;
    }
    void setEntrySize(int32_t size) override { value = size; }

private:
    int32_t value = 0;
};

class FFontNode : public FSchemeEntryNode
{
public:
    enum : int16_t
    {
        kModeOpaque = 1,
    };
    // name, data, face; "size" (absent keeps, unreadable 0), "style" words,
    // "mode" ("opaque" sets 1, anything else keeps), "color".
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return getFace()[0] != 0 || getName()[0] != 0; }
    // name, data, face; int32 size; int16 style; int16 mode; colour.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FFontNode; }
    int32_t getElementId() const override { return SkinElement::kFont; }

    const char* getFace() const { return face.text() ? face.text() : ""; }
    int32_t getSize() const { return size; }
    int16_t getStyle() const { return style; }
    int16_t getMode() const { return mode; }
    const UColor& getColor() const { return color; }

    // The two ways a font node names its font, each over the pieces of the
    // comma-separated face list (trimmed, empty ones skipped) in order, each
    // with the node's size, style, mode and colour; false (out unchanged)
    // when no piece names one.
    // Named fonts: the first piece the font table knows by its full name.
    bool getNamedFont(UFont& out) const;
    // Font families: the first piece the platform knows as a font family,
    // a new font of that family at scale 1.
    bool getFamilyFont(UFont& out) const;
    // The scheme's font of the node: the family way, else the named way.
    bool getEntryFont(UFont& out) const override;
    // Face, size, style, mode and colour of font.
    void setEntryFont(const UFont& font) override;

private:
    // The named way, or with byFamily the family way.
    bool getFontOfFaces(UFont& out, bool byFamily) const;

    FString face;
    int32_t size = 12;
    int16_t style = 0;
    int16_t mode = 0;
    UColor color = UColor::UColorNamed(0);
};

#pragma once
// ISchemeEntryNode: what a child of a skin's "scheme" element carries for
// the colour scheme. The node classes of the elements "color", "size",
// "font" and "cursor" implement it beside FTagNode; the scheme reads the
// value of its kind from each child (and writes values into new children)
// through it, and finds the kind by the node's element id.
//
// GUI thread only.

#include <cstdint>

class UBitmap;
class UColor;
class UFont;

class ISchemeEntryNode
{
public:
    virtual ~ISchemeEntryNode() = default;
    // A "color" node's colour; false when it has none (out unchanged).
    virtual bool getEntryColor(UColor& out) const = 0;
    virtual void setEntryColor(const UColor& color) = 0;
    // A "size" node's signed value; false when it has none.
    virtual bool getEntrySize(int32_t& out) const = 0;
    virtual void setEntrySize(int32_t value) = 0;
    // The font a "font" node describes, in its first form, else its second;
    // false when it describes none (out unchanged).
    virtual bool getEntryFont(UFont& out) const = 0;
    virtual void setEntryFont(const UFont& font) = 0;
    // A "cursor" node's bitmap; null when it has none.
    virtual UBitmap* getEntryBitmap() const = 0;
};

#pragma once
// The table elements: "matrix" (86), a table view over a component's matrix
// value, with "columns" (87) and "column" (88) children that describe its
// header and cells. "matrix" reads, writes and compiles exactly what
// "listbox" does. "columns" and "column" write name and data as plain tag
// nodes, their own fields in the compiled tail; the builder builds nothing
// where they stand, the matrix reads them itself.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/skin/controls/fdisplaynodes.h"
#include "gui/skin/tree/ftagnode.h"

class FMatrixViewNode : public FListBoxNode
{
public:
    FTagNode* newInstance() const override { return new FMatrixViewNode; }
    int32_t getElementId() const override { return SkinElement::kMatrix; }
};

// "style" flag words "move" 0x1, "size" 0x2, "translate" 0x4, "sort" 0x8,
// "hideable" 0x10: the column list's flags.
class FColumnListNode : public FTagNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FColumnListNode; }
    int32_t getElementId() const override { return SkinElement::kColumns; }

    int32_t getFlags() const { return flags; }

private:
    int32_t flags = 0;
};

// One table column. "name" names the cell field the column shows; "title"
// is the header text (translated while skin texts are translated); "width"
// and "minwidth" in pixels; "just" is exactly "center" (0) or the words
// "left" 0x1, "right" 0x2, "top" 0x10, "bottom" 0x20, 0x1 without any;
// "style" is one cell kind ("text" 0x1, "counter" 0x2, "checkbox" 0x4,
// "checkmark" 0x8, "bitmap" 0x10) OR-ed with "edit" 0x10000 and
// "doubleclick" 0x20000. A bitmap column's "bitmap" names its film strip
// and is kept as the data.
class FColumnNode : public FTagNode
{
public:
    static constexpr int32_t kKindMask = 0xFFFF;
    static constexpr int32_t kBitmapKind = 0x10;
    static constexpr int32_t kDefaultJustification = 0x1;

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FColumnNode; }
    int32_t getElementId() const override { return SkinElement::kColumn; }

    const char* getTitle() const { return title.text() ? title.text() : ""; }
    int32_t getWidth() const { return width; }
    int32_t getMinWidth() const { return minWidth; }
    int32_t getStyle() const { return style; }
    int32_t getJustification() const { return justification; }
    bool isBitmapColumn() const { return (style & kKindMask) == kBitmapKind; }

private:
    FString title;
    int32_t width = 0;
    int32_t minWidth = 0;
    int32_t style = 0;
    int32_t justification = 0;
};

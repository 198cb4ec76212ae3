#pragma once
// The elements that arrange other views: "rowcol" (71) and "rack" (72),
// "expandable" (70), "multipane" (76), "decor" (75) and "extensible" (89).
// Each reads the common view attributes first, then its own; its compiled
// record is the view record followed by the fields named at each class.

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/drawing/ubrush.h"
#include "gui/skin/views/fviewnode.h"

// "style" (the row and column words), "spacing" (left margin, top margin,
// horizontal gap, vertical gap, or a position expression that gives them as
// a rectangle once the skin is resolved) and the cell size: "rowheight" in
// a vertical node, else "colwidth"; -1 lets every child keep its own size.
// Compiled: a reserved word (0), style, margins, gaps, cell size; the tail
// a spacing expression not yet evaluated.
class FRowColumnNode : public FViewNode
{
public:
    enum : uint32_t
    {
        kHorizontal = 0x1,
        kVertical = 0x2,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // Evaluates the spacing expression (margins from the rectangle's left
    // and top, gaps from its width and height) and clears it, then resolves
    // the node as every view node.
    void resolve() override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FRowColumnNode; }
    int32_t getElementId() const override { return SkinElement::kRowColumn; }

    uint32_t getStyle() const { return style; }
    const UPoint& getMargins() const { return margins; }
    const UPoint& getGaps() const { return gaps; }
    int32_t getCellSize() const { return cellSize; }
    const char* getSpacingExpression() const { return textOf(spacingExpression); }

private:
    uint32_t style = 0;
    UPoint margins;
    UPoint gaps;
    int32_t cellSize = -1;
    FString spacingExpression;
};

// A rack stacks its panels vertically whatever its style says.
class FRackViewNode : public FRowColumnNode
{
public:
    FTagNode* newInstance() const override { return new FRackViewNode; }
    int32_t getElementId() const override { return SkinElement::kRack; }
};

// "style" flags, "expandtemplate" (built as the content once expanded) and
// "id". Compiled: style, expand template, identifier.
class FExpandViewNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FExpandViewNode; }
    int32_t getElementId() const override { return SkinElement::kExpandable; }

    uint32_t getStyle() const { return style; }
    const char* getExpandTemplate() const { return textOf(expandTemplate); }
    const char* getIdentifier() const { return textOf(identifier); }

private:
    uint32_t style = 0;
    FString expandTemplate;
    FString identifier;
};

// "style" flags and "tabwidth" (-1 when absent). Compiled: style, tab width.
class FMultiPaneNode : public FViewNode
{
public:
    enum : uint32_t
    {
        kHideFrame = 0x8,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FMultiPaneNode; }
    int32_t getElementId() const override { return SkinElement::kMultiPane; }

    uint32_t getStyle() const { return style; }
    int32_t getTabWidth() const { return tabWidth; }

private:
    uint32_t style = 0;
    int32_t tabWidth = -1;
};

// "style": one frame kind word (0 "workarea" when none matches) and
// "bgcolor", the frame's background. Compiled: kind, a brush flag (1 when
// the colour follows), the colour.
class FFrameDecorNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FFrameDecorNode; }
    int32_t getElementId() const override { return SkinElement::kDecor; }

    int32_t getFrameKind() const { return frameKind; }
    // Null without a background.
    UBrush* getBackground() const { return background.get(); }

private:
    int32_t frameKind = 0;
    CmRef<UBrush> background;
};

// "style": one direction word ORed with flag words, "base" (the template of
// the first part) and "extension" (the template of each added part). Valid
// with both names and a style. Compiled: style, base, extension.
class FExtensibleViewNode : public FViewNode
{
public:
    enum : uint32_t
    {
        kDirectionMask = 0x78,
    };

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool isValid() const override { return style != 0 && !base.isEmpty() && !extension.isEmpty(); }
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FExtensibleViewNode; }
    int32_t getElementId() const override { return SkinElement::kExtensible; }

    uint32_t getStyle() const { return style; }
    const char* getBase() const { return textOf(base); }
    const char* getExtension() const { return textOf(extension); }

private:
    uint32_t style = 0;
    FString base;
    FString extension;
};

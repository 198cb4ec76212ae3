#pragma once
// The "texteditor" (84) and "pathselector" (85) elements: a multi-line text
// editor and a path selector, each bound to the value of the element's name.
// Both read "style" words "border" 0x1, "wordwrap" 0x2, "sync-on-detach"
// 0x4, "sync-on-focus" 0x8 and a "bgcolor" (a colour text or a scheme
// colour name) that the node keeps as a colour of its own. The compiled
// record adds the style (int32), a flag (int32, 1 when a colour follows) and
// the colour's three 16-bit channels.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/drawing/ucolor.h"
#include "gui/skin/views/fviewnode.h"

class FTextEditingNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;

    uint32_t getStyle() const { return style; }
    // Null when the element names no colour.
    const UColor* getBackgroundColor() const { return background.get(); }

private:
    uint32_t style = 0;
    CmRef<UColor> background;
};

class FTextEditorNode : public FTextEditingNode
{
public:
    FTagNode* newInstance() const override { return new FTextEditorNode; }
    int32_t getElementId() const override { return SkinElement::kTextEditor; }
};

// The background colour is kept and written, but the path selector does not
// use it.
class FPathSelectorNode : public FTextEditingNode
{
public:
    FTagNode* newInstance() const override { return new FPathSelectorNode; }
    int32_t getElementId() const override { return SkinElement::kPathSelector; }
};

#pragma once
// FTextEditorNode: the "texteditor" element, a multi-line text editor bound
// to the controller's value of the element's name. "style" words "border"
// 0x1, "wordwrap" 0x2, "sync-on-detach" 0x4, "sync-on-focus" 0x8; "bgcolor"
// names the background colour. The compiled form adds the style as one
// int32 and the colour name as a text.

#include "base/text/fstring.h"
#include "gui/skin/views/fviewnode.h"

class FTextEditorNode : public FViewNode
{
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FTextEditorNode; }
    int32_t getElementId() const override { return SkinElement::kTextEditor; }

    uint32_t getStyle() const { return style; }
    const char* getBackgroundColor() const { return textOf(backgroundColor); }

private:
    uint32_t style = 0;
    FString backgroundColor;
};

#pragma once
// FTemplateNode: the "template" element (id 46), a named, reusable view tree
// with window properties. Its compiled form adds background, shape name,
// buttons (one byte), window style and help; its tail the style preset,
// background style and size limit.

#include "base/object/cmref.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/windows/iwindowshape.h"

class FTemplateNode : public FViewNode
{
public:
    // Buttons of a dialog template.
    enum : uint8_t
    {
        kOkButton = 0x1,
        kCancelButton = 0x2,
    };

    FTemplateNode() = default;

    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FTemplateNode; }
    int32_t getElementId() const override { return SkinElement::kTemplate; }
    FTagNode* getTemplate() const override { return const_cast<FTemplateNode*>(this); }

    const char* getBackground() const { return textOf(background); }
    const char* getShapeName() const { return textOf(shapeName); }
    uint8_t getButtons() const { return buttons; }
    // The flag words OR-ed with the preset.
    uint32_t getWindowStyle() const { return windowStyle; }
    uint32_t getStylePreset() const { return stylePreset; }
    uint32_t getBackgroundStyle() const { return backgroundStyle; }
    const char* getHelp() const { return textOf(help); }
    const URect& getSizeLimit() const { return sizeLimit; }
    // The window shape the builder gave the template's windows (from
    // "shape", or the background's transparent colour); null until then.
    IWindowShape* getWindowShape() const { return windowShape.get(); }
    // Releases the earlier shape and keeps a reference to shape (null
    // allowed).
    void setWindowShape(IWindowShape* shape) { windowShape = CmRef<IWindowShape>::retain(shape); }

private:
    FString background;
    FString shapeName;
    uint8_t buttons = 0;
    uint32_t windowStyle = 0;
    uint32_t stylePreset = 0;
    uint32_t backgroundStyle = 0;
    FString help;
    URect sizeLimit;
    CmRef<IWindowShape> windowShape;
};

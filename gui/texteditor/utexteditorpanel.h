#pragma once
// UTextEditorPanel: a floating panel whose whole content is one text editor
// view, on a white background. Besides "ModelCompare" it answers
// "MLTEFocusBugWorkaround" by taking the keyboard focus from the editor, so
// that code elsewhere can make the editor drop the focus through the
// messenger.

#include <cstdint>

#include "gui/windows/upanel.h"

class UFont;
class UTextEditorBuffer;
class UTextEditorView;

class UTextEditorPanel : public UPanel
{
    CM_DECLARE_CLASS_COMMON(UTextEditorPanel, UPanel)
public:
    UTextEditorPanel(const FTypes::Rect& frame, const char* title, UTextEditorBuffer* buffer, int32_t options,
                     const UFont* font);
    // The panel's settings; no native window and no editor.
    UTextEditorPanel(const UTextEditorPanel& other) = default;
    CmObject* clone() const override { return copiesOwnClass(this) ? new UTextEditorPanel(*this) : nullptr; }

    UTextEditorView* getEditor() const;
    void setFont(const UFont& font);
    int32_t handleMessage(FMessage* message) override;
};

#pragma once
// UTextEditorWindow: a document window whose whole content is one text
// editor view, attached on all four sides and the window's focus view.
// "ModelCompare" tells whether the window shows a given text buffer.

#include <cstdint>

#include "gui/windows/udocwindow.h"

class UFont;
class UTextEditorBuffer;
class UTextEditorView;

class UTextEditorWindow : public UDocWindow
{
    CM_DECLARE_CLASS_COMMON(UTextEditorWindow, UDocWindow)
public:
    // remembersize, rememberpos, title, menu, minimize, sizable and 0x92.
    static constexpr uint32_t kWindowStyle = 0x30FB;

    UTextEditorWindow(const FTypes::Rect& frame, const char* title, UTextEditorBuffer* buffer, int32_t options,
                      const UFont* font);
    // The window's settings; no native window and no editor.
    UTextEditorWindow(const UTextEditorWindow& other) = default;
    CmObject* clone() const override { return copiesOwnClass(this) ? new UTextEditorWindow(*this) : nullptr; }

    UTextEditorView* getEditor() const;
    void setFont(const UFont& font);
    int32_t handleMessage(FMessage* message) override;

    // The editor's answer to "ModelCompare" for a window's first child.
    static int32_t compareModel(UView* window, FMessage* message);
    // Fills a window with the editor of buffer.
    static UTextEditorView* addEditor(UView* window, UTextEditorBuffer* buffer, int32_t options, const UFont* font);
};

#pragma once
// UTextEditorDialog: a modal dialog that edits one text in a bordered text
// editor with OK (tag 1) and Cancel (tag -1). The caller sets the font and
// the text, runs it with runModal and, unless isCancelled(), reads the text
// back with getText. Sizable, never smaller than 200 by 150.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/fonts/ufont.h"

class UTextEditorView;

class UTextEditorDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UTextEditorDialog, UModalDialog)
public:
    // "remembersize" and "sizable".
    static constexpr int32_t kDialogWindowStyle = 0x1001;
    static constexpr int32_t kMinimumWidth = 200;
    static constexpr int32_t kMinimumHeight = 150;

    UTextEditorDialog(const FTypes::Rect& frame, const char* title, int32_t options);
    CmObject* clone() const override { return nullptr; }

    UTextEditorView* getEditor() const { return editor; }
    // Stored, and passed on to the editor while it shows.
    void setFont(const UFont& newFont);
    void setText(const char* newText);
    // The editor's text while it shows, else the stored one.
    const char* getText();
    bool isCancelled() const { return cancelled; }

    // OK and Cancel: the editor loses the focus and the dialog closes.
    void update(CmObject* subject, int32_t message) override;
    // Once shown, the editor (whose text engine exists only while it is
    // attached) gets the font, the text and the keyboard focus.
    bool onAttached(UView* parent) override;

private:
    UTextEditorView* editor = nullptr;
    UFont font;
    FString text;
    bool cancelled = true;
};

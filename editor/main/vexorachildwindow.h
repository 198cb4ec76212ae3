#pragma once
// VexoraChildWindow: the main editor's window inside the host's window. Key
// strokes reach the key commands first: a stroke that types a character
// loses its virtual key, goes to the command manager, and only a stroke no
// key command takes goes on to the window's own key handling. While the
// editor is busy (engine work under an EditorBusyScope) a redraw only
// switches the window to deferred drawing, so that redraw requests collect
// as invalidations until the next idle pass draws them.
//
// GUI thread only.

#include "gui/plugviews/uchildwindow.h"

class IVsEditor;

class VexoraChildWindow : public UChildWindow
{
    CM_DECLARE_CLASS_COMMON(VexoraChildWindow, UChildWindow)
public:
    // editor: not owned; it closes the window before it goes.
    VexoraChildWindow(PlatformWindow* host, const FTypes::Rect& frame, IVsEditor* editor, uint32_t style,
                      const char* name);
    // The child window's copy; the same editor.
    VexoraChildWindow(const VexoraChildWindow& other) = default;
    ~VexoraChildWindow() override = default;
    CmObject* clone() const override { return copiesOwnClass(this) ? new VexoraChildWindow(*this) : nullptr; }

    bool onKeyDown(const UKeyCode& key) override;
    void redraw(bool flag = true) override;

    IVsEditor* getEditor() const { return editor; }

private:
    IVsEditor* editor;
};

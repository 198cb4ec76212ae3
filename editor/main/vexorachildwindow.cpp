/*
 * A child window that offers key strokes to the command manager before its base class and holds
 * back redraws while its editor is busy.
 */
#include "editor/main/vexorachildwindow.h"

#include "engine/sampler/ivseditor.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/keys/ukeycode.h"

CM_DEFINE_CLASS_RECORD(VexoraChildWindow, UChildWindow, nullptr, 0)

VexoraChildWindow::VexoraChildWindow(PlatformWindow* host, const FTypes::Rect& frame, IVsEditor* editor, uint32_t style,
                                     const char* name)
    : UChildWindow(host, frame, style, name), editor(editor)
{
}

bool VexoraChildWindow::onKeyDown(const UKeyCode& key)
{
    UKeyCode stroke = key;
    // A key with a character is identified by that alone; the base class later gets this reduced
    // stroke too, not the original.
    if (stroke.character != 0)
        stroke.virtualKey = 0;
    GCommandManager* commands = GCommandManager::instance();
    if (commands && commands->dispatchKeyStroke(stroke))
        return true;
    return UChildWindow::onKeyDown(stroke);
}

void VexoraChildWindow::redraw(bool flag)
{
    // Without an editor, redraws go straight to the base class.
    if (editor && editor->isBusy())
    {
        setDeferDrawing(true);
        return;
    }
    UChildWindow::redraw(flag);
}

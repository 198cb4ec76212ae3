/*
 * Puts one text editor into a floating panel, leaving its creation and the model comparison to
 * functions of UTextEditorWindow. The editor is not stored but found as the first child, so no
 * other view may come before it.
 */
#include "gui/texteditor/utexteditorpanel.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/drawing/ubrush.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/texteditor/utexteditorwindow.h"

CM_DEFINE_CLASS_RECORD(UTextEditorPanel, UPanel, nullptr, 0)

UTextEditorPanel::UTextEditorPanel(const FTypes::Rect& frame, const char* title, UTextEditorBuffer* buffer,
                                   int32_t options, const UFont* font)
    : UPanel(frame, UTextEditorWindow::kWindowStyle, title)
{
    setBackground(UBrush::UBrushNamed(UColor::kWhite));
    UTextEditorWindow::addEditor(this, buffer, options, font);
}

UTextEditorView* UTextEditorPanel::getEditor() const
{
    // Null when there is no child or the first one is of another class.
    return cmCast<UTextEditorView>(getFirstChild());
}

void UTextEditorPanel::setFont(const UFont& font)
{
    if (UTextEditorView* editor = getEditor())
        editor->setFont(font);
}

int32_t UTextEditorPanel::handleMessage(FMessage* message)
{
    if (message && message->isName("ModelCompare"))
        return UTextEditorWindow::compareModel(this, message);
    if (message && message->isName("MLTEFocusBugWorkaround"))
    {
        // Calls the editor directly, which also commits its text if kSyncOnFocus is set.
        if (UView* editor = getFirstChild())
            editor->onLostFocus();
        return 1;
    }
    return UPanel::handleMessage(message);
}

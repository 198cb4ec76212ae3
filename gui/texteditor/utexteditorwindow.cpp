/*
 * Makes an editor that fills a window and answers questions about it. The constructor hands its
 * own window to the static addEditor, which sizes, adds and focuses the editor. No pointer to it
 * is kept: getEditor and compareModel look for it as the first child, so a view placed ahead of it
 * would hide it from both.
 */
#include "gui/texteditor/utexteditorwindow.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/fonts/ufont.h"
#include "gui/texteditor/utexteditorbuffer.h"
#include "gui/texteditor/utexteditorvalue.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UTextEditorWindow, UDocWindow, nullptr, 0)

UTextEditorWindow::UTextEditorWindow(const FTypes::Rect& frame, const char* title, UTextEditorBuffer* buffer,
                                     int32_t options, const UFont* font)
    : UDocWindow(frame, kWindowStyle, title)
{
    addEditor(this, buffer, options, font);
}

UTextEditorView* UTextEditorWindow::addEditor(UView* window, UTextEditorBuffer* buffer, int32_t options,
                                              const UFont* font)
{
    UTextEditorView* editor = UTextEditorView::UTextEditorViewWithBuffer(
        FTypes::Rect(0, 0, window->getWidth(), window->getHeight()), buffer, options);
    if (font)
        editor->setFont(*font);
    window->addChild(editor);
    editor->setAttachment(UView::kAttachMask);
    // The parent may be a plain view; only a UWindow has a key view to set.
    if (UWindow* native = cmCast<UWindow>(window))
        native->setKeyView(editor);
    return editor;
}

UTextEditorView* UTextEditorWindow::getEditor() const
{
    return cmCast<UTextEditorView>(getFirstChild());
}

void UTextEditorWindow::setFont(const UFont& font)
{
    if (UTextEditorView* editor = getEditor())
        editor->setFont(font);
}

int32_t UTextEditorWindow::compareModel(UView* window, FMessage* message)
{
    UControl* child = cmCast<UControl>(window->getFirstChild());
    UTextEditorValue* value = child ? cmCast<UTextEditorValue>(child->getValue()) : nullptr;
    // Compares buffers by identity, not by text. The null test keeps a missing buffer from
    // matching a message without a "Model".
    return value && value->getBuffer() && value->getBuffer() == message->getObject("Model") ? 1 : 0;
}

int32_t UTextEditorWindow::handleMessage(FMessage* message)
{
    if (message && message->isName("ModelCompare"))
        return compareModel(this, message);
    return UDocWindow::handleMessage(message);
}

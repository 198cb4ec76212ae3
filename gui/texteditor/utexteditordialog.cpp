/*
 * Hosts one text editor with OK and Cancel buttons, and keeps its own copy of the font and the
 * text for the time the editor has no engine. The setters store first and pass the value on if the
 * engine exists; onAttached hands over what was stored, and getText refreshes the stored text from
 * the engine.
 */
#include "gui/texteditor/utexteditordialog.h"

#include "base/object/cmcast.h"
#include "base/streams/cmbuffer.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(UTextEditorDialog, UModalDialog, nullptr, 0)

namespace
{

constexpr int32_t kOkTag = 1;
constexpr int32_t kCancelTag = -1;
constexpr int32_t kMetricMargin = 0;

}  // namespace

UTextEditorDialog::UTextEditorDialog(const FTypes::Rect& frame, const char* title, int32_t options)
    : UModalDialog(frame, kDialogWindowStyle, title)
{
    UScheme* scheme = getScheme();
    const int32_t m = scheme ? scheme->getMetric(kMetricMargin) : 0;
    const int32_t bh = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    // The frame is moved to 0, 0 and pulled in by the margin: 400 by 300 with a margin of 10 gives
    // 10, 10, 390, 290.
    FTypes::Rect area(0, 0, frame.right - frame.left, frame.bottom - frame.top);
    area.inset(m);
    editor = new UTextEditorView(area, options | UTextEditorView::kBorder);
    editor->setAttachment(UView::kAttachMask);
    addChild(editor);
    // Child layout is off during the fit so that the attached editor keeps its size. The extra
    // height is a button row between two margins: 40 for a margin of 10 and a button height of 20.
    setNoChildLayout(true);
    sizeToFit(m, bh + 2 * m);
    setNoChildLayout(false);
    addOkCancelButtons(kOkTag, kCancelTag, nullptr);
    setSizeLimits(FTypes::Rect(kMinimumWidth, kMinimumHeight, 0x7FFFFFFF, 0x7FFFFFFF));
}

void UTextEditorDialog::setFont(const UFont& newFont)
{
    font = newFont;
    if (editor->getEngine())
        editor->setFont(font);
}

void UTextEditorDialog::setText(const char* newText)
{
    text.assignCString(newText ? newText : "");
    if (editor->getEngine())
        editor->setText(text.text());
}

const char* UTextEditorDialog::getText()
{
    if (editor->getEngine())
    {
        CmBuffer bytes;
        editor->readText(bytes);
        // Copied into the member because bytes ends with this block; the returned pointer holds
        // until text is next assigned.
        text.assignCString(bytes.getSize() ? reinterpret_cast<const char*>(bytes.getData()) : "");
    }
    return text.text() ? text.text() : "";
}

void UTextEditorDialog::update(CmObject* subject, int32_t)
{
    UValue* value = cmCast<UValue>(subject);
    if (!value)
        return;
    const int32_t tag = value->getTag();
    if (tag != kOkTag && tag != kCancelTag)
        return;
    // Comes before closing, so that an editor with kSyncOnFocus commits its text first.
    editor->onLostFocus();
    if (tag == kOkTag)
        cancelled = false;
    close();
}

bool UTextEditorDialog::onAttached(UView* parent)
{
    // The children first: attaching makes the editor's engine, which loads
    // the editor's own (empty) value.
    const bool attached = UModalDialog::onAttached(parent);
    editor->setFont(font);
    editor->setText(text.text() ? text.text() : "");
    // The focus comes after the engine exists, because the editor's onFocus turns on key handling
    // only then.
    if (UController* controller = UController::get())
        controller->setFocusView(editor);
    return attached;
}

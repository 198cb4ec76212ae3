/*
 * Shows one action processor's undo history in a modal dialog. runHistory() takes the processor,
 * builds the content for it, stays in the modal loop until the dialog closes and then disposes of
 * the dialog. While the loop runs, handleMessage() and update() turn the history command and the
 * OK button into close().
 */
#include "appframework/actionhistory/gactionstackdialog.h"

#include "appframework/actionhistory/gactionstackview.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/language/utranslator.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(
    GActionStackDialog, UModalDialog, []() -> CmObject* { return new GActionStackDialog; }, 0)

GActionStackDialog::GActionStackDialog(GActionProcessor* processor)
    : UModalDialog(FTypes::Rect(0, 0, 100, 100), int32_t(kStyle), UTranslator::get().lookup("Edit History")),
      processor(processor)
{
    UWindow::setAllowCloseInModal(true);
    if (processor)
        buildContent();
}

GActionStackDialog::~GActionStackDialog()
{
    UWindow::setAllowCloseInModal(false);
}

void GActionStackDialog::buildContent()
{
    // The old history view leaves with the other children, so its pointer is cleared before a new
    // one is made.
    removeAll();
    stackView = nullptr;
    undoStack = processor ? &processor->getUndoStack() : nullptr;
    redoStack = processor ? &processor->getRedoStack() : nullptr;
    UScheme* scheme = getScheme();
    const int32_t margin = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    const int32_t buttonHeight = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;

    stackView = new GActionStackView(processor);
    stackView->setRect(FTypes::Rect(margin, margin, margin + stackView->getWidth(), margin + stackView->getHeight()),
                       false);
    addChild(stackView);
    const FTypes::Rect frame = stackView->getRect();
    // Leaves one margin on each side, and a second one below the view for the button row. With a
    // margin of 10 and buttons 20 high, the 350 x 320 view ends at (360, 330) and the dialog
    // becomes 370 x 370.
    setSize(FTypes::Point(frame.right + margin, frame.bottom + 2 * margin + buttonHeight));
    // Attached only now, so that the setSize() above does not stretch the view.
    stackView->setAttachment(kAttachMask);
    addHelpButton(kHelpTopic);
    addOkCancelButtons(kOkTag, kNoCancel, nullptr);
}

void GActionStackDialog::runHistory(GActionProcessor* historyOf)
{
    // Keeps the dialog alive through the modal loop and dispose() until this method returns.
    CmRef<GActionStackDialog> hold = CmRef<GActionStackDialog>::retain(this);
    processor = historyOf;
    buildContent();
    runModal();
    dispose();
}

int32_t GActionStackDialog::handleMessage(FMessage* message)
{
    if (message && message->isName("Interpret"))
        if (GAction* action = cmCast<GAction>(message->getObject("Action")))
            if (isSameCommandText(action->getCategory(), "Edit") && isSameCommandText(action->getName(), "History"))
            {
                close();
                return 1;
            }
    return UModalDialog::handleMessage(message);
}

void GActionStackDialog::update(CmObject* subject, int32_t)
{
    UValue* value = cmCast<UValue>(subject);
    if (value && value->getTag() == kOkTag)
        close();
}

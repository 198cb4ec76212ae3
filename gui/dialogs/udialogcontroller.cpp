/*
 * Turns a named template into a modal dialog, runs it and takes it down again, all within one
 * blocking call to run. The wizard builds the view tree with this object as its controller; the
 * tree is then wrapped in a window, which is sized, given its buttons and run. The dialog pointer
 * set on the way is what closeDialog acts on, so a control's handler can end the run from inside
 * the loop.
 */
#include "gui/dialogs/udialogcontroller.h"

#include <algorithm>

#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "gui/controls/ucontrol.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/language/utranslator.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/ftemplatenode.h"

CM_DEFINE_CLASS_RECORD(UDialogController, CmObject, nullptr, 0)

UDialogController::UDialogController(const char* descriptionName, UScheme* rootScheme)
    : descriptionName(descriptionName), rootScheme(rootScheme)
{
}

UDialogController::UDialogController(const UDialogController& other)
    : CmObject(other), ICountedController(), descriptionName(other.descriptionName), dialog(other.dialog),
      rootScheme(other.rootScheme)
{
}

UValue* UDialogController::findValue(const char*, int32_t)
{
    return nullptr;
}

UValue* UDialogController::getValue(const char* name)
{
    return findValue(name, 0);
}

void UDialogController::closeDialog()
{
    if (dialog)
        dialog->close();
}

UView* UDialogController::createDialogView()
{
    return UIWizard::getInstance()->createViewByName(descriptionName, this, nullptr);
}

FTagNode* UDialogController::findDescription()
{
    UIDescription* description = UIWizard::getInstance()->peekDescription();
    return description && descriptionName ? description->findTemplate(descriptionName) : nullptr;
}

void UDialogController::run(int32_t style, const char* title)
{
    // Without a name there is nothing to build, and returning before the scheme is switched leaves
    // nothing to restore.
    if (!descriptionName)
    {
        dialog = nullptr;
        return;
    }
    UScheme* previous = UScheme::setCurrentScheme(UScheme::getDialogScheme());

    UView* view = createDialogView();
    if (UBaseView* base = cmCast<UBaseView>(view))
        base->setScheme(rootScheme);

    FString dialogTitle(title ? title : UTranslator::get().lookup(descriptionName));
    dialog = new UModalDialog(FTypes::Rect(0, 0, 0, 0), style, dialogTitle.text());
    dialog->setStorageName(descriptionName);
    dialog->setController(this);

    UScheme* scheme = dialog->getScheme();
    const int32_t margin = scheme ? scheme->getMetric(kMetricMargin) : 0;
    if (view)
    {
        dialog->addChild(view);
        dialog->setNoChildLayout(true);
        dialog->sizeToFit(margin, margin);
        dialog->setNoChildLayout(false);
        view->setAttachment(UView::kAttachMask);

        if (style & kSizable)
        {
            FTypes::Rect limits;
            dialog->getSizeLimits(limits);
            // Left and top carry the smallest width and height, taken from the view as built; the
            // other two limits stay as the window reported them.
            limits.left = view->getWidth();
            limits.top = view->getHeight();
            dialog->setSizeLimits(limits);
        }

        bool ok = false;
        bool cancel = false;
        const char* help = nullptr;
        if (FTemplateNode* node = dynamic_cast<FTemplateNode*>(findDescription()))
        {
            ok = node->getButtons() & FTemplateNode::kOkButton;
            cancel = node->getButtons() & FTemplateNode::kCancelButton;
            help = node->getHelp();
        }
        const bool hasHelp = help && *help;
        const int32_t count = int32_t(ok) + int32_t(cancel) + int32_t(hasHelp);
        if (count > 0 && scheme)
        {
            const int32_t buttonWidth = scheme->getMetric(kMetricButtonWidth);
            const int32_t buttonHeight = scheme->getMetric(kMetricButtonHeight);
            // The row needs a margin on both sides of each button: three buttons 80 wide with
            // margin 10 take 3 * 80 + 4 * 10 = 280, so a window 200 wide grows to 280 and one 300
            // wide keeps its width. The resize must come before the buttons are added, because
            // they are placed from the window's current size.
            const int32_t width = std::max(dialog->getWidth(), count * buttonWidth + (count + 1) * margin);
            dialog->setSize(FTypes::Point(width, dialog->getHeight() + buttonHeight + 2 * margin));
        }
        // Cancel alone only makes room: the modal dialog adds Cancel only
        // beside OK.
        if (ok)
            dialog->addOkCancelButtons(kOkTag, cancel ? kCancelTag : UModalDialog::kNoCancel, nullptr);
        if (hasHelp)
            dialog->addHelpButton(help);

        // OK became the default when it was added, so only another tag is searched for, and only
        // among the template's own views. If no control has that tag, the default stays as it was.
        const int32_t tag = getDefaultButtonTag();
        if (!(ok && tag == kOkTag) && tag >= 0)
            if (UControl* button = UModalDialog::findControlByTag(view, tag))
                dialog->setDefaultButton(button);
    }

    dialog->center();
    dialog->runModal();
    // The member is cleared before the dialog is disposed of, so a closeDialog call during
    // teardown finds null and does nothing.
    UModalDialog* ran = dialog;
    dialog = nullptr;
    ran->dispose();
    // This comes after the disposal because the modal dialog's destructor puts back the scheme it
    // found, which is the dialog scheme set at the start of the run.
    UScheme::setCurrentScheme(previous);
}

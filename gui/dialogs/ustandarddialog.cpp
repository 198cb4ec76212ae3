/*
 * Wraps one content view in a modal window, runs it, and turns the way it was closed into true or
 * false. run() builds the content through the registered builder while the chosen scheme is
 * current, then reads Cancel, help, title, style and size limits from the template node when there
 * is one. The constructor places the content, sizes the window around it and adds the button row.
 * During the loop, button values arrive in update(), which sets the cancelled flag before closing.
 * The result comes from that flag, so it has to be read after runModal() and before dispose().
 */
#include "gui/dialogs/ustandarddialog.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(UStandardDialog, UModalDialog, nullptr, 0)

namespace
{

UStandardDialog::ViewBuilder viewBuilder = nullptr;

// Runs in the constructor's initializer list, like frameOf(), before the window part exists, so it
// works from its arguments alone and accepts a null content. The result is never null; the last
// fallback is an empty string.
const char* titleFor(UView* content, const char* title)
{
    if (title && *title)
        return title;
    return content && content->getName().text() ? content->getName().text() : "";
}

FTypes::Rect frameOf(UView* content)
{
    if (!content)
        return FTypes::Rect();
    return content->getRect();
}

}  // namespace

UStandardDialog::ViewBuilder UStandardDialog::setViewBuilder(ViewBuilder builder)
{
    return std::exchange(viewBuilder, builder);
}

UStandardDialog::UStandardDialog(UView* content, int32_t style, bool hasCancel, const char* title,
                                 const char* helpTopic, IController* controller)
    : UModalDialog(frameOf(content), style, titleFor(content, title)), withCancel(hasCancel)
{
    if (controller)
        setController(controller);
    UScheme* scheme = getScheme();
    int32_t margin = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    int32_t buttonHeight = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    const int32_t buttonWidth = scheme ? scheme->getMetric(kMetricButtonWidth) : 0;
    // The skin draws a skin-styled dialog's frame and buttons: no margins
    // and no button space.
    if (getStyle() & kSkinStyle)
        margin = buttonHeight = 0;

    if (content)
    {
        FTypes::Rect place = content->getRect();
        // Moves the content without resizing it: at left 30 and top 40 with a margin of 10, it
        // shifts by -20 and -30 and lands at 10, 10.
        place.offset(margin - place.left, margin - place.top);
        content->setRect(place, true);
        addChild(content);
        content->setAttachment(kAttachMask);
    }
    // Child layout is off while the window takes its size, so the resize does not rearrange the
    // content that was just placed.
    setNoChildLayout(true);
    sizeToFit(margin, buttonHeight + 2 * margin);
    setNoChildLayout(false);

    const bool withHelp = helpTopic && *helpTopic;
    const int32_t buttons = 1 + (hasCancel ? 1 : 0) + (withHelp ? 1 : 0);
    // A row of n buttons needs n + 1 margins, one at each end and one between neighbours. With OK
    // and Cancel, a width of 80 and a margin of 10, that is 2 * 80 + 3 * 10 = 190.
    const int32_t rowWidth = buttons * buttonWidth + (buttons + 1) * margin;
    if (getWidth() < rowWidth)
        setSize(FTypes::Point(rowWidth, getHeight()));

    addOkCancelButtons(kOkTag, hasCancel ? kCancelTag : kNoCancel, nullptr);
    if (withHelp)
        addHelpButton(helpTopic);
    if (content)
        setStorageName(content->getClassName());
    // The size reached by now becomes the minimum, so this has to follow the widening for the
    // button row; the maximum is left open.
    setSizeLimits(FTypes::Rect(getWidth(), getHeight(), 0x7FFFFFFF, 0x7FFFFFFF));
}

bool UStandardDialog::run(const char* templateName, IController* controller, int32_t style, const char* title,
                          UIWizard* wizard, const char* stateKey, UScheme* scheme)
{
    // Current before the builder is called, so the content is built under this scheme. Both ways
    // out below have to put the saved one back.
    UScheme* saved = UScheme::setCurrentScheme(scheme ? scheme : UScheme::getDialogScheme());
    if (!wizard)
        wizard = UIWizard::currentWizard;
    UView* content = viewBuilder && templateName ? viewBuilder(templateName, wizard, controller) : nullptr;
    if (!content)
    {
        UScheme::setCurrentScheme(saved);
        return false;
    }

    // Stays null without a wizard, a description or a matching template. The dialog then has no
    // Cancel button, and its result is true however it closes.
    FTemplateNode* node = nullptr;
    if (wizard)
        if (UIDescription* description = wizard->getDescription())
            node = dynamic_cast<FTemplateNode*>(description->findTemplate(templateName));
    bool hasCancel = false;
    const char* help = nullptr;
    FTypes::String dialogTitle(title ? title : "");
    FTypes::Rect sizeLimit;
    if (node)
    {
        hasCancel = (node->getButtons() & FTemplateNode::kCancelButton) != 0;
        help = node->getHelp();
        if (dialogTitle.isEmpty())
            dialogTitle = node->getTitle() ? node->getTitle() : "";
        if (style == 0)
            style = int32_t(node->getWindowStyle());
        sizeLimit = node->getSizeLimit();
    }
    if (dialogTitle.isEmpty())
        dialogTitle = !content->getName().isEmpty() ? content->getName().text() : templateName;

    bool result = false;
    {
        UStandardDialog* dialog = new UStandardDialog(content, style, hasCancel, dialogTitle.text(), help, controller);
        dialog->setStorageName(stateKey && *stateKey ? stateKey : templateName);
        if (!dialog->getDefaultButton())
            dialog->setDefaultButton(findControlByTag(content, kOkTag));
        // Four zeros mean the template sets no limits, and the constructor's minimum stays in
        // force.
        if (sizeLimit.left || sizeLimit.top || sizeLimit.right || sizeLimit.bottom)
            dialog->setSizeLimits(sizeLimit);
        // A skin-styled dialog takes the main scheme's see-through colour.
        if (dialog->getStyle() & kSkinStyle)
            if (UScheme* main = UScheme::getMainScheme())
            {
                UColor transparency;
                if (main->findSkinColor("windowTransparency", transparency))
                    dialog->setTransparencyColor(transparency);
            }
        dialog->runModal();
        result = dialog->getResult();
        // The result is taken first because the dialog may be gone after this call. Its destructor
        // makes current the scheme that was in force at construction, so the saved scheme can only
        // be restored afterwards.
        dialog->dispose();
    }
    UScheme::setCurrentScheme(saved);
    return result;
}

bool UStandardDialog::runWithView(UView* content, int32_t style, bool hasCancel, const char* title)
{
    UStandardDialog* dialog = new UStandardDialog(content, style, hasCancel, title, nullptr, nullptr);
    dialog->runModal();
    const bool result = dialog->getResult();
    dialog->dispose();
    return result;
}

int32_t UStandardDialog::handleMessage(FMessage* message)
{
    if (message && (message->isName("modal ok") || message->isName("modal cancel")))
    {
        cancelled = false;
        return 1;
    }
    return UModalDialog::handleMessage(message);
}

void UStandardDialog::update(CmObject* subject, int32_t message)
{
    (void)message;
    UValue* value = cmCast<UValue>(subject);
    // Only a value above 0 counts as a press, so a button value falling back to 0 does nothing.
    if (!value || value->getValue() <= 0)
        return;
    const int32_t tag = value->getTag();
    if (tag == kOkTag)
    {
        if (IController* owner = getController())
        {
            FMessage apply("modal apply");
            apply.setObject("Window", this, 0);
            if (owner->handleMessage(&apply) == kVeto)
                return;
        }
        cancelled = false;
        close();
    }
    else if (tag == kCancelTag)
        requestClose();
}

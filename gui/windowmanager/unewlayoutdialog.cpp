/*
 * Runs a modal dialog with one text field and gives what was typed to a layout as its name. A
 * static initialiser hands askName to the window manager, which can then ask for a name through
 * that function alone. The constructor fills the field from the layout, update reacts to the two
 * button tags, and askName returns the result that update left behind. Only the OK tag changes the
 * layout.
 */
#include "gui/windowmanager/unewlayoutdialog.h"

#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/controls/uframe.h"
#include "gui/schemes/uscheme.h"
#include "gui/text/utextedit.h"
#include "gui/values/uvalue.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "io/settings/defaults/fdefaultpool.h"

CM_DEFINE_CLASS_RECORD(UNewLayoutDialog, UModalDialog, nullptr, 0)

namespace
{

UTranslatableText workspaceNameLabel{"Workspace Name"};
UTranslatableText layoutNameLabel{"Layout Name"};

constexpr int32_t kNewLayoutFramedStyle = 3;
constexpr uint32_t kNewLayoutFieldOptions = 1;
constexpr int32_t kNewLayoutOkTag = 1;
constexpr int32_t kNewLayoutCancelTag = -1;
constexpr const char* kNewLayoutDefaultsGroup = "UNewLayoutDialog";

// The window manager asks its names through this dialog.
const bool newLayoutDialogInstalled = []
{
    // Runs during static initialisation, so setNameDialog may depend on nothing that is set up
    // later; the bool only gives the lambda something to initialise.
    UWindowManager::setNameDialog(&UNewLayoutDialog::askName);
    return true;
}();

}  // namespace

UNewLayoutDialog::UNewLayoutDialog(UWindowLayout* layout, const char* title)
    : UModalDialog(FTypes::Rect(150, 150, 500, 240), kDialogStyle, title), layout(CmRef<UWindowLayout>::retain(layout))
{
    (void)newLayoutDialogInstalled;
    UScheme* scheme = getScheme();
    const int32_t margin = scheme ? scheme->getMetric(0) : 0;
    const int32_t buttonHeight = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    const int32_t fieldHeight = scheme ? scheme->getMetric(3) : 0;

    // Leaves a strip for the buttons at the bottom: with a height of 90, buttons of 20 and a
    // margin of 8, the frame ends at 62 before the inset.
    FTypes::Rect frameRect(0, 0, getWidth(), getHeight() - buttonHeight - margin);
    frameRect.inset(margin);
    auto* frame = new UFrame(frameRect, kNewLayoutFramedStyle, nullptr);
    addChild(frame);

    // Centres the field in the frame's own coordinates: in a frame 50 high, a field of 20 runs
    // from 15 to 35.
    const int32_t fieldTop = (frame->getHeight() - fieldHeight) / 2;
    const FTypes::Rect fieldRect(margin, fieldTop, frame->getWidth() - margin, fieldTop + fieldHeight);
    const bool workspace = layout && layout->hasFlag(UWindowLayout::kWorkspace);
    const char* name = layout && layout->getName().text() ? layout->getName().text() : "";
    nameField = new UTextEdit(fieldRect, kNewLayoutFieldOptions, name,
                              getTranslatedText(workspace ? workspaceNameLabel : layoutNameLabel), kLabelWidth);
    frame->addChild(nameField);
    nameField->getCell().setSelection(0, -1);

    addOkCancelButtons(kNewLayoutOkTag, kNewLayoutCancelTag, nullptr);
    setKeyView(nameField);
}

UNewLayoutDialog::~UNewLayoutDialog()
{
    if (!lockedCheck)
        return;
    // The value is read before the release below, which may destroy the check.
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setInt(kNewLayoutDefaultsGroup, "Locked", lockedCheck->getValue());
    lockedCheck->release();
}

void UNewLayoutDialog::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (!value || message != 1)
    {
        UModalDialog::update(subject, message);
        return;
    }
    if (value->getTag() == kNewLayoutCancelTag)
    {
        result = false;
        close();
    }
    else if (value->getTag() == kNewLayoutOkTag)
    {
        result = true;
        if (layout)
        {
            FString text;
            if (UValue* field = nameField ? nameField->getValue() : nullptr)
                field->toString(text);
            // A missing field or null text becomes "", so OK on an empty field gives the layout an
            // empty name.
            layout->setName(text.text() ? text.text() : "");
            if (lockedCheck)
                layout->setFlag(UWindowLayout::kLocked, lockedCheck->getValue() >= 1);
        }
        close();
    }
}

bool UNewLayoutDialog::askName(UWindowLayout& layout, const char* title)
{
    auto* dialog = new UNewLayoutDialog(&layout, title);
    dialog->runModal();
    // Read before dispose, after which the pointer is not used again. The result starts as false,
    // so a dialog that ends without the OK tag counts as declined.
    const bool accepted = dialog->getResult();
    dialog->dispose();
    return accepted;
}

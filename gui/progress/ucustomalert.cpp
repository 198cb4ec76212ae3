/*
 * Runs a modal alert with optional extra content in a fixed order: hide the busy cursor, build the
 * dialog, insert the content, set the size limits, run, then restore the idle state and cursor.
 */
#include "gui/progress/ucustomalert.h"

#include <climits>
#include <utility>

#include "base/object/cmref.h"
#include "gui/alerts/ualertshell.h"
#include "gui/progress/ualertdialog.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS(UCustomAlert, CmObject)

UCustomAlert::UCustomAlert(UView* customView) : customView(customView) {}

UCustomAlert::UCustomAlert(const char* description, const char* templateName)
    : description(description), templateName(templateName)
{
}

UCustomAlert::~UCustomAlert()
{
    if (customView)
        customView->release();
}

int32_t UCustomAlert::run(const char* message, const char* first, const char* second, const char* third,
                          bool* checkBoxResult)
{
    UAlertShell& shell = UAlertShell::get();
    const bool busy = shell.isBusyCursorShown();
    if (busy)
        shell.showBusyCursor(false);
    if (checkBoxResult)
        *checkBoxResult = false;

    int32_t result = 0;
    alert = new UAlertDialog(&result, message, first, second, third, checkBoxResult, style);
    // Declared outside the branch so that the wizard outlives the modal run of the view it
    // created.
    CmRef<UIWizard> wizard;
    UView* content = std::exchange(customView, nullptr);
    if (!content && description && templateName)
    {
        wizard = CmRef<UIWizard>::adopt(new UIWizard);
        wizard->loadDescriptionText(description);
        content = wizard->createViewByName(templateName, this, nullptr);
    }
    // A refused view is still owned here, so its reference is given back.
    if (content && !alert->insertContent(content))
        content->release();
    alert->setSizeLimits(FTypes::Rect(alert->getWidth(), alert->getHeight(), INT_MAX, INT_MAX));

    // The answer is put back after the run, so an alert run while idle was already suspended
    // leaves it suspended.
    const bool wasSuspended = shell.setIdleSuspended(true);
    alert->runModal();
    shell.setIdleSuspended(wasSuspended);
    // Cleared before disposal, so getAlert does not answer a dialog being torn down.
    std::exchange(alert, nullptr)->dispose();
    if (busy)
        shell.showBusyCursor(true);
    return result;
}

/*
 * Decides where and how an alert runs, then turns its outcome into a button number. Both public
 * functions go through showAlert, which picks the thread: it runs the alert here, hands it to the
 * GUI thread, or gives the cancel answer without asking. runAlert then picks the dialog: the
 * registered one for a check box, the save-changes dialog, or the standard alert. Changes made to
 * the shell for the alert are put back in reverse order before returning.
 */
#include "gui/alerts/ualert.h"

#include <cstring>

#include "base/text/ulanguageinfo.h"
#include "gui/alerts/stopnotification.h"
#include "gui/alerts/ualertdialogs.h"
#include "gui/alerts/ualertshell.h"
#include "gui/alerts/uthreadui.h"
#include "platform/dialogs/platformalerts.h"

namespace
{

const char* serviceTranslation(const char* text)
{
    ILanguageService* service = ULanguageInfo::getService();
    const char* translation = service ? service->lookupTranslation(text) : nullptr;
    // Without a service or a translation the English text itself is compared, so callers that pass
    // untranslated texts still match.
    return translation ? translation : text;
}

bool sameText(const char* a, const char* b)
{
    // Null matches nothing, not even another null, so a left-out button is never taken for
    // "Cancel" or "Don't Save".
    return a && b && std::strcmp(a, b) == 0;
}

// Hides the busy cursor for the alert and shows it again afterwards.
class BusyCursorPause
{
public:
    explicit BusyCursorPause(UAlertShell& shell) : shell(shell), wasShown(shell.isBusyCursorShown())
    {
        if (wasShown)
            shell.showBusyCursor(false);
    }
    ~BusyCursorPause()
    {
        if (wasShown)
            shell.showBusyCursor(true);
    }
    BusyCursorPause(const BusyCursorPause&) = delete;
    BusyCursorPause& operator=(const BusyCursorPause&) = delete;

private:
    UAlertShell& shell;
    bool wasShown;
};

int32_t runSaveChanges(const char* message, UAlertShell* shell)
{
    // Text events are taken away only while the dialog runs; returning between the two calls would
    // leave the application without them.
    if (shell)
    {
        StopNotification::requestAttention();
        shell->enableTextEvents(false);
    }
    platform::SaveChangesDialog dialog;
    dialog.message = message;
    const platform::SaveChangesAction action = platform::runSaveChangesDialog(dialog);
    if (shell)
        shell->enableTextEvents(true);
    switch (action)
    {
        case platform::SaveChangesAction::kSave:
            return 1;
        case platform::SaveChangesAction::kDontSave:
            return 2;
        case platform::SaveChangesAction::kCancel:
            return 3;
        case platform::SaveChangesAction::kNone:
            break;
    }
    // An alert that ended without a choice answers 0, which no button uses.
    return 0;
}

int32_t runStandard(int32_t kind, const char* message, const char* first, const char* second, const char* third,
                    bool* checkBoxResult, UAlertShell* shell)
{
    platform::StandardAlert alert;
    alert.kind = kind == UAlert::kNote ? platform::AlertKind::kNote : platform::AlertKind::kCaution;
    alert.message = message;
    alert.defaultText = first;
    alert.cancelText = second;
    alert.otherText = third;
    if (first)
        alert.defaultButton = platform::kAlertDefaultItem;
    // The cancel button needs a second text. With "No" and the translated "Cancel" as second and
    // third it is the third button; with "No" alone it is the second.
    if (second)
        alert.cancelButton = UAlert::getCancelAnswer(second, third);
    alert.checkBoxResult = checkBoxResult;

    if (shell)
    {
        StopNotification::requestAttention();
        shell->enableTextEvents(false);
        shell->retainIdleTimer();
    }
    // Stays 0 unless the alert stores a button number here.
    int32_t item = 0;
    platform::runStandardAlert(alert, item);
    if (shell)
    {
        shell->releaseIdleTimer();
        shell->enableTextEvents(true);
    }
    return item;
}

// The alert itself. shell is null when the alert is answered off the GUI
// thread, where the shell's cursor, idle pass and timers may not be touched.
int32_t runAlert(int32_t kind, const char* message, const char* first, const char* second, const char* third,
                 bool* checkBoxResult, UAlertShell* shell)
{
    if (checkBoxResult)
    {
        // The box starts unticked; the answer may tick it.
        *checkBoxResult = false;
        // The idle pass stays out of the dialog's modal run; whoever had
        // suspended it before keeps it suspended afterwards.
        const bool wasSuspended = shell ? shell->setIdleSuspended(true) : false;
        // Without a shell the registered dialogs are passed over, since they belong to the GUI
        // thread; the standard alert then gets the check box.
        UAlertDialogs* dialogs = shell ? UAlertDialogs::get() : nullptr;
        const int32_t result = dialogs ? dialogs->runAlert(kind, message, first, second, third, checkBoxResult)
                                       : runStandard(kind, message, first, second, third, checkBoxResult, shell);
        if (shell)
            shell->setIdleSuspended(wasSuspended);
        return result;
    }
    // Reached only without a check box. The dialog brings its own buttons, so first and third are
    // not passed on: caution with "Save", "Don't Save", "Cancel" answers 1, 2 or 3 whatever first
    // and third say.
    if (kind == UAlert::kCaution && sameText(second, serviceTranslation("Don't Save")))
        return runSaveChanges(message, shell);
    return runStandard(kind, message, first, second, third, nullptr, shell);
}

int32_t showAlert(int32_t kind, const char* message, const char* first, const char* second, const char* third,
                  bool* checkBoxResult)
{
    UAlertShell& shell = UAlertShell::get();
    // The order of the tests matters. A running loop can answer a handed-off request; a GUI
    // without a loop cannot, so waiting would be pointless; only a program with neither runs the
    // alert on this thread.
    if (!shell.isGuiThread())
    {
        if (shell.hasGuiLoop())
            return kind == UAlert::kNote ? UThreadUI::noteAlert(message, first, second, third, checkBoxResult)
                                         : UThreadUI::cautionAlert(message, first, second, third, checkBoxResult);
        if (shell.hasGui())
            return UAlert::getCancelAnswer(second, third);
        // As on the hand-off, a note alert from another thread has no box.
        return runAlert(kind, message, first, second, third, kind == UAlert::kNote ? nullptr : checkBoxResult, nullptr);
    }
    // A named local, so the busy cursor stays hidden until runAlert has returned.
    BusyCursorPause cursor(shell);
    return runAlert(kind, message, first, second, third, checkBoxResult, &shell);
}

}  // namespace

int32_t UAlert::getCancelAnswer(const char* second, const char* third)
{
    // With no second button there is nothing to cancel with, so the first button's number is the
    // answer, whatever third says.
    if (!second)
        return 1;
    return sameText(third, serviceTranslation("Cancel")) ? platform::kAlertOtherItem : platform::kAlertCancelItem;
}

int32_t UAlert::showNoteAlert(const char* message, const char* first, const char* second, const char* third,
                              bool* checkBoxResult)
{
    return showAlert(kNote, message, first, second, third, checkBoxResult);
}

int32_t UAlert::showCautionAlert(const char* message, const char* first, const char* second, const char* third,
                                 bool* checkBoxResult)
{
    return showAlert(kCaution, message, first, second, third, checkBoxResult);
}

/*
 * Routes the I/O layer's alerts to UAlert through one static hook object. install puts it in place
 * and keeps the hook it displaced, and uninstall puts that one back.
 */
#include "gui/alerts/ualerthook.h"

#include "gui/alerts/ualert.h"

namespace
{

UAlertHook hook;
FAlertHook* previous = nullptr;
bool installed = false;

}  // namespace

int32_t UAlertHook::showCautionAlert(const char* message, const char* firstButton, const char* secondButton,
                                     const char* thirdButton, bool* checkBoxResult)
{
    return UAlert::showCautionAlert(message, firstButton, secondButton, thirdButton, checkBoxResult);
}

void UAlertHook::showNoteAlert(const char* message, const char* firstButton, const char* secondButton,
                               const char* thirdButton)
{
    UAlert::showNoteAlert(message, firstButton, secondButton, thirdButton, nullptr);
}

bool UAlertHook::install()
{
    // A second setHook call would return this very hook as the previous one, and uninstall would
    // then restore it instead of the original.
    if (!installed)
    {
        previous = FAlertHook::setHook(&hook);
        installed = true;
    }
    return true;
}

bool UAlertHook::uninstall()
{
    if (installed)
    {
        FAlertHook::setHook(previous);
        previous = nullptr;
        installed = false;
    }
    return true;
}

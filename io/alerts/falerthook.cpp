/*
 * Keeps one process-wide hook pointer in an atomic and forwards both alert calls to the object
 * registered at the moment of the call.
 */
#include "io/alerts/falerthook.h"

#include <atomic>

namespace
{

std::atomic<FAlertHook*>& registeredHook()
{
    static std::atomic<FAlertHook*> hook{nullptr};
    return hook;
}

}  // namespace

FAlertHook* FAlertHook::setHook(FAlertHook* hook)
{
    return registeredHook().exchange(hook);
}

FAlertHook* FAlertHook::getHook()
{
    return registeredHook().load();
}

int32_t FAlertHook::cautionAlert(const char* message, const char* firstButton, const char* secondButton,
                                 const char* thirdButton, bool* checkBoxResult)
{
    // Loaded once, so the null test and the call use the same pointer even if setHook runs in
    // between.
    FAlertHook* hook = getHook();
    return hook ? hook->showCautionAlert(message, firstButton, secondButton, thirdButton, checkBoxResult) : 0;
}

void FAlertHook::noteAlert(const char* message, const char* firstButton, const char* secondButton,
                           const char* thirdButton)
{
    if (FAlertHook* hook = getHook())
        hook->showNoteAlert(message, firstButton, secondButton, thirdButton);
}

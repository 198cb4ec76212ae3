/*
 * Keeps the installed shell in an atomic pointer and falls back to a static base object, so
 * callers on any thread get a usable shell.
 */
#include "gui/alerts/ualertshell.h"

#include <atomic>

#include "base/hooks/fstartup.h"

namespace
{

UAlertShell baseShell;
std::atomic<UAlertShell*> installedShell{nullptr};

}  // namespace

bool UAlertShell::isGuiThread()
{
    return isMainThread();
}

UAlertShell& UAlertShell::get()
{
    UAlertShell* shell = installedShell.load(std::memory_order_acquire);
    return shell ? *shell : baseShell;
}

UAlertShell* UAlertShell::set(UAlertShell* shell)
{
    return installedShell.exchange(shell, std::memory_order_acq_rel);
}

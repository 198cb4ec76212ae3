// What the alert service registers at start-up: the IAlert host class and
// the I/O layer's alert hook (taken back when the application ends).

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "gui/alerts/ualerthook.h"
#include "gui/alerts/ualertimp.h"

namespace
{

FHostClassRegistrar alertHostClass(&UAlertImp::registerHostClass);
FInitializer alertHookInstall(&UAlertHook::install, "UAlertHook", nullptr);
FTerminator alertHookRemove(&UAlertHook::uninstall, "UAlertHook");

}  // namespace

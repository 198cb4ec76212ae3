// What the command framework installs at start-up: the lookup through which
// command values (and the value containers' command values) find their
// commands in the process-wide manager. Shut-down takes it back.

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hooks/installedfunction.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/values/kinds/gcommandvalue.h"

namespace
{

CmObject* findManagedCommand(const char* category, const char* name)
{
    GCommandManager* manager = GCommandManager::instance();
    return manager && category && name ? manager->findCommand(category, name) : nullptr;
}

bool installCommandLookup()
{
    GCommandValue::setCommandLookup(&findManagedCommand);
    return true;
}

bool removeCommandLookup()
{
    removeInstalledFunction(&GCommandValue::setCommandLookup, &findManagedCommand);
    return true;
}

FInitializer commandLookupInstall(&installCommandLookup, "GCommandValue", nullptr);
FTerminator commandLookupRemove(&removeCommandLookup, "GCommandValue");

}  // namespace

/*
 * Gives scripts the application's title and version and a way into the command manager. Property
 * reads and commands look the application up afresh, so the object keeps no state of its own.
 */
#include "gui/skinscripts/usapplication.h"

#include "gui/application/uapplication.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/skinscripts/scriptvalues.h"

CM_DEFINE_CLASS(USApplication, FScriptObject)

namespace
{
constexpr FScriptPropertyInfo kProperties[] = {
    {USApplication::kName, "name", 0},
    {USApplication::kVersion, "version", 0},
};
constexpr FScriptMethodInfo kMethods[] = {{USApplication::kCommand, "command", 3, 0}};
}  // namespace

const ScriptClassInfo USApplication::classInfo = {"Application", nullptr, 2, kProperties, 1, kMethods};

int32_t USApplication::setProperty(int8_t, const FTaggedValue&)
{
    return kResultFalse;
}

int32_t USApplication::getProperty(int8_t id, FTaggedValue& value)
{
    UApplication* application = UApplication::get();
    if (!application)
        return kResultFalse;
    if (id == kName)
        scriptvalue::setText(value, application->getTitle());
    else if (id == kVersion)
        scriptvalue::setText(value, application->getVersionText());
    // An unknown id also succeeds and leaves value as it came.
    return kResultOk;
}

int32_t USApplication::invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result)
{
    using namespace scriptvalue;
    if (!UApplication::get() || method != kCommand || count < 2 || !isNonEmptyText(arguments[0]) ||
        !isNonEmptyText(arguments[1]))
        return kResultFalse;
    GCommandManager* manager = GCommandManager::instance();
    // Only an integer 0 as third argument tests: command("File", "Open", 0) asks
    // canExecuteCommand, while a missing, non-integer or non-zero one executes.
    const bool testOnly = count >= 3 && isInteger(arguments[2]) && arguments[2].value.integer == 0;
    const char* category = toText(arguments[0]);
    const char* name = toText(arguments[1]);
    const int32_t answer =
        testOnly ? manager->canExecuteCommand(category, name) : manager->executeCommand(category, name);
    // A command the manager declines is still a successful script call, with the answer 0;
    // kResultFalse is kept for unusable arguments, another method or no application.
    setInteger(result, answer == kResultOk ? 1 : 0);
    return kResultOk;
}

/*
 * Lets a skin script show a note alert: invoke takes the first argument as text and hands it to
 * UAlert, while property access is refused.
 */
#include "gui/skinscripts/usalert.h"

#include "gui/alerts/ualert.h"
#include "gui/skinscripts/scriptvalues.h"

CM_DEFINE_CLASS(USAlert, FScriptObject)

namespace
{
constexpr FScriptMethodInfo kMethods[] = {{USAlert::kWarn, "warn", 1, 0}};
}  // namespace

const ScriptClassInfo USAlert::classInfo = {"Alert", nullptr, 1, scriptvalue::kNoProperties, 1, kMethods};

int32_t USAlert::setProperty(int8_t, const FTaggedValue&)
{
    return kResultFalse;
}

int32_t USAlert::getProperty(int8_t, FTaggedValue&)
{
    return kResultFalse;
}

int32_t USAlert::invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue&)
{
    // The count is tested before arguments[0] is read; a missing, empty or non-text argument shows
    // nothing.
    if (method == kWarn && count >= 1 && scriptvalue::isNonEmptyText(arguments[0]))
        UAlert::showNoteAlert(scriptvalue::toText(arguments[0]));
    return kResultOk;
}

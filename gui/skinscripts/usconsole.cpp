/*
 * Passes text from scripts to the console of the script context given at construction. The output
 * is asked for at each print, so the one set at that moment is used.
 */
#include "gui/skinscripts/usconsole.h"

#include "gui/skinscripts/scriptvalues.h"
#include "io/components/scripts/fscriptcontext.h"
#include "io/console/fconsole.h"

CM_DEFINE_CLASS(USConsole, FScriptObject)

namespace
{
constexpr FScriptMethodInfo kMethods[] = {{USConsole::kPrint, "print", 1, 0}};
}  // namespace

const ScriptClassInfo USConsole::classInfo = {"Console", nullptr, 1, scriptvalue::kNoProperties, 1, kMethods};

int32_t USConsole::setProperty(int8_t, const FTaggedValue&)
{
    return kResultFalse;
}

int32_t USConsole::getProperty(int8_t, FTaggedValue&)
{
    return kResultFalse;
}

int32_t USConsole::invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue&)
{
    // Without text, context or output the print is dropped silently and the script still sees
    // success.
    if (method == kPrint && count >= 1 && scriptvalue::isNonEmptyText(arguments[0]) && context)
        if (FConsole* output = context->getOutput())
            output->writeDeferred(scriptvalue::toText(arguments[0]));
    return kResultOk;
}

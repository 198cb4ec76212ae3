/*
 * A value made from a category and a name asks the registered lookup once, in its constructor, so
 * a lookup registered later does not reach values that already exist.
 */
#include "gui/values/kinds/gcommandvalue.h"

#include <atomic>

CM_DEFINE_CLASS(GCommandValue, UValue)

namespace
{

constinit std::atomic<GCommandValue::CommandLookup> commandLookup{nullptr};

}  // namespace

GCommandValue::GCommandValue(CmObject* command)
{
    if (command)
        setController(command, 0, false);
}

GCommandValue::GCommandValue(const char* category, const char* name)
{
    // The pointer is loaded once, so the null test and the call use the same function even if
    // setCommandLookup exchanges it in between.
    const CommandLookup lookup = commandLookup.load(std::memory_order_acquire);
    if (CmObject* command = lookup ? lookup(category, name) : nullptr)
        setController(command, 0, false);
}

CmObject* GCommandValue::getCommand()
{
    CmObject* command = getController();
    return command && command->isKindOf("GCommand") ? command : nullptr;
}

GCommandValue::CommandLookup GCommandValue::setCommandLookup(CommandLookup lookup)
{
    return commandLookup.exchange(lookup, std::memory_order_acq_rel);
}

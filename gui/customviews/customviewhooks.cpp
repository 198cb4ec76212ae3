/*
 * Keeps one process-wide set of custom view hooks, empty at first, which setCustomViewHooks
 * replaces whole.
 */
#include "gui/customviews/customviewhooks.h"

namespace
{
CustomViewHooks installed;
}  // namespace

CustomViewHooks setCustomViewHooks(const CustomViewHooks& hooks)
{
    const CustomViewHooks previous = installed;
    installed = hooks;
    return previous;
}

const CustomViewHooks& getCustomViewHooks()
{
    return installed;
}

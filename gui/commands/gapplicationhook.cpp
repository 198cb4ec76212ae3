/*
 * Holds the one process-wide hook pointer: install swaps it and hands back the previous one, get
 * reads it.
 */
#include "gui/commands/gapplicationhook.h"

#include <utility>

namespace
{

GApplicationHook* installedHook = nullptr;

}  // namespace

GApplicationHook* GApplicationHook::install(GApplicationHook* hook)
{
    return std::exchange(installedHook, hook);
}

GApplicationHook* GApplicationHook::get()
{
    return installedHook;
}

void GApplicationHook::recordUsage(const char*, const char*, int32_t) {}

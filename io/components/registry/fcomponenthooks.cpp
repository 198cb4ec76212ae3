#include "io/components/registry/fcomponenthooks.h"

#include <atomic>

namespace
{

// Holds one hook of each kind in an atomic pointer: set swaps in the new one and returns the old
// in a single step, and get reads it.
std::atomic<FComponentGuiHook*> guiHook{nullptr};
std::atomic<FApplicationHook*> applicationHook{nullptr};

}  // namespace

FComponentGuiHook* FComponentGuiHook::set(FComponentGuiHook* hook)
{
    return guiHook.exchange(hook);
}

FComponentGuiHook* FComponentGuiHook::get()
{
    return guiHook.load();
}

FApplicationHook* FApplicationHook::set(FApplicationHook* hook)
{
    return applicationHook.exchange(hook);
}

FApplicationHook* FApplicationHook::get()
{
    return applicationHook.load();
}

/*
 * Keeps one function pointer in an atomic. run loads it once into a local, so unregistering it
 * between the test and the call cannot lead to a null call.
 */
#include "io/filesystem/shell/fdeferredworkhook.h"

#include <atomic>

namespace
{

std::atomic<FDeferredWorkHook::Function> registeredFunction{nullptr};

}  // namespace

FDeferredWorkHook::Function FDeferredWorkHook::setFunction(Function function)
{
    return registeredFunction.exchange(function);
}

void FDeferredWorkHook::run()
{
    if (const Function function = registeredFunction.load())
        function();
}

/*
 * Holds the registered login dialog in one atomic pointer and passes login requests through to it
 * unchanged.
 */
#include "io/alerts/floginhook.h"

#include <atomic>

namespace
{

std::atomic<FLoginHook*>& registeredHook()
{
    static std::atomic<FLoginHook*> hook{nullptr};
    return hook;
}

}  // namespace

FLoginHook* FLoginHook::setHook(FLoginHook* hook)
{
    return registeredHook().exchange(hook);
}

FLoginHook* FLoginHook::getHook()
{
    return registeredHook().load();
}

bool runLoginDialog(const char* title, const char* message, const char* initialUser, const char* initialPassword,
                    FTypes::String& user, FTypes::String& password)
{
    // One load, so the test and the call below see the same hook.
    FLoginHook* hook = FLoginHook::getHook();
    return hook && hook->runLoginDialog(title, message, initialUser, initialPassword, user, password);
}

#include "gui/preferences/editmodifierlookup.h"

#include "gui/preferences/geditmodifiers.h"

namespace
{

// Constant-initialised before any constructor runs, so a lookup registered
// during static initialisation is never overwritten.
constinit IEditModifierLookup* installedLookup = nullptr;

}  // namespace

namespace EditModifierLookup
{

IEditModifierLookup* get()
{
    return installedLookup;
}

IEditModifierLookup* set(IEditModifierLookup* lookup)
{
    IEditModifierLookup* previous = installedLookup;
    installedLookup = lookup;
    return previous;
}

int32_t getModifiers(const char* group, const char* variant)
{
    const GEditModifiers* found = installedLookup ? installedLookup->findEditModifiers(group) : nullptr;
    return found ? found->getModifiers(variant) : 0;
}

}  // namespace EditModifierLookup

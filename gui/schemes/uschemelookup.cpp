/*
 * Answers metric and colour names from the main scheme and plugs those answers into two places:
 * the skin tree's scheme lookup and three scheme functions in UWindowHooks. FInitializer and
 * FTerminator objects register install and uninstall under one name. Lookups ask for the main
 * scheme on each call, so a changed main scheme takes effect at once.
 */
#include "gui/schemes/uschemelookup.h"

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "gui/schemes/uscheme.h"
#include "gui/windows/uwindowhooks.h"

namespace
{

USchemeLookup& lookup()
{
    static USchemeLookup instance;
    return instance;
}

void makeDefaultSchemeCurrent()
{
    UScheme::setCurrentScheme(UScheme::getMainScheme());
}

FInitializer schemeHooksInstall(&USchemeLookup::install, "USchemeLookup", nullptr);
FTerminator schemeHooksRemove(&USchemeLookup::uninstall, "USchemeLookup");

}  // namespace

bool USchemeLookup::getMetric(const char* name, int32_t& out) const
{
    // On failure out is left untouched.
    UScheme* scheme = UScheme::getMainScheme();
    int32_t index = UScheme::metricIndexFromName(name);
    if (!scheme || index < 0)
        return false;
    out = scheme->getMetric(index);
    return true;
}

bool USchemeLookup::getColor(const char* name, UColor& out) const
{
    UScheme* scheme = UScheme::getMainScheme();
    if (!scheme)
        return false;
    int32_t index = UScheme::colorIndexFromName(name);
    // Scheme colour names win: a skin colour with the same name is not reached.
    if (index >= 0)
    {
        out = scheme->getColor(index);
        return true;
    }
    return scheme->findSkinColor(name, out);
}

bool USchemeLookup::install()
{
    setSkinSchemeLookup(&lookup());
    UWindowHooks& hooks = UWindowHooks::get();
    hooks.defaultScheme = &makeDefaultSchemeCurrent;
    hooks.mainScheme = &UScheme::getMainScheme;
    hooks.swapScheme = &UScheme::setCurrentScheme;
    return true;
}

bool USchemeLookup::uninstall()
{
    // Each hook is cleared only while it still holds what install stored, so a replacement set
    // since then survives.
    if (getSkinSchemeLookup() == &lookup())
        setSkinSchemeLookup(nullptr);
    UWindowHooks& hooks = UWindowHooks::get();
    if (hooks.defaultScheme == &makeDefaultSchemeCurrent)
        hooks.defaultScheme = nullptr;
    if (hooks.mainScheme == &UScheme::getMainScheme)
        hooks.mainScheme = nullptr;
    if (hooks.swapScheme == &UScheme::setCurrentScheme)
        hooks.swapScheme = nullptr;
    return true;
}

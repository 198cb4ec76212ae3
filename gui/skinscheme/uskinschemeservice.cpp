/*
 * Gives the skin loader access to the colour schemes through one static service object, registered
 * at start-up. Resetting and copying work on the main scheme, while loading goes into the current
 * one. A copy from copyDefaultScheme has to come back through finishCopy, which can write it back
 * and releases it.
 */
#include "gui/skinscheme/uskinschemeservice.h"

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "gui/schemes/uscheme.h"

namespace
{

USkinSchemeService& service()
{
    // Built on first use, so install works whatever the order of static initialization.
    static USkinSchemeService instance;
    return instance;
}

FInitializer skinSchemeInstall(&USkinSchemeService::install, "USkinSchemeService", nullptr);
FTerminator skinSchemeRemove(&USkinSchemeService::uninstall, "USkinSchemeService");

}  // namespace

bool USkinSchemeService::hasDefaultScheme()
{
    return UScheme::getMainScheme() != nullptr;
}

void USkinSchemeService::resetDefaultScheme()
{
    if (UScheme* scheme = UScheme::getMainScheme())
        scheme->resetToDefaults();
}

void USkinSchemeService::loadFromSection(FTagNode* schemeSection)
{
    if (UScheme* scheme = UScheme::getCurrentScheme())
        scheme->loadFromSkin(schemeSection);
}

void USkinSchemeService::storeToSection(UScheme* scheme, FTagNode* schemeSection)
{
    // A null scheme stands for the main one.
    UScheme* source = scheme ? scheme : UScheme::getMainScheme();
    if (!source || !schemeSection)
        return;
    source->writeColorsToSkin(schemeSection, true);
    source->writeMetricsToSkin(schemeSection, true);
    source->writeFontsToSkin(schemeSection, true);
}

UScheme* USkinSchemeService::copyDefaultScheme()
{
    UScheme* scheme = UScheme::getMainScheme();
    return scheme ? new UScheme(*scheme) : nullptr;
}

void USkinSchemeService::finishCopy(UScheme* copy, bool restore)
{
    if (!copy)
        return;
    UScheme* scheme = UScheme::getMainScheme();
    if (restore && scheme)
        scheme->assign(*copy);
    // Released whether or not it was restored, so the caller must not use the copy afterwards.
    copy->release();
}

bool USkinSchemeService::install()
{
    setSkinSchemeService(&service());
    return true;
}

bool USkinSchemeService::uninstall()
{
    // A service registered by someone else in the meantime stays in place.
    if (getSkinSchemeService() == &service())
        setSkinSchemeService(nullptr);
    return true;
}

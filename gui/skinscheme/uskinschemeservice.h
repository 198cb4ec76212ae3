#pragma once
// USkinSchemeService: the colour scheme's side of the skin loader's scheme
// service (skinschemeservice.h), on the main scheme. Registered at start-up
// by the initializer "USkinSchemeService"; tests call install and uninstall.

#include "gui/skin/service/skinschemeservice.h"

class USkinSchemeService : public ISkinSchemeService
{
public:
    bool hasDefaultScheme() override;
    void resetDefaultScheme() override;
    void loadFromSection(FTagNode* schemeSection) override;
    void storeToSection(UScheme* scheme, FTagNode* schemeSection) override;
    UScheme* copyDefaultScheme() override;
    void finishCopy(UScheme* copy, bool restore) override;

    static bool install();
    static bool uninstall();
};

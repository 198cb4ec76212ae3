// What the colour themes install at start-up: the drawing layer's skin
// colour lookup answers from the current colour theme, so that a theme item
// such as "datafielddefault" colours what asks for it by name (the caller's
// fallback colour when the theme has no such item). Shut-down takes it back.

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hooks/installedfunction.h"
#include "gui/drawing/ucolor.h"
#include "gui/themes/ucolortheme.h"
#include "gui/themes/ucolorthememanager.h"

namespace
{

bool currentThemeColor(const char* name, UColor& out)
{
    UColorTheme* theme = name ? UColorThemeManager::instance().getCurrentTheme() : nullptr;
    return theme && theme->getItemColor(out, name);
}

bool installThemeColors()
{
    UColor::setSkinColorLookup(&currentThemeColor);
    return true;
}

bool removeThemeColors()
{
    removeInstalledFunction(&UColor::setSkinColorLookup, &currentThemeColor);
    return true;
}

FInitializer themeColorsInstall(&installThemeColors, "UColorTheme", nullptr);
FTerminator themeColorsRemove(&removeThemeColors, "UColorTheme");

}  // namespace

#pragma once
// IColorThemeDependent: an object the colour theme manager tells when a
// theme changed. item is the one item that changed, or null when any may
// have. Dependents unregister before they go; the manager holds no
// reference to them.

class UColorTheme;
class UColorThemeItem;

class IColorThemeDependent
{
public:
    virtual ~IColorThemeDependent() = default;
    virtual void colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) = 0;
};

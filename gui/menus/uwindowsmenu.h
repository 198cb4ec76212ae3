#pragma once
// UWindowsMenu: the menu bar's window menu. After its fixed commands it
// lists the open windows (command items with tag -995 and the window as
// target, not owned), at most ten; windows beyond the tenth entry wait in
// the overflow list, in order, and move up as listed windows close. A child
// window is listed after its parent, indented by two spaces per level.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "gui/menus/umenu.h"

class UWindow;

class UWindowsMenu : public UMenu
{
    CM_DECLARE_CLASS(UWindowsMenu, UMenu)
public:
    static constexpr int32_t kMaxEntries = 10;

    explicit UWindowsMenu(const char* title = nullptr, uint32_t flags = 0) : UMenu(title, flags) {}
    UWindowsMenu(const UWindowsMenu& other) = default;

    // The number of items before the window entries.
    int32_t getFixedCount() const { return fixedCount; }
    void setFixedCount(int32_t count) { fixedCount = count; }
    // Not owned; in order.
    std::vector<UWindow*>& getOverflow() { return overflow; }
    const std::vector<UWindow*>& getOverflow() const { return overflow; }

private:
    std::vector<UWindow*> overflow;
    int32_t fixedCount = 0;
};

/*
 * Keeps one process-wide list of displays and the menu bar height behind a mutex. Each query takes
 * the lock and copies its answer out, so callers hold no reference into the list. Replacing the
 * displays swaps the list and the height under one lock, so a reader gets a matching pair within a
 * call, though not across two calls.
 */
#include "platform/windows/platformscreens.h"

#include <mutex>

namespace
{

std::vector<PlatformScreen> defaultScreens()
{
    // The empty work area lets getWorkArea derive it, here from 0, 22 to 1920, 1080.
    return {PlatformScreen{PlatformRect{0, 0, 1920, 1080}, {}}};
}

struct Screens
{
    std::mutex lock;
    std::vector<PlatformScreen> screens = defaultScreens();
    int32_t menuBarHeight = PlatformScreens::kDefaultMenuBarHeight;
};

Screens& screens()
{
    // Built at the first call, which the language makes safe from several threads.
    static Screens instance;
    return instance;
}

}  // namespace

int32_t PlatformScreens::count()
{
    Screens& s = screens();
    std::lock_guard<std::mutex> guard(s.lock);
    return int32_t(s.screens.size());
}

bool PlatformScreens::getBounds(int32_t index, PlatformRect& out)
{
    Screens& s = screens();
    std::lock_guard<std::mutex> guard(s.lock);
    if (index < 0 || index >= int32_t(s.screens.size()))
        return false;
    out = s.screens[size_t(index)].bounds;
    return true;
}

bool PlatformScreens::getWorkArea(int32_t index, PlatformRect& out)
{
    Screens& s = screens();
    std::lock_guard<std::mutex> guard(s.lock);
    if (index < 0 || index >= int32_t(s.screens.size()))
        return false;
    const PlatformScreen& screen = s.screens[size_t(index)];
    // A work area given explicitly is returned as it is, without taking off the menu bar.
    if (!screen.workArea.isEmpty())
    {
        out = screen.workArea;
        return true;
    }
    out = screen.bounds;
    if (index == 0)
        out.top += s.menuBarHeight;
    return true;
}

int32_t PlatformScreens::getMenuBarHeight()
{
    Screens& s = screens();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.menuBarHeight;
}

PlatformRect PlatformScreens::getMenuBarRect()
{
    Screens& s = screens();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.screens.empty())
        return {};
    PlatformRect bar = s.screens[0].bounds;
    bar.bottom = bar.top + s.menuBarHeight;
    return bar;
}

void PlatformScreens::set(const std::vector<PlatformScreen>& list, int32_t menuBarHeight)
{
    Screens& s = screens();
    std::lock_guard<std::mutex> guard(s.lock);
    s.screens = list;
    s.menuBarHeight = menuBarHeight;
}

void PlatformScreens::restoreDefault()
{
    set(defaultScreens(), kDefaultMenuBarHeight);
}

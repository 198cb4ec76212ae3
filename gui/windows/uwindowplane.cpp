/*
 * Keeps the windows in one vector whose head is the front window. Both reorder methods go through
 * removeChild first, so an unheld window is refused before the list is touched.
 */
#include "gui/windows/uwindowplane.h"

#include <algorithm>

CM_DEFINE_CLASS_RECORD(UWindowPlane, UView, nullptr, 0)

bool UWindowPlane::addChild(UView* window)
{
    // Keeping duplicates out lets removeChild erase the first match and stop there.
    if (!window || containsWindow(window))
        return false;
    windows.insert(windows.begin(), window);
    return true;
}

bool UWindowPlane::removeChild(UView* window)
{
    auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end())
        return false;
    windows.erase(found);
    return true;
}

bool UWindowPlane::bringToFront(UView* window)
{
    if (!removeChild(window))
        return false;
    windows.insert(windows.begin(), window);
    return true;
}

bool UWindowPlane::sendToBack(UView* window)
{
    if (!removeChild(window))
        return false;
    windows.push_back(window);
    return true;
}

bool UWindowPlane::containsWindow(const UView* window) const
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

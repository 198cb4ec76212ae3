/*
 * Applies a request on one window to a list of windows, which is either the window alone or its
 * whole group, depending on an attribute bit that each action picks.
 */
#include "platform/windows/platformgroupactions.h"

#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

namespace
{

// The window and, when its group has the attribute, the group's other
// members (front to back).
std::vector<PlatformWindow*> affected(PlatformWindow* window, uint32_t attribute)
{
    const PlatformWindowGroup* group = window->getGroup();
    if (!group || !(group->getAttributes() & attribute))
        return {window};
    return PlatformGroupActions::members(group);
}

}  // namespace

std::vector<PlatformWindow*> PlatformGroupActions::members(const PlatformWindowGroup* group)
{
    std::vector<PlatformWindow*> found;
    if (!group)
        return found;
    // Membership is read from the windows themselves, and the result takes its order from
    // PlatformWindow::all, on which bringToFront relies.
    for (PlatformWindow* window : PlatformWindow::all())
        if (window->getGroup() == group)
            found.push_back(window);
    return found;
}

void PlatformGroupActions::moveBy(PlatformWindow* window, int32_t dx, int32_t dy)
{
    if (!window)
        return;
    for (PlatformWindow* member : affected(window, PlatformWindowGroup::kMoveTogether))
    {
        // Each member is shifted from its own bounds, so the distances between the windows stay
        // the same.
        PlatformRect bounds = member->getContentBounds();
        bounds.left += dx;
        bounds.right += dx;
        bounds.top += dy;
        bounds.bottom += dy;
        member->setBounds(bounds);
    }
}

void PlatformGroupActions::bringToFront(PlatformWindow* window)
{
    if (!window)
        return;
    // The list is built before any window is raised, so reordering does not disturb the loop. With
    // A, B, C from front to back and B requested, C is raised, then A, then B, which gives B, A,
    // C.
    const std::vector<PlatformWindow*> group = affected(window, PlatformWindowGroup::kLayerTogether);
    // Back to front, the window itself last, so that the group keeps its
    // order behind it.
    for (auto it = group.rbegin(); it != group.rend(); ++it)
        if (*it != window)
            (*it)->bringToFront();
    window->bringToFront();
}

void PlatformGroupActions::setVisible(PlatformWindow* window, bool visible)
{
    if (!window)
        return;
    for (PlatformWindow* member : affected(window, PlatformWindowGroup::kHideOnCollapse))
        member->setVisible(visible);
}

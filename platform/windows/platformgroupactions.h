#pragma once
// PlatformGroupActions: moving, layering and hiding a native window together
// with the other windows of its window group, as the group's attributes
// ask: kMoveTogether moves them by the same amount, kLayerTogether brings
// them to the front with it (keeping their order behind it), and
// kHideOnCollapse hides and shows them with it. A window in no group, or in
// a group without the attribute, acts alone. Activation is shared by the
// windows' own handlers (an overlay mirrors its activation to its host).
//
// GUI thread only.

#include <cstdint>
#include <vector>

class PlatformWindow;
class PlatformWindowGroup;

class PlatformGroupActions
{
public:
    // The windows in the group, front to back; empty for null.
    static std::vector<PlatformWindow*> members(const PlatformWindowGroup* group);
    // Null is ignored in each.
    static void moveBy(PlatformWindow* window, int32_t dx, int32_t dy);
    static void bringToFront(PlatformWindow* window);
    static void setVisible(PlatformWindow* window, bool visible);
};

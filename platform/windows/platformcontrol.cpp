/*
 * Maintains a tree of controls in which the parent pointer and the entry in the parent's embedded
 * list change together, through embed and detach.
 */
#include "platform/windows/platformcontrol.h"

#include <algorithm>

PlatformControl* PlatformControl::create(PlatformWindow* window, const PlatformRect& bounds)
{
    return new PlatformControl(window, bounds);
}

void PlatformControl::dispose(PlatformControl* control)
{
    if (!control)
        return;
    // Erases the control from its parent's list; for embedded controls this also shrinks the list
    // that the loop below empties.
    control->detach();
    // Children leave their parent as they go, so take them from the back.
    while (!control->embedded.empty())
        dispose(control->embedded.back());
    delete control;
}

void PlatformControl::sizeTo(int32_t width, int32_t height)
{
    bounds.right = bounds.left + width;
    bounds.bottom = bounds.top + height;
}

void PlatformControl::moveBy(int32_t dx, int32_t dy)
{
    bounds.left += dx;
    bounds.right += dx;
    bounds.top += dy;
    bounds.bottom += dy;
}

bool PlatformControl::embed(PlatformControl* child)
{
    if (!child)
        return false;
    // Embedding an ancestor would close a cycle, in which setWindow would recurse without end.
    for (PlatformControl* ancestor = this; ancestor; ancestor = ancestor->parent)
    {
        if (ancestor == child)
            return false;
    }
    // Also covers a child already embedded here: with A, B embedded, embedding A again gives B, A.
    child->detach();
    child->parent = this;
    child->setWindow(window);
    embedded.push_back(child);
    return true;
}

void PlatformControl::detach()
{
    if (!parent)
        return;
    auto& siblings = parent->embedded;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent = nullptr;
}

void PlatformControl::setWindow(PlatformWindow* newWindow)
{
    window = newWindow;
    for (PlatformControl* child : embedded)
        child->setWindow(newWindow);
}

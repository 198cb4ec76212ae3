/*
 * Builds on PlatformView's own calls: the parent's handlers hear of a child once it is in the
 * tree, and a move goes through setFrame, which sends no bounds event while the size stays the
 * same.
 */
#include "platform/windows/platformsubviews.h"

#include "platform/windows/platformview.h"

bool PlatformSubviews::add(PlatformView* parent, PlatformView* child)
{
    if (parent == nullptr || !parent->addSubview(child))
        return false;
    PlatformEvent added(PlatformView::kEventClassControl, kControlAddedSubview);
    added.set(kSubviewParam, kSubviewType, child);
    added.setTarget(&parent->getEventTarget());
    parent->getEventTarget().send(added);
    return true;
}

void PlatformSubviews::moveBy(PlatformView* view, int32_t dx, int32_t dy)
{
    if (view == nullptr)
        return;
    PlatformRect frame = view->getFrame();
    frame.left += dx;
    frame.right += dx;
    frame.top += dy;
    frame.bottom += dy;
    view->setFrame(frame);
}

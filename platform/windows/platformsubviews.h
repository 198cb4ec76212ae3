#pragma once
// PlatformSubviews: what a component does to the native view tree of a
// window it was handed: it adds a view of its own to a view of the window,
// moves it and, when it goes, destroys it (PlatformView::destroy). Adding
// tells the parent: a control event kControlAddedSubview, carrying the new
// view under kSubviewParam, goes to the parent's event target, so that
// whoever listens there learns which view a component inserted.
//
// GUI thread only.

#include <cstdint>

#include "platform/events/platformeventtarget.h"

class PlatformView;

class PlatformSubviews
{
public:
    // Control event to the parent after a subview was added to it.
    static constexpr uint32_t kControlAddedSubview = 152;
    // The added view (PlatformView*, type kSubviewType).
    static constexpr uint32_t kSubviewParam = platformFourCC("csub");
    static constexpr uint32_t kSubviewType = platformFourCC("ctrl");

    // Adds child on top of parent's subviews and notifies the parent; false
    // (and no notice) when PlatformView::addSubview refuses.
    static bool add(PlatformView* parent, PlatformView* child);
    // Moves the view's frame by (dx, dy), keeping its size; null is ignored.
    static void moveBy(PlatformView* view, int32_t dx, int32_t dy);
};

/*
 * Keeps a native window placed over part of a view and repaints it from the window's own update
 * event. The constructor finds the owner window, records the view's screen corner in origin, makes
 * the overlay and installs onWindowUpdate with this object as its data. setRect then moves and
 * invalidates the window, and the update that follows calls draw between beginUpdate and
 * endUpdate. A null window member marks an overlay that could not be made, and setRect, the rubber
 * band's draw and the destructor test it first.
 */
#include "editor/controls/coverlaywindow.h"

#include <algorithm>
#include <utility>

#include "base/object/cmcast.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformevent.h"
#include "platform/events/platformeventtarget.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

namespace
{

PlatformWindow* overlayOwnerWindow(UView* view)
{
    UWindow* window = view ? cmCast<UWindow>(view->getWindow()) : nullptr;
    return window ? window->getNativeWindow() : nullptr;
}

}  // namespace

// ----- COverlayWindow --------------------------------------------------------------

COverlayWindow::COverlayWindow(UView* view) : view(view)
{
    PlatformWindow* owner = overlayOwnerWindow(view);
    if (!owner)
        return;
    // The overlay joins the group the owner window is in, so that it layers
    // and moves with it (the owner's class group when it is in none).
    PlatformWindowGroup* group = owner->getGroup();
    if (!group)
        group = PlatformWindowGroup::getClassGroup(owner->getClass());
    FTypes::Point corner(0, 0);
    view->localToScreen(corner);
    origin = UPoint(corner.x, corner.y);
    // The first bounds hardly matter, since setRect replaces them before it shows the window.
    window = PlatformWindow::create(PlatformWindow::kOverlayClass, 0, PlatformRect{0, 0, 10, 10});
    if (!window)
        return;
    window->setGroup(group);
    updateHandler = window->getEventTarget().installHandler(
        &COverlayWindow::onWindowUpdate, {{PlatformWindow::kEventClassWindow, kEventWindowUpdate}}, this);
}

COverlayWindow::~COverlayWindow()
{
    // The handler holds a bare pointer to this object, so it is removed before the window is
    // hidden and freed; otherwise a late update could call into a destroyed overlay.
    if (PlatformWindow* native = std::exchange(window, nullptr))
    {
        native->getEventTarget().removeHandler(updateHandler);
        native->setVisible(false);
        PlatformWindow::dispose(native);
    }
}

int32_t COverlayWindow::onWindowUpdate(PlatformHandlerCall&, PlatformEvent& event, void* data)
{
    if (event.getClass() != PlatformWindow::kEventClassWindow || event.getKind() != kEventWindowUpdate)
        return kPlatformEventNotHandled;
    PlatformWindow* target = event.get<PlatformWindow*>(kDirectObjectParam, kWindowRefType, nullptr);
    if (!target)
        return kPlatformEventNoErr;
    auto* overlay = static_cast<COverlayWindow*>(data);
    PlatformRect visible;
    target->beginUpdate(visible);
    overlay->draw();
    target->endUpdate();
    return kPlatformEventNoErr;
}

void COverlayWindow::setRect(const CRect& wanted)
{
    if (!window)
        return;
    const CRect normalised(std::min(wanted.left, wanted.right), std::min(wanted.top, wanted.bottom),
                           std::max(wanted.left, wanted.right), std::max(wanted.top, wanted.bottom));
    // Compared after sorting the edges, so a drag from (50, 40) to (10, 20) equals one from (10,
    // 20) to (50, 40).
    if (normalised.left == rect.left && normalised.top == rect.top && normalised.right == rect.right &&
        normalised.bottom == rect.bottom)
        return;
    rect = normalised;
    // The window system keeps 16-bit coordinates.
    const PlatformRect bounds{int16_t(rect.left + origin.x), int16_t(rect.top + origin.y),
                              int16_t(rect.right + origin.x), int16_t(rect.bottom + origin.y)};
    window->setBounds(bounds);
    window->invalidate(PlatformRect{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top});
    if (!window->isVisible())
        window->setVisible(true);
}

// ----- CRubberband -----------------------------------------------------------------

CRubberband::CRubberband(UView* view, uint32_t colour, float alpha) : COverlayWindow(view), colour(colour), alpha(alpha)
{
}

void CRubberband::draw()
{
    if (!window)
        return;
    PlatformGraphicsContext* context = window->beginDrawing();
    if (!context)
        return;
    const PlatformRect& bounds = window->getContentBounds();
    const float w = float(bounds.right - bounds.left);
    const float h = float(bounds.bottom - bounds.top);
    context->clipToRect(0, 0, w, h);
    context->saveGState();
    // For the colour 0xFF8000 this gives red 0, green 128 / 255, about 0.5, and blue 1.
    context->setFillColor(float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                          float((colour >> 16) & 0xFF) / 255.0f, alpha);
    context->setStrokeColor(1.0f, 1.0f, 1.0f, 1.0f);
    context->clipToRect(0, 0, w, h);
    // The old content is cleared first, because a translucent fill laid over it would grow denser
    // with each repaint.
    context->clearRect(0, 0, w, h);
    context->fillRect(0, 0, w, h);
    context->beginPath();
    context->addRect(0, 0, w, h);
    context->strokePath();
    context->restoreGState();
    context->synchronize();
    window->endDrawing(context);
}

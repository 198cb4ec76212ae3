/*
 * Creates windows whose content lives in memory as cairo image surfaces, and keeps them in one
 * shared front-to-back list that hit testing, reordering and overlay compositing walk. A bounds
 * change passes through setBounds to setContentBounds, which replaces the surface when the size
 * differs and refits the views, and then an event goes to the window's target. Drawing borrows the
 * surface's pixels between beginDrawing and endDrawing, so the surface must not be replaced in
 * between. Areas to repaint gather in one bounding rectangle until beginUpdate hands it out and
 * clears it.
 */
#include "platform/windows/platformwindow.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/graphics/platformgraphicscontext.h"
#include "platform/graphics/platformpngwriter.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindowgroup.h"

namespace
{

// Index 0 is the front window. The list holds plain pointers and owns nothing: create puts a
// window in, dispose takes it out before the delete.
std::vector<PlatformWindow*>& windowList()
{
    static std::vector<PlatformWindow*> list;
    return list;
}

}  // namespace

int32_t PlatformWindow::screenUpdatesDisabled = 0;

PlatformWindow::PlatformWindow(uint32_t windowClass, uint32_t attributes, const PlatformRect& contentBounds)
    : windowClass(windowClass), attributes(attributes), content(contentBounds),
      target(&PlatformEventTarget::application())
{
}

PlatformWindow::~PlatformWindow()
{
    // The views go first: their objects may still talk to the window.
    focusControl = nullptr;
    // The field is nulled before the view is destroyed, so code that reads it during the
    // destruction finds null and not a half-destroyed view.
    PlatformView::destroy(std::exchange(contentView, nullptr));
    PlatformView::destroy(std::exchange(rootControl, nullptr));
    if (surface)
        cairo_surface_destroy(surface);
    if (group)
        group->release();
}

// Builds the surface from the current content size, so callers set content first. The old surface
// is dropped only once the new one is known to be good; a failure leaves the window with the
// pixels it had.
bool PlatformWindow::makeSurface()
{
    // cairo refuses a zero size; an empty window keeps a one-pixel surface.
    const int32_t width = std::max(content.width(), 1);
    const int32_t height = std::max(content.height(), 1);
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo reports failure through an error surface and not a null pointer, so the status has to
    // be checked.
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(made);
        return false;
    }
    if (surface)
        cairo_surface_destroy(surface);
    surface = made;
    return true;
}

uint32_t PlatformWindow::getAvailableAttributes(uint32_t windowClass)
{
    constexpr uint32_t common = kNoTitleBarAttribute | kCompositingAttribute | kAsyncDragAttribute;
    constexpr uint32_t zoom = kHorizontalZoomAttribute | kVerticalZoomAttribute;
    constexpr uint32_t sizing = kResizableAttribute | kLiveResizeAttribute;
    switch (windowClass)
    {
        case kDocumentClass:
            return common | sizing | zoom | kCloseBoxAttribute | kCollapseBoxAttribute;
        case kFloatingClass:
            return common | sizing | zoom | kCloseBoxAttribute | kCollapseBoxAttribute | kHideOnSuspendAttribute;
        case kMovableModalClass:
            return common | sizing;
        case kPlainClass:
        case kSimpleClass:
            return common;
        case kUtilityClass:
            return common | sizing | kCloseBoxAttribute;
        case kOverlayClass:
            return common | kDoesNotCycleAttribute | kNoActivatesAttribute | kIgnoreClicksAttribute;
        // Each known class offers at least the common attributes, so 0 can mean only an unknown
        // class; create relies on that.
        default:
            return 0;
    }
}

PlatformWindow* PlatformWindow::create(uint32_t windowClass, uint32_t attributes, const PlatformRect& contentBounds)
{
    const uint32_t available = getAvailableAttributes(windowClass);
    if (!available)
        return nullptr;
    // Unsupported attributes are dropped silently: a plain window asked for 0x201 (no title bar
    // and close box) gets 0x200.
    PlatformWindow* window = new PlatformWindow(windowClass, attributes & available, contentBounds);
    if (!window->makeSurface())
    {
        delete window;
        return nullptr;
    }
    window->setGroup(PlatformWindowGroup::getClassGroup(windowClass));
    // Listing comes last, so a window whose surface failed can simply be deleted above without
    // touching the list.
    windowList().insert(windowList().begin(), window);
    return window;
}

void PlatformWindow::dispose(PlatformWindow* window)
{
    if (!window)
        return;
    std::vector<PlatformWindow*>& list = windowList();
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    // The window is hidden and unlisted at once, while the memory stays valid until delivery is
    // over.
    window->visible = false;
    // Its own event may be the one being delivered now.
    PlatformEventTarget::afterDelivery([](void* data) { delete static_cast<PlatformWindow*>(data); }, window);
}

const std::vector<PlatformWindow*>& PlatformWindow::all()
{
    return windowList();
}

PlatformWindow::Part PlatformWindow::findWindowAt(int32_t x, int32_t y, PlatformWindow** window)
{
    // Cleared first, so the menu bar and desk results leave the caller with null.
    if (window)
        *window = nullptr;
    if (PlatformScreens::getMenuBarRect().contains(x, y))
        return kInMenuBar;
    for (PlatformWindow* candidate : windowList())
    {
        // Clicks and drags pass through a window that ignores clicks (an
        // overlay), to the window below it.
        if (!candidate->visible || (candidate->attributes & kIgnoreClicksAttribute) != 0 ||
            !candidate->getStructureBounds().contains(x, y))
            continue;
        if (window)
            *window = candidate;
        // The point is already inside the structure, so outside the content means the title bar.
        // With the content's top at 100 the structure starts at 78, and a click at y = 90 lands in
        // the title bar. A window without one has equal rectangles and reports content.
        return candidate->content.contains(x, y) ? kInContent : kInTitleBar;
    }
    return kInDesk;
}

bool PlatformWindow::setContentBounds(const PlatformRect& bounds)
{
    const bool resized = bounds.width() != content.width() || bounds.height() != content.height();
    const PlatformRect old = content;
    // Assigned before makeSurface, which reads its size from here; the old bounds are put back if
    // that fails. A pure move skips the surface and keeps its pixels.
    content = bounds;
    if (resized && !makeSurface())
    {
        content = old;
        return false;
    }
    if (resized)
    {
        // View frames are local to the content, so they start at 0, 0 wherever the window is on
        // the screen, and a move needs no change to them.
        const PlatformRect size{0, 0, content.width(), content.height()};
        if (contentView)
            contentView->setFrame(size);
        if (rootControl)
            rootControl->setFrame(size);
    }
    return true;
}

PlatformView* PlatformWindow::getContentView()
{
    if (!contentView)
    {
        contentView = PlatformView::createPlain(PlatformRect{0, 0, content.width(), content.height()});
        contentView->window = this;
        contentView->setVisible(true);
    }
    return contentView;
}

PlatformView* PlatformWindow::getRootControl(bool create)
{
    if (!rootControl && create)
    {
        rootControl = PlatformView::createPlain(PlatformRect{0, 0, content.width(), content.height()});
        rootControl->window = this;
        rootControl->setVisible(true);
    }
    return rootControl;
}

void PlatformWindow::setCollapsed(bool state)
{
    if (state == collapsed)
        return;
    // The collapsing event is sent before the flag is set and the expanded event after it is
    // cleared, so isCollapsed() is false at the moment either one is sent.
    PlatformEvent event(kEventClassWindow, state ? kEventCollapsing : kEventExpanded);
    event.setTarget(&target);
    if (state)
        target.send(event);
    collapsed = state;
    if (!state)
        target.send(event);
}

void PlatformWindow::setGroup(PlatformWindowGroup* value)
{
    if (value == group)
        return;
    // The new group is retained and stored before the old one is released, so the window never
    // points at a group it holds no reference to.
    if (value)
        value->retain();
    PlatformWindowGroup* old = group;
    group = value;
    if (old)
        old->release();
}

PlatformRect PlatformWindow::getStructureBounds() const
{
    PlatformRect structure = content;
    if (windowClass != kPlainClass && windowClass != kOverlayClass && windowClass != kSimpleClass &&
        !(attributes & kNoTitleBarAttribute))
        structure.top -= kTitleBarHeight;
    return structure;
}

bool PlatformWindow::setBounds(const PlatformRect& bounds)
{
    const PlatformRect previous = content;
    if (bounds == previous)
        return true;
    if (!setContentBounds(bounds))
        return false;
    // Dragging only the left edge from 10 to 20 changes both the origin and the width, giving 0x1
    // | 0x4 = 5; moving the whole window gives 1.
    uint32_t change = 0;
    if (bounds.left != previous.left || bounds.top != previous.top)
        change |= kBoundsOriginChanged;
    if (bounds.width() != previous.width() || bounds.height() != previous.height())
        change |= kBoundsSizeChanged;
    PlatformEvent event(kEventClassWindow, kEventBoundsChanged);
    event.set(kParamPreviousBounds, kTypeRect, previous);
    event.set(kParamCurrentBounds, kTypeRect, bounds);
    event.set(kParamBoundsChange, kTypeUInt32, change);
    event.setTarget(&target);
    target.send(event);
    return true;
}

bool PlatformWindow::setStructureBounds(const PlatformRect& structure)
{
    // The difference is 22 for a framed window and 0 otherwise. A structure top of 100 thus puts
    // framed content at 122, with the bottom edge unchanged.
    const int32_t titleBar = getStructureBounds().height() - content.height();
    PlatformRect bounds = structure;
    bounds.top += titleBar;
    return setBounds(bounds);
}

PlatformRect PlatformWindow::getStandardState() const
{
    PlatformRect area;
    // Without a work area the current bounds count as the standard state, so zoom(true) finds
    // nothing to do.
    if (!PlatformScreens::getWorkArea(0, area))
        return content;
    area.top += getStructureBounds().height() - content.height();
    return area;
}

bool PlatformWindow::zoom(bool toStandard)
{
    if (toStandard)
    {
        if (isInStandardState())
            return false;
        // Saved before setBounds overwrites content; this is what zoom(false) returns to when no
        // ideal user state is set.
        userState = content;
        zoomed = true;
        return setBounds(getStandardState());
    }
    // The test is an exact match of bounds, so a window moved or resized after zooming out is no
    // longer in the standard state and stays where it is.
    if (!isInStandardState())
        return false;
    zoomed = false;
    const PlatformRect back = !idealUserState.isEmpty() ? idealUserState : userState;
    return !back.isEmpty() && setBounds(back);
}

void PlatformWindow::beginUpdate(PlatformRect& visible)
{
    updating = true;
    visible = {};
    // The parameter hides the member of the same name, hence this->. A collapsed window gets an
    // empty rectangle too.
    if (this->visible && !collapsed)
    {
        visible.left = std::max(invalid.left, 0);
        visible.top = std::max(invalid.top, 0);
        visible.right = std::min(invalid.right, content.width());
        visible.bottom = std::min(invalid.bottom, content.height());
        // An invalid area wholly outside the content clips to crossed edges, such as left 120 and
        // right 100; callers get a plain empty rectangle instead.
        if (visible.isEmpty())
            visible = {};
    }
    // Cleared at the start of the update, so anything invalidated while drawing is kept for the
    // next one.
    invalid = {};
}

void PlatformWindow::validate(const PlatformRect& rect)
{
    if (rect.left <= invalid.left && rect.top <= invalid.top && rect.right >= invalid.right &&
        rect.bottom >= invalid.bottom)
        invalid = {};
}

void PlatformWindow::invalidate(const PlatformRect& rect)
{
    if (rect.isEmpty())
        return;
    // An empty rectangle must not join the union: its edges at 0 would stretch {50, 50, 60, 60} to
    // {0, 0, 60, 60}.
    if (invalid.isEmpty())
    {
        invalid = rect;
        return;
    }
    invalid.left = std::min(invalid.left, rect.left);
    invalid.top = std::min(invalid.top, rect.top);
    invalid.right = std::max(invalid.right, rect.right);
    invalid.bottom = std::max(invalid.bottom, rect.bottom);
}

void PlatformWindow::bringToFront()
{
    std::vector<PlatformWindow*>& list = windowList();
    // Removed before it is inserted again, so the window keeps a single entry.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
}

void PlatformWindow::sendToBack()
{
    std::vector<PlatformWindow*>& list = windowList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

bool PlatformWindow::writePng(const char* path) const
{
    // Drawing that cairo still holds back must reach the pixels before they are read directly.
    cairo_surface_flush(surface);
    return PlatformPngWriter::write(path, cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                                    cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
}

bool PlatformWindow::writeCompositePng(const char* path) const
{
    cairo_surface_flush(surface);
    const int32_t width = cairo_image_surface_get_width(surface);
    const int32_t height = cairo_image_surface_get_height(surface);
    cairo_surface_t* composite = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(composite) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(composite);
        return false;
    }
    cairo_t* cr = cairo_create(composite);
    // Tells cairo to read the pixels again, since a drawing context may have written them
    // directly.
    cairo_surface_mark_dirty(surface);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    // The list runs front to back; the overlays are painted back to front.
    const std::vector<PlatformWindow*>& list = windowList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        const PlatformWindow* overlay = *it;
        // Overlays are matched by group, so a window in no group is written without any.
        if (overlay == this || overlay->windowClass != kOverlayClass || !overlay->visible || !group ||
            overlay->group != group || !overlay->surface)
            continue;
        // A drawing context still open on the overlay writes its pixels
        // behind cairo's back.
        cairo_surface_flush(overlay->surface);
        cairo_surface_mark_dirty(overlay->surface);
        // Global positions become content-local: an overlay at left 150 over content at left 100
        // is painted at x = 50. What falls outside the content is cut off by the composite's size.
        cairo_set_source_surface(cr, overlay->surface, overlay->content.left - content.left,
                                 overlay->content.top - content.top);
        // The overlay's own alpha applies here; the content beneath was painted without the
        // window's alpha.
        cairo_paint_with_alpha(cr, overlay->alpha);
    }
    cairo_destroy(cr);
    cairo_surface_flush(composite);
    const bool written = PlatformPngWriter::write(path, cairo_image_surface_get_data(composite), width, height,
                                                  cairo_image_surface_get_stride(composite));
    cairo_surface_destroy(composite);
    return written;
}

PlatformGraphicsContext* PlatformWindow::beginDrawing()
{
    if (!surface)
        return nullptr;
    cairo_surface_flush(surface);
    const int32_t width = cairo_image_surface_get_width(surface);
    const int32_t height = cairo_image_surface_get_height(surface);
    PlatformGraphicsContext* context = PlatformGraphicsContext::create(cairo_image_surface_get_data(surface), width,
                                                                       height, cairo_image_surface_get_stride(surface));
    if (!context)
        return nullptr;
    // A fresh context has y upward from the bottom-left corner.
    context->translate(0, float(height));
    context->scale(1, -1);
    return context;
}

void PlatformWindow::endDrawing(PlatformGraphicsContext* context)
{
    if (!context)
        return;
    // Pending drawing is finished while the context still exists, and cairo is told of the change
    // only after the last write.
    context->synchronize();
    delete context;
    if (surface)
        cairo_surface_mark_dirty(surface);
}

void PlatformWindow::scrollPixels(const PlatformRect& rect, int32_t dx, int32_t dy)
{
    if (!surface)
        return;
    const int32_t width = cairo_image_surface_get_width(surface);
    const int32_t height = cairo_image_surface_get_height(surface);
    PlatformRect area;
    area.left = std::max(rect.left, 0);
    area.top = std::max(rect.top, 0);
    area.right = std::min(rect.right, width);
    area.bottom = std::min(rect.bottom, height);
    if (area.isEmpty() || (dx == 0 && dy == 0))
        return;
    // Nothing would remain inside the area. Past this test the row count and row width below are
    // positive.
    if (std::abs(dx) >= area.width() || std::abs(dy) >= area.height())
    {
        invalidate(area);
        return;
    }
    cairo_surface_flush(surface);
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(surface));
    // An ARGB32 pixel takes 4 bytes. For an area 100 wide and dx = 10, 90 pixels or 360 bytes are
    // copied per row, from x = 0 to x = 10.
    const size_t rowBytes = size_t(area.width() - std::abs(dx)) * 4;
    const int32_t sourceLeft = dx >= 0 ? area.left : area.left - dx;
    const int32_t targetLeft = dx >= 0 ? area.left + dx : area.left;
    // Rows are walked away from the direction of the move, so that no row
    // is overwritten before it is copied.
    const int32_t rows = area.height() - std::abs(dy);
    for (int32_t i = 0; i < rows; ++i)
    {
        const int32_t row = dy > 0 ? rows - 1 - i : i;
        // For an area from 0 to 50 and dy = -5, 45 rows are copied: row 5 to row 0 first, row 49
        // to row 44 last.
        const int32_t sourceRow = dy >= 0 ? area.top + row : area.top - dy + row;
        const int32_t targetRow = sourceRow + dy;
        // In a purely horizontal move the source and target share a row and overlap, which memcpy
        // does not allow.
        std::memmove(pixels + size_t(targetRow) * stride + size_t(targetLeft) * 4,
                     pixels + size_t(sourceRow) * stride + size_t(sourceLeft) * 4, rowBytes);
    }
    cairo_surface_mark_dirty(surface);
    if (dx != 0)
    {
        PlatformRect strip = area;
        if (dx > 0)
            strip.right = area.left + dx;
        else
            strip.left = area.right + dx;
        invalidate(strip);
    }
    if (dy != 0)
    {
        // In a diagonal move this strip and the one above meet in a corner, and invalidate joins
        // them into a rectangle spanning the whole area.
        PlatformRect strip = area;
        if (dy > 0)
            strip.bottom = area.top + dy;
        else
            strip.top = area.bottom + dy;
        invalidate(strip);
    }
}

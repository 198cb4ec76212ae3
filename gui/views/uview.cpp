/*
 * Implements the basic view of a tree: painting, input, layout, focus order and coordinate
 * mapping. Drawing and clicks start at a parent, which shifts the rectangle or point into each
 * child's coordinates and hands it on; questions about the window, background, visibility and draw
 * device climb the other way through the parent. Three coordinate systems meet here: the parent's,
 * the view's frame (origin at the frame's corner) and the local one (origin at the corner of size,
 * which lies inside the frame). Children are kept back to front, so painting walks forwards and
 * mouse clicks walk backwards. Services outside the tree are reached through UViewHooks, whose
 * entries may be null.
 */
#include "gui/views/uview.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/drawing/ubrush.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "gui/views/uviewhooks.h"
#include "platform/windows/platformwindow.h"

CM_DEFINE_CLASS(UView, CmObject)

namespace
{

constexpr uint8_t kPageUpKey = 15;
constexpr uint8_t kPageDownKey = 16;
// The scheme's colour index of the window background ("windowback").
constexpr int32_t kWindowBackColor = 17;

// Bit 0 of a direction picks the axis and bit 1 the sense, so 0 is left, 1 up, 2 right and 3 down.
bool isVertical(int32_t direction)
{
    return (direction & 1) != 0;
}

bool isForwards(int32_t direction)
{
    return (direction & 2) != 0;
}

// The children of a list in order; walks that call out to views use a copy,
// so a view that changes the list while it is told does not break the walk.
std::vector<UView*> snapshot(const CmLinkedList* list)
{
    std::vector<UView*> views;
    if (list)
        for (const CmLinkedListNode* node = list->getHead(); node; node = node->next)
            views.push_back(static_cast<UView*>(node->element));
    return views;
}

// A primary click on a child that wants the focus moves the focus to it,
// unless the focus view inside it lies under the click. p is in the child's
// local coordinates. The buttons are the click's own, not the ones held now:
// a control-click holds the primary button but is a secondary click.
void focusOnClick(UView* child, const FTypes::Point& p)
{
    IViewPlatformHook* platform = UViewHooks::get().platform;
    if (!platform || !child->wantsFocus() || platform->getEventMouseButtons() != 1)
        return;
    UView* focus = platform->getFocusView();
    if (focus == child)
        return;
    if (focus && child->containsView(focus))
    {
        // The click goes through screen coordinates into the focus view's frame coordinates. The
        // test therefore covers the whole frame, border included, and a click anywhere on the
        // inner focus view leaves the focus where it is.
        FTypes::Point inFocus = p;
        child->localToScreen(inFocus);
        FTypes::Point focusOrigin(0, 0);
        focus->frameToScreen(focusOrigin);
        inFocus.x -= focusOrigin.x;
        inFocus.y -= focusOrigin.y;
        const URect& frame = focus->getRect();
        if (FTypes::Rect(0, 0, frame.right - frame.left, frame.bottom - frame.top).pointInside(inFocus))
            return;
    }
    platform->setFocusView(child);
}

bool isFocusCandidateTest(UView* view, void*)
{
    return view->isFocusCandidate();
}

}  // namespace

UView::UView() = default;

UView::UView(const FTypes::Rect& rect, const char* text) : frame(rect), name(text)
{
    updateSize();
}

// Takes over settings and geometry only. Parent, children and draw device are not taken from the
// original, so the copy has no place in the tree and two views do not end up owning the same
// children.
UView::UView(const UView& other)
    : CmObject(other), UDrawDeviceOwner(), flags(other.flags), size(other.size), frame(other.frame), name(other.name),
      tooltip(other.tooltip)
{
}

CmObject* UView::clone() const
{
    // The new object is a plain UView, so for a class that fails copiesOwnClass the answer is null
    // rather than a copy cut down to the base class.
    return copiesOwnClass(this) ? new UView(*this) : nullptr;
}

UView::~UView()
{
    if (children)
    {
        for (UView* child : snapshot(children))
        {
            // The parent is cleared before the release because the child may live on through
            // another reference and must not name a view that is gone.
            child->parent = nullptr;
            child->release();
        }
        delete children;
        children = nullptr;
    }
    // A held device gets its reference back. A screen that entered itself is not held, so it is
    // told to forget this view instead; otherwise its destructor would call back into freed
    // memory.
    if (drawDevice && holdsDrawDevice)
        drawDevice->release();
    else if (UScreen* screen = cmCast<UScreen>(drawDevice))
        screen->forgetWindow();
    drawDevice = nullptr;
    holdsDrawDevice = false;
    UViewHooks& hooks = UViewHooks::get();
    if (hooks.platform)
        hooks.platform->forgetView(this);
    if (hooks.toolTips)
        hooks.toolTips->withdrawView(this);
    if (hooks.events)
        hooks.events->forgetView(this);
    // Dependents are told while their pairs are still in the table; removing the pairs first would
    // leave nobody to tell.
    changed(kDestroyed);
    if (FDependencies* table = FDependencies::getInstance())
    {
        // The pairs of a destroyed subject must not outlive it, whether or not
        // every dependent let go when it was told.
        table->removeDependent(this, nullptr);
        table->cancelDeferred(this);
    }
}

// ----- drawing ---------------------------------------------------------------------

bool UView::draw(const FTypes::Rect& update)
{
    if (!children)
        return false;
    // The port saves the device's state and clip and gives them back, so a
    // child cannot leave clipping or colours behind.
    UDrawPort port(this);
    for (UView* child : snapshot(children))
    {
        if (!child->isShown())
            continue;
        FTypes::Rect r = update;
        if (!r.intersect(child->frame))
            continue;
        // From this view's coordinates to the child's frame coordinates: an update of (0, 0, 100,
        // 100) on a child framed (20, 30, 60, 80) is cut to that frame and then becomes (0, 0, 40,
        // 50).
        r.offset(-child->frame.left, -child->frame.top);
        drawChild(child, r);
    }
    return true;
}

// Takes r in the child's frame coordinates. The background gets it as it is, so it can cover the
// border; the content gets the part inside size, moved to local coordinates. With size (2, 2, 38,
// 48), r (0, 0, 40, 50) becomes (0, 0, 36, 46). The focus mark comes last so the content does not
// paint over it.
bool UView::drawChild(UView* child, const FTypes::Rect& r)
{
    child->drawBackground(r);
    FTypes::Rect content = r;
    content.intersect(child->size);
    content.offset(-child->size.left, -child->size.top);
    child->draw(content);
    if (child->wantsFocus())
    {
        IViewPlatformHook* platform = UViewHooks::get().platform;
        // Called for unfocused views too, with false, so that a mark can be taken away as well as
        // drawn.
        child->showFocus(platform && platform->getFocusView() == child);
    }
    return true;
}

bool UView::drawBackground(const FTypes::Rect&)
{
    return true;
}

bool UView::setHilite(bool state)
{
    if (state != ((flags & kHilite) != 0))
    {
        setFlag(kHilite, state);
        invalidate();
    }
    return state;
}

// Repaints through the parent and so includes the border, whereas setHilite repaints only the
// client area. In both, an unchanged state causes no repaint.
bool UView::setMouseOver(bool state)
{
    if (state != ((flags & kMouseOver) != 0))
    {
        setFlag(kMouseOver, state);
        invalidateFrame();
    }
    return state;
}

// Passes the state to the children from front to back. A disabled view stops the pass, so nothing
// below it hears of the change from here.
bool UView::activate(bool state)
{
    if (!children || isDisabled())
        return false;
    std::vector<UView*> views = snapshot(children);
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        (*it)->activate(state);
    return true;
}

// Clips to the visible part while still in local coordinates, then shifts by the window offset and
// leaves the marking to the window. Fails without a window or when the view or an ancestor is
// hidden.
bool UView::invalidateRect(const FTypes::Rect& rect)
{
    UView* window = getWindow();
    if (!window || !isVisible())
        return false;
    FTypes::Rect r = rect;
    FTypes::Rect visible;
    getVisibleRect(visible);
    r.intersect(visible);
    FTypes::Point offset;
    getWindowOffset(offset);
    r.offsetByPoint(offset);
    return window->invalidateRect(r);
}

// Unlike invalidateRect, this neither asks whether the view is visible nor clips the rectangle to
// its visible part; it only maps it to the window.
bool UView::updateRect(const FTypes::Rect& rect)
{
    UView* window = getWindow();
    if (!window)
        return false;
    FTypes::Rect r = rect;
    FTypes::Point offset;
    getWindowOffset(offset);
    r.offsetByPoint(offset);
    return window->updateRect(r);
}

// A hidden view has nothing to paint, which counts as success. While drawing is deferred the area
// is only marked for later; otherwise it is erased and painted before the call returns.
bool UView::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    if (isDrawingDeferred())
    {
        invalidateRect(rect);
        return true;
    }
    // This port outlives the one that draw makes for the children, which keeps the nesting order
    // ports need on one device.
    UDrawPort port(this);
    port.eraseRect(URect(rect));
    draw(rect);
    return true;
}

// The parent's answer wins, so a tree shares the background of its root. Only a view without a
// parent looks at the scheme, and it falls back to white when the scheme, the hook or the brush is
// missing.
UBrush* UView::getBackground()
{
    if (parent)
        return parent->getBackground();
    IViewSchemeHook* schemes = UViewHooks::get().schemes;
    if (UScheme* scheme = getScheme(); scheme && schemes)
        if (UBrush* brush = schemes->getBrush(scheme, kWindowBackColor))
            return brush;
    // One brush serves every view that gets this far, so a change made through the returned
    // pointer shows in all of them. It must not be deleted.
    static UBrush windowBackground = UBrush::UBrushNamed(UColor::kWhite);
    return &windowBackground;
}

UScheme* UView::getScheme()
{
    if (parent)
        return parent->getScheme();
    IViewSchemeHook* schemes = UViewHooks::get().schemes;
    return schemes ? schemes->getCurrentScheme() : nullptr;
}

// The question climbs to the root, and a root that keeps this version answers true, so views
// outside a window never paint at once.
bool UView::isDrawingDeferred()
{
    return parent ? parent->isDrawingDeferred() : true;
}

// Needs the visible flag on the view and on its ancestors, and a root that answers true itself.
// This version answers false without a parent, so a loose tree counts as hidden even when every
// flag in it is set.
bool UView::isVisible()
{
    return isShown() && parent && parent->isVisible();
}

bool UView::show()
{
    if (isShown())
        return true;
    // The flag is set before onAttached runs, because that call skips children whose isVisible
    // fails, and isVisible looks at this flag on the way up.
    flags |= kVisible;
    if (isAttached())
        onAttached(parent);
    invalidateFrame();
    return true;
}

bool UView::hide()
{
    // Withdrawn even if the view is already hidden, ahead of the early return.
    if (IViewToolTipHook* toolTips = UViewHooks::get().toolTips)
        toolTips->withdrawView(this);
    if (!isShown())
        return true;
    // The reverse order of show: onDetached must run while the flag is still set, or it would find
    // no visible children to tell.
    if (isAttached())
        onDetached(parent);
    flags &= ~kVisible;
    // Goes through the parent, since this view's own invalidateRect refuses once the view is
    // hidden.
    invalidateFrame();
    return true;
}

bool UView::invalidate()
{
    return invalidateRect(getClientRect());
}

// A view with no visible part needs no painting, so that case also answers true.
bool UView::redraw()
{
    FTypes::Rect visible;
    if (!getVisibleRect(visible))
        return true;
    return redrawRect(visible);
}

bool UView::invalidateFrame()
{
    return parent ? parent->invalidateRect(frame) : false;
}

// ----- input -----------------------------------------------------------------------

bool UView::onMouseDown(const FTypes::Point& where)
{
    if (!children || isDisabled())
        return false;
    // Each child of the snapshot is held while the click is dispatched, so a
    // view that removes and releases itself or a sibling in onMouseDown
    // leaves no freed view in the walk; a view no longer a child is skipped.
    std::vector<CmRef<UView>> views;
    for (UView* child : snapshot(children))
        views.push_back(CmRef<UView>::retain(child));
    // Front to back: the topmost child under the point is asked first, and one that answers false
    // lets the click through to the sibling beneath it.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
    {
        UView* child = it->get();
        // Checked afresh at each step, since an earlier handler may have removed, hidden, disabled
        // or moved this child.
        if (child->parent != this || !child->isVisible() || child->isDisabled() || !child->frame.pointInside(where))
            continue;
        FTypes::Point p = where;
        child->parentToLocal(p);
        // The focus moves before the handler runs, so onMouseDown already finds it in its new
        // place.
        focusOnClick(child, p);
        if (child->hitTest(p))
        {
            if (child->onMouseDown(p))
                return true;
        }
        else
        {
            // Inside the frame but outside the hit area, as on a border. The point is passed in
            // frame coordinates because local ones could be negative there.
            FTypes::Point inFrame = where;
            if (child->onFrameMouseDown(child->parentToFrame(inFrame)))
                return true;
        }
    }
    return false;
}

bool UView::onMouseUp(const FTypes::Point& where)
{
    if (!children || isDisabled())
        return false;
    std::vector<UView*> views = snapshot(children);
    for (auto it = views.rbegin(); it != views.rend(); ++it)
    {
        UView* child = *it;
        FTypes::Point p = where;
        child->parentToLocal(p);
        // There is no test of the frame and no frame handler as in onMouseDown. With the default
        // hitTest, which covers the client area, a release over a child's border is not passed on.
        if (child->isVisible() && !child->isDisabled() && child->hitTest(p) && child->onMouseUp(p))
            return true;
    }
    return false;
}

bool UView::onMouseMove(const FTypes::Point&)
{
    return false;
}

bool UView::onMouseEnter(const FTypes::Point&)
{
    return false;
}

bool UView::onMouseLeave(const FTypes::Point&)
{
    return true;
}

bool UView::enable(bool state)
{
    // The two are equal exactly when the call changes something: enabling a disabled view (true,
    // true) or disabling an enabled one (false, false). Asked before the flag changes, since
    // isDisabled reads it.
    if (state == isDisabled())
        invalidateFrame();
    setFlag(kDisabled, !state);
    return state;
}

// Handles only the two paging keys, and only without modifiers. The nearest enclosing scroll view
// decides the result; scroll views further out are not asked.
bool UView::onKeyDown(const UKeyCode& key)
{
    if (key.modifiers != 0 || (key.virtualKey != kPageUpKey && key.virtualKey != kPageDownKey))
        return false;
    IViewScrollHook* scrolling = UViewHooks::get().scrolling;
    for (UView* view = parent; view; view = view->parent)
        if (view->isKindOf("UScrollView"))
            return scrolling && scrolling->scrollByPage(view, key.virtualKey == kPageDownKey);
    return false;
}

bool UView::onKeyUp(const UKeyCode&)
{
    return false;
}

bool UView::wantsFocus()
{
    return (flags & kWantsFocus) != 0;
}

void UView::onFocus() {}

void UView::onLostFocus() {}

// A plain view draws no mark of its own: the nearest enclosing scroll view shows the focus in its
// place, and without one nothing happens.
void UView::showFocus(bool focused)
{
    for (UView* view = parent; view; view = view->parent)
        if (view->isKindOf("UScrollView"))
        {
            view->showFocus(focused);
            return;
        }
}

void UView::onIdle(uint32_t&) {}

bool UView::onDragEnter(const FTypes::Point&, UDragPack*)
{
    return false;
}

bool UView::onDragLeave(const FTypes::Point&, UDragPack*)
{
    return false;
}

bool UView::onDragOver(const FTypes::Point&, UDragPack*)
{
    return true;
}

int32_t UView::onDrop(const FTypes::Point&, UDragPack*)
{
    return kDropRefused;
}

// ----- the tree --------------------------------------------------------------------

bool UView::addChild(UView* child)
{
    return insertChild(getChildCount(), child);
}

// The index is clamped: with three children, -1 inserts at the back and 9 becomes 3, in front of
// all. The list is made with the first child. The parent later releases its children in removeAll
// or the destructor, so the caller's reference passes to it.
bool UView::insertChild(int32_t index, UView* child)
{
    if (!child)
        return false;
    if (!children)
        children = new CmLinkedList;
    index = std::clamp(index, int32_t(0), children->getCount());
    children->insertAt(index, child);
    child->parent = this;
    child->updateSize();
    // Under a hidden view the child is not told now; the view's own show passes onAttached down
    // later.
    if (isVisible())
    {
        child->onAttached(this);
        invalidateRect(child->frame);
    }
    return true;
}

// Unlinks without a release of its own, which stays with the caller; removeAll does it for each
// child. The child must be one of this view's, since its parent is cleared whether or not the list
// held it.
bool UView::removeChild(UView* child)
{
    if (!children || !child)
        return false;
    if (isVisible())
    {
        // Told while still linked, so the child can still reach its window and pass isVisible
        // through the parent.
        child->onDetached(this);
        invalidateRect(child->frame);
    }
    children->removeObject(child);
    child->parent = nullptr;
    return true;
}

bool UView::removeAll()
{
    for (UView* child : snapshot(children))
    {
        removeChild(child);
        child->release();
    }
    return true;
}

// Looks through the whole subtree, not just direct children; the view does not contain itself.
bool UView::containsView(UView* view)
{
    if (!children)
        return false;
    return view && view->isChildOf(this);
}

// The last child is the front one, painted last and clicked first. Only the order changes here: no
// area is marked for repainting. The answer is true even when the child is not in the list.
bool UView::bringToFront(UView* child)
{
    if (!children)
        return false;
    if (child && children->removeObject(child))
        children->append(child);
    return true;
}

bool UView::sendToBack(UView* child)
{
    if (!children)
        return false;
    if (child && children->removeObject(child))
        children->prepend(child);
    return true;
}

void UView::setName(const char* text)
{
    name.assignCString(text);
}

// ----- tool tips -------------------------------------------------------------------

bool UView::getTooltip(FTypes::String& out, const FTypes::Point&)
{
    out = tooltip;
    return true;
}

bool UView::hasTooltip()
{
    return !tooltip.isEmpty();
}

void UView::setTooltip(const char* text)
{
    tooltip.assignCString(text);
}

// ----- geometry ----------------------------------------------------------------------

bool UView::setRect(const FTypes::Rect& newFrame, bool redraw)
{
    if (newFrame.equals(frame))
        return true;
    const URect oldSize = size;
    const URect oldFrame = frame;
    const bool moved = newFrame.left != oldFrame.left || newFrame.top != oldFrame.top;
    if (parent && redraw)
    {
        if (moved)
        {
            parent->invalidateRect(oldFrame);
            parent->invalidateRect(newFrame);
        }
        else
        {
            // These are edge positions in the parent's coordinates, not widths and heights. Since
            // the top-left corner has not moved, only the strips between old and new edges need
            // painting.
            const int32_t w0 = oldFrame.right, w1 = newFrame.right;
            const int32_t h0 = oldFrame.bottom, h1 = newFrame.bottom;
            // A: the column between the old and the new right edge, as high as
            // the wider of the two. B: the row between the bottom edges, up to
            // the nearer right edge.
            FTypes::Rect a(std::min(w0, w1), oldFrame.top, std::max(w0, w1), w0 > w1 ? h0 : h1);
            FTypes::Rect b(oldFrame.left, std::min(h0, h1), std::min(w0, w1), std::max(h0, h1));
            // Reach back over the old right or bottom border and one pixel
            // more, so a border drawn there is redrawn at its new place.
            if (!a.isEmpty())
            {
                // With frame and size both 100 wide, a right edge going from 110 to 130 gives the
                // strip 110 to 130, widened to start at 109. If size ended at 98, leaving a border
                // of 2, it would start at 107.
                a.left -= (oldFrame.right - oldFrame.left) - oldSize.right + 1;
                parent->invalidateRect(a);
            }
            if (!b.isEmpty())
            {
                b.top -= (oldFrame.bottom - oldFrame.top) - oldSize.bottom + 1;
                parent->invalidateRect(b);
            }
        }
    }
    frame = newFrame;
    // The size must be current before onSizeChanged, which compares it with oldSize. That call
    // also runs for a pure move: the differences are then 0, but dependents still receive
    // kSizeChanged.
    updateSize();
    onSizeChanged(oldSize);
    if (moved)
        onMoved();
    return true;
}

bool UView::onMoved()
{
    for (UView* child : snapshot(children))
        child->onMoved();
    return true;
}

// Moves or stretches the attached children by the change in width and height. With 20 more pixels
// of width, a child from 10 to 50 goes to 30 to 70 if attached only right, to 10 to 70 if attached
// on both sides, and stays put if attached only left.
bool UView::onSizeChanged(const FTypes::Rect& oldSize)
{
    if (children && !hasNoChildLayout())
    {
        const int32_t dW = getWidth() - (oldSize.right - oldSize.left);
        const int32_t dH = getHeight() - (oldSize.bottom - oldSize.top);
        for (UView* child : snapshot(children))
        {
            const uint32_t childFlags = child->flags;
            if ((childFlags & (kAttachMask | kRelayoutWithParent)) == 0)
                continue;
            FTypes::Rect r = child->frame;
            if (childFlags & kAttachRight)
            {
                r.right += dW;
                if (!(childFlags & kAttachLeft))
                    r.left += dW;
            }
            if (childFlags & kAttachBottom)
            {
                r.bottom += dH;
                if (!(childFlags & kAttachTop))
                    r.top += dH;
            }
            if (!r.equals(child->frame))
                child->setRect(r, child->isShown());
            else if (childFlags & kRelayoutWithParent)
                child->onSizeChanged(URect(child->size));
        }
    }
    changed(kSizeChanged);
    return true;
}

bool UView::placeChild(UView* child, const FTypes::Rect& rect, bool redraw)
{
    return child && child->setRect(rect, redraw);
}

// Fits the right and bottom edges around the children; the top-left corner stays. A negative
// margin leaves that axis alone. With the frame at 10, children reaching 80, margin 5 and 4 pixels
// of border, the right edge becomes 10 + 80 + 5 + 4 = 99.
bool UView::sizeToFit(int32_t marginX, int32_t marginY)
{
    if (!children || children->isEmpty())
        return false;
    // Starts inside out, so the first child's frame replaces all four edges as long as its
    // coordinates lie within 30000 of zero.
    FTypes::Rect united(30000, 30000, -30000, -30000);
    for (const CmLinkedListNode* node = children->getHead(); node; node = node->next)
        united.unite(static_cast<UView*>(node->element)->frame);
    FTypes::Rect fitted = frame;
    const int32_t frameWidth = frame.right - frame.left;
    const int32_t frameHeight = frame.bottom - frame.top;
    if (marginY >= 0)
        fitted.bottom = frame.top + united.bottom + marginY + (frameHeight - getHeight());
    if (marginX >= 0)
        fitted.right = frame.left + united.right + marginX + (frameWidth - getWidth());
    if (!fitted.equals(frame))
    {
        // The parent does the placing when there is one, so its placeChild has the say over the
        // new frame.
        if (parent)
            parent->placeChild(this, fitted, isVisible());
        else
            setRect(fitted, false);
    }
    return true;
}

bool UView::updateFromPlatform()
{
    return true;
}

// Size is kept in frame coordinates. Here it fills the frame, so the view has no border and its
// local and frame coordinates agree.
void UView::updateSize()
{
    size = URect(0, 0, frame.right - frame.left, frame.bottom - frame.top);
}

URect UView::getClientRect() const
{
    return URect(0, 0, getWidth(), getHeight());
}

URect UView::getFrameBounds() const
{
    return URect(0, 0, frame.right - frame.left, frame.bottom - frame.top);
}

// Bits outside the attachment mask are dropped, so a stray flag cannot switch other states of the
// view.
void UView::setAttachment(uint32_t bits)
{
    flags = (flags & ~kAttachMask) | (bits & kAttachMask);
}

// Returns the frontmost visible child whose frame holds the point or, when deep, whatever that
// child finds in turn. Siblings behind it are not tried. With no child under the point the view
// itself is the answer, so the result is never null, even for a point outside the view.
UView* UView::findViewAt(const FTypes::Point& where, bool deep)
{
    std::vector<UView*> views = snapshot(children);
    for (auto it = views.rbegin(); it != views.rend(); ++it)
    {
        UView* child = *it;
        if (!child->isVisible() || !child->frame.pointInside(where))
            continue;
        if (!deep)
            return child;
        FTypes::Point p = where;
        return child->findViewAt(child->parentToLocal(p), true);
    }
    return this;
}

// The view itself is not tested, only its children and, when deep, their descendants. With a
// container every match is added; without one each child's search ends at its first match, and
// only the result counts.
bool UView::collectViewsOfClass(const char* className, CmContainer* container, bool deep)
{
    auto test = [](UView* view, void* argument) { return view->isKindOf(static_cast<const char*>(argument)); };
    bool found = false;
    for (UView* child : snapshot(children))
        if (child->findView(test, const_cast<char*>(className), container, deep))
            found = true;
    return found;
}

bool UView::hitTest(const FTypes::Point& where)
{
    return getClientRect().pointInside(where);
}

UView* UView::getWindow()
{
    return parent ? parent->getWindow() : nullptr;
}

bool UView::isAttached()
{
    return parent ? parent->isAttached() : false;
}

// A control takes the state through the hook and is not searched further. Without the hook,
// controls are descended like other views.
bool UView::enableControls(bool state)
{
    UViewHooks::EnableControl enableControl = UViewHooks::get().enableControl;
    for (UView* child : snapshot(children))
    {
        if (enableControl && child->isKindOf("UControl"))
            enableControl(child, state);
        else
            child->enableControls(state);
    }
    return true;
}

void UView::setDrawDevice(CmObject* device)
{
    // The new reference is taken before the old one is dropped; in the other order, setting the
    // device already held could destroy it.
    if (device)
        device->addRef();
    if (drawDevice && holdsDrawDevice)
        drawDevice->release();
    drawDevice = device;
    holdsDrawDevice = device != nullptr;
}

// Takes no reference. A screen enters itself here and takes itself out in its destructor; a
// reference from the view would keep that destructor from ever running.
void UView::setOwnDrawDevice(CmObject* device)
{
    if (drawDevice && holdsDrawDevice)
        drawDevice->release();
    drawDevice = device;
    holdsDrawDevice = false;
}

void UView::forgetOwnDrawDevice()
{
    drawDevice = nullptr;
    holdsDrawDevice = false;
}

// The rectangle is already in window coordinates and is not mapped from this view. Without a
// platform window no pixels can be moved, so the area is marked for repainting instead.
void UView::scrollWindowRect(const FTypes::Rect& rect, const FTypes::Point& delta)
{
    UView* window = getWindow();
    if (!window)
        return;
    IViewWindowHook* hook = UViewHooks::get().window;
    if (PlatformWindow* native = hook ? hook->getPlatformWindow(window) : nullptr)
    {
        native->scrollPixels(PlatformRect{rect.left, rect.top, rect.right, rect.bottom}, delta.x, delta.y);
        return;
    }
    window->invalidateRect(rect);
}

// ----- focus, idle, cursor and pointer ----------------------------------------------------

bool UView::isFocused()
{
    IViewPlatformHook* platform = UViewHooks::get().platform;
    return platform && platform->getFocusView() == this;
}

bool UView::canTakeFocus()
{
    return wantsFocus() && !isDisabled();
}

// Stricter than canTakeFocus: the view must also be shown and have some part left after clipping
// by its ancestors, so a view scrolled fully out of sight is passed over.
bool UView::isFocusCandidate()
{
    FTypes::Rect visible;
    return wantsFocus() && isVisible() && !isDisabled() && getVisibleRect(visible);
}

void UView::setIdleEnabled(bool state)
{
    if (IViewPlatformHook* platform = UViewHooks::get().platform)
        platform->setIdleView(this, state);
}

bool UView::setCursor(CmObject* cursor)
{
    IViewPlatformHook* platform = UViewHooks::get().platform;
    return platform && platform->setCursor(cursor, this);
}

int32_t UView::getMouseButtons()
{
    IViewPlatformHook* platform = UViewHooks::get().platform;
    return platform ? platform->getMouseButtons() : 0;
}

void UView::getMousePosition(FTypes::Point& out)
{
    UViewHooks& hooks = UViewHooks::get();
    if (UView* window = getWindow())
    {
        FTypes::Point position(0, 0);
        if (hooks.window)
            hooks.window->getMousePosition(window, position);
        // The window gives the position in its own coordinates; taking off this view's offset
        // makes it local.
        FTypes::Point offset(0, 0);
        getWindowOffset(offset);
        out = FTypes::Point(position.x - offset.x, position.y - offset.y);
        return;
    }
    // Outside a window the screen position is used, less the origin that localToScreen finds from
    // the tree alone.
    const FTypes::Point global = hooks.platform ? hooks.platform->getGlobalMousePosition() : FTypes::Point(0, 0);
    FTypes::Point origin(0, 0);
    localToScreen(origin);
    out = FTypes::Point(global.x - origin.x, global.y - origin.y);
}

// ----- focus order -----------------------------------------------------------------------

UView* UView::walkMatching(ViewTest test, void* argument, UView* start, bool reverse)
{
    // An explicit stack keeps deep trees off the call stack. Each entry is a
    // view and whether its children were already pushed.
    std::vector<std::pair<UView*, bool>> stack;
    std::vector<UView*> top = snapshot(children);
    // Pushed so that the first child to visit is on top.
    auto pushChildren = [&stack, reverse](const std::vector<UView*>& views)
    {
        if (reverse)
            for (UView* view : views)
                stack.emplace_back(view, false);
        else
            for (auto it = views.rbegin(); it != views.rend(); ++it)
                stack.emplace_back(*it, false);
    };
    pushChildren(top);
    bool passed = start == nullptr;
    while (!stack.empty())
    {
        auto& entry = stack.back();
        UView* view = entry.first;
        if (!entry.second)
        {
            // The view is copied and the mark set before any push, because a growing vector may
            // move its entries and leave this reference dangling.
            entry.second = true;
            // The start view's descendants come before it and do not count.
            if (view != start)
                pushChildren(snapshot(view->children));
            continue;
        }
        stack.pop_back();
        if (view == start)
        {
            passed = true;
            continue;
        }
        if (passed && test(view, argument))
            return view;
    }
    return nullptr;
}

// Searches direct children only. Everything up to and including after is skipped in the chosen
// order, so an after that is not a child gives null.
UView* UView::findChildMatching(ViewTest test, void* argument, bool reverse, UView* after)
{
    std::vector<UView*> views = snapshot(children);
    if (reverse)
        std::reverse(views.begin(), views.end());
    bool passed = after == nullptr;
    for (UView* view : views)
    {
        if (!passed)
        {
            passed = view == after;
            continue;
        }
        if (test(view, argument))
            return view;
    }
    return nullptr;
}

UView* UView::findFirstMatching(ViewTest test, void* argument)
{
    return walkMatching(test, argument, nullptr, false);
}

UView* UView::findLastMatching(ViewTest test, void* argument)
{
    return walkMatching(test, argument, nullptr, true);
}

UView* UView::findNextMatching(ViewTest test, void* argument, UView* start)
{
    return walkMatching(test, argument, start, false);
}

UView* UView::findPreviousMatching(ViewTest test, void* argument, UView* start)
{
    return walkMatching(test, argument, start, true);
}

UView* UView::findFirstFocusable()
{
    return findFirstMatching(&isFocusCandidateTest, nullptr);
}

UView* UView::findLastFocusable()
{
    return findLastMatching(&isFocusCandidateTest, nullptr);
}

UView* UView::findNextFocusable(UView* start)
{
    return findNextMatching(&isFocusCandidateTest, nullptr, start);
}

UView* UView::findPreviousFocusable(UView* start)
{
    return findPreviousMatching(&isFocusCandidateTest, nullptr, start);
}

// Climbs to the nearest view with a device, adding each position passed on the way to offset, so a
// caller starting from (0, 0) ends with its local origin on the device. The owner of the device
// adds nothing of its own. The caller must release the device it receives.
CmObject* UView::getDrawDevice(FTypes::Point& offset)
{
    if (drawDevice)
    {
        drawDevice->addRef();
        return drawDevice;
    }
    if (!parent)
        return nullptr;
    localToParent(offset);
    return parent->getDrawDevice(offset);
}

bool UView::onFrameMouseDown(const FTypes::Point&)
{
    return false;
}

// Adds to the point instead of setting it, ancestors first, so callers start from (0, 0). A root
// that keeps this version counts its own position in the frame outside it too.
bool UView::getWindowOffset(FTypes::Point& point)
{
    if (parent)
        parent->getWindowOffset(point);
    point.x += frame.left + size.left;
    point.y += frame.top + size.top;
    return true;
}

// Only visible children are told, since one hidden earlier has had its call from hide. Visibility
// is read through the parents, so this must run before the view is unlinked.
bool UView::onDetached(UView*)
{
    if (!tooltip.isEmpty())
        if (IViewToolTipHook* toolTips = UViewHooks::get().toolTips)
            toolTips->withdrawView(this);
    if (!children)
        return false;
    for (UView* child : snapshot(children))
        if (child->isVisible())
            child->onDetached(this);
    return true;
}

// A hidden child is left out and gets its call from show when it appears.
bool UView::onAttached(UView*)
{
    if (!children)
        return false;
    for (UView* child : snapshot(children))
        if (child->isVisible())
            child->onAttached(this);
    return true;
}

// ----- tree queries ------------------------------------------------------------------

CmIterator* UView::newChildIterator() const
{
    return children ? children->newIterator() : nullptr;
}

int32_t UView::getChildCount() const
{
    return children ? children->getCount() : 0;
}

UView* UView::getFirstChild() const
{
    return children && children->getHead() ? static_cast<UView*>(children->getHead()->element) : nullptr;
}

UView* UView::getLastChild() const
{
    return children && children->getTail() ? static_cast<UView*>(children->getTail()->element) : nullptr;
}

// Finds the child by address, walking from the head. Null means that it is the last one or not in
// this view at all.
UView* UView::getNextSibling(const UView* child) const
{
    if (!children)
        return nullptr;
    for (const CmLinkedListNode* node = children->getHead(); node; node = node->next)
        if (node->element == child)
            return node->next ? static_cast<UView*>(node->next->element) : nullptr;
    return nullptr;
}

UView* UView::getPreviousSibling(const UView* child) const
{
    if (!children)
        return nullptr;
    const CmLinkedListNode* previous = nullptr;
    for (const CmLinkedListNode* node = children->getHead(); node; previous = node, node = node->next)
        if (node->element == child)
            return previous ? static_cast<UView*>(previous->element) : nullptr;
    return nullptr;
}

// Counts the ancestors, so a root has depth 0.
int32_t UView::getDepth() const
{
    int32_t depth = 0;
    for (const UView* view = parent; view; view = view->parent)
        ++depth;
    return depth;
}

bool UView::isChildOf(const UView* view) const
{
    for (const UView* ancestor = parent; ancestor; ancestor = ancestor->parent)
        if (ancestor == view)
            return true;
    return false;
}

// Compares with isClass, not with isKindOf as the searches for a scroll view do.
UView* UView::findParentByClass(const char* className) const
{
    for (UView* view = parent; view; view = view->parent)
        if (view->isClass(className))
            return view;
    return nullptr;
}

// Looks at the three nearest ancestors only; a scroll view further up gives null.
UView* UView::getScrollView() const
{
    UView* view = parent;
    for (int32_t level = 0; view && level < 3; ++level, view = view->parent)
        if (view->isKindOf("UScrollView"))
            return view;
    return nullptr;
}

// Tests the view before its descendants. Without a container the search ends at the first match;
// with one it goes on, adds every match and still returns the first.
UView* UView::findView(ViewTest test, void* argument, CmContainer* container, bool deep)
{
    UView* first = nullptr;
    if (test(this, argument))
    {
        if (!container)
            return this;
        container->add(this);
        first = this;
    }
    if (!deep)
        return first;
    for (UView* child : snapshot(children))
    {
        UView* found = child->findView(test, argument, container, true);
        if (found && !first)
        {
            first = found;
            if (!container)
                return first;
        }
    }
    return first;
}

// Unlike findView, leaves this view itself out; without deep only the direct children are tested.
UView* UView::findChildView(ViewTest test, void* argument, bool deep)
{
    for (UView* child : snapshot(children))
        if (UView* found = child->findView(test, argument, nullptr, deep))
            return found;
    return nullptr;
}

// Adds this view without testing the point, then each visible child under it, parents before
// children. Overlapping siblings are all added from back to front, where findViewAt would follow
// only the front one.
void UView::collectViewsAt(const FTypes::Point& where, CmContainer* array, bool deep)
{
    if (!array)
        return;
    array->add(this);
    for (UView* child : snapshot(children))
    {
        if (!child->isVisible() || !child->frame.pointInside(where))
            continue;
        if (!deep)
        {
            array->add(child);
            continue;
        }
        FTypes::Point p = where;
        child->collectViewsAt(child->parentToLocal(p), array, true);
    }
}

// ----- shifting insert and remove ------------------------------------------------------

bool UView::collectNeighbours(const UView* child, int32_t direction, std::vector<UView*>& neighbours) const
{
    const FTypes::Rect& v = child->frame;
    const bool vertical = isVertical(direction);
    const bool forwards = isForwards(direction);
    bool touching = false;
    for (UView* other : snapshot(children))
    {
        if (other == child)
            continue;
        const FTypes::Rect& r = other->frame;
        if (r.overlaps(v))
            touching = true;
        // Equal edges still count as sharing the band: with the child from 10 to 20, a view
        // starting at 20 is included and one starting at 21 is not.
        const bool across =
            vertical ? !(r.right < v.left || r.left > v.right) : !(r.bottom < v.top || r.top > v.bottom);
        if (!across)
            continue;
        bool onSide;
        if (vertical)
            onSide = forwards ? r.top >= v.top : r.bottom <= v.bottom;
        else
            onSide = forwards ? r.left >= v.left : r.right <= v.right;
        if (onSide)
            neighbours.push_back(other);
    }
    // Nearest first; stable, so equal keys keep the children's order.
    auto key = [vertical, forwards](const UView* view)
    {
        const FTypes::Rect& r = view->frame;
        if (vertical)
            return forwards ? r.top : -r.bottom;
        // Backwards the far edge is negated so that an ascending sort still puts the nearest
        // first: right edges 50 and 80 give -50 and -80, and 80 comes first.
        return forwards ? r.left : -r.right;
    };
    std::stable_sort(neighbours.begin(), neighbours.end(),
                     [&key](const UView* a, const UView* b) { return key(a) < key(b); });
    return touching;
}

// Moves each neighbour along the axis, away from the child for a positive amount and back towards
// it for a negative one. A neighbour attached at both ends of the axis is stretched or shrunk
// instead, and the views beyond it drop out of the list.
void UView::shiftNeighbours(std::vector<UView*>& neighbours, int32_t direction, int32_t amount)
{
    const bool vertical = isVertical(direction);
    const bool forwards = isForwards(direction);
    const uint32_t both = vertical ? (kAttachTop | kAttachBottom) : (kAttachLeft | kAttachRight);
    // The signed move along the axis: positive towards larger coordinates.
    const int32_t delta = forwards ? amount : -amount;
    for (size_t i = 0; i < neighbours.size(); ++i)
    {
        UView* neighbour = neighbours[i];
        FTypes::Rect r = neighbour->frame;
        if ((neighbour->flags & both) == both)
        {
            // Stretches: only the edge facing the moved room follows it, and
            // whatever lies beyond the stretching view keeps its place.
            if (vertical)
                (forwards ? r.top : r.bottom) += delta;
            else
                (forwards ? r.left : r.right) += delta;
            const FTypes::Rect& s = neighbour->frame;
            auto beyond = [&](const UView* view)
            {
                const FTypes::Rect& o = view->frame;
                if (vertical)
                    return forwards ? o.top >= s.bottom : o.bottom <= s.top;
                return forwards ? o.left >= s.right : o.right <= s.left;
            };
            // With a view from 50 to 90 and an amount of 20 forwards, the view becomes 70 to 90
            // and those starting at 90 or later stay put. Only entries after i are erased, so the
            // loop's index stays good.
            neighbours.erase(std::remove_if(neighbours.begin() + i + 1, neighbours.end(), beyond), neighbours.end());
        }
        else if (vertical)
            r.offset(0, delta);
        else
            r.offset(delta, 0);
        if (!r.equals(neighbour->frame))
            placeChild(neighbour, r, true);
    }
}

// The child's frame must be set beforehand, as it decides who has to move. If it overlaps no one
// it is simply added. Otherwise the neighbours move by its full extent plus the gap, not by the
// overlap: height 20 and gap 5 give 25.
bool UView::insertChildShifting(UView* child, int32_t gap, int32_t direction)
{
    if (!child)
        return false;
    std::vector<UView*> neighbours;
    if (getChildCount() == 0 || !collectNeighbours(child, direction, neighbours))
        return addChild(child);
    const FTypes::Rect& v = child->frame;
    const int32_t extent = isVertical(direction) ? (v.bottom - v.top) + gap : (v.right - v.left) + gap;
    shiftNeighbours(neighbours, direction, extent);
    addChild(child);
    return true;
}

bool UView::removeChildShifting(UView* child, int32_t direction)
{
    if (!child)
        return false;
    std::vector<UView*> neighbours;
    collectNeighbours(child, direction, neighbours);
    if (neighbours.empty())
        return removeChild(child);
    // Both references read live frames, so the shift has to be worked out before any neighbour
    // moves.
    const FTypes::Rect& v = child->frame;
    const FTypes::Rect& n = neighbours.front()->frame;
    int32_t shift;
    if (isVertical(direction))
        shift = isForwards(direction) ? n.top - v.top : v.bottom - n.bottom;
    else
        shift = isForwards(direction) ? n.left - v.left : v.right - n.right;
    shiftNeighbours(neighbours, direction, -shift);
    removeChild(child);
    return true;
}

// ----- coordinate conversions ------------------------------------------------------------

FTypes::Point& UView::parentToLocal(FTypes::Point& point) const
{
    point.x -= frame.left + size.left;
    point.y -= frame.top + size.top;
    return point;
}

FTypes::Point& UView::localToParent(FTypes::Point& point) const
{
    point.x += frame.left + size.left;
    point.y += frame.top + size.top;
    return point;
}

FTypes::Point& UView::localToWindow(FTypes::Point& point)
{
    FTypes::Point offset;
    getWindowOffset(offset);
    point.x += offset.x;
    point.y += offset.y;
    return point;
}

FTypes::Point& UView::windowToLocal(FTypes::Point& point)
{
    FTypes::Point offset;
    getWindowOffset(offset);
    point.x -= offset.x;
    point.y -= offset.y;
    return point;
}

// Adds the window's content origin on screen when the hook knows it; otherwise the window's own
// position in its parent stands in for it. Without a window the point stays in the coordinates
// reached at the root.
FTypes::Point& UView::localToScreen(FTypes::Point& point)
{
    localToWindow(point);
    if (UView* window = getWindow())
    {
        FTypes::Point origin;
        IViewWindowHook* hook = UViewHooks::get().window;
        if (hook && hook->getContentOrigin(window, origin))
        {
            point.x += origin.x;
            point.y += origin.y;
        }
        else
            window->localToParent(point);
    }
    return point;
}

// All these mappings are pure shifts, so subtracting the screen position of the local origin
// reverses localToScreen.
FTypes::Point& UView::screenToLocal(FTypes::Point& point)
{
    FTypes::Point origin;
    localToScreen(origin);
    point.x -= origin.x;
    point.y -= origin.y;
    return point;
}

// localToScreen counts the inset of size, which a point in frame coordinates does not have below
// it, so the inset is taken off again.
FTypes::Point& UView::frameToScreen(FTypes::Point& point)
{
    localToScreen(point);
    point.x -= size.left;
    point.y -= size.top;
    return point;
}

FTypes::Point& UView::screenToFrame(FTypes::Point& point)
{
    screenToLocal(point);
    point.x += size.left;
    point.y += size.top;
    return point;
}

FTypes::Point& UView::frameToWindow(FTypes::Point& point)
{
    localToWindow(point);
    point.x -= size.left;
    point.y -= size.top;
    return point;
}

FTypes::Point& UView::windowToFrame(FTypes::Point& point)
{
    windowToLocal(point);
    point.x += size.left;
    point.y += size.top;
    return point;
}

FTypes::Point& UView::parentToFrame(FTypes::Point& point) const
{
    point.x -= frame.left;
    point.y -= frame.top;
    return point;
}

FTypes::Point& UView::frameToParent(FTypes::Point& point) const
{
    point.x += frame.left;
    point.y += frame.top;
    return point;
}

// ----- visible area and scrolling ------------------------------------------------------

namespace
{

// Clips r, given in the local coordinates of `from`'s parent, by the client
// area of every ancestor; dx, dy grow by the offset that took r from there
// into the coordinates it ends in.
void clipByAncestors(const UView* from, FTypes::Rect& r, int32_t& dx, int32_t& dy)
{
    for (const UView* ancestor = from->getParent(); ancestor; ancestor = ancestor->getParent())
    {
        const URect& size = ancestor->getSize();
        const URect& frame = ancestor->getRect();
        // Each turn takes r from the ancestor's local coordinates to its frame coordinates, where
        // size can clip it, and then on to the next parent's.
        r.offset(size.left, size.top);
        r.intersect(size);
        r.offset(frame.left, frame.top);
        dx += size.left + frame.left;
        dy += size.top + frame.top;
    }
}

}  // namespace

// Carries the client area up through the ancestors and back down. A view 100 wide at x 80 in a
// parent 150 wide keeps 0 to 70. Only geometry counts, not visible flags or covering siblings. The
// rectangle is written even when the answer is false.
bool UView::getVisibleRect(FTypes::Rect& out) const
{
    FTypes::Rect r = size;
    r.offset(frame.left, frame.top);
    int32_t dx = frame.left + size.left, dy = frame.top + size.top;
    clipByAncestors(this, r, dx, dy);
    r.offset(-dx, -dy);
    out = r;
    return !out.isEmpty();
}

// Starts from the frame, border included, and gives the result in frame coordinates, where
// getVisibleRect answers in local ones.
bool UView::getVisibleFrameRect(FTypes::Rect& out) const
{
    FTypes::Rect r = frame;
    int32_t dx = frame.left, dy = frame.top;
    clipByAncestors(this, r, dx, dy);
    r.offset(-dx, -dy);
    out = r;
    return !out.isEmpty();
}

// Scrolls one axis just far enough to show r within the visible part v, both in the same
// coordinates. False means only that the whole request should stop; having nothing to do answers
// true. Whether anything moved is told through scrolled.
bool UView::scrollAxis(UView* scrollView, bool vertical, const FTypes::Rect& r, const FTypes::Rect& v, bool& scrolled)
{
    const int32_t rNear = vertical ? r.top : r.left, rFar = vertical ? r.bottom : r.right;
    const int32_t vNear = vertical ? v.top : v.left, vFar = vertical ? v.bottom : v.right;
    // Nothing to do when the rectangle lies inside, covers the whole visible
    // extent, or starts at its near edge and reaches past the far one.
    if (!((rNear < vNear && rFar < vFar) || (rNear > vNear && rFar > vFar)))
        return true;
    IViewScrollHook* hook = UViewHooks::get().scrolling;
    UValue* value = hook ? hook->getScrollValue(scrollView, vertical) : nullptr;
    if (!value)
        return true;
    const int32_t current = value->getValue();
    const int32_t step = hook->getScrollStep(scrollView, vertical);
    // The value counts in steps, the distance in pixels. With value 10, step 8, visible 0 to 100
    // and a rectangle from 120 to 140, the far edges differ by 40, so (80 + 40) / 8 gives a target
    // of 15.
    const int32_t pixels = step > 0 ? current * step : current;
    // A rectangle above the visible part, or one longer than it, comes to the
    // near edge; one below it comes to the far edge.
    const bool alignNear = rNear < vNear || (rFar - rNear) > (vFar - vNear);
    const int32_t distance = alignNear ? rNear - vNear : rFar - vFar;
    int32_t target = pixels + distance;
    if (step > 0)
        target /= step;
    const int32_t smooth = alignNear ? vNear - rNear : rFar - vFar;
    // On a false answer the value is left as it is, and scrollRectIntoView gives up as well.
    if (!hook->startSmoothScroll(scrollView, vertical, smooth / 50.0))
        return false;
    target = hook->adjustScrollTarget(scrollView, vertical, target, current < target ? 2 : 1);
    value->setValueAndNotify(target);
    // Read back, because the value may not have ended at the target; scrolled stays as it was when
    // nothing changed.
    if (value->getValue() != current)
        scrolled = true;
    return true;
}

// Answers true only when something scrolled; a rectangle already in view gives false, as does the
// lack of a scroll view.
bool UView::scrollRectIntoView(const FTypes::Rect& rect)
{
    UView* scrollView = nullptr;
    int32_t steps = 0;
    for (UView* view = parent; view; view = view->parent, ++steps)
        if (view->isKindOf("UScrollView"))
        {
            scrollView = view;
            break;
        }
    if (!scrollView)
        return false;
    // Steps counts the views between this one and the scroll view. With two or more, the request
    // moves up one parent at a time, mapped into its coordinates, until one view at most lies
    // between; there visibility is measured.
    if (steps >= 2)
    {
        FTypes::Point origin;
        localToParent(origin);
        FTypes::Rect moved = rect;
        moved.offsetByPoint(origin);
        return parent->scrollRectIntoView(moved);
    }
    FTypes::Rect visible;
    getVisibleRect(visible);
    bool scrolled = false;
    if (!scrollAxis(scrollView, true, rect, visible, scrolled))
        return false;
    if (!scrollAxis(scrollView, false, rect, visible, scrolled))
        return false;
    // Pending painting is carried out at once, so the new position shows before the caller goes
    // on.
    if (scrolled && !isDrawingDeferred())
        if (IViewPlatformHook* platform = UViewHooks::get().platform)
            platform->processWindowDrawing();
    return scrolled;
}

bool UView::scrollPointIntoView(const FTypes::Point& point)
{
    // The rectangle is empty, which does no harm here because scrollAxis compares edges and never
    // asks whether it has an area.
    return scrollRectIntoView(FTypes::Rect(point.x, point.y, point.x, point.y));
}

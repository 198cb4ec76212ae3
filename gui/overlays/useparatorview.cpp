/*
 * Separates two groups of views with a bar and moves the edges that face it. The constructor makes
 * the gap, places the bar and divides the attachments; after that moveBy shifts views and bar
 * together, called by the mouse loop, by the limit check after a size change and by a chained
 * separator below. Callers look after the limits, since moveBy checks none. Saved state takes its
 * own path: it is checked in full first and then placed directly. The helpers lead and trail let
 * the same arithmetic serve both orientations.
 */
#include "gui/overlays/useparatorview.h"

#include <algorithm>
#include <climits>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/bitmaptiling.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/cursors/ucursor.h"
#include "gui/geometry/urect.h"
#include "gui/overlays/usprite.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"

// Found by class name, never made by name.
CM_DEFINE_CLASS_RECORD(USeparatorView, UView, nullptr, 0)

namespace
{

// Set while the separators above a chained one move, so that their own
// chaining does not run again.
bool movingChain = false;

void drawStretched(UDrawDevice& device, UFilmStrip* strip, const URect& rect, const URect&, bool)
{
    device.drawBitmap(strip, URect(0, 0, strip->getWidth(), strip->getHeight()), rect, 4);
}

void drawTiled(UDrawDevice& device, UFilmStrip* strip, const URect& rect, const URect& update, bool stacked)
{
    if (stacked)
        tileBitmapAcross(device, strip, rect, update);
    else
        tileBitmapDown(device, strip, rect, update);
}

void fillGhost(UDrawPort& port, USprite& sprite)
{
    port.setBrushNamedColor(USeparatorView::kGhostColor);
    port.fillRect(sprite.getRect());
}

bool buttonDown()
{
    // Any pressed button keeps a drag going, not just the one that began it.
    return PlatformInput::get().buttons != 0;
}

void pumpEvents()
{
    if (UController* controller = UController::get())
        controller->processEvents();
    else
        PlatformEventLoop::pump();
}

void tell(UWindow* window, const char* name)
{
    FMessage message(name);
    window->handleMessage(&message);
}

// Leading and trailing coordinates of a rectangle along the axis.
int32_t& lead(FTypes::Rect& rect, bool stacked)
{
    // Returns a reference into the caller's rectangle, so that an assignment to lead(r, stacked)
    // changes r. Callers that change an edge work on a local copy and hand it to the view
    // afterwards.
    return stacked ? rect.top : rect.left;
}

int32_t& trail(FTypes::Rect& rect, bool stacked)
{
    return stacked ? rect.bottom : rect.right;
}

// A stored rectangle is outside input: it must be ordered and of a size a
// view can have.
bool plausible(const FTypes::Rect& rect)
{
    // 16777216 in both directions, far enough inside the 32-bit range that adding or subtracting
    // two such coordinates cannot overflow.
    constexpr int32_t kLimit = 1 << 24;
    return rect.left <= rect.right && rect.top <= rect.bottom && rect.left > -kLimit && rect.top > -kLimit &&
           rect.right < kLimit && rect.bottom < kLimit;
}

// The rectangles of a stored list, in order; false when an entry does not
// read as a plausible rectangle.
bool readRects(FAttributes& attributes, const char* name, std::vector<FTypes::Rect>& out)
{
    bool good = true;
    // A bad entry does not stop the loop: it runs until the cursor is through the list, which is
    // then reset for the next reader.
    while (CmRef<FAttributes> entry = CmRef<FAttributes>::adopt(attributes.getNextSubAttributes(name)))
    {
        // A field that is not read keeps INT_MIN and so fails the test in plausible.
        URect rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN);
        rect.readFromAttributes(*entry);
        if (!plausible(rect))
            good = false;
        out.push_back(rect);
    }
    attributes.resetListCursor(name);
    return good;
}

}  // namespace

USeparatorView::USeparatorView()
{
    setFlag(kKeepsState, true);
}

USeparatorView::USeparatorView(UView* first, UView* second, int32_t options, UFilmStrip* strip)
    : options(options), strip(strip), drawRoutine(&drawStretched)
{
    setFlag(kKeepsState, true);
    setFlag(kRelayoutWithParent, true);
    if (strip)
        strip->addRef();
    // The separator is left without views; the mouse, size and restore code test for empty lists
    // before they use front().
    if (!first || !second)
        return;
    firstViews.push_back(first);
    secondViews.push_back(second);
    if (options & kTiled)
        drawRoutine = &drawTiled;
    // Taken from the other view's width as it was passed in, before the gap changes it. The
    // matching setter later refuses to replace it.
    if (options & kSecondLimitFromFirst)
        secondLimit = first->getRect().right - first->getRect().left;
    else if (options & kFirstLimitFromSecond)
        firstLimit = second->getRect().right - second->getRect().left;

    const bool stacked = isStacked();
    const int32_t gap = (options & kThin) ? kThinGap : kDefaultGap;
    FTypes::Rect f = first->getRect();
    FTypes::Rect s = second->getRect();
    int32_t& fEdge = trail(f, stacked);
    int32_t& sEdge = lead(s, stacked);
    int32_t space = sEdge - fEdge;
    if (strip)
    {
        // The strip decides the gap: it becomes exactly the strip's size.
        const int32_t e = (stacked ? strip->getHeight() : strip->getWidth()) - space;
        if (options & kKeepFirst)
            sEdge += e;
        else if (options & kKeepSecond)
            fEdge -= e;
        else
        {
            // The missing width is split so that an odd pixel is not lost: with a strip of 8 and
            // edges at 100 and 103, e is 5 and the edges go to 98 and 106.
            fEdge -= e / 2;
            sEdge += e - e / 2;
        }
    }
    else
    {
        // Overlapping views are first brought to a common edge and then get the gap below. With
        // neither side kept, edges at 110 and 100 meet at 105.
        if (space < 0)
        {
            const int32_t overlap = -space;
            if (options & kKeepFirst)
                sEdge += overlap;
            else if (options & kKeepSecond)
                fEdge -= overlap;
            else
            {
                fEdge -= overlap / 2;
                sEdge += overlap - overlap / 2;
            }
            space = 0;
        }
        if (space < gap)
        {
            if (options & kKeepFirst)
                sEdge += gap;
            else if (options & kKeepSecond)
                fEdge -= gap;
            else
            {
                // Integer halves: the gap becomes 2 x (gap / 2).
                const int32_t s0 = sEdge;
                // Centred on the middle of the old space: edges at 100 and 102 with a gap of 6
                // give 102 - 1 - 3 = 98 and 102 + 3 - 1 = 104.
                fEdge = s0 - space / 2 - gap / 2;
                sEdge = s0 + gap / 2 - space / 2;
            }
        }
    }
    // Across the axis the bar covers what both views share: views from 0 to 200 and from 20 to 180
    // give a bar from 20 to 180.
    FTypes::Rect bar;
    if (stacked)
        bar = FTypes::Rect(std::max(f.left, s.left), f.bottom, std::min(f.right, s.right), s.top);
    else
        bar = FTypes::Rect(f.right, std::max(f.top, s.top), s.left, std::min(f.bottom, s.bottom));
    // The views take their new frames before the bar takes its own: the
    // bar's size change checks the views' limits and must see them where
    // they end up.
    if (!(options & kKeepFirst))
        first->setRect(f, true);
    if (!(options & kKeepSecond))
        second->setRect(s, true);
    setRect(bar, false);

    uint32_t barAttachment = 0;
    UView* attached = nullptr;
    UView* growing = nullptr;
    // The bar and one view get the same attachment, so they stay together when the parent changes
    // size; the other view is attached on all sides and takes up the growth.
    if (options & kFirstTakesGrowth)
    {
        barAttachment =
            stacked ? kAttachLeft | kAttachRight | kAttachBottom : kAttachTop | kAttachRight | kAttachBottom;
        attached = second;
        growing = first;
    }
    else
    {
        barAttachment = stacked ? kAttachLeft | kAttachTop | kAttachRight : kAttachLeft | kAttachTop | kAttachBottom;
        attached = first;
        growing = second;
    }
    attached->setAttachment(barAttachment);
    setAttachment(barAttachment);
    growing->setAttachment(kAttachMask);
}

USeparatorView::~USeparatorView()
{
    if (strip)
        strip->release();
}

void USeparatorView::setFirstLimit(int32_t pixels)
{
    if (!(options & kFirstLimitFromSecond))
        firstLimit = pixels;
}

void USeparatorView::setSecondLimit(int32_t pixels)
{
    if (!(options & kSecondLimitFromFirst))
        secondLimit = pixels;
}

namespace
{

UView* elementAt(const std::vector<UView*>& list, int32_t index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

}  // namespace

UView* USeparatorView::getFirstView(int32_t index) const
{
    return elementAt(firstViews, index);
}

UView* USeparatorView::getSecondView(int32_t index) const
{
    return elementAt(secondViews, index);
}

UView* USeparatorView::getLinkedView(int32_t index) const
{
    return elementAt(linkedViews, index);
}

void USeparatorView::addFirstView(UView* view, bool align)
{
    if (!view)
        return;
    // The first view of the list is the reference: the edge facing the bar is copied from it, so a
    // later view lines up with the bar and keeps its other edges.
    if (align && !firstViews.empty())
    {
        FTypes::Rect r = view->getRect();
        FTypes::Rect reference = firstViews.front()->getRect();
        trail(r, isStacked()) = trail(reference, isStacked());
        view->setRect(r, true);
    }
    firstViews.push_back(view);
}

void USeparatorView::addSecondView(UView* view, bool align)
{
    if (!view)
        return;
    if (align && !secondViews.empty())
    {
        FTypes::Rect r = view->getRect();
        FTypes::Rect reference = secondViews.front()->getRect();
        lead(r, isStacked()) = lead(reference, isStacked());
        view->setRect(r, true);
    }
    secondViews.push_back(view);
}

void USeparatorView::addLinkedView(UView* view)
{
    if (view)
        linkedViews.push_back(view);
}

bool USeparatorView::containsView(UView* view)
{
    for (const std::vector<UView*>* list : {&firstViews, &secondViews, &linkedViews})
        if (std::find(list->begin(), list->end(), view) != list->end())
            return true;
    return false;
}

int32_t USeparatorView::extentOf(const UView* view) const
{
    const FTypes::Rect& r = view->getRect();
    return isStacked() ? r.bottom - r.top : r.right - r.left;
}

void USeparatorView::place(UView* view, const FTypes::Rect& rect, bool redraw)
{
    if (UView* parent = view->getParent())
        parent->placeChild(view, rect, redraw);
    else
        view->setRect(rect, redraw);
}

// ----- moving -------------------------------------------------------------------------

std::vector<USeparatorView*> USeparatorView::collectSeparatorsAbove() const
{
    std::vector<USeparatorView*> above;
    UView* parent = getParent();
    if (!parent || !isStacked())
        return above;
    // Siblings at exactly the same top do not count as above. The list is sorted top-most first,
    // and callers rely on front() being the top separator.
    for (UView* child = parent->getFirstChild(); child; child = parent->getNextSibling(child))
        if (auto* separator = cmCast<USeparatorView>(child))
            if (separator != this && separator->isStacked() && separator->getRect().top < getRect().top)
                above.push_back(separator);
    std::sort(above.begin(), above.end(),
              [](const USeparatorView* a, const USeparatorView* b) { return a->getRect().top < b->getRect().top; });
    return above;
}

void USeparatorView::moveSeparatorsAbove(int32_t delta, bool redraw)
{
    // moveBy on a chained separator would come back here and move the ones above it a second time.
    if (movingChain)
        return;
    std::vector<USeparatorView*> above = collectSeparatorsAbove();
    // Upwards the top-most goes first, so that no view is squeezed on the
    // way; downwards the nearest goes first.
    if (delta > 0)
        std::reverse(above.begin(), above.end());
    movingChain = true;
    for (USeparatorView* separator : above)
        separator->moveBy(delta, redraw);
    movingChain = false;
}

void USeparatorView::moveBy(int32_t delta, bool redraw)
{
    UWindow* window = cmCast<UWindow>(getWindow());
    // A missing window counts as deferred already. A nested call finds drawing deferred by the
    // outer one and leaves the final redraw to it.
    const bool wasDeferred = window ? window->isDrawingDeferred() : true;
    if (window)
        window->setDeferDrawing(true);
    const bool stacked = isStacked();
    const bool chained = (options & kChained) && stacked;
    // Going up, the separators above make room first; going down, they follow last.
    if (chained && delta < 0)
        moveSeparatorsAbove(delta, redraw);
    // The first views move their trailing edge, the second ones their leading edge, and the bar
    // and linked views move whole. A delta of 10 turns 0..100, 100..106 and 106..300 into 0..110,
    // 110..116 and 116..300.
    for (UView* view : firstViews)
    {
        FTypes::Rect r = view->getRect();
        trail(r, stacked) += delta;
        place(view, r, redraw);
    }
    for (UView* view : secondViews)
    {
        FTypes::Rect r = view->getRect();
        lead(r, stacked) += delta;
        place(view, r, redraw);
    }
    const int32_t dx = stacked ? 0 : delta;
    const int32_t dy = stacked ? delta : 0;
    for (UView* view : linkedViews)
    {
        FTypes::Rect r = view->getRect();
        r.offset(dx, dy);
        place(view, r, redraw);
    }
    FTypes::Rect bar = getRect();
    bar.offset(dx, dy);
    place(this, bar, redraw);
    if (chained && delta > 0)
        moveSeparatorsAbove(delta, redraw);
    if (window && !wasDeferred)
    {
        // Held notifications go out while drawing is still deferred, so what they change appears
        // in the single redraw below.
        FDependencies::getInstance()->deliverDeferred(nullptr);
        window->setDeferDrawing(false);
        window->redraw();
    }
}

// ----- dragging ------------------------------------------------------------------------

void USeparatorView::getDragBounds(int32_t& lower, int32_t& upper)
{
    const bool stacked = isStacked();
    FTypes::Rect first = firstViews.front()->getRect();
    FTypes::Rect second = secondViews.front()->getRect();
    lower = lead(first, stacked) + firstLimit;
    upper = trail(second, stacked) - secondLimit;
    if (options & kSecondLimitFromFirst)
        upper = lower + secondLimit;
    else if (options & kFirstLimitFromSecond)
        lower = upper - firstLimit;
    if ((options & kChained) && stacked)
    {
        std::vector<USeparatorView*> above = collectSeparatorsAbove();
        if (!above.empty() && above.front()->getFirstView(0))
        {
            USeparatorView* top = above.front();
            // The chain above moves along, so the top-most view sets the bound. With first.bottom
            // at 300 and that view 120 high with a limit of 40, the bar can go up 80, to 220.
            lower = first.bottom - (top->extentOf(top->getFirstView(0)) - top->firstLimit);
        }
    }
}

bool USeparatorView::onMouseDown(const FTypes::Point& where)
{
    UWindow* window = cmCast<UWindow>(getWindow());
    if ((options & kInert) || !window || firstViews.empty() || secondViews.empty())
        return false;
    // Events handled inside the loop may close the window, and the ghost and the End Manipulation
    // message still need it.
    CmRef<UWindow> hold = CmRef<UWindow>::retain(window);
    tell(window, "Begin Manipulation");
    // While this is set, onSizeChanged corrects nothing and onMouseLeave keeps the cursor. It is
    // cleared after the final move, so that move is covered too.
    options |= kDragging;

    // Positions along the axis in the parent's coordinates (the views are
    // the bar's siblings); offset is where the bar was grabbed.
    const bool stacked = isStacked();
    const int32_t offset = stacked ? where.y : where.x;
    FTypes::Rect barRect = getRect();
    const int32_t start = lead(barRect, stacked);
    int32_t lower = 0;
    int32_t upper = 0;
    getDragBounds(lower, upper);

    CmRef<USprite> ghost;
    if (!(options & kLive))
    {
        // The ghost lies over the window's root in window coordinates.
        FTypes::Point origin(0, 0);
        localToWindow(origin);
        const URect rect(origin.x, origin.y, origin.x + getWidth(), origin.y + getHeight());
        ghost = CmRef<USprite>::adopt(new USprite(window, rect, 0, &fillGhost, UPoint(origin.x, origin.y), nullptr));
        ghost->setPosition(UPoint(origin.x, origin.y));
        ghost->show(nullptr, rect);
    }

    int32_t last = start;
    PlatformInputScript::TrackingGuard guard;
    while (buttonDown() && guard.pass())
    {
        pumpEvents();
        FTypes::Point mouse;
        getMousePosition(mouse);
        // The bar itself moves during a live drag, so its own coordinates would shift under the
        // mouse; the parent's do not move with it.
        localToParent(mouse);
        // Without a parent the bar's own frame coordinates serve.
        const int32_t along = stacked ? mouse.y : mouse.x;
        // std::clamp needs ordered bounds: if upper falls below lower, the bar is held at lower.
        // With bounds 50 and 240 and an offset of 3, a mouse at 30 asks for 27 and gets 50.
        const int32_t edge = std::clamp(along - offset, lower, std::max(lower, upper));
        if (edge == last)
            continue;
        if (ghost)
        {
            const UPoint moved = stacked ? UPoint(ghost->getPosition().x, ghost->getPosition().y + edge - last)
                                         : UPoint(ghost->getPosition().x + edge - last, ghost->getPosition().y);
            ghost->moveTo(nullptr, moved);
        }
        else
            moveBy(edge - last, true);
        last = edge;
    }
    if (ghost)
    {
        // The ghost is taken off the window before the views move, then one moveBy goes the whole
        // way: from 100 to 130 is a delta of 30.
        ghost->hide(nullptr);
        ghost = nullptr;
        if (last != start)
            moveBy(last - start, true);
    }
    options &= ~kDragging;
    tell(window, "End Manipulation");
    return true;
}

bool USeparatorView::onMouseEnter(const FTypes::Point&)
{
    if (options & kInert)
        return false;
    setCursor(UCursor::getCursor(isStacked() ? kStackedCursor : kSideBySideCursor));
    return true;
}

bool USeparatorView::onMouseLeave(const FTypes::Point&)
{
    // During a drag the mouse can run ahead of the bar, and the cursor must not change then.
    if (!(options & kDragging))
        setCursor(nullptr);
    return true;
}

// ----- drawing and layout ----------------------------------------------------------------

bool USeparatorView::draw(const FTypes::Rect& update)
{
    if (options & kThin)
        return true;
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(new UDrawPort(this));
    const URect client = getClientRect();
    if (strip && drawRoutine)
        drawRoutine(*port, strip, client, URect(update), isStacked());
    else if (UScheme* scheme = getScheme())
        scheme->drawDataFieldFrame(*port, client, !isStacked());
    return true;
}

bool USeparatorView::onSizeChanged(const FTypes::Rect& oldSize)
{
    UView::onSizeChanged(oldSize);
    if ((options & kDragging) || firstViews.empty() || secondViews.empty())
        return true;
    const int32_t a = extentOf(firstViews.front());
    const int32_t b = extentOf(secondViews.front());
    int32_t move = 0;
    bool allowed = true;
    // The bar moves only if the other side can spare the space: a first view of 30 with a limit of
    // 50 asks for 20, provided that b - 20 still meets secondLimit.
    if (a < firstLimit)
    {
        move = firstLimit - a;
        allowed = b - move >= secondLimit;
    }
    else if ((options & kChained) && isStacked())
    {
        std::vector<USeparatorView*> above = collectSeparatorsAbove();
        if (!above.empty() && above.front()->getFirstView(0))
        {
            USeparatorView* top = above.front();
            const int32_t deficit = top->firstLimit - top->extentOf(top->getFirstView(0));
            if (deficit > 0)
            {
                move = deficit;
                allowed = b - move >= secondLimit;
            }
        }
    }
    // Tested last, so a short second side overrides the move chosen above. With a and b both short
    // allowed ends up false and nothing moves.
    if (b < secondLimit)
    {
        move = b - secondLimit;
        allowed = a + move >= firstLimit;
    }
    if (move != 0 && allowed)
        moveBy(move, true);
    if (!URect(oldSize).equals(getSize()) && !(options & kThin))
        invalidate();
    return true;
}

// ----- saved state ------------------------------------------------------------------------

bool USeparatorView::writeToAttributes(FAttributes& attributes)
{
    URect frame(getRect());
    attributes.storeObject("Separator", &frame);
    // The entries go out in list order, because readFromAttributes matches them to the views by
    // position.
    for (const auto& [name, list] : {std::pair{"TopLeft", &firstViews}, std::pair{"BottomRight", &secondViews}})
        for (UView* view : *list)
        {
            CmRef<FAttributes> entry = CmRef<FAttributes>::adopt(new FAttributes);
            URect rect(view->getRect());
            rect.writeToAttributes(*entry);
            attributes.appendSubAttributes(name, entry.detach());
        }
    return true;
}

bool USeparatorView::readFromAttributes(FAttributes& attributes)
{
    // Nothing is moved until the whole state has been read and checked, so a refused state leaves
    // the layout as it is.
    FAttributes* stored = attributes.getSubAttributes("Separator");
    if (!stored || firstViews.empty() || secondViews.empty())
        return false;
    URect bar(INT_MIN, INT_MIN, INT_MIN, INT_MIN);
    bar.readFromAttributes(*stored);
    std::vector<FTypes::Rect> firsts;
    std::vector<FTypes::Rect> seconds;
    const bool stacked = isStacked();
    FTypes::Rect current = getRect();
    // A state that does not describe this separator is ignored whole: a
    // damaged rectangle, a missing side, or a bar of another thickness
    // (another orientation or gap).
    if (!plausible(bar) || !readRects(attributes, "TopLeft", firsts) ||
        !readRects(attributes, "BottomRight", seconds) || firsts.empty() || seconds.empty() ||
        trail(bar, stacked) - lead(bar, stacked) != trail(current, stacked) - lead(current, stacked))
        return false;

    // The bar's stored position, kept where both leading views keep their
    // limits; the views' facing edges follow the correction.
    const int32_t firstLead = lead(firsts.front(), stacked);
    const int32_t secondTrail = trail(seconds.front(), stacked);
    const int32_t thickness = trail(bar, stacked) - lead(bar, stacked);
    // With a first view from 0, limits of 50 and 60, a second view ending at 300 and a bar 6
    // thick, the range is 50 to 234; a stored 280 gets a correction of -46.
    const int32_t lowest = firstLead + firstLimit;
    const int32_t highest = secondTrail - secondLimit - thickness;
    // No position satisfies both limits then; std::clamp below also needs the range in order.
    if (highest < lowest)
        return false;
    const int32_t correction = std::clamp(lead(bar, stacked), lowest, highest) - lead(bar, stacked);

    UWindow* window = cmCast<UWindow>(getWindow());
    const bool wasDeferred = window ? window->isDrawingDeferred() : true;
    if (window)
        window->setDeferDrawing(true);
    // Only the coordinates along the axis are taken over; across it the current frame stays.
    lead(current, stacked) = lead(bar, stacked) + correction;
    trail(current, stacked) = trail(bar, stacked) + correction;
    place(this, current, true);
    // The lists may differ in length from the stored ones; views without an entry and entries
    // without a view are passed over.
    for (size_t i = 0; i < std::min(firsts.size(), firstViews.size()); ++i)
    {
        FTypes::Rect r = firstViews[i]->getRect();
        lead(r, stacked) = lead(firsts[i], stacked);
        // The outer edge comes from the state as it is; the edge at the bar takes the same
        // correction as the bar, so the distance between them stays as stored.
        trail(r, stacked) = trail(firsts[i], stacked) + correction;
        place(firstViews[i], r, true);
    }
    for (size_t i = 0; i < std::min(seconds.size(), secondViews.size()); ++i)
    {
        FTypes::Rect r = secondViews[i]->getRect();
        lead(r, stacked) = lead(seconds[i], stacked) + correction;
        trail(r, stacked) = trail(seconds[i], stacked);
        place(secondViews[i], r, true);
    }
    if (window && !wasDeferred)
    {
        window->setDeferDrawing(false);
        window->redraw();
    }
    return true;
}

/*
 * Scrolls a target view inside a client view and keeps bars, an optional header and side views
 * arranged around it. Two values hold the position: the wheel, hand scrolling and page steps
 * change them, and update, reached as their dependent, moves the target and has scrollClient
 * repaint. In the other direction updateLayout measures the target against the client, adds or
 * removes automatic bars and sees that updateRanges gives the values their limits. The geometry
 * methods read the option bits rather than the bar pointers, so the bits are set before rects are
 * computed.
 */
#include "gui/scroll/uscrollview.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/controls/ucontrol.h"
#include "gui/cursors/ucursor.h"
#include "gui/drawing/ubrush.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollclient.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/numbers/uscrollvalue.h"
#include "gui/views/udrawport.h"
#include "gui/views/uviewhooks.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS_RECORD(
    UScrollView, UView, []() -> CmObject* { return new UScrollView; }, 0)

namespace
{

constexpr int32_t kColumnHeaderHeightMetric = 15;
constexpr uint32_t kAttachHorizontalBar = 0xD00;
constexpr uint32_t kAttachVerticalBar = 0xE00;
constexpr uint32_t kAttachAllSides = 0xF00;
// Modifier bits: shift and command turn the wheel horizontal.
constexpr uint32_t kShiftKey = 0x1;
constexpr uint32_t kCommandKey = 0x4;
// The middle mouse button starts a hand scroll.
constexpr uint32_t kThirdButton = 0x2;

int32_t schemeMetric(UScheme* scheme, int32_t index, int32_t fallback)
{
    return scheme ? scheme->getMetric(index) : fallback;
}

// Returned by value; without a scheme the result is a default-constructed brush.
UBrush workAreaBrush(UScheme* scheme)
{
    return scheme ? *scheme->getBrush(UScrollClient::kWorkAreaColor) : UBrush();
}

// Pixels to units (one pixel per unit when unit <= 0).
int32_t toUnits(int32_t pixels, int32_t unit)
{
    // The division drops the remainder: 50 pixels at unit 16 are 3 units, which toPixels turns
    // back into 48.
    return unit > 0 ? pixels / unit : pixels;
}

int32_t toPixels(int32_t units, int32_t unit)
{
    return unit > 0 ? units * unit : units;
}

bool intersects(const URect& a, const URect& b)
{
    // The comparisons are strict, so rects that only share an edge do not intersect. A scroll by
    // exactly the client's width therefore counts as leaving nothing to copy.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The scroll view's side of the view tree's scrolling: scrollRectIntoView
// moves the scroll values, the page keys page the vertical value. A view that
// only calls itself "UScrollView" has no values and scrolls nothing. The
// values have no smooth-scroll provider: a smooth scroll is never running and
// the target stays as given.
class ScrollViewHook : public IViewScrollHook
{
public:
    UValue* getScrollValue(UView* scrollView, bool vertical) override
    {
        UScrollView* view = cmCast<UScrollView>(scrollView);
        if (!view)
            return nullptr;
        return vertical ? view->getVerticalScrollValue() : view->getHorizontalScrollValue();
    }
    int32_t getScrollStep(UView* scrollView, bool vertical) override
    {
        UScrollView* view = cmCast<UScrollView>(scrollView);
        if (!view)
            return 0;
        return vertical ? view->getVerticalUnit() : view->getHorizontalUnit();
    }
    bool startSmoothScroll(UView*, bool, double) override { return true; }
    int32_t adjustScrollTarget(UView*, bool, int32_t target, int32_t) override { return target; }
    bool scrollByPage(UView* scrollView, bool forward) override
    {
        UScrollView* view = cmCast<UScrollView>(scrollView);
        // 2 and -2 are stepBy's codes for down and up.
        return view && view->scrollByPage(forward ? 2 : -2);
    }
};

// Registered when the program loads, like the window's and the tool tips'
// hooks; a scroll hook someone else installed stays.
const bool scrollHookRegistered = []
{
    // Static storage keeps the hook alive after this initializer returns, since the registry holds
    // only its address.
    static ScrollViewHook hook;
    if (!UViewHooks::get().scrolling)
        UViewHooks::get().scrolling = &hook;
    return true;
}();

}  // namespace

UScrollView::UScrollView() = default;

// The order of the body matters. The inset comes before the client area that is measured from it,
// the values before the bars, because createBar reads a value's position, and the layout last,
// when there is a client to measure and there are values to give ranges to.
UScrollView::UScrollView(const FTypes::Rect& frame, uint32_t options, UView* target, int32_t headerHeight)
    : UView(frame), options(options), target(target),
      headerHeight(headerHeight < 0 ? schemeMetric(getScheme(), kColumnHeaderHeightMetric, 0) : headerHeight)
{
    updateSize();
    URect area;
    getClientArea(area);
    client = new UScrollClient(area, this, workAreaBrush(getScheme()));
    client->setAttachment(kAttachAllSides);
    if (target)
        client->addChild(target);
    addChild(client);
    horizontalValue = CmRef<UValue>::adopt(new UScrollValue);
    horizontalValue->addDependent(this);
    verticalValue = CmRef<UValue>::adopt(new UScrollValue);
    verticalValue->addDependent(this);
    if (options & kHorizontalBar)
        horizontalBar = createBar(false);
    if (options & kVerticalBar)
        verticalBar = createBar(true);
    updateLayout();
}

// The values are reference counted and may be shared with others through bindValue, so they can
// outlive this view. Leaving their dependents keeps them from notifying a destroyed object.
UScrollView::~UScrollView()
{
    if (horizontalValue)
        horizontalValue->removeDependent(this);
    if (verticalValue)
        verticalValue->removeDependent(this);
}

int32_t UScrollView::barWidth()
{
    return schemeMetric(getScheme(), UScheme::kMetricScrollBarWidth, 15);
}

bool UScrollView::drawBackground(const FTypes::Rect&)
{
    UScheme* scheme = getScheme();
    if (!scheme || !(options & (kBorder | kGroupFrame)))
        return true;
    UDrawPort port(this);
    port.enterClientArea();
    const URect frame = getFrameBounds();
    // The border wins when both options are set, in step with the inset chosen in updateSize. The
    // last argument tells the scheme that the lower right corner is left free by the bars, either
    // for a size box or because both bars meet there.
    if (options & kBorder)
        scheme->drawListFrame(port, frame, cornerReserved || (horizontalBar && verticalBar));
    else
        scheme->drawInsetGroupBox(port, frame, nullptr);
    return true;
}

bool UScrollView::redrawRect(const FTypes::Rect& rect)
{
    // A hidden view draws nothing, a deferring one invalidates: as any view.
    if (!isVisible() || isDrawingDeferred())
        return UView::redrawRect(rect);
    UDrawPort port(this);
    // The fill has to precede draw, which paints on top of it. A transparent view leaves out the
    // fill and draws over what is already there.
    if (!(options & kTransparent))
        if (UBrush* background = getClientBackground())
        {
            port.setBrush(*background);
            port.fillRect(URect(rect.left, rect.top, rect.right, rect.bottom));
        }
    draw(rect);
    return true;
}

void UScrollView::updateSize()
{
    // The inset is 2 pixels for a border and 1 for a group frame. A 100 by 80 frame with a border
    // gets the size rect 2, 2, 98, 78, relative to the frame's own corner.
    const int32_t border = (options & kBorder) ? 2 : (options & kGroupFrame) ? 1 : 0;
    const URect& frame = getRect();
    setSizeRect(URect(border, border, frame.right - frame.left - border, frame.bottom - frame.top - border));
}

void UScrollView::getClientArea(URect& out)
{
    const int32_t s = barWidth();
    // What remains after the header and the bars. With a size of 200 by 100, a header of 20, bars
    // 15 wide and both bar options set, the area is 0, 20, 185, 85. The option bits count here
    // even while no bar view exists.
    out = URect(0, (options & kTitle) ? headerHeight : 0, getWidth(), getHeight());
    if (options & kHorizontalBar)
        out.bottom -= s;
    if (options & kVerticalBar)
        out.right -= s;
}

// Finds out whether this view's lower right corner lies on the window's size box, in which case
// the bars must stop short of it even if only one is present. Without a window, or in one lacking
// the size box style, nothing is reserved.
void UScrollView::computeCorner()
{
    cornerReserved = false;
    UWindow* window = cmCast<UWindow>(getWindow());
    if (!window || !(window->getStyle() & kSizeBoxStyle))
        return;
    const int32_t s = barWidth();
    FTypes::Point corner(getWidth(), getHeight());
    localToWindow(corner);
    // The corner may be up to almost one bar width away from the window's edge. In a 400 by 300
    // window with bars of 15 it must lie beyond 385 and 285, so a view inset by a border of 2,
    // ending at 398, 298, still counts.
    cornerReserved = corner.x > window->getWidth() - s && corner.y > window->getHeight() - s;
}

URect UScrollView::getHorizontalBarRect()
{
    // This also refreshes cornerReserved, which drawBackground reads later.
    computeCorner();
    const int32_t s = barWidth();
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    // Starts as an empty strip on the bottom edge; the option gives it height. With a size of 200
    // by 100, bars of 15, both options and a left margin of 30, the result is 30, 85, 185, 100.
    URect rect(0, h, w, h);
    if (options & kHorizontalBar)
        rect.top = h - s;
    if ((options & kVerticalBar) || cornerReserved)
        rect.right = w - s;
    // A margin of 0 or -1 takes nothing from the bar.
    if (margins.left > 0)
        rect.left += margins.left;
    if (margins.right > 0)
        rect.right -= margins.right;
    return rect;
}

URect UScrollView::getVerticalBarRect()
{
    computeCorner();
    const int32_t s = barWidth();
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    // The vertical bar begins below the header, so its rect depends on headerHeight as well as on
    // the size.
    URect rect(w, (options & kTitle) ? headerHeight : 0, w, h);
    if ((options & kHorizontalBar) || cornerReserved)
        rect.bottom = h - s;
    if (options & kVerticalBar)
        rect.left = w - s;
    if (margins.top > 0)
        rect.top += margins.top;
    if (margins.bottom > 0)
        rect.bottom -= margins.bottom;
    return rect;
}

// Decides whether the views in the margins beside a bar fit. rect arrives with the margins already
// taken off; if the bar left over is shorter than kSideViewMinimumBar, the views in that margin
// are hidden and the bar gets their space.
void UScrollView::adjustSideViews(bool vertical, URect& rect)
{
    if (!(options & kSideViews) || getChildCount() == 0)
        return;
    const int32_t before = vertical ? margins.top : margins.left;
    const int32_t after = vertical ? margins.bottom : margins.right;
    auto length = [&]() { return vertical ? rect.bottom - rect.top : rect.right - rect.left; };
    auto showIn = [&](int32_t from, int32_t to, bool ok)
    {
        for (UView* child = getFirstChild(); child; child = getNextSibling(child))
        {
            if (child == client || child == horizontalBar || child == verticalBar)
                continue;
            // A child belongs to a margin by its leading edge alone: from is included, to is not.
            // Children already in the wanted state are left alone, so a repeated layout does not
            // toggle them.
            const int32_t edge = vertical ? child->getRect().top : child->getRect().left;
            if (edge < from || edge >= to || child->isShown() == ok)
                continue;
            if (ok)
                child->show();
            else
                child->hide();
        }
    };
    if (before > 0)
    {
        const bool ok = length() >= kSideViewMinimumBar;
        showIn(0, before, ok);
        if (!ok)
            (vertical ? rect.top : rect.left) = 0;
    }
    if (after > 0)
    {
        // The length is measured again here. Space won back from the first margin may make the bar
        // long enough to keep the views of the second one.
        const bool ok = length() >= kSideViewMinimumBar;
        const int32_t end = vertical ? rect.bottom : rect.right;
        showIn(end, end + after, ok);
        if (!ok)
            (vertical ? rect.bottom : rect.right) += after;
    }
}

void UScrollView::placeBar(bool vertical, bool redraw)
{
    UView* bar = vertical ? verticalBar : horizontalBar;
    if (!bar)
        return;
    // The rect is computed anew on each call, so this must follow any change of size, options,
    // margins or header height. adjustSideViews may still lengthen it before the bar gets it.
    URect rect = vertical ? getVerticalBarRect() : getHorizontalBarRect();
    adjustSideViews(vertical, rect);
    bar->setRect(rect, redraw);
}

UView* UScrollView::createBar(bool vertical)
{
    UValue* value = (vertical ? verticalValue : horizontalValue).get();
    // The current position survives the new bar: the range update that
    // follows keeps it wherever it still fits.
    const int32_t position = value->getValue();
    // The maximum must not fall below the position. A position of 37 gives 37, a position of 0
    // gives 10; updateRanges later sets the real limit.
    value->setMax(std::max(10, position));
    UScheme* scheme = UScheme::getCurrentScheme();
    const URect rect = vertical ? getVerticalBarRect() : getHorizontalBarRect();
    // Without a scheme, or when it creates no control, the result is null and nothing has been
    // added to the view.
    UView* bar = scheme ? scheme->createControl(kScrollBarKind, rect, vertical ? 1 : 0, value, nullptr) : nullptr;
    if (!bar)
        return nullptr;
    bar->setRect(rect, false);
    bar->setAttachment(vertical ? kAttachVerticalBar : kAttachHorizontalBar);
    addChild(bar);
    return bar;
}

// Turns a changed value into a move of the target. The target's frame is the record of where the
// content stands now, and its left and top edges are the negated pixel offsets. The differences
// are taken against that frame, so a second notification for the same position yields zero.
void UScrollView::update(CmObject* subject, int32_t message)
{
    if (message == UValue::kDestroyed || (subject != horizontalValue.get() && subject != verticalValue.get()))
        return;
    if (!target)
        return;
    int32_t dx = 0;
    int32_t dy = 0;
    const URect& frame = target->getRect();
    if (horizontalValue)
    {
        // With value 5 and unit 16 the offset is 80. A target whose left edge is at -48 gives dx =
        // 32, and subtracting that below puts the edge at -80.
        const int32_t offset = toPixels(horizontalValue->getValue(), horizontalUnit);
        dx = offset + frame.left;
        horizontalOffset = offset;
    }
    if (verticalValue)
    {
        const int32_t offset = toPixels(verticalValue->getValue(), verticalUnit);
        dy = offset + frame.top;
        verticalOffset = offset;
    }
    UWindow* window = cmCast<UWindow>(getWindow());
    // Only the horizontal part reaches the header, which keeps its columns above the content while
    // the rows scroll beneath it.
    if (dx != 0 && header && (options & kHeaderFollows))
    {
        URect headerFrame = header->getRect();
        headerFrame.left -= dx;
        header->setRect(headerFrame, false);
        header->invalidate();
    }
    if (dx == 0 && dy == 0)
        return;
    // A view inside this one loses the mouse capture when the content moves, unless kKeepCapture
    // is set.
    UController* controller = UController::get();
    if (controller && controller->getCaptureView() && controller->getCaptureView()->isChildOf(this) &&
        !(options & kKeepCapture))
        controller->setCaptureView(nullptr);
    // The move itself does not redraw, because scrollClient paints afterwards. It must come first,
    // since the uncovered strips are drawn with the target in its new place.
    target->setRect(URect(frame.left - dx, frame.top - dy, frame.right - dx, frame.bottom - dy), false);
    if (!window || !isVisible())
        return;
    scrollClient(dx, dy);
    // The content has moved under a mouse that may be standing still, so the controller is told to
    // look at the mouse again. Posting leaves that until after this notification.
    if (FMessenger* messenger = FMessenger::getGlobal(); messenger && controller)
        messenger->post(static_cast<CmObject*>(controller), new FMessage("triggerMouseMove"), true);
}

// Repaints the client after the target has moved by -dx and -dy. Positive values move the content
// left and up, which uncovers strips at the right and the bottom.
void UScrollView::scrollClient(int32_t dx, int32_t dy)
{
    URect visible;
    if (!client || !client->getVisibleRect(visible))
        return;
    // Copying pixels needs an up-to-date picture on the screen. While drawing is deferred, or when
    // copying is switched off, the whole client is invalidated instead.
    if (isDrawingDeferred() || (options & kNoScreenCopy))
    {
        client->invalidate();
        return;
    }
    const URect bounds = client->getClientRect();
    const URect moved(bounds.left - dx, bounds.top - dy, bounds.right - dx, bounds.bottom - dy);
    if (intersects(moved, bounds))
    {
        // Copy what stays visible, then draw only the uncovered strips.
        FTypes::Point origin(visible.left, visible.top);
        // The visible rect is in client coordinates but the copy works in those of the window, so
        // its origin is converted and its size kept.
        client->localToWindow(origin);
        const URect windowRect(origin.x, origin.y, origin.x + visible.right - visible.left,
                               origin.y + visible.bottom - visible.top);
        client->scrollWindowRect(windowRect, FTypes::Point(-dx, -dy));
        // With a visible width of 200 and dx = 30 the strip runs from 170 to 200. The max keeps it
        // inside the visible part when that is narrower than dx: at a width of 50 and dx = 80 all
        // of it is redrawn. The other three strips are limited the same way.
        if (dx > 0)
            client->redrawRect(
                URect(std::max(visible.left, visible.right - dx), visible.top, visible.right, visible.bottom));
        else if (dx < 0)
            client->redrawRect(
                URect(visible.left, visible.top, std::min(visible.right, visible.left - dx), visible.bottom));
        if (dy > 0)
            client->redrawRect(
                URect(visible.left, std::max(visible.top, visible.bottom - dy), visible.right, visible.bottom));
        else if (dy < 0)
            client->redrawRect(
                URect(visible.left, visible.top, visible.right, std::min(visible.bottom, visible.top - dy)));
        return;
    }
    // Nothing old stays in view here. A transparent client has no ground of its own to fill, so it
    // is invalidated rather than drawn at once.
    if (options & kTransparent)
        client->invalidate();
    else
        client->redrawRect(visible);
}

int32_t UScrollView::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    // The wheel is handled before the target is tested, so it moves the values even without a
    // target. A context menu is not passed on from here; the client forwards its own.
    if (message->isName("Wheel"))
        return wheel(message);
    if (!target || message->isName("ContextMenu"))
        return 0;
    return target->handleMessage(message);
}

int32_t UScrollView::wheel(FMessage* message)
{
    const uint32_t modifiers = PlatformInput::get().modifiers;
    bool vertical = !((modifiers & (kShiftKey | kCommandKey)) || (options & kWheelHorizontal) ||
                      message->getInt("Axis") == UControl::kHorizontalAxis);
    // Without a vertical value the wheel falls back to the horizontal one.
    if (!verticalValue)
        vertical = false;
    UValue* value = (vertical ? verticalValue : horizontalValue).get();
    // The message counts as handled even when there is nothing to scroll.
    if (!value)
        return 1;
    int32_t step = 0;
    // A wheel step set by the caller is in pixels, so 48 at unit 16 moves 3 units. Without one the
    // step is a fifth of the visible units: a client height of 160 at unit 16 shows 10 units and
    // moves 2.
    if (vertical)
        step = verticalWheelStep > 0 ? toUnits(verticalWheelStep, verticalUnit)
                                     : toUnits(getClientHeight(), verticalUnit) / 5;
    else
        step = horizontalWheelStep > 0 ? toUnits(horizontalWheelStep, horizontalUnit)
                                       : -(toUnits(getClientWidth(), horizontalUnit) / 5);
    // A positive distance lowers the value: from 10 with step 2 and distance 1 it goes to 8. The
    // product is formed in 64 bits so that it cannot overflow before the subtraction.
    value->setValueAndNotify(int32_t(value->getValue() - int64_t{step} * message->getInt("Distance")));
    return 1;
}

bool UScrollView::onMouseDown(const FTypes::Point& where)
{
    if (PlatformInput::get().buttons & kThirdButton)
        return handScroll();
    return UView::onMouseDown(where);
}

// Runs its own event loop and returns only when the buttons are up, event processing ends or there
// is no controller. The window receives WillScroll before and ScrollDone after, as a pair; without
// a window neither is sent and the result is false.
bool UScrollView::handScroll()
{
    UView* window = getWindow();
    if (!window)
        return false;
    CmRef<FMessage> willScroll = CmRef<FMessage>::adopt(new FMessage("WillScroll"));
    window->handleMessage(willScroll.get());
    FTypes::Point start;
    getMousePosition(start);
    FTypes::Point last = start;
    const int32_t startH = horizontalValue ? horizontalValue->getValue() : 0;
    const int32_t startV = verticalValue ? verticalValue->getValue() : 0;
    UController* controller = UController::get();
    // Retained because the cursor is replaced for the length of the loop and must still exist when
    // it is restored.
    CmRef<CmObject> previousCursor = CmRef<CmObject>::retain(controller ? controller->getCurrentCursor() : nullptr);
    setCursor(UCursor::getCursor(kHandCursor));
    for (;;)
    {
        FTypes::Point mouse;
        getMousePosition(mouse);
        if (mouse.x != last.x || mouse.y != last.y)
        {
            // Positions are computed from the start of the drag, not from the last step, so limits
            // or rounding on the way add no drift. Starting at value 40, a move from y = 100 up to
            // 80 gives 60.
            if (verticalValue)
                verticalValue->setValueAndNotify(startV + start.y - mouse.y);
            if (horizontalValue)
                horizontalValue->setValueAndNotify(startH + start.x - mouse.x);
            last = mouse;
        }
        // The button is tested after the move is applied, so the last movement before the release
        // still counts.
        if (getMouseButtons() == 0)
            break;
        // Without a controller no events can be processed here, so one pass is all there is.
        if (controller)
        {
            if (!controller->processEvents())
                break;
        }
        else
            break;
    }
    if (controller)
        controller->setCursor(previousCursor.get(), this);
    CmRef<FMessage> done = CmRef<FMessage>::adopt(new FMessage("ScrollDone"));
    window->handleMessage(done.get());
    return true;
}

bool UScrollView::onSizeChanged(const FTypes::Rect& oldSize)
{
    UView::onSizeChanged(oldSize);
    UWindow* window = cmCast<UWindow>(getWindow());
    if (!window)
    {
        updateLayout();
        return true;
    }
    // The earlier state is remembered and put back at the end, so a deferral begun by a caller
    // stays in force. In between, the steps of the layout do not draw one by one.
    const bool deferred = window->isDrawingDeferred();
    window->setDeferDrawing(true);
    updateLayout();
    // The bars are placed after updateLayout, which may have created or removed one.
    placeBar(false, true);
    placeBar(true, true);
    if (horizontalBar && verticalBar)
    {
        const int32_t s = barWidth();
        URect corner(getWidth() - s, getHeight() - s, getWidth(), getHeight());
        if (options & kBorder)
        {
            // The corner between the bars is covered by neither of them. With a border it is
            // extended over the frame's 2 pixels and back over the place it had before: growing
            // from 200 to 230 with bars of 15, its left edge goes from 215 to 185, the old
            // corner's left edge.
            corner.right += 2;
            corner.bottom += 2;
            corner.left -= std::max(0, getWidth() - (oldSize.right - oldSize.left));
            corner.top -= std::max(0, getHeight() - (oldSize.bottom - oldSize.top));
        }
        FTypes::Point origin(corner.left, corner.top);
        localToWindow(origin);
        window->invalidateRect(
            URect(origin.x, origin.y, origin.x + corner.right - corner.left, origin.y + corner.bottom - corner.top));
    }
    window->setDeferDrawing(deferred);
    return true;
}

bool UScrollView::setTargetView(UView* view)
{
    // The old target is taken out of the client before this view gives up its reference to it.
    if (client && target)
    {
        client->removeChild(target);
        target->release();
    }
    target = view;
    if (client && target)
        client->addChild(target);
    updateLayout();
    return true;
}

bool UScrollView::setHeaderView(UView* view)
{
    // Without the title option the view is refused before anything changes, so the current header
    // stays and the given view is not taken over.
    if (!(options & kTitle))
        return false;
    if (header)
    {
        removeChild(header);
        header->release();
    }
    header = view;
    if (header)
        addChild(header);
    return true;
}

void UScrollView::setHeaderHeight(int32_t pixels)
{
    headerHeight = pixels;
    if (client)
    {
        URect area;
        getClientArea(area);
        // The client is resized before updateLayout, which measures its height for the vertical
        // range.
        client->setRect(area, true);
    }
    updateLayout();
    placeBar(true, true);
}

void UScrollView::bindValue(CmRef<UValue>& slot, UValue* value, UView* bar)
{
    if (slot.get() == value)
        return;
    // This view leaves the old value while the slot still holds it, because assigning the slot may
    // drop the last reference.
    if (slot)
        slot->removeDependent(this);
    slot = CmRef<UValue>::retain(value);
    if (slot)
        slot->addDependent(this);
    if (UControl* control = cmCast<UControl>(bar))
        control->setValue(value);
    // A newly bound value has no range for this content yet; the layout supplies it. Null is
    // accepted and leaves the axis without a value.
    updateLayout();
}

void UScrollView::setHorizontalScrollValue(UValue* value)
{
    bindValue(horizontalValue, value, horizontalBar);
}

void UScrollView::setVerticalScrollValue(UValue* value)
{
    bindValue(verticalValue, value, verticalBar);
}

bool UScrollView::setUnits(int32_t horizontal, int32_t vertical)
{
    horizontalUnit = horizontal;
    verticalUnit = vertical;
    updateLayout();
    return true;
}

void UScrollView::setWheelSteps(int32_t horizontal, int32_t vertical)
{
    horizontalWheelStep = horizontal;
    verticalWheelStep = vertical;
}

void UScrollView::setHorizontalMargins(int32_t left, int32_t right)
{
    // Anything below -1 leaves that side as it was, so one margin can be changed without knowing
    // the other.
    if (left >= -1)
        margins.left = left;
    if (right >= -1)
        margins.right = right;
    placeBar(false, true);
    updateLayout();
}

void UScrollView::setVerticalMargins(int32_t top, int32_t bottom)
{
    if (top >= -1)
        margins.top = top;
    if (bottom >= -1)
        margins.bottom = bottom;
    placeBar(true, true);
    updateLayout();
}

void UScrollView::setClientBackground(const UBrush& brush)
{
    if (client)
        client->setBackground(brush);
}

UBrush* UScrollView::getClientBackground()
{
    // Before there is a client, the view's own background stands in.
    return client ? client->getBackground() : getBackground();
}

int32_t UScrollView::getClientWidth() const
{
    return client ? client->getRect().right - client->getRect().left : 0;
}

int32_t UScrollView::getClientHeight() const
{
    return client ? client->getRect().bottom - client->getRect().top : 0;
}

int32_t UScrollView::getHorizontalPosition() const
{
    return horizontalValue ? horizontalValue->getValue() : 0;
}

int32_t UScrollView::getVerticalPosition() const
{
    return verticalValue ? verticalValue->getValue() : 0;
}

void UScrollView::setHorizontalPosition(int32_t position)
{
    if (horizontalValue)
        horizontalValue->setValue(position);
}

void UScrollView::setVerticalPosition(int32_t position)
{
    if (verticalValue)
        verticalValue->setValue(position);
}

bool UScrollView::stepBy(int32_t direction, bool page)
{
    if (direction != 1 && direction != -1 && direction != 2 && direction != -2)
        return false;
    // 1 and -1 mean right and left, 2 and -2 down and up. Only a UScrollValue knows line and page
    // steps, so with another kind of value bound, or none, the result is false.
    UScrollValue* value =
        cmCast<UScrollValue>((direction == 1 || direction == -1 ? horizontalValue : verticalValue).get());
    if (!value)
        return false;
    const int32_t step = page ? value->getPageStep() : value->getLineStep();
    value->setValue(value->getValue() + (direction > 0 ? step : -step));
    return true;
}

bool UScrollView::scrollByPage(int32_t direction)
{
    return stepBy(direction, true);
}

bool UScrollView::scrollByLine(int32_t direction)
{
    return stepBy(direction, false);
}

bool UScrollView::addOptions(uint32_t bits)
{
    // The bits are stored first because the bar rects and the client area depend on them. The
    // result is true only if a bar was created, whatever other bits were set.
    options |= bits;
    bool created = false;
    if ((bits & kHorizontalBar) && !horizontalBar)
    {
        horizontalBar = createBar(false);
        created = horizontalBar != nullptr;
        // The bar on the other axis has to be shortened to leave the corner free.
        placeBar(true, true);
    }
    if ((bits & kVerticalBar) && !verticalBar)
    {
        verticalBar = createBar(true);
        created = created || verticalBar != nullptr;
        placeBar(false, true);
    }
    if (created)
    {
        if (client)
        {
            URect area;
            getClientArea(area);
            // The new bar takes its strip from the client, and the ranges must be measured after
            // that.
            client->setRect(area, true);
        }
        updateRanges();
    }
    if (bits == kSideViews)
    {
        placeBar(false, true);
        placeBar(true, true);
    }
    return created;
}

bool UScrollView::removeOptions(uint32_t bits)
{
    options &= ~bits;
    if (!target)
        return false;
    URect frame = target->getRect();
    bool removed = false;
    if ((bits & kHorizontalBar) && horizontalBar)
    {
        if (horizontalValue)
            horizontalValue->setValue(0);
        // The content goes back to the start with its width unchanged: -40 to 260 becomes 0 to
        // 300. The vertical case below does the same with the height.
        frame = URect(0, frame.top, frame.right - frame.left, frame.bottom);
        removeChild(horizontalBar);
        horizontalBar->release();
        horizontalBar = nullptr;
        placeBar(true, true);
        removed = true;
    }
    if ((bits & kVerticalBar) && verticalBar)
    {
        if (verticalValue)
            verticalValue->setValue(0);
        frame = URect(frame.left, 0, frame.right, frame.bottom - frame.top);
        removeChild(verticalBar);
        verticalBar->release();
        verticalBar = nullptr;
        placeBar(false, true);
        removed = true;
    }
    if (removed)
    {
        URect area;
        getClientArea(area);
        if (client)
            client->setRect(area, true);
        // The target is widened to fill the larger client area if it would fall short: 180 wide in
        // an area of 200 it becomes 200. A wider target keeps its width.
        frame.right = std::max(frame.right, frame.left + area.right - area.left);
        frame.bottom = std::max(frame.bottom, frame.top + area.bottom - area.top);
        target->setRect(frame, true);
        updateRanges();
    }
    return removed;
}

void UScrollView::updateLayout()
{
    if (!target || (options & kLayoutSuspended))
        return;
    uint32_t show = 0;
    uint32_t hide = 0;
    const URect& frame = target->getRect();
    if (options & kAutoHorizontalBar)
    {
        const int32_t c = getClientWidth();
        const int32_t t = frame.right - frame.left;
        if (c >= t && horizontalBar)
            hide |= kHorizontalBar;
        // A bar disappears as soon as the target fits, but appears only when the target is larger
        // by more than kAutoBarHysteresis. Between these limits the present state stays, which
        // keeps small size changes from switching the bar on and off.
        if (c < t - kAutoBarHysteresis && !horizontalBar)
            show |= kHorizontalBar;
    }
    if (options & kAutoVerticalBar)
    {
        const int32_t c = getClientHeight();
        const int32_t t = frame.bottom - frame.top;
        if (c >= t && verticalBar)
            hide |= kVerticalBar;
        if (c < t - kAutoBarHysteresis && !verticalBar)
            show |= kVerticalBar;
    }
    // A successful change has already updated the ranges, so the layout ends there. If no bar
    // could be created, the code goes on and the ranges are still updated.
    if (show && addOptions(show))
        return;
    if (hide && removeOptions(hide))
        return;
    updateRanges();
}

void UScrollView::updateRanges()
{
    if (!target)
        return;
    const URect& frame = target->getRect();
    struct Axis
    {
        UValue* value;
        int32_t client;
        int32_t content;
        int32_t unit;
    };
    const Axis axes[] = {
        {horizontalValue.get(), getClientWidth(), frame.right - frame.left, horizontalUnit},
        {verticalValue.get(), getClientHeight(), frame.bottom - frame.top, verticalUnit},
    };
    for (const Axis& axis : axes)
    {
        if (!axis.value)
            continue;
        int32_t d = axis.client;
        int32_t e = axis.content;
        if (axis.unit > 0)
        {
            // Only whole visible units count, while a partly filled last unit of the content
            // counts as one. A client of 100 and content of 330 at unit 16 give 6 and 21, so the
            // maximum is 15: offset 240 plus 100 reaches past 330.
            d = d / axis.unit;
            e = (e + axis.unit - 1) / axis.unit;
        }
        // At least 1 on both sides, so the view size is never zero, even for an empty target or
        // client.
        d = std::max(d, 1);
        e = std::max(e, 1);
        if (UScrollValue* scroll = cmCast<UScrollValue>(axis.value))
        {
            // In pixels, a client of 200 gives a line step of 40 and a page step of 180, so a
            // tenth of the old page stays in view.
            scroll->setLineStep(axis.unit > 0 ? 1 : d / 5);
            scroll->setPageStep(d - d / 10);
            const int32_t viewSize = std::min(d, e);
            scroll->setViewSize(viewSize);
            scroll->setMax(e - viewSize);
        }
        else
            axis.value->setMax(d < e ? e - d : 0);
    }
}

bool UScrollView::hitTestTarget(const FTypes::Point& where)
{
    if (!target)
        return false;
    // Convert outermost first: collect the chain from the target up.
    UView* chain[64];
    int32_t count = 0;
    // The chain normally holds the target and the client. where is in this view's coordinates, so
    // the conversion starts with the entry nearest to this view, the last one collected.
    for (UView* view = target; view && view != this && count < 64; view = view->getParent())
        chain[count++] = view;
    FTypes::Point point = where;
    for (int32_t i = count - 1; i >= 0; --i)
        chain[i]->parentToLocal(point);
    return target->hitTest(point);
}

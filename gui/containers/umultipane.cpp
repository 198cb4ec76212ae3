/*
 * Keeps a list of panes and attaches just one of them as a child view, drawing the tabs and the
 * frame around it itself. A click, a key or a change of the bound value ends in setActivePane,
 * which swaps the child, tells the new pane, stores the index and passes it to the value. The
 * value's notification comes back through update, which stops there because the index already
 * matches. layoutTabs computes the strip and tab width that drawing and hit testing share, while
 * updateSize computes the content area. Both must run again when the frame changes, as
 * onSizeChanged does.
 */
#include "gui/containers/umultipane.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/containers/tabstrip.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/ufonttable.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/theme/platformtabs.h"
#include "platform/theme/platformtheme.h"

CM_DEFINE_CLASS(UMultiPane, UView)

namespace
{
constexpr int32_t kBackgroundBrush = 17;
constexpr int32_t kTabOverlapMetric = 14;
constexpr int32_t kLabelColor = 20;
constexpr int32_t kTitleSize = 12;
constexpr uint8_t kTabKey = 2;

// Keeps a shown window from drawing while panes switch, then draws once.
class DeferredDrawing
{
public:
    explicit DeferredDrawing(UView* view) : window(cmCast<UWindow>(view->getWindow()))
    {
        // A guard takes charge only if the window is not deferring already, so with nested guards
        // the outermost one ends the deferral and does the single redraw.
        if (window && !window->isDrawingDeferred())
        {
            window->setDeferDrawing(true);
            deferredHere = true;
        }
    }
    ~DeferredDrawing()
    {
        if (!deferredHere)
            return;
        window->setDeferDrawing(false);
        window->redraw();
    }
    DeferredDrawing(const DeferredDrawing&) = delete;
    DeferredDrawing& operator=(const DeferredDrawing&) = delete;

private:
    UWindow* window;
    bool deferredHere = false;
};

// A null view leaves "View" out of the message. The message lives on the stack and is valid only
// during the call.
void sendActivePane(UView* pane, UView* view, int32_t index, bool onAttach)
{
    FMessage message("SetActivePane");
    if (view)
        message.setObject("View", view, 0);
    message.setInt("Index", index);
    if (onAttach)
        message.setInt("onAttach", 1);
    pane->handleMessage(&message);
}
}  // namespace

UMultiPane::UMultiPane(const FTypes::Rect& rect, uint32_t options) : UView(rect), options(options)
{
    // Only the content area is set here. The tab strip stays empty until layoutTabs runs on an
    // attached view.
    updateSize();
    setWantsFocus(true);
}

UMultiPane::~UMultiPane()
{
    TabStrip::releaseTabs(this, panes);
    // With null, setValue returns right after unbinding, so neither a maximum nor an index is
    // written to the value during destruction.
    setValue(nullptr);
}

CmObject* UMultiPane::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UMultiPane* copy = new UMultiPane(getRect(), options);
    copy->setName(getName().text());
    copy->setAttachment(getAttachment());
    copy->tabWidth = tabWidth;
    copy->fixedTabWidth = fixedTabWidth;
    copy->tabStrip = tabStrip;
    copy->activeIndex = activeIndex;
    copy->active = active;
    TabStrip::copyTabs(panes, copy->panes);
    // Bound directly, not through setValue, which would also write the copy's index into a value
    // the original still uses.
    copy->value = TabStrip::rebind(copy, nullptr, value);
    return copy;
}

UView* UMultiPane::getPane(int32_t index) const
{
    return index >= 0 && index < getPaneCount() ? panes[size_t(index)] : nullptr;
}

// The index is not checked. With a strip starting at 50 and tabs 100 wide, index 2 gives 250 to
// 350.
void UMultiPane::getTabRect(int32_t index, URect& out) const
{
    out.left = tabStrip.left + index * tabWidth;
    out.right = out.left + tabWidth;
    out.top = tabStrip.top;
    out.bottom = tabStrip.bottom;
}

int32_t UMultiPane::tabHeight() const
{
    UScheme* scheme = UScheme::getCurrentScheme();
    // Without a scheme the height is 0, and the content area and frame then reserve no room for
    // tabs.
    return scheme ? scheme->getMetric(UScheme::kMetricTabHeight) : 0;
}

bool UMultiPane::addChild(UView* child)
{
    if (!child)
        return false;
    // The pane must be in the list before setActivePane(0) looks it up. It becomes a child view
    // only if nothing is shown; with kRespectValue even the first pane waits for the value to
    // choose.
    panes.push_back(child);
    if (getChildCount() == 0 && !(options & kRespectValue))
        setActivePane(0);
    layoutTabs();
    TabStrip::raiseMaximum(value, getPaneCount());
    return true;
}

bool UMultiPane::removeChild(UView* child)
{
    auto found = std::find(panes.begin(), panes.end(), child);
    if (found == panes.end())
        return true;
    // Erased before the switch below; otherwise setActivePane(0) would show the removed pane again
    // if it was the first.
    panes.erase(found);
    if (child->getParent() == this)
    {
        UView::removeChild(child);
        setActivePane(0);
    }
    return true;
}

// Every switch goes through here. An index outside the list shows no pane but is still stored and
// passed on.
void UMultiPane::setActivePane(int32_t index)
{
    DeferredDrawing deferred(this);
    // The base versions of removeChild and addChild are called on purpose: the overrides would
    // erase the pane from the list or append it a second time.
    while (UView* shown = getFirstChild())
        UView::removeChild(shown);
    if (UView* pane = getPane(index))
    {
        UView::addChild(pane);
        // While the pane handles this message, getActivePane() still returns the previous index;
        // the new one is in the message.
        sendActivePane(pane, pane, index, false);
    }
    // Stored before the value is notified. If update is called in response it finds both equal and
    // returns; in the other order it would start the same switch again.
    activeIndex = index;
    if (value)
        value->setValueAndNotify(index);
}

void UMultiPane::setValue(UValue* newValue)
{
    TabStrip::rebind(this, value, nullptr);
    value = newValue;
    if (!value)
        return;
    // The maximum is raised before the index is written, so that the value's range covers the last
    // pane. With no active pane (-1) the value keeps its own number.
    TabStrip::raiseMaximum(value, getPaneCount());
    if (activeIndex >= 0)
        value->setValue(activeIndex);
    TabStrip::rebind(this, nullptr, value);
}

void UMultiPane::update(CmObject* subject, int32_t message)
{
    if (!value || subject != value)
        return UView::update(subject, message);
    // Differs only when the value was changed from elsewhere, not by setActivePane.
    if (value->getValue() != activeIndex)
    {
        setActivePane(value->getValue());
        invalidate();
    }
}

void UMultiPane::layoutTabs()
{
    if (!isAttached() || (options & kHideTabs))
        return;
    const URect& frame = getRect();
    const int32_t width = frame.right - frame.left;
    const int32_t height = frame.bottom - frame.top;
    // The computed width depends on the panes and the frame width, so this runs again after a pane
    // is added or the size changes.
    tabWidth = fixedTabWidth > 0 ? fixedTabWidth : TabStrip::computeTabWidth(panes, width);
    const int32_t th = tabHeight();
    tabStrip = URect(8, 0, width - 16, height);
    if (options & kTabsTop)
        tabStrip.bottom = th;
    else
        tabStrip.top = height - th;
    // From this system version on the tabs are centred and moved down by half their height. Three
    // tabs of 100 in a width of 400 span 50 to 350; a top strip of height 22 moves from 0-22 to
    // 11-33. updateSize adds the same half height for top tabs, so the two must change together.
    if (PlatformTheme::getSystemVersion() >= 0x1040)
    {
        const int32_t stripWidth = tabWidth * getPaneCount();
        tabStrip.left = (width - stripWidth) / 2;
        tabStrip.right = tabStrip.left + stripWidth;
        const int32_t half = (tabStrip.bottom - tabStrip.top) / 2;
        tabStrip.top += half;
        tabStrip.bottom += half;
    }
}

void UMultiPane::updateSize()
{
    const URect& frame = getRect();
    const int32_t width = frame.right - frame.left;
    const int32_t height = frame.bottom - frame.top;
    const int32_t th = tabHeight();
    URect area(kMargin, 4, width - kMargin, height - kMargin);
    if (options & kTabsTop)
    {
        // With a tab height of 22 the content starts at 26, or at 37 once the half height is
        // added, which leaves 4 pixels below a strip ending at 33.
        area.top = th + 4;
        if (PlatformTheme::getSystemVersion() >= 0x1040)
            area.top += th / 2;
    }
    else if (options & kTabsBottom)
        area.bottom = height - th - kMargin;
    setSizeRect(area);
}

bool UMultiPane::drawBackground(const FTypes::Rect& update)
{
    UDrawPort port(this);
    // Frame coordinates: the tabs and the frame lie outside the content area.
    port.enterClientArea();
    const URect& frame = getRect();
    const int32_t th = tabHeight();
    URect r(0, 0, frame.right - frame.left, frame.bottom - frame.top);
    // The frame gives up the tab height on the tab side and kMargin on the other three. For 400 by
    // 300 with top tabs of height 22 it is 8, 22, 392, 292. The tab height is kept free even with
    // kHideTabs.
    if (options & kTabsTop)
        r.top += th;
    else if (options & kTabsBottom)
        r.bottom -= th;
    r.left += kMargin;
    r.right -= kMargin;
    if (options & kTabsTop)
        r.bottom -= kMargin;
    else if (options & kTabsBottom)
        r.top += kMargin;
    if (!(options & kHideFrame))
    {
        URect mapped(r);
        // The theme draws straight into the platform context, past the port, so the rectangle has
        // to be transformed here. A device without such a context gets no frame.
        port.getTransform().forwardRect(mapped);
        UPhysicalDrawDevice* physical = cmCast<UPhysicalDrawDevice>(port.getDevice());
        PlatformGraphicsContext* context = physical ? physical->getContext() : nullptr;
        if (context && port.applyFillState())
            PlatformTheme::drawTabPane(*context,
                                       (options & kTabsTop) ? PlatformTheme::kTabNorth : PlatformTheme::kTabSouth,
                                       !active, float(mapped.left), float(mapped.top),
                                       float(mapped.right - mapped.left), float(mapped.bottom - mapped.top));
    }
    // Drawn after the frame, because the tabs reach over its edge.
    if (!(options & kHideTabs))
        drawTabs(port);
    return UView::drawBackground(update);
}

void UMultiPane::drawTabs(UDrawPort& port)
{
    UScheme* scheme = getScheme();
    const int32_t overlap = scheme ? scheme->getMetric(kTabOverlapMetric) : 0;
    const bool top = (options & kTabsTop) != 0;
    URect t(tabStrip.left, tabStrip.top, tabStrip.left + tabWidth, tabStrip.bottom);
    // The tabs are extended towards the pane by the scheme's overlap, so that they meet the frame.
    if (top)
        t.bottom += overlap;
    else
        t.top -= overlap;
    UFontDesc* standard = UFontTable::instance()->getStandardFont();
    UFont font = standard ? UFont(*standard) : UFont();
    font.setSize(kTitleSize);
    if (scheme)
        font.setColor(scheme->getColor(kLabelColor));
    UPhysicalDrawDevice* physical = cmCast<UPhysicalDrawDevice>(port.getDevice());
    PlatformGraphicsContext* context = physical ? physical->getContext() : nullptr;
    URect savedClip;
    port.getClipRect(savedClip);
    const int32_t count = getPaneCount();
    for (int32_t i = 0; i < count; ++i)
    {
        // The theme tab is clipped one pixel wider on the left, over the
        // previous tab's edge; the device draws with the port's clip only
        // once it is applied.
        port.setClipRect(URect(t.left - 1, t.top, t.right, t.bottom));
        if (context && port.applyFillState())
        {
            PlatformTheme::TabDrawInfo info;
            const bool front = i == activeIndex;
            info.style = front ? (active ? PlatformTheme::kTabStyleFront : PlatformTheme::kTabStyleFrontInactive)
                               : (active ? PlatformTheme::kTabStyleNonFront : PlatformTheme::kTabStyleNonFrontInactive);
            info.direction = top ? PlatformTheme::kTabNorth : PlatformTheme::kTabSouth;
            // The single tab is tested first, since it would otherwise count as the first of
            // several.
            info.position = count < 2        ? PlatformTheme::kTabPositionOnly
                            : i == 0         ? PlatformTheme::kTabPositionFirst
                            : i == count - 1 ? PlatformTheme::kTabPositionLast
                                             : PlatformTheme::kTabPositionMiddle;
            // The front tab draws both of its separators, so the tab after it leaves out its
            // leading one. With tab 1 of four in front, tabs 0 and 3 have a leading separator, tab
            // 1 has both and tab 2 has none.
            info.adornment = front ? PlatformTheme::kTabLeadingSeparator | PlatformTheme::kTabTrailingSeparator
                             : i == activeIndex + 1 ? 0u
                                                    : PlatformTheme::kTabLeadingSeparator;
            URect mapped(t.left - 1, t.top, t.right, t.bottom);
            port.getTransform().forwardRect(mapped);
            PlatformTheme::drawTab(*context, info, float(mapped.left), float(mapped.top),
                                   float(mapped.right - mapped.left), float(mapped.bottom - mapped.top));
        }
        // Narrowed again so that the title cannot run into the previous tab. Titles are drawn even
        // when there is no platform context.
        port.setClipRect(t);
        URect title(t.left, t.top, t.right, t.bottom - 2);
        font.setStyle(i == activeIndex ? 1 : 0);
        port.setFont(font);
        TabStrip::drawTitle(port, panes[size_t(i)]->getName().text(), title, tabWidth);
        t.left += tabWidth;
        t.right += tabWidth;
    }
    port.setClipRect(savedClip);
}

UBrush* UMultiPane::getBackground()
{
    UScheme* scheme = getScheme();
    return scheme ? scheme->getBrush(kBackgroundBrush) : UView::getBackground();
}

bool UMultiPane::activate(bool state)
{
    if (state != active)
    {
        // The tab styles and the frame depend on this state, so a change needs a redraw.
        active = state;
        invalidate();
    }
    return UView::activate(state);
}

bool UMultiPane::onKeyDown(const UKeyCode& key)
{
    if (key.virtualKey != kTabKey || !(key.modifiers & UKeyCode::kCommand))
        return UView::onKeyDown(key);
    // Without panes there is nothing to step through.
    const int32_t count = getPaneCount();
    if (count == 0)
        return false;
    // (active + step) mod count, taken positive: with no pane shown (-1)
    // Command-Tab shows the first.
    const int32_t step = (key.modifiers & UKeyCode::kShift) ? count - 1 : 1;
    // With three panes, stepping back from 0 gives (0 + 2) % 3 = 2 and stepping on from 2 gives 0.
    // Adding count once more is needed because % keeps the sign of a negative sum.
    setActivePane(((activeIndex + step) % count + count) % count);
    invalidate();
    return true;
}

bool UMultiPane::onFrameMouseDown(const FTypes::Point& where)
{
    // A disabled value blocks switching, but the click still counts as handled.
    if (value && !value->isEnabled())
        return true;
    const int32_t hit = TabStrip::findTab(tabStrip, tabWidth, getPaneCount(), where);
    if (hit < 0)
        return false;
    setActivePane(hit);
    invalidate();
    // A redraw made inside setActivePane came before the invalidate above, so the window is asked
    // to draw again with the new tab states.
    if (UWindow* window = cmCast<UWindow>(getWindow()))
        window->redraw();
    return true;
}

bool UMultiPane::onSizeChanged(const FTypes::Rect& oldSize)
{
    // The strip and content area are updated before the base class reacts to the new size.
    layoutTabs();
    updateSize();
    const bool result = UView::onSizeChanged(oldSize);
    if (hasNoChildLayout())
        return result;
    // The panes not shown follow their attachments too.
    const int32_t dW = getWidth() - (oldSize.right - oldSize.left);
    const int32_t dH = getHeight() - (oldSize.bottom - oldSize.top);
    for (UView* pane : panes)
    {
        // The shown pane is a child and is left to the base class; moving it here as well would
        // apply the change twice.
        if (pane->getParent() == this)
            continue;
        const uint32_t attach = pane->getAttachment();
        FTypes::Rect r = pane->getRect();
        // An edge moves only if attached. For a growth of 20, a pane from 10 to 110 becomes 30 to
        // 130 when attached right only, and 10 to 130 when attached on both sides.
        if (attach & kAttachRight)
        {
            r.right += dW;
            if (!(attach & kAttachLeft))
                r.left += dW;
        }
        if (attach & kAttachBottom)
        {
            r.bottom += dH;
            if (!(attach & kAttachTop))
                r.top += dH;
        }
        if (!r.equals(pane->getRect()))
            pane->setRect(r, false);
    }
    return result;
}

bool UMultiPane::sizeToFit(int32_t marginX, int32_t marginY)
{
    if (options & kSkipResize)
        return UView::sizeToFit(marginX, marginY);
    // Top and bottom start inverted so that the first pane replaces them; the right edge starts at
    // the total tab width, so the result never gets narrower than the tabs.
    FTypes::Rect united(0, 30000, tabWidth * getPaneCount(), -30000);
    for (UView* pane : panes)
        united.unite(pane->getRect());
    const URect& frame = getRect();
    FTypes::Rect fitted(frame);
    // The last term is the room the frame needs around the content. With a frame top of 50, panes
    // down to 200, a margin of 10 and 45 of such room, the bottom is 305 before kMargin is added.
    if (marginY >= 0)
        fitted.bottom = frame.top + united.bottom + marginY + ((frame.bottom - frame.top) - getHeight());
    if (marginX >= 0)
        fitted.right = frame.left + united.right + marginX + ((frame.right - frame.left) - getWidth());
    fitted.right += kMargin;
    fitted.bottom += kMargin;
    if (!fitted.equals(frame))
    {
        if (UView* parent = getParent())
            parent->placeChild(this, fitted, isVisible());
        else
            setRect(fitted, false);
    }
    return true;
}

bool UMultiPane::onAttached(UView* parent)
{
    // addChild showed nothing under kRespectValue, so the value's pane is attached now. That pane
    // gets the plain message first and the "onAttach" one below.
    if ((options & kRespectValue) && value)
        setActivePane(value->getValue());
    layoutTabs();
    active = true;
    if (UView* shown = getFirstChild())
        sendActivePane(shown, nullptr, activeIndex, true);
    return UView::onAttached(parent);
}

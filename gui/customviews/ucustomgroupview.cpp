/*
 * Stacks item views and nested groups in a row or column and keeps group, custom view and window
 * in step when one of them changes size. Inserting or removing an item first trades space with a
 * sizable neighbour; what remains goes outwards through resizeBy and placeChild, group by group,
 * until growEnclosing resizes the custom view and its window. Size limits are gathered from the
 * children upwards and put on the window by the outermost group. Dragging a boundary moves space
 * between two neighbours within those limits. Child layout is switched off around many of these
 * steps, so that a resize does not set off another.
 */
#include "gui/customviews/ucustomgroupview.h"

#include <algorithm>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/cursors/ucursor.h"
#include "gui/customviews/ucustomsettingsgroup.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(UCustomGroupView, URowColumn, nullptr, 0)

namespace
{

constexpr int32_t kUnlimited = UCustomGroupView::kUnlimited;
// Layouter options of every group view: the same extent across for all
// children, and no attachment layout while the group resizes itself.
constexpr uint32_t kGroupOptions = UViewLayouter::kEqualCrossExtent | UViewLayouter::kNoLayoutWhileResizing;
constexpr uint32_t kColumnOption = 0x2;

// Limits are kept in a rectangle: left and top are the smallest width and height, right and bottom
// the largest. This one is put on a window before a resize that its old limits might cut short.
const FTypes::Rect kNoLimits(0, 0, kUnlimited, kUnlimited);

// The nearest ancestor of class "UCustomView" (an extended custom view is
// one too).
UView* findEnclosingCustomView(UView* view)
{
    for (UView* v = view->getParent(); v; v = v->getParent())
        if (v->isKindOf("UCustomView"))
            return v;
    return nullptr;
}

// An all-zero rectangle stands for "no limits" in this code, so callers test for it before they
// use the values.
bool isZero(const FTypes::Rect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// a + b, kUnlimited once the sum reaches it.
int32_t cappedAdd(int32_t a, int32_t b)
{
    // Added in 64 bits, so that two large values cannot overflow before the comparison.
    const int64_t sum = int64_t(a) + int64_t(b);
    return sum >= kUnlimited ? kUnlimited : int32_t(sum);
}

// Null for a plain item, which has no view pointer, and for an extended item that is not shown.
UView* memberView(const UCustomSettingsItem* item)
{
    const auto* ext = cmCast<UExtCustomSettingsItem>(const_cast<UCustomSettingsItem*>(item));
    return ext ? ext->getView() : nullptr;
}

// Accepts null, because findEntry answers null for a nested group; such a child counts as not
// sizable.
bool isSizable(const UCustomSettingsItem* item)
{
    return item && (item->getStyle() & UCustomSettingsItem::kSizable) != 0;
}

// The smallest size a sizable item may take: the template's size limit
// minimum, else its declared rectangle (or bounding rectangle).
bool templateMinimum(FTagNode* node, int32_t& width, int32_t& height)
{
    // False means there is no template, and both outputs are left untouched.
    if (!node)
        return false;
    if (auto* templ = dynamic_cast<FTemplateNode*>(node); templ && !isZero(templ->getSizeLimit()))
    {
        width = templ->getSizeLimit().left;
        height = templ->getSizeLimit().top;
        return true;
    }
    URect declared;
    if (auto* view = dynamic_cast<FViewNode*>(node))
        declared = view->getRect();
    // A node that is no view node, or whose own rectangle is empty, is measured by its bounding
    // rectangle.
    if (declared.isEmpty())
        declared = node->getBoundingRect();
    width = declared.right - declared.left;
    height = declared.bottom - declared.top;
    return true;
}

// False ends the drag loop of onMouseDown. That can only come from the controller; without one the
// platform loop is pumped and the drag goes on.
bool pump()
{
    if (UController* controller = UController::get())
        return controller->processEvents() != 0;
    PlatformEventLoop::pump();
    return true;
}

void setFrozenRect(UView* view, const FTypes::Rect& rect)
{
    // The earlier flag is put back rather than cleared, so a caller that has already frozen the
    // view keeps it frozen.
    const bool frozen = view->hasNoChildLayout();
    view->setNoChildLayout(true);
    view->setRect(rect, true);
    view->setNoChildLayout(frozen);
}

}  // namespace

// Holds a reference of the group and enters itself as the group's view, which is how the
// arrangement code finds it. Without a group the view is a row.
UCustomGroupView::UCustomGroupView(UCustomSettingsGroup* group, bool separators)
    : URowColumn(FTypes::Rect(0, 0, 0, 0),
                 kGroupOptions | (group && group->isVertical() ? kColumnOption : UViewLayouter::kHorizontal)),
      group(group), separators(separators)
{
    members.setOwnership(2);
    if (group)
    {
        group->incrementRefCount();
        group->setView(this);
    }
}

UCustomGroupView::~UCustomGroupView()
{
    // An "updateSizeLimits" message may still be waiting for this view and must not arrive after
    // it is gone.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
    if (group)
    {
        // The pointer is cleared while the reference is still held, since giving the reference up
        // may destroy the group.
        group->setView(nullptr);
        group->decrementRefCount();
        group = nullptr;
    }
}

bool UCustomGroupView::isColumn() const
{
    return !getLayouter().isHorizontal();
}

// "Axis" is the direction of stacking: the height in a column, the width in a row. acrossExtent is
// the other one.
int32_t UCustomGroupView::axisExtent(const FTypes::Rect& rect) const
{
    return isColumn() ? rect.bottom - rect.top : rect.right - rect.left;
}

int32_t UCustomGroupView::acrossExtent(const FTypes::Rect& rect) const
{
    return isColumn() ? rect.right - rect.left : rect.bottom - rect.top;
}

// Moves only the bottom or right edge, so the origin stays; a negative delta shortens.
FTypes::Rect UCustomGroupView::lengthened(const FTypes::Rect& rect, int32_t delta) const
{
    FTypes::Rect out = rect;
    if (isColumn())
        out.bottom += delta;
    else
        out.right += delta;
    return out;
}

// Meant for filling a new group: it makes no room and sets no limits, as insertItem does for a
// group already in use. An item without a view is only listed.
void UCustomGroupView::addMember(UCustomSettingsItem* item)
{
    if (!item)
        return;
    members.append(item);
    if (UView* view = memberView(item))
        addChild(view);
}

// Answers null for a nested group and for other children that belong to no member, which callers
// use to tell them from items.
UCustomSettingsItem* UCustomGroupView::findEntry(UView* view) const
{
    if (!view)
        return nullptr;
    for (const CmLinkedListNode* node = members.getHead(); node; node = node->next)
        if (auto* item = static_cast<UCustomSettingsItem*>(node->element); memberView(item) == view)
            return item;
    return nullptr;
}

FTagNode* UCustomGroupView::findItemTemplate(UCustomSettingsItem* item)
{
    UIWizard* wizard = UIWizard::currentWizard;
    UIDescription* description = wizard ? wizard->getDescription() : nullptr;
    if (!description || !item)
        return nullptr;
    FTagNode* node = description->findTemplate(item->getNameText());
    // The alternative's template is used only when the skin has none under the item's own name.
    if (!node && *item->getAlternative())
        node = description->findTemplate(item->getAlternative());
    return node;
}

bool UCustomGroupView::isMemberOrGroup(UView* view) const
{
    return cmCast<UCustomGroupView>(view) || findEntry(view);
}

// ----- extents and limits -----------------------------------------------------------

int32_t UCustomGroupView::contentExtent() const
{
    int32_t sum = 0;
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
        sum += axisExtent(child->getRect());
    return sum;
}

int32_t UCustomGroupView::freeExtent() const
{
    // Negative when the children together are longer than the group; 250 of content in 300 leaves
    // 50.
    return axisExtent(getClientRect()) - contentExtent();
}

FTypes::Rect UCustomGroupView::getChildSizeLimits(UView* child) const
{
    if (!child)
        return FTypes::Rect(0, 0, 0, 0);
    if (auto* nested = cmCast<UCustomGroupView>(child))
        return nested->getSizeLimits();
    const int32_t w = child->getRect().right - child->getRect().left;
    const int32_t h = child->getRect().bottom - child->getRect().top;
    // Smallest and largest size are the same, which pins a child that is not sizable or has no
    // template to its present size.
    const FTypes::Rect fixed(w, h, w, h);
    UCustomSettingsItem* item = findEntry(child);
    FTagNode* node = item ? findItemTemplate(item) : nullptr;
    if (!node || !isSizable(item))
        return fixed;
    if (auto* templ = dynamic_cast<FTemplateNode*>(node); templ && !isZero(templ->getSizeLimit()))
        return templ->getSizeLimit();
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    templateMinimum(node, minWidth, minHeight);
    const uint32_t attach = child->getAttachment();
    // The minimum is held to the present size, and only a side attached right or bottom may grow
    // without end. A 200 by 50 view with a template minimum of 120 by 60, attached right, gets
    // (120, 50, kUnlimited, 50).
    return FTypes::Rect(std::min(w, minWidth), std::min(h, minHeight), (attach & kAttachRight) ? kUnlimited : w,
                        (attach & kAttachBottom) ? kUnlimited : h);
}

FTypes::Rect UCustomGroupView::getSizeLimits() const
{
    if (getChildCount() == 0)
        return FTypes::Rect(0, 0, 0, 0);
    const bool column = isColumn();
    // Along the axis the minima add up; across, the tightest child wins.
    int32_t minAlong = 0;
    int32_t maxAlong = 0;
    // Starts at the top so that the first child's value replaces it.
    int32_t minAcross = kUnlimited;
    int32_t maxAcross = kUnlimited;
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
    {
        const FTypes::Rect limits = getChildSizeLimits(child);
        // An empty nested group has no limits to give; counted in, its zeros would pull the extent
        // across down to 0.
        if (isZero(limits))
            continue;
        const int32_t childMinAlong = column ? limits.top : limits.left;
        const int32_t childMaxAlong = column ? limits.bottom : limits.right;
        const int32_t childMinAcross = column ? limits.left : limits.top;
        const int32_t childMaxAcross = column ? limits.right : limits.bottom;
        minAlong = cappedAdd(minAlong, childMinAlong);
        // The maximum along the axis is the largest single maximum, but at least the sum of the
        // minima: two fixed children of 50 and 30 give a minimum and a maximum of 80.
        maxAlong = std::max({minAlong, maxAlong, childMaxAlong});
        minAcross = std::min(minAcross, childMinAcross);
        maxAcross = std::min(maxAcross, childMaxAcross);
    }
    return column ? FTypes::Rect(minAcross, minAlong, maxAcross, maxAlong)
                  : FTypes::Rect(minAlong, minAcross, maxAlong, maxAcross);
}

void UCustomGroupView::updateSizeLimits()
{
    // Only the outermost group knows the limits of the whole tree, so nested groups hand the
    // request on until it gets there.
    if (auto* outer = cmCast<UCustomGroupView>(getParent()))
    {
        outer->updateSizeLimits();
        return;
    }
    UWindow* window = cmCast<UWindow>(getWindow());
    if (!window)
        return;
    FTypes::Rect limits = getSizeLimits();
    FTypes::Point origin(0, 0);
    localToWindow(origin);
    // The group's limits become window limits by adding what lies around it. With the group 180
    // wide at x 10 in a window 200 wide, dx is 10, and a group minimum of 80 becomes a window
    // minimum of 100.
    limits.left = cappedAdd(limits.left, origin.x);
    limits.right = cappedAdd(limits.right, origin.x);
    limits.top = cappedAdd(limits.top, origin.y);
    limits.bottom = cappedAdd(limits.bottom, origin.y);
    const bool unbounded = limits.right == kUnlimited && limits.bottom == kUnlimited;
    // What lies right of and below the group in the window adds to it. It is
    // measured before a maximised window is restored, while the window still
    // holds the tree as it was laid out.
    const int32_t dx = window->getWidth() - (origin.x + getWidth());
    const int32_t dy = window->getHeight() - (origin.y + getHeight());
    limits.left = cappedAdd(limits.left, dx);
    limits.right = cappedAdd(limits.right, dx);
    limits.top = cappedAdd(limits.top, dy);
    limits.bottom = cappedAdd(limits.bottom, dy);
    // A maximised window cannot keep a size its new limits do not allow: it
    // is restored (the custom view keeps its frame meanwhile) and then takes
    // its smallest size, which the custom view follows.
    const bool restored = window->isMaximized() && !unbounded;
    UView* custom = restored ? findEnclosingCustomView(this) : nullptr;
    FTypes::Rect kept = custom ? FTypes::Rect(custom->getRect()) : FTypes::Rect();
    // The size before restoring, needed at the end to work out how far the custom view has to
    // follow the window.
    const FTypes::Point maximised(window->getWidth(), window->getHeight());
    const bool customFrozen = custom && custom->hasNoChildLayout();
    if (custom)
        custom->setNoChildLayout(true);
    if (restored)
    {
        // The old limits are lifted first, so that they cannot alter the size the window returns
        // to.
        window->setSizeLimits(kNoLimits);
        window->maximize(false);
        if (custom)
            custom->setRect(kept, true);
    }
    window->setZoomable(unbounded);
    const bool frozen = window->hasNoChildLayout();
    // New limits may resize the window at once; the children are not to be laid out by that.
    window->setNoChildLayout(true);
    window->setSizeLimits(limits);
    window->setNoChildLayout(frozen);
    if (restored)
    {
        const FTypes::Rect frame = window->getRect();
        window->setRect(FTypes::Rect(frame.left, frame.top, frame.left + limits.left, frame.top + limits.top), true);
    }
    if (custom)
    {
        custom->setNoChildLayout(customFrozen);
        // The custom view changes by as much as the window did: going from 1600 to 500 wide takes
        // 1100 off its right edge.
        kept.right += window->getWidth() - maximised.x;
        kept.bottom += window->getHeight() - maximised.y;
        custom->setRect(kept, true);
    }
}

int32_t UCustomGroupView::handleMessage(FMessage* message)
{
    // Lets the limits be updated by message, outside the call that made them change. Other
    // messages are answered with 0, not handled.
    if (message && message->isName("updateSizeLimits"))
    {
        updateSizeLimits();
        return 1;
    }
    return 0;
}

// ----- giving and taking space ---------------------------------------------------------

int32_t UCustomGroupView::distributeSize(int32_t delta)
{
    // The whole delta goes to the first sizable child that can take it and is not split between
    // several. The answer is therefore either delta or 0.
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
    {
        UCustomSettingsItem* item = findEntry(child);
        if (!isSizable(item))
            continue;
        const FTypes::Rect rect = lengthened(child->getRect(), delta);
        if (delta < 0)
        {
            int32_t minWidth = 0;
            int32_t minHeight = 0;
            // When shrinking, a child that would fall below its template's minimum is passed over
            // and the next one is tried.
            if (templateMinimum(findItemTemplate(item), minWidth, minHeight) &&
                (rect.right - rect.left < minWidth || rect.bottom - rect.top < minHeight))
                continue;
            if (axisExtent(rect) < 0)
                continue;
        }
        child->setRect(rect, true);
        return delta;
    }
    return 0;
}

int32_t UCustomGroupView::takeSize(int32_t amount)
{
    // The amount comes back positive: takeSize(40) answers 40 when a child gave way and 0 when
    // none could.
    const int32_t taken = distributeSize(-amount);
    return taken < 0 ? -taken : taken;
}

void UCustomGroupView::resizeBy(int32_t delta)
{
    const FTypes::Rect target = lengthened(getRect(), delta);
    const bool frozen = hasNoChildLayout();
    setNoChildLayout(true);
    // Going through the parent's placeChild lets the outer groups and the window follow. Only a
    // group without a parent sets its own frame.
    if (UView* parent = getParent())
        parent->placeChild(this, target, true);
    else
        setRect(target, true);
    setNoChildLayout(frozen);
}

// ----- items ------------------------------------------------------------------------

void UCustomGroupView::insertItem(UCustomSettingsItem* item, int32_t index)
{
    if (!item)
        return;
    if (index < 0 || !members.insertAt(index, item))
        members.append(item);
    UView* view = memberView(item);
    if (!view)
        return;
    // Compares the length the view needs with the length still free in the group; the branches
    // below close the difference.
    const int32_t need = axisExtent(view->getRect());
    const int32_t free = freeExtent();
    const bool sizable = isSizable(item);
    if (need > free)
    {
        const int32_t gained = takeSize(need);
        if (need > gained)
        {
            // Say 100 is needed, 20 is free and no neighbour gave way. A sizable view is cut to
            // 20, while a fixed one makes the group 80 longer. With nothing free, the group grows
            // in both cases.
            const int32_t available = free + gained;
            if (available > 0 && sizable)
                view->setRect(lengthened(view->getRect(), available - need), true);
            else
                resizeBy(need - available);
        }
    }
    else if (need < free && sizable)
        view->setRect(lengthened(view->getRect(), free - need), true);
    // A sizable view also fills the group across, so it leaves no gap beside its neighbours.
    if (sizable && acrossExtent(getClientRect()) > acrossExtent(view->getRect()))
    {
        FTypes::Rect rect = view->getRect();
        if (isColumn())
            rect.right = rect.left + getWidth();
        else
            rect.bottom = rect.top + getHeight();
        view->setRect(rect, true);
    }
    // The clamp keeps the position inside the child list when the index is out of range. The
    // limits come last, as they depend on the new child.
    insertChildAt(view, std::clamp(index, 0, getChildCount()));
    updateSizeLimits();
}

void UCustomGroupView::removeItem(UCustomSettingsItem* item)
{
    if (!item)
        return;
    auto* ext = cmCast<UExtCustomSettingsItem>(item);
    if (UView* view = memberView(item))
    {
        // Measured before the view goes, since its length is what the neighbours or the group have
        // to absorb.
        const int32_t extent = axisExtent(view->getRect());
        // Cleared before the release, so the item does not point at a view that is gone. ext is
        // not null here, because only extended items have a view.
        ext->setView(nullptr);
        // The layouter waits until the space is handed on: a stacking pass
        // now would already shrink the group to its content.
        UViewLayouter& rows = getLayouter();
        const bool suspended = rows.isSuspended();
        rows.setSuspended(true);
        if (removeChild(view))
            view->decrementRefCount();
        const int32_t given = distributeSize(extent);
        rows.setSuspended(suspended);
        // Either a neighbour took the whole length or none did. In the second case the group
        // shrinks by it: 80 removed and nothing given is resizeBy(-80).
        if (given < extent)
            resizeBy(given - extent);
        layout();
        updateSizeLimits();
    }
    // Done for hidden members too, which are listed without having a view.
    members.removeObject(item);
}

// ----- nested groups ---------------------------------------------------------------------

bool UCustomGroupView::placeChild(UView* child, const FTypes::Rect& rect, bool redraw)
{
    // Only nested groups change the size of this group; other children are placed by the base
    // class.
    auto* nested = cmCast<UCustomGroupView>(child);
    if (!nested)
        return URowColumn::placeChild(child, rect, redraw);
    const FTypes::Rect old = child->getRect();
    FTypes::Rect placed = rect;
    const bool empty = placed.isEmpty();
    // An empty rectangle collapses to a point at its origin, so the group takes no room but keeps
    // its place.
    if (empty)
        placed = FTypes::Rect(placed.left, placed.top, placed.left, placed.top);
    child->setRect(placed, redraw);

    int32_t maxAcross = 0;
    int32_t minAcross = kUnlimited;
    for (UView* c = getFirstChild(); c; c = getNextSibling(c))
    {
        maxAcross = std::max(maxAcross, acrossExtent(c->getRect()));
        minAcross = std::min(minAcross, acrossExtent(c->getRect()));
    }
    const int32_t sum = contentExtent();
    const bool shrunk = nested->axisExtent(placed) < nested->axisExtent(old);
    // A shrinking group pulls its siblings to the smallest extent across, a growing one pushes
    // them to the largest: with widths of 200 and 240 in a column, the result is 200 or 240.
    const int32_t across = empty ? maxAcross : (shrunk ? minAcross : maxAcross);
    if (!empty)
        for (UView* c = getFirstChild(); c; c = getNextSibling(c))
            if (acrossExtent(c->getRect()) != across)
            {
                FTypes::Rect r = c->getRect();
                if (isColumn())
                    r.right = r.left + across;
                else
                    r.bottom = r.top + across;
                c->setRect(r, redraw);
            }

    // The group takes the length of its children and the common extent across; nothing is passed
    // outwards if that is already its frame.
    const FTypes::Rect frame = getRect();
    FTypes::Rect target = frame;
    if (isColumn())
    {
        target.bottom = target.top + sum;
        target.right = target.left + across;
    }
    else
    {
        target.right = target.left + sum;
        target.bottom = target.top + across;
    }
    if (target.differs(frame))
    {
        const bool frozen = hasNoChildLayout();
        setNoChildLayout(true);
        // Each outer group repeats this for its own children. The outermost one sets its frame and
        // hands the difference to the views around it.
        if (auto* outer = cmCast<UCustomGroupView>(getParent()))
            outer->placeChild(this, target, redraw);
        else
        {
            setRect(target, redraw);
            growEnclosing(getParent(), (target.right - target.left) - (frame.right - frame.left),
                          (target.bottom - target.top) - (frame.bottom - frame.top));
        }
        setNoChildLayout(frozen);
    }
    // Needed even when the frame is unchanged, because the children's sizes may have shifted
    // against each other.
    layout();
    return true;
}

void UCustomGroupView::growEnclosing(UView* view, int32_t dx, int32_t dy)
{
    UView* custom = nullptr;
    // Each view from the given one up to the custom view grows by the same amount, with its child
    // layout off so that the growth is not applied to the children again.
    for (UView* v = view; v; v = v->getParent())
    {
        if (auto* window = cmCast<UWindow>(v))
            window->setSizeLimits(kNoLimits);
        FTypes::Rect r = v->getRect();
        r.right += dx;
        r.bottom += dy;
        setFrozenRect(v, r);
        if (v->isKindOf("UCustomView"))
        {
            custom = v;
            break;
        }
    }
    // Without a custom view the loop has already gone up to the topmost view and resized it.
    if (!custom)
        return;
    UView* top = custom;
    while (top->getParent())
        top = top->getParent();
    if (top == custom)
        return;
    // Resizing the top view may lay out the views inside it and resize the custom view a second
    // time, so its frame is saved here and set again afterwards.
    const FTypes::Rect kept = custom->getRect();
    const bool frozen = custom->hasNoChildLayout();
    custom->setNoChildLayout(true);
    // The lifted limits are not restored here; insertItem, removeItem and arrangeGroups call
    // updateSizeLimits afterwards.
    if (auto* window = cmCast<UWindow>(top))
        window->setSizeLimits(kNoLimits);
    FTypes::Rect r = top->getRect();
    r.right += dx;
    r.bottom += dy;
    top->setRect(r, true);
    custom->setRect(kept, true);
    custom->setNoChildLayout(frozen);
}

// ----- boundary dragging -------------------------------------------------------------------

bool UCustomGroupView::hitSplitter(const FTypes::Point& point, UView*& first, UView*& second)
{
    first = nullptr;
    second = nullptr;
    // A small square around the pointer rather than the point itself, so a boundary can be caught
    // from a few units away on both sides.
    const FTypes::Rect square(point.x - kSplitterSlop, point.y - kSplitterSlop, point.x + kSplitterSlop,
                              point.y + kSplitterSlop);
    std::vector<UView*> near;
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
    {
        const FTypes::Rect& r = child->getRect();
        if (r.isEmpty())
            continue;
        if (r.left <= square.right && r.right >= square.left && r.top <= square.bottom && r.bottom >= square.top)
            near.push_back(child);
    }
    // Exactly two children must touch the square. One means the pointer is well inside a child,
    // and with three or more the boundary is not clear.
    if (near.size() == 2)
    {
        const bool column = isColumn();
        // Ordered by position, so that first is the left or upper neighbour, as onMouseDown
        // expects.
        const bool inOrder = column ? near[0]->getRect().top <= near[1]->getRect().top
                                    : near[0]->getRect().left <= near[1]->getRect().left;
        first = inOrder ? near[0] : near[1];
        second = inOrder ? near[1] : near[0];
        if (isMemberOrGroup(first) && isMemberOrGroup(second))
        {
            setCursor(UCursor::getCursor(column ? kColumnSplitCursor : kRowSplitCursor));
            return true;
        }
    }
    // On a miss the outputs are null again and the split cursor is taken away.
    first = nullptr;
    second = nullptr;
    setCursor(nullptr);
    return false;
}

void UCustomGroupView::clampToLimits(FTypes::Rect& rect, UView* child) const
{
    const FTypes::Rect limits = getChildSizeLimits(child);
    if (isZero(limits))
        return;
    rect.right = rect.left + std::min(std::max(rect.right - rect.left, limits.left), limits.right);
    rect.bottom = rect.top + std::min(std::max(rect.bottom - rect.top, limits.top), limits.bottom);
}

bool UCustomGroupView::onMouseMove(const FTypes::Point& where)
{
    UView* first = nullptr;
    UView* second = nullptr;
    // hitSplitter is called for its effect on the cursor as much as for its answer; the two views
    // are not used.
    return separators && hitSplitter(where, first, second);
}

bool UCustomGroupView::onMouseEnter(const FTypes::Point& where)
{
    return onMouseMove(where);
}

bool UCustomGroupView::onMouseLeave(const FTypes::Point&)
{
    setCursor(nullptr);
    return true;
}

bool UCustomGroupView::onMouseDown(const FTypes::Point& where)
{
    // A press that the base class handles starts no drag.
    if (URowColumn::onMouseDown(where))
        return true;
    UView* first = nullptr;
    UView* second = nullptr;
    if (!separators || !hitSplitter(where, first, second))
        return false;
    const bool column = isColumn();
    const FTypes::Rect firstStart = first->getRect();
    const FTypes::Rect secondStart = second->getRect();
    // The boundary follows the pointer from where the drag began, but only
    // as far as both neighbours stay inside their size limits.
    const FTypes::Rect firstLimits = getChildSizeLimits(first);
    const FTypes::Rect secondLimits = getChildSizeLimits(second);
    const int32_t firstExtent = axisExtent(firstStart);
    const int32_t secondExtent = axisExtent(secondStart);
    // The range in which the boundary may move. Take a first child of 100 with limits 60 to 150
    // and a second of 200 with a minimum of 170: the first allows -40 to 50, the second at most
    // 30, so the range is -40 to 30.
    int64_t lowest = -firstExtent;
    int64_t highest = secondExtent;
    if (!isZero(firstLimits))
    {
        lowest = std::max<int64_t>(lowest, int64_t(column ? firstLimits.top : firstLimits.left) - firstExtent);
        highest = std::min<int64_t>(highest, int64_t(column ? firstLimits.bottom : firstLimits.right) - firstExtent);
    }
    if (!isZero(secondLimits))
    {
        lowest = std::max<int64_t>(lowest, secondExtent - int64_t(column ? secondLimits.bottom : secondLimits.right));
        highest = std::min<int64_t>(highest, secondExtent - int64_t(column ? secondLimits.top : secondLimits.left));
    }

    int32_t applied = 0;
    PlatformInputScript::TrackingGuard guard;
    // The drag runs to its end inside this call, handling events between steps, until the button
    // is released, the guard stops it or pump answers false.
    while (getMouseButtons() != 0 && guard.pass() && pump())
    {
        FTypes::Point p;
        getMousePosition(p);
        int64_t wanted = column ? p.y - where.y : p.x - where.x;
        // When the limits of both neighbours leave no common range, the boundary stays where it
        // was.
        const int32_t delta = lowest <= highest ? int32_t(std::clamp(wanted, lowest, highest)) : 0;
        if (delta == applied)
            continue;
        applied = delta;
        // The first child's far edge and the second's near edge move together, so their combined
        // length is unchanged and the group keeps its size.
        FTypes::Rect a = lengthened(firstStart, delta);
        FTypes::Rect b = secondStart;
        if (column)
            b.top += delta;
        else
            b.left += delta;
        if (a.equals(first->getRect()) && b.equals(second->getRect()))
            continue;
        UWindow* window = cmCast<UWindow>(getWindow());
        // Both frames change before anything is drawn. A window that was already deferring is left
        // alone for whoever switched that on.
        const bool deferred = window && window->isDrawingDeferred();
        if (window && !deferred)
            window->setDeferDrawing(true);
        first->setRect(a, true);
        second->setRect(b, true);
        if (window && !deferred)
        {
            window->setDeferDrawing(false);
            window->redraw();
        }
    }
    return true;
}

/*
 * Draws a table's column header and turns mouse input on it into changes of the column list.
 * Hovering decides what a press will do: the column under the pointer is noted as one to resize or
 * one to grab, and the press then runs a tracking loop on that pick until the button goes up.
 * Widths, order and sorting are written to the shared list, whose notice comes back through
 * update() and redraws the header. While a resize is tracked, these notices are delivered by hand
 * so the cells follow each step. List and owner are retained and observed; the two picked columns
 * are plain pointers tied to the current list.
 */
#include "gui/tables/ucolumnview.h"

#include <algorithm>
#include <cstdlib>

#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "gui/cursors/ucursor.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/overlays/usprite.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollview.h"
#include "gui/tables/tabletracking.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS(UColumnView, UView)

namespace
{

// Indexes of the scheme colours the header draws with.
constexpr int32_t kButtonFaceColor = 0;
constexpr int32_t kButtonBottomColor = 3;

UFont schemeColumnFont()
{
    // Without a current scheme the header falls back to a default-built font, so it can be created
    // before a scheme exists.
    if (UScheme* scheme = UScheme::getCurrentScheme())
        return *scheme->getFont(UColumnList::kColumnFont);
    return UFont();
}

}  // namespace

UColumnView::UColumnView() : font(schemeColumnFont()) {}

UColumnView::UColumnView(const FTypes::Rect& rect, UColumnList* list, UView* owner)
    : UView(rect), font(schemeColumnFont())
{
    // The setters start from null references here, so they have nothing to unregister and just
    // retain and observe the new objects.
    setColumnList(list);
    setOwner(owner);
}

UColumnView::~UColumnView()
{
    // The header must leave both dependent lists before it is gone, or a later notice would reach
    // a destroyed view. The list's reference itself is dropped afterwards by its CmRef member.
    setOwner(nullptr);
    if (list)
        list->removeDependent(this);
}

CmObject* UColumnView::clone() const
{
    // Gives null when the object fails the check for its own class, so callers must be ready for a
    // null copy.
    if (!copiesOwnClass(this))
        return nullptr;
    UColumnView* copy = new UColumnView(getRect(), list.get(), owner.get());
    // The constructor has just set the scheme's font; a font chosen with setFont has to replace
    // it.
    copy->font = font;
    return copy;
}

void UColumnView::setColumnList(UColumnList* newList)
{
    if (newList == list.get())
        return;
    // Unregister while the old reference still keeps the old list alive; the assignment below may
    // release it.
    if (list)
        list->removeDependent(this);
    // These point at columns of the old list without holding a reference, so they must be cleared
    // before that list can go.
    resizeColumn = nullptr;
    hoverColumn = nullptr;
    list = CmRef<UColumnList>::retain(newList);
    if (list)
        list->addDependent(this);
    if (isAttached())
        refresh();
}

void UColumnView::setOwner(UView* newOwner)
{
    if (newOwner == owner.get())
        return;
    // The same order as for the list: leave the old owner first, then let the assignment drop the
    // reference to it.
    if (owner)
        owner->removeDependent(this);
    owner = CmRef<UView>::retain(newOwner);
    if (owner)
        owner->addDependent(this);
}

void UColumnView::refresh()
{
    // Done even when drawing is deferred or the header is hidden, so the area is marked and a
    // later drawing picks the change up.
    invalidate();
    if (isDrawingDeferred() || !isVisible())
        return;
    if (UWindow* window = cmCast<UWindow>(getWindow()))
        window->redraw();
}

void UColumnView::update(CmObject* subject, int32_t message)
{
    if (list && subject == list.get())
    {
        // The message number is not looked at: widths, order, visibility and sorting all show in
        // the header, so each notice of the list leads to a redraw.
        refresh();
        return;
    }
    if (owner && subject == owner.get() && message == kSizeChanged)
    {
        // An owner 200 pixels wide gives a header of 200, or of 230 when the list shows one column
        // or none. Without a list the extra is left out.
        int32_t width = owner->getRect().right - owner->getRect().left;
        if (list && list->countVisible() <= 1)
            width += kSingleColumnExtra;
        URect frame = getRect();
        // The frame is set when the width differs, so an owner that changed just its height causes
        // no new layout here. The left edge stays where it is.
        if (frame.right - frame.left != width)
        {
            frame.right = frame.left + width;
            setRect(frame, true);
        }
    }
}

// ----- the mouse ---------------------------------------------------------------------------------

void UColumnView::resetCursor()
{
    setCursor(nullptr);
}

// Walks the visible columns from the left, adding up their widths, and leaves at most one of
// resizeColumn and hoverColumn set for onMouseDown to act on. A false result means the earlier
// picks were not touched.
bool UColumnView::onMouseMove(const FTypes::Point& where)
{
    // During a press the picks belong to the tracking loop, and moves delivered by its pumping
    // must not replace them. Hidden columns count towards the two that are needed.
    if ((state & kPressing) || !list || !list->hasFlag(UColumnList::kSize) || list->getCount() < 2)
        return false;
    // The earlier kind of pick is remembered so the cursor is exchanged when the kind changes, not
    // on each move.
    const bool hadResize = resizeColumn != nullptr;
    const bool hadMove = hoverColumn && hoverColumn->hasFlag(UColumn::kMovable);
    resizeColumn = nullptr;
    hoverColumn = nullptr;

    const int32_t x = where.x;
    int32_t left = 0;
    for (int32_t i = 0; i < list->getCount(); i++)
    {
        UColumn* column = list->getColumn(i);
        if (!column->isVisible())
            continue;
        const int32_t right = left + column->getWidth();
        // The divider is tested before the header body, so it wins where both match. With widths
        // 100 and 80, x from 97 to 103 picks the first column for resizing, while 104 goes on to
        // the second and can grab it.
        if (x >= right - kDividerZone && x <= right + kDividerZone)
        {
            resizeColumn = column;
            break;
        }
        const bool grabbable = (list->hasFlag(UColumnList::kMove) && column->hasFlag(UColumn::kMovable)) ||
                               (list->hasFlag(UColumnList::kSort) && column->hasFlag(UColumn::kSortable));
        if (grabbable && x > left && x < right)
        {
            hoverColumn = column;
            break;
        }
        // The divider test has failed, so x lies left of this column's zone. The zones and bodies
        // of later columns start further right and cannot match either.
        if (x < right + kDividerZone)
            break;
        left = right;
    }

    const auto show = [this](int32_t id)
    {
        // The cache hands out a reference, which the controller takes over.
        UCursor* cursor = UCursor::getCursor(id);
        // A refused cursor leaves the reference with this function, which has to give it back.
        if (cursor && !setCursor(cursor))
            cursor->release();
    };
    if (resizeColumn)
    {
        // Sliding from one divider straight to another keeps the cursor that is already shown.
        if (!hadResize)
            show(kResizeCursor);
    }
    else if (hoverColumn && hoverColumn->hasFlag(UColumn::kMovable))
    {
        // A column that can be sorted but not moved does not get here; it falls to the last
        // branch, which takes away a cursor left from an earlier pick.
        if (!hadMove)
            show(kMoveCursor);
    }
    else if (hadResize || hadMove)
        resetCursor();
    return true;
}

bool UColumnView::onMouseEnter(const FTypes::Point& where)
{
    // A press may follow the entry without a move in between, so the picks have to be made here as
    // well.
    onMouseMove(where);
    return true;
}

bool UColumnView::onMouseLeave(const FTypes::Point&)
{
    // A drag may carry the pointer out of the header, and the picks and the cursor must last until
    // the press is over.
    if (state & kPressing)
        return false;
    if (resizeColumn || hoverColumn)
        resetCursor();
    resizeColumn = nullptr;
    hoverColumn = nullptr;
    return true;
}

// Acts on the pick made by the last move. A divider is dragged, or fitted to its contents on a
// double click; otherwise the press goes to trackDrag, which tells a click from a drag. Both loops
// run inside this call, so it returns after the button is up.
bool UColumnView::onMouseDown(const FTypes::Point& where)
{
    // Set for the whole press, because the loops pump events and onMouseMove and onMouseLeave
    // check this bit.
    state |= kPressing;
    // Pumped events could drop the last other reference to this view, yet its state is still
    // written after the loops return.
    CmRef<UColumnView> hold = CmRef<UColumnView>::retain(this);
    if (list && resizeColumn)
    {
        if (tabletracking::isDoubleClick())
        {
            if (ColumnWidthProvider* provider = list->getWidthProvider())
            {
                // The preferred width gives way to the column's minimum: preferred 40 with a
                // minimum of 60 gives 60.
                const int32_t width =
                    std::max(provider->getPreferredWidth(resizeColumn->getNumber()), resizeColumn->getMinWidth());
                if (width != resizeColumn->getWidth())
                {
                    resizeColumn->setWidth(width);
                    announceWhileDeferred();
                }
            }
        }
        else
            trackResize();
    }
    else if (list && (list->hasFlag(UColumnList::kMove) || list->hasFlag(UColumnList::kSort)))
        trackDrag(where);
    state &= ~kPressing;
    return true;
}

// Sends the list's change to its dependents at once and draws their combined result in one go. It
// needs a list; both callers run after onMouseDown has checked for one.
void UColumnView::announceWhileDeferred()
{
    UWindow* window = cmCast<UWindow>(getWindow());
    const bool wasDeferred = window && window->isDrawingDeferred();
    // With drawing deferred, dependents mark their areas instead of each drawing separately;
    // refresh() works this way.
    if (window)
        window->setDeferDrawing(true);
    list->notifyChanged();
    // Queued notices are handed out here, since the tracking loop has not returned to its caller
    // and the cells would otherwise lag behind the drag.
    if (FDependencies* dependencies = FDependencies::getInstance())
        dependencies->deliverDeferred(nullptr);
    if (window)
    {
        // The former setting is restored rather than simply switched off, so a deferral begun by a
        // caller stays in force.
        window->setDeferDrawing(wasDeferred);
        window->redraw();
    }
}

// Adds up the pointer's travel and sets the width to the starting width plus that sum, held at the
// column's minimum. The sum itself is not clamped, so the divider stays with the pointer: from 100
// with a minimum of 40, a travel of -80 gives 40, and coming back 10 still gives 40, as 100 - 70
// is below the minimum.
void UColumnView::trackResize()
{
    UWindow* window = cmCast<UWindow>(getWindow());
    UColumn* column = resizeColumn;
    if (!window || !column)
        return;
    // Events pumped below may take the column out of its list, and the loop goes on using it.
    CmRef<UColumn> holdColumn = CmRef<UColumn>::retain(column);
    const int32_t startWidth = column->getWidth();
    FTypes::Rect visible;
    getVisibleRect(visible);
    const int32_t originLeft = visible.left;

    FTypes::Point mouse;
    getMousePosition(mouse);
    FTypes::Point inWindow = mouse;
    // Travel is measured in window coordinates, because the header's own coordinates shift when it
    // scrolls.
    localToWindow(inWindow);
    int32_t previous = inWindow.x;
    int32_t delta = 0;
    PlatformInputScript::TrackingGuard guard;
    while (tabletracking::isButtonDown() && guard.pass())
    {
        tabletracking::pump();
        // Only horizontal movement counts.
        FTypes::Point point;
        getMousePosition(point);
        // Keeping the y of the press means that wandering up or down cannot make scrollToShow
        // scroll vertically.
        point.y = mouse.y;
        if (point.x < visible.left || point.x > visible.right)
        {
            scrollToShow(point);
            getVisibleRect(visible);
        }
        FTypes::Point windowPoint = point;
        localToWindow(windowPoint);
        // A scrolled header counts as moved by the scrolled distance.
        const int32_t x = windowPoint.x + (visible.left - originLeft);
        if (x == previous)
            continue;
        delta += x - previous;
        previous = x;
        const int32_t width = std::max(startWidth + delta, column->getMinWidth());
        // At the minimum the width no longer changes, so nothing is announced or redrawn.
        if (width != column->getWidth())
        {
            column->setWidth(width);
            announceWhileDeferred();
            // A new width can shift or resize the visible part, which the next pass compares the
            // pointer with.
            getVisibleRect(visible);
        }
    }
}

bool UColumnView::scrollToShow(const FTypes::Point& point)
{
    UScrollView* scroll = cmCast<UScrollView>(getParent());
    // A header that does not sit directly in a scroll view leaves the scrolling to the general
    // view function.
    if (!scroll)
        return scrollPointIntoView(point);
    FTypes::Rect visible;
    getVisibleRect(visible);
    // The signed distance outside the visible part: with 0 to 200 visible, x = -5 gives -5, x =
    // 230 gives 30 and x = 100 gives 0.
    const int32_t dx = point.x < visible.left ? point.x - visible.left : std::max(0, point.x - visible.right);
    if (dx == 0)
        return false;
    const int32_t old = scroll->getHorizontalPosition();
    scroll->setHorizontalPosition(old + dx);
    // The header and the cells follow the value at once.
    if (FDependencies* dependencies = FDependencies::getInstance())
        dependencies->deliverDeferred(scroll->getHorizontalScrollValue());
    // The position is read back, so a request that changed nothing gives false.
    return scroll->getHorizontalPosition() != old;
}

bool UColumnView::detectDrag(const FTypes::Point& where)
{
    PlatformInputScript::TrackingGuard guard;
    while (tabletracking::isButtonDown() && guard.pass())
    {
        tabletracking::pump();
        // The pumping may have taken in the release. That counts as a click, wherever the pointer
        // is by then.
        if (!tabletracking::isButtonDown())
            return false;
        FTypes::Point point;
        getMousePosition(point);
        // Either axis is enough. From a press at (50, 10), (52, 12) is still a press, while (53,
        // 10) starts a drag.
        if (std::abs(point.x - where.x) >= kDragThreshold || std::abs(point.y - where.y) >= kDragThreshold)
            return true;
    }
    return false;
}

// Handles a press on a header body. On a sortable column it waits to see whether the press is a
// click, which changes the sorting; otherwise a sprite follows the pointer and the release turns
// the distance travelled into a new position in the list.
void UColumnView::trackDrag(const FTypes::Point& where)
{
    if (!list || list->getCount() < 2 || !hoverColumn)
        return;
    // The list and the column are held because events pumped during the drag could release either,
    // and the sprite keeps a bare pointer to the column.
    CmRef<UColumnList> holdList = list;
    UColumn* column = hoverColumn;
    CmRef<UColumn> holdColumn = CmRef<UColumn>::retain(column);

    // detectDrag blocks until the pointer travels or the button goes up, so it stands last and
    // runs just where a click has a meaning. Other columns go straight on to the drag.
    if (list->hasFlag(UColumnList::kSort) && column->hasFlag(UColumn::kSortable) && !detectDrag(where))
    {
        int32_t bits = UColumnList::kSortingChanged;
        if (column->getNumber() == list->getSortingColumn())
        {
            // Sorting by column 2, a click on column 2 flips the direction. A click on column 0
            // makes that the sorting column and clears the reversed flag, so a newly chosen column
            // starts in forward order.
            list->setFlags(list->getFlags() ^ UColumnList::kReversed);
            bits |= UColumnList::kDirectionChanged;
        }
        else
        {
            list->setSortingColumn(column->getNumber());
            list->setFlags(list->getFlags() & ~UColumnList::kReversed);
        }
        list->notifyWith(bits);
        return;
    }
    // A column that can be sorted but not moved ends here once the press has become a drag.
    if (!column->hasFlag(UColumn::kMovable))
        return;

    const int32_t start = list->getPosition(column);
    int32_t left = 0;
    int32_t right = 0;
    if (!list->getColumnPosition(start, left, right))
        return;
    CmRef<USprite> sprite = CmRef<USprite>::adopt(new USprite(this, URect(left, 0, right, getHeight()), 0,
                                                              &UColumnView::drawDragHeader, UPoint(left, 0), column));
    UDrawPort port(this);
    port.setFont(font);
    FTypes::Rect visible;
    getVisibleRect(visible);
    // The sprite is confined to the visible part of the header; the rectangle is passed again
    // after each scroll below.
    sprite->show(&port, URect(visible));

    // Measured from the press, so the way the drag detection saw counts.
    FTypes::Point last = where;
    int32_t offset = 0;
    PlatformInputScript::TrackingGuard guard;
    while (tabletracking::isButtonDown() && guard.pass())
    {
        tabletracking::pump();
        FTypes::Point point;
        getMousePosition(point);
        if (point.x < visible.left || point.x > visible.right)
        {
            // The sprite is taken off before the header moves beneath it, then put back at its new
            // place with the new visible part.
            sprite->hide(&port);
            if (scrollToShow(point))
                getVisibleRect(visible);
            offset += point.x - last.x;
            last = point;
            sprite->moveTo(&port, UPoint(left + offset, 0));
            sprite->show(&port, URect(visible));
        }
        else if (point.x != last.x || point.y != last.y)
        {
            // Positions are in header coordinates, where a scroll shifts the pointer too, so the
            // scrolled distance enters the sum with the next reading.
            offset += point.x - last.x;
            sprite->moveTo(&port, UPoint(left + offset, 0));
            last = point;
        }
    }
    sprite->hide(&port);
    // A pointer that came back to its starting x leaves the order as it was.
    if (offset == 0)
        return;

    // Counts the columns that start at or before the new left edge. Hidden columns take a place in
    // the count but add no width. With widths 100, 80 and 60, dragging the first by 120 gives a
    // target of 120 and a count of 2.
    const int32_t target = left + offset;
    int32_t sum = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < list->getCount(); i++)
    {
        if (sum > target)
            break;
        count++;
        if (list->getColumn(i)->isVisible())
            sum += list->getColumn(i)->getWidth();
    }
    // A column among the counted ones leaves a gap when it moves, so its place is one lower. In
    // the example above column 0 goes to place 1. Dragging the last column by -100 gives target 80
    // and count 1, and it lands at place 1, after the first.
    const int32_t destination = start >= count ? count : count - 1;
    list->moveColumn(start, destination);
}

// ----- drawing -----------------------------------------------------------------------------------

void UColumnView::drawHeaderCell(UDrawDevice& device, const URect& rect, int32_t state)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    if (!scheme)
        return;
    // Any state other than 0 selects the darker face. Without a scheme nothing is drawn, as the
    // colours and the frame come from it.
    device.setBrush(*scheme->getBrush(state ? kButtonBottomColor : kButtonFaceColor));
    device.fillRect(rect);
    scheme->drawRaisedFrame(device, rect);
}

void UColumnView::drawHeaderText(UDrawDevice& device, const URect& rect, const char* text)
{
    // A missing title is drawn as empty text.
    device.drawTextInRect(text ? text : "", rect, UDrawDevice::kAlignLeft, kTextInset);
}

void UColumnView::drawSortMarker(UDrawDevice& device, const URect& rect, bool reversed)
{
    if (UScheme* scheme = UScheme::getCurrentScheme())
        scheme->drawArrowMarker(device, rect, reversed);
}

// The sprite calls this to paint itself. Its user data must be the column given by trackDrag,
// since the cast is unchecked.
void UColumnView::drawDragHeader(UDrawPort& port, USprite& sprite)
{
    URect rect = sprite.getRect();
    rect.left += 1;
    rect.top += 1;
    UView* view = sprite.getView();
    UView* window = view ? view->getWindow() : nullptr;
    UBrush* background = window ? window->getBackground() : nullptr;
    port.setBrush(background ? *background : UBrush::UBrushFromColor(UColor::UColorNamed(UColor::kWhite)));
    port.fillRect(rect);
    const UColumn* column = static_cast<const UColumn*>(sprite.getUserData());
    URect saved;
    port.getClipRect(saved);
    // A long title is cut 5 pixels before the right edge. The clip is put back before the frame is
    // drawn, which needs the full width.
    port.setClipRect(URect(rect.left, rect.top, rect.right - kTextInset, rect.bottom));
    port.drawTextInRect(column ? column->getTitle() : "", rect, UDrawDevice::kAlignLeft, kTextInset);
    port.setClipRect(saved);
    UPen pen(UColor::UColorNamed(UColor::kBlack));
    pen.setWidth(2);
    port.setPen(pen);
    port.frameRect(rect);
    // The wide pen is replaced again, so later drawing through this port gets a default-width
    // black line.
    port.setPen(UPen(UColor::UColorNamed(UColor::kBlack)));
}

bool UColumnView::draw(const FTypes::Rect& update)
{
    if (!list)
        return false;
    UDrawPort port(this);
    UScrollView* scroll = cmCast<UScrollView>(getParent());
    if (!scroll || !(scroll->getOptions() & UScrollView::kNoScreenCopy))
    {
        UView* window = getWindow();
        if (UBrush* background = window ? window->getBackground() : getBackground())
        {
            port.setBrush(*background);
            port.fillRect(URect(update));
        }
    }
    port.setFont(font);

    URect cell = getClientRect();
    // Kept aside because the cell rectangle is reused below and moves along column by column.
    const int32_t clientRight = cell.right;
    const int32_t visibleCount = list->countVisible();
    if (visibleCount == 0)
    {
        drawHeaderCell(port, cell, 0);
        return true;
    }
    // A single visible column fills the whole header whatever its own width, and shows no sort
    // marker.
    if (visibleCount == 1)
    {
        drawHeaderCell(port, cell, 0);
        drawHeaderText(port, cell, list->getVisibleColumn(0)->getTitle());
        return true;
    }
    URect saved;
    port.getClipRect(saved);
    for (int32_t i = 0; i < list->getCount() && cell.left <= clientRight; i++)
    {
        const UColumn* column = list->getColumn(i);
        if (!column->isVisible())
            continue;
        cell.right = cell.left + column->getWidth();
        // The clip left by the previous title would cut off this cell's frame, so the full clip
        // comes back first.
        port.setClipRect(saved);
        drawHeaderCell(port, cell, 0);
        URect text = cell;
        if (list->hasFlag(UColumnList::kSort) && column->getNumber() == list->getSortingColumn())
        {
            const int32_t h = cell.bottom - cell.top;
            // The marker takes the middle half of a square as high as the cell: at height 20 and
            // left 0 it covers 5 to 15 both ways, and the title starts 20 pixels further right.
            const URect marker(cell.left + h / 4, cell.top + h / 4, cell.left + h - h / 4, cell.bottom - h / 4);
            drawSortMarker(port, marker, list->hasFlag(UColumnList::kReversed));
            text.left += h;
        }
        port.setClipRect(URect(cell.left, cell.top, cell.right - kTextInset, cell.bottom));
        drawHeaderText(port, text, column->getTitle());
        cell.left = cell.right;
    }
    port.setClipRect(saved);
    // An empty cell covers what the columns leave free, so the header reaches the right edge.
    if (cell.left < clientRight)
        drawHeaderCell(port, URect(cell.left, cell.top, clientRight, cell.bottom), 0);
    return true;
}

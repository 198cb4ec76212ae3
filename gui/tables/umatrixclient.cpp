/*
 * Draws the rows and columns of a table and handles its mouse, keyboard, drops and cell editor.
 * Row count, selection, options and scroll positions live in the matrix view, while the UMatrixDef
 * draws cells and decides on focus, activation and drops. Input is mapped to a cell with hitTest
 * or stepCell, then changes either the row selection or the focus cell, held here as anchorRow and
 * focusColumn, and finally goes to the definition's activateCell. Callbacks and event pumping may
 * change the table underneath, so several methods hold a reference to this view or test matrixView
 * again afterwards.
 */
#include "gui/tables/umatrixclient.h"

#include <algorithm>
#include <vector>

#include "base/containers/cmbitset.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/geometry/upoint.h"
#include "gui/keys/ukeycode.h"
#include "gui/keys/ukeyselector.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscale.h"
#include "gui/scroll/uscrollclient.h"
#include "gui/shell/ucontroller.h"
#include "gui/tables/tabletracking.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixdef.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(UMatrixClient, UView, nullptr, 0)

namespace
{

// Entry i names the scheme colour loaded into colors[i], so the order must match the colour
// indexes.
constexpr const char* kColorNames[UMatrixClient::kColorCount] = {
    "listback",    "listfore", "listselect", "listselecttext", "listfore",
    "framebottom", "frametop", "focus",      "framebottom",
};
constexpr int32_t kListFont = 9;
constexpr int32_t kRedColor = 12;
constexpr int32_t kGreenColor = 15;
constexpr int32_t kSecondaryButton = 4;
constexpr uint8_t kShift = UKeyCode::kShift;
constexpr uint8_t kCommand = UKeyCode::kCommand;
constexpr uint8_t kControl = UKeyCode::kControl;

void line(UDrawDevice& device, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    device.moveTo(UPoint(x1, y1));
    device.lineTo(UPoint(x2, y2));
}

void fill(UDrawDevice& device, const URect& rect, const UColor& color)
{
    device.setBrush(UBrush::UBrushFromColor(color));
    device.fillRect(rect);
    // Cells are drawn through the same port after a fill, so the brush goes back to black for
    // them.
    device.setBrush(UBrush::UBrushFromColor(UColor::UColorNamed(UColor::kBlack)));
}

}  // namespace

UMatrixClient::UMatrixClient(const FTypes::Rect& frame, UMatrixView* matrixView, bool typeAhead)
    : UView(frame), matrixView(matrixView)
{
    setWantsFocus(true);
    UScheme* scheme = UScheme::getCurrentScheme();
    // Without a scheme the colours keep their default values.
    for (int32_t i = 0; i < kColorCount; i++)
        if (scheme)
            colors[i] = scheme->getColor(UScheme::colorIndexFromName(kColorNames[i]));
    // The selector calls back into first, next and select below, which present the row texts as a
    // list to search.
    if (typeAhead)
        keySelector = CmRef<UKeySelector>::adopt(new UKeySelector(this));
}

UMatrixClient::~UMatrixClient()
{
    // The same steps as in setEditView, but without its call to the controller's idle(), which has
    // no place in a view being destroyed.
    if (editView)
    {
        editView->removeDependent(this);
        removeChild(editView);
        editView->release();
        editView = nullptr;
    }
    keySelector = nullptr;
    // A posted request to close the editor may still be waiting and must not reach a destroyed
    // view.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
}

// ----- helpers ------------------------------------------------------------------------------------

UMatrixDef* UMatrixClient::definition() const
{
    // Without a matrix view this and the three helpers below answer null or 0, which lets callers
    // test the result instead of the pointer.
    return matrixView ? matrixView->getDefinition() : nullptr;
}

UColumnList* UMatrixClient::columnList() const
{
    return matrixView ? matrixView->getColumns() : nullptr;
}

uint32_t UMatrixClient::options() const
{
    return matrixView ? matrixView->getOptions() : 0;
}

int32_t UMatrixClient::rowCount() const
{
    return matrixView ? matrixView->getRowCount() : 0;
}

bool UMatrixClient::isCellFocusMode() const
{
    return (options() & UMatrixView::kCellFocus) != 0;
}

const UColor& UMatrixClient::getColor(int32_t index) const
{
    // An index out of range reads colour 0, whereas setColor ignores it.
    return colors[index >= 0 && index < kColorCount ? index : 0];
}

void UMatrixClient::setColor(int32_t index, const UColor& color)
{
    if (index >= 0 && index < kColorCount)
        colors[index] = color;
}

// Lists the visible columns from left to right with their edges and numbers. A span's place in the
// array is the column index used for focus, and its number is what the definition receives.
// Callers size the array by the visible column count, but at least one.
int32_t UMatrixClient::collectSpans(ColumnSpan* spans, int32_t capacity) const
{
    UColumnList* list = columnList();
    if (!list)
        return 0;
    const int32_t visible = list->countVisible();
    const bool extended = matrixView && matrixView->isLastColumnExtended();
    int32_t count = 0;
    int32_t left = 0;
    for (int32_t i = 0; i < list->getCount() && count < capacity; i++)
    {
        const UColumn* column = list->getColumn(i);
        if (!column->isVisible())
            continue;
        // Columns that start beyond the view's width are left out, so the result can be lower than
        // the visible count. The first one is kept even when the view has no width.
        if (left >= getWidth() && count > 0)
            break;
        ColumnSpan& span = spans[count];
        span.left = left;
        span.right = left + column->getWidth();
        span.number = column->getNumber();
        // The last visible column may be stretched to the view's edge: with widths 100 and 80 in a
        // view of 300, the second span runs from 100 to 300 instead of 180. A wider column is not
        // cut.
        span.extended = extended && count == visible - 1;
        if (span.extended)
            span.right = std::max(span.right, getWidth());
        left = span.right;
        count++;
    }
    return count;
}

int32_t UMatrixClient::visibleColumnCount() const
{
    UColumnList* list = columnList();
    return list ? list->countVisible() : 0;
}

// Turns a place among the visible columns into the column's number. The two differ once columns
// are moved or hidden: focusColumn holds places, while the definition's methods take numbers.
// Without a list the answer is -1.
int32_t UMatrixClient::numberOfIndex(int32_t index) const
{
    UColumnList* list = columnList();
    return list ? list->getNumberOfVisibleColumn(index) : -1;
}

int32_t UMatrixClient::indexOfNumber(int32_t number) const
{
    UColumnList* list = columnList();
    return list ? list->getVisibleIndexOfNumber(number) : -1;
}

void UMatrixClient::rowRect(int32_t row, URect& out) const
{
    int32_t top = 0;
    int32_t bottom = 0;
    if (UScale* scale = matrixView ? matrixView->getRowScale() : nullptr)
    {
        // A row ends where the next one starts, so the scale is asked for two positions. Without a
        // scale the row has no height.
        scale->getPosition(row, top);
        scale->getPosition(row + 1, bottom);
    }
    out = URect(0, top, getWidth(), bottom);
}

int32_t UMatrixClient::visibleRightLimit() const
{
    if (!matrixView)
        return getWidth();
    // Scrolling moves this view's frame inside the client area. With the frame at -50 in a client
    // 200 wide, the last visible x is at 250 in local coordinates.
    return matrixView->getClientWidth() - getRect().left;
}

int32_t UMatrixClient::pageRows() const
{
    if (!matrixView)
        return 1;
    // Only whole rows count: 205 pixels at a row height of 20 give 10. Both lower limits of 1
    // matter, one against dividing by zero and one so that a page key still moves in a very low
    // view.
    return std::max(1, matrixView->getClientHeight() / std::max(1, matrixView->getRowHeight()));
}

int32_t UMatrixClient::firstVisibleRow() const
{
    FTypes::Rect visible;
    getShownRect(visible);
    int32_t row = 0;
    if (UScale* scale = matrixView ? matrixView->getRowScale() : nullptr)
        scale->getRowAt(std::max(0, visible.top), row);
    // An empty table also gives 0, so the result is a real row just when there are rows.
    return std::clamp(row, 0, std::max(0, rowCount() - 1));
}

// ----- geometry ---------------------------------------------------------------------------------------

bool UMatrixClient::hitTest(const FTypes::Point& where, int32_t& column, int32_t& row, URect& cell)
{
    // The outputs are reset first, so a miss reports column 0 and row 0 with an empty cell.
    // Callers have to go by the result, as those numbers could also belong to a real cell.
    column = 0;
    row = 0;
    cell = URect();
    const int32_t count = rowCount();
    if (count <= 0 || where.y < 0)
        return false;
    int32_t hitRow = 0;
    matrixView->getRowScale()->getRowAt(where.y, hitRow);
    if (hitRow < 0 || hitRow >= count)
        return false;
    std::vector<ColumnSpan> spans(size_t(std::max(1, visibleColumnCount())));
    const int32_t n = collectSpans(spans.data(), int32_t(spans.size()));
    for (int32_t i = 0; i < n; i++)
    {
        // The right edge belongs to the next column: with a first column 100 wide, x = 99 hits it
        // and x = 100 hits the second.
        if (spans[size_t(i)].right <= where.x)
            continue;
        if (where.x < spans[size_t(i)].left)
            break;
        URect rect;
        rowRect(hitRow, rect);
        rect.left = spans[size_t(i)].left;
        // A cell running out of the client area is cut at the visible edge, so its rectangle
        // covers what the user can see on that side.
        rect.right = std::min(spans[size_t(i)].right, visibleRightLimit());
        column = spans[size_t(i)].number;
        row = hitRow;
        cell = rect;
        return true;
    }
    return false;
}

// Takes a column index, not a number, unlike the column that hitTest reports.
bool UMatrixClient::getCellRect(int32_t columnIndex, int32_t row, URect& out)
{
    std::vector<ColumnSpan> spans(size_t(std::max(1, visibleColumnCount())));
    const int32_t n = collectSpans(spans.data(), int32_t(spans.size()));
    rowRect(row, out);
    // An index out of range leaves the rectangle as wide as the row.
    if (columnIndex >= 0 && columnIndex < n)
    {
        out.left = spans[size_t(columnIndex)].left;
        out.right = spans[size_t(columnIndex)].right;
    }
    out.right = std::min(out.right, visibleRightLimit());
    // A cell starting beyond the visible right edge ends up with a negative width and gives false,
    // though the rectangle is still filled in.
    return out.right - out.left >= 0;
}

void UMatrixClient::scrollCellIntoView(int32_t columnIndex, int32_t row)
{
    URect target;
    rowRect(row, target);
    FTypes::Rect visible;
    getShownRect(visible);
    if (columnIndex >= 0)
    {
        URect cell;
        getCellRect(columnIndex, row, cell);
        target.left = cell.left;
        target.right = cell.right;
    }
    else
    {
        // Only the row matters: keep the horizontal position.
        target.left = visible.left;
        // A target without width at the visible left edge gives a horizontal distance of 0 in
        // bringIntoView.
        target.right = visible.left;
    }
    if (target.bottom > visible.bottom)
    {
        // A row reaching below the visible part is brought to the top, not just barely into view.
        // With 0 to 200 visible and a row at 300 to 320, the shift of 180 makes the target end at
        // 500. Scrolling by the 300 it sticks out puts the row's top at the upper edge.
        const int32_t shift = (visible.bottom - visible.top) - (target.bottom - target.top);
        if (shift > 0)
            target.offset(0, shift);
    }
    bringIntoView(target);
}

void UMatrixClient::getShownRect(FTypes::Rect& out) const
{
    const URect& frame = getRect();
    // The visible part in local coordinates follows from the frame: at (-50, -40) in a client of
    // 200 by 100 it is (50, 40, 250, 140).
    out = FTypes::Rect(-frame.left, -frame.top, -frame.left + (matrixView ? matrixView->getClientWidth() : getWidth()),
                       -frame.top + (matrixView ? matrixView->getClientHeight() : getHeight()));
}

// Scrolls by the smallest distance that shows the rectangle and returns whether a position really
// changed. trackSelection relies on that answer to time its scrolling.
bool UMatrixClient::bringIntoView(const URect& rect)
{
    if (!matrixView)
        return false;
    FTypes::Rect shown;
    getShownRect(shown);
    // A near edge that is cut off, or a rectangle larger than the visible part, aligns the near
    // edge; otherwise the far edge decides. With 0 to 200 shown, 250 to 270 gives 70, while 20 to
    // 300 does not fit and gives 20.
    const auto distance = [](int32_t rectNear, int32_t rectFar, int32_t shownNear, int32_t shownFar)
    {
        if (rectNear < shownNear || rectFar - rectNear > shownFar - shownNear)
            return rectNear - shownNear;
        if (rectFar > shownFar)
            return rectFar - shownFar;
        return 0;
    };
    const int32_t dx = distance(rect.left, rect.right, shown.left, shown.right);
    const int32_t dy = distance(rect.top, rect.bottom, shown.top, shown.bottom);
    if (dx == 0 && dy == 0)
        return false;
    const int32_t oldX = matrixView->getHorizontalPosition();
    const int32_t oldY = matrixView->getVerticalPosition();
    if (dx != 0)
        matrixView->setHorizontalPosition(oldX + dx);
    if (dy != 0)
        matrixView->setVerticalPosition(oldY + dy);
    // The target follows its values at once, so the next hit test sees the
    // rows where they are now.
    if (FDependencies* dependencies = FDependencies::getInstance())
    {
        dependencies->deliverDeferred(matrixView->getHorizontalScrollValue());
        dependencies->deliverDeferred(matrixView->getVerticalScrollValue());
    }
    // The positions are read back, so a request that left both unchanged gives false.
    return matrixView->getHorizontalPosition() != oldX || matrixView->getVerticalPosition() != oldY;
}

// ----- drawing ----------------------------------------------------------------------------------------

void UMatrixClient::drawVerticalLines(UDrawPort& port, int32_t bottom, const FTypes::Rect& update, const URect* clip)
{
    const bool raised = (options() & UMatrixView::kRaisedGrid) != 0;
    // redrawRow passes its row as the clip, so the lines start at that row's top; a full drawing
    // starts them at 0.
    const int32_t top = clip ? clip->top : 0;
    port.setPen(UPen(colors[kGridColor]));
    // The light line at the left edge belongs to no column and is needed just when the update area
    // reaches that edge.
    if (raised && update.left <= 0)
    {
        port.setPen(UPen(colors[kGridLightColor]));
        line(port, 0, top, 0, bottom - 1);
        port.setPen(UPen(colors[kGridColor]));
    }
    std::vector<ColumnSpan> spans(size_t(std::max(1, visibleColumnCount())));
    const int32_t n = collectSpans(spans.data(), int32_t(spans.size()));
    for (int32_t i = 0; i < n; i++)
    {
        const ColumnSpan& span = spans[size_t(i)];
        // A stretched column ends at the view's edge and gets no divider. It is the last one, so
        // the loop can stop.
        if (span.extended)
            break;
        port.setPen(UPen(colors[kGridColor]));
        // The line takes the last pixel of its own column; the light line of a raised grid lies on
        // the first pixel of the next.
        line(port, span.right - 1, top, span.right - 1, bottom - 1);
        if (raised)
        {
            port.setPen(UPen(colors[kGridLightColor]));
            line(port, span.right, top, span.right, bottom - 1);
        }
        if (span.right > update.right)
            break;
    }
    port.setPen(UPen(UColor::UColorNamed(UColor::kBlack)));
}

// Draws the row's horizontal lines and hands back the area left for fills and cells, so it has to
// run before them. Without the option the rectangle stays whole.
void UMatrixClient::drawRowGrid(UDrawPort& port, URect& rect)
{
    const uint32_t opts = options();
    if (!(opts & UMatrixView::kHorizontalLines))
        return;
    // The raised grid's top line comes first, under the row's fills; the
    // bottom line is kept out of the row.
    port.setPen(UPen(colors[kGridColor]));
    if (opts & UMatrixView::kRaisedGrid)
    {
        line(port, 0, rect.top, getWidth(), rect.top);
        port.setPen(UPen(colors[kGridLightColor]));
    }
    line(port, 0, rect.bottom - 1, getWidth(), rect.bottom - 1);
    port.setPen(UPen(UColor::UColorNamed(UColor::kBlack)));
    // A row from 0 to 20 has its line at 19 and leaves 0 to 19 for the content.
    rect.bottom -= 1;
}

// Draws the cells of one row over the stripe or selection fill its callers have already painted.
// Font and clip change from cell to cell and are restored at the end, so the port can be used for
// the next row.
void UMatrixClient::drawRowContent(UDrawPort& port, const URect& rowArea, int32_t row, const FTypes::Rect& update)
{
    const uint32_t opts = options();
    const uint32_t style = matrixView->getDrawStyle();
    UMatrixDef* def = definition();
    UColumnList* list = columnList();
    URect rect = rowArea;
    const bool selected = matrixView->isRowSelected(row);

    URect saved;
    port.getClipRect(saved);
    UFont font = port.getFont();
    std::vector<ColumnSpan> spans(size_t(std::max(1, visibleColumnCount())));
    const int32_t n = collectSpans(spans.data(), int32_t(spans.size()));
    const bool focused = isFocused();
    for (int32_t i = 0; i < n; i++)
    {
        const ColumnSpan& span = spans[size_t(i)];
        if (span.left > update.right)
            break;
        URect cell(span.left, rect.top, span.right, rect.bottom);
        if ((opts & UMatrixView::kHorizontalLines) && !span.extended)
            cell.right -= 1;
        UFont cellFont = font;
        if ((style & UMatrixView::kBoldFirstColumn) && span.number == 0)
            cellFont.setStyle(int16_t(font.getStyle() | 1));
        int32_t textColor = kTextColor;
        // Selection comes first, then dimming: in a sortable list with the dimming style, columns
        // other than the sorting one use the dim colour unless the row is selected.
        if (selected)
            textColor = kSelectTextColor;
        else if ((style & UMatrixView::kDimUnsorted) && list && list->hasFlag(UColumnList::kSort) &&
                 span.number != list->getSortingColumn())
            textColor = kDimTextColor;
        cellFont.setColor(colors[textColor]);
        port.setFont(cellFont);
        port.setClipRect(cell);
        if (span.right < update.left)
            continue;
        // The focus cell is marked while no editor is open, and without keyboard focus just when
        // kFocusAlways asks for it. anchorRow and focusColumn must therefore be up to date before
        // a row is redrawn.
        const bool focusCell = !editing && (opts & UMatrixView::kCellFocus) && row == anchorRow && i == focusColumn &&
                               (focused || (opts & UMatrixView::kFocusAlways));
        if (focusCell)
        {
            URect outline = cell;
            // The outline reaches one pixel further, onto the divider, so the full clip has to
            // come back before it is drawn.
            if (!span.extended)
                outline.right += 1;
            UColor color = UColor::UColorNamed(kGreenColor);
            // A focus colour equal to the selection colour would not show on a selected row, so
            // red takes its place.
            if (focused)
                color = colors[kFocusColor].equals(colors[kSelectColor]) ? UColor::UColorNamed(kRedColor)
                                                                         : colors[kFocusColor];
            if (style & UMatrixView::kFillFocusCell)
            {
                // The fill goes under the cell's content. An outline is instead drawn after the
                // content, so the cell cannot paint over it.
                fill(port, cell, color);
                if (def)
                    def->drawCell(port, cell, span.number, row);
            }
            else
            {
                if (def)
                    def->drawCell(port, cell, span.number, row);
                port.setClipRect(saved);
                port.setPen(UPen(color));
                port.frameRect(outline);
                port.setPen(UPen(UColor::UColorNamed(UColor::kBlack)));
            }
        }
        else if (def)
            def->drawCell(port, cell, span.number, row);
    }
    port.setClipRect(saved);
    port.setFont(font);
}

bool UMatrixClient::draw(const FTypes::Rect& update)
{
    if (!matrixView)
        return UView::draw(update);
    UDrawPort port(this);
    const int32_t count = rowCount();
    // The table may have lost rows since the anchor was set. With no rows left it becomes -1,
    // which stands for no row.
    if (anchorRow >= count)
        anchorRow = count - 1;
    if (UScheme* scheme = getScheme())
        port.setFont(*scheme->getFont(kListFont));
    UMatrixDef* def = definition();
    const uint32_t style = matrixView->getDrawStyle();
    // beginDraw, nextRow and endDraw frame the walk over the rows. nextRow is called for rows
    // above the update area too, so a definition that advances through its data row by row stays
    // in step.
    if (def)
        def->beginDraw();
    int32_t lastBottom = 0;
    for (int32_t row = 0; row < count; row++)
    {
        URect rect;
        rowRect(row, rect);
        lastBottom = rect.bottom;
        if (rect.bottom <= update.top)
        {
            if (def)
                def->nextRow();
            continue;
        }
        if (rect.top >= update.bottom)
            break;
        drawRowGrid(port, rect);
        if ((style & UMatrixView::kStripes) && (row & 1))
            fill(port, rect, colors[kStripeColor]);
        // The definition may paint the selection itself; the plain fill is used when it declines
        // or there is none. It follows the stripe, so it covers it.
        if (matrixView->isRowSelected(row) && !(def && def->drawRowSelection(port, rect, row)))
            fill(port, rect, colors[kSelectColor]);
        drawRowContent(port, rect, row, update);
        if (def)
            def->nextRow();
    }
    if (def)
        def->endDraw();
    if (options() & UMatrixView::kVerticalLines)
    {
        // The lines end at the last row reached, or run to the bottom of the view with
        // kFullVerticalLines. They are drawn after the rows, whose fills would otherwise cover
        // them.
        int32_t bottom = (options() & UMatrixView::kFullVerticalLines) ? getHeight() : lastBottom;
        if (bottom > update.top)
            bottom = std::min(bottom, update.bottom);
        drawVerticalLines(port, bottom, update, nullptr);
    }
    return UView::draw(update);
}

bool UMatrixClient::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    // While drawing is deferred the area is just marked, to be drawn along with everything else
    // later.
    if (isDrawingDeferred())
        return invalidateRect(rect);
    {
        // This port lives just inside the block, so it is gone before draw() opens its own.
        UDrawPort port(this);
        if (!(options() & (UScrollView::kHorizontalBar | UScrollView::kVerticalBar)))
            if (UBrush* background = getBackground())
            {
                port.setBrush(*background);
                port.fillRect(URect(rect));
            }
    }
    return draw(rect);
}

// Draws a single row directly, following the same order as draw(). Rows out of range are ignored,
// so callers may pass an old anchor of -1.
void UMatrixClient::redrawRow(int32_t row)
{
    if (!matrixView || !isVisible())
        return;
    const int32_t count = rowCount();
    if (anchorRow >= count)
        anchorRow = count - 1;
    if (row < 0 || row >= count)
        return;
    URect rect;
    rowRect(row, rect);
    // Painting directly would go over the editor that sits in the anchor row as a child view.
    // Marking the area leaves both to the window's regular drawing.
    if (isDrawingDeferred() || (row == anchorRow && editing))
    {
        invalidateRect(rect);
        return;
    }
    // A transparent table shows what lies behind it, so the window has to redraw the area from the
    // back.
    if (options() & UScrollView::kTransparent)
    {
        invalidateRect(rect);
        if (UWindow* window = cmCast<UWindow>(getWindow()))
            window->redraw();
        return;
    }
    UDrawPort port(this);
    port.setClipRect(rect);
    if (UScheme* scheme = getScheme())
        port.setFont(*scheme->getFont(kListFont));
    // beginDraw, nextRow and endDraw are not called on this path, so the definition has to draw
    // the row from its number alone.
    UMatrixDef* def = definition();
    if (UBrush* background = getBackground())
    {
        port.setBrush(*background);
        port.fillRect(rect);
    }
    // The full rectangle is kept for the vertical lines, while the copy loses the horizontal
    // line's pixel.
    URect content = rect;
    drawRowGrid(port, content);
    if ((matrixView->getDrawStyle() & UMatrixView::kStripes) && (row & 1))
        fill(port, content, colors[kStripeColor]);
    if (matrixView->isRowSelected(row) && !(def && def->drawRowSelection(port, content, row)))
        fill(port, content, colors[kSelectColor]);
    drawRowContent(port, content, row, rect);
    if (options() & UMatrixView::kVerticalLines)
        drawVerticalLines(port, rect.bottom, rect, &rect);
}

// ----- the editor -----------------------------------------------------------------------------------------

void UMatrixClient::setEditView(UView* view, bool takeFocus)
{
    // Both fields are cleared before the old editor is detached, so that callbacks raised by its
    // removal find no editor here and do not close it twice.
    if (editView)
    {
        UView* old = editView;
        editView = nullptr;
        editing = false;
        old->removeDependent(this);
        removeChild(old);
        // Gives back the reference that came with the view when it was set.
        old->release();
        if (UController* controller = UController::get())
            controller->idle();
    }
    // Takes over the caller's reference without retaining; it is released when the editor is
    // replaced or closed, or in the destructor.
    editView = view;
    if (!view)
        return;
    editing = true;
    // Observing the editor is what lets update() end the editing when it announces a change.
    view->addDependent(this);
    addChild(view);
    if (takeFocus)
        if (UController* controller = UController::get())
            controller->setFocusView(view);
}

void UMatrixClient::update(CmObject* subject, int32_t message)
{
    if (editView && subject == editView)
    {
        // A size change leaves the editor open. Other messages end it, but through a posted
        // message, since the editor is still busy sending this one.
        if (message != kSizeChanged)
            postReset();
        return;
    }
    if (matrixView && subject == columnList() && isAttached())
    {
        // The edited cell may have moved, changed width or disappeared with the columns, so the
        // editor closes before everything is redrawn.
        closeEditor();
        if (UScrollClient* scrollClient = matrixView->getClient())
            scrollClient->redrawRect(scrollClient->getClientRect());
    }
}

// Receives the messages this view posts to itself as well as menu requests for a cell. A result of
// 0 means the message was not handled.
int32_t UMatrixClient::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("ResetEditControl"))
    {
        // Sent by postReset; by now the event that asked for the closing is over.
        closeEditor();
        return 1;
    }
    if (message->isName("RequestFocus"))
    {
        if (UController* controller = UController::get())
            controller->setFocusView(this);
        return 1;
    }
    UMatrixDef* def = definition();
    if (message->isName("ContextMenu"))
    {
        UPoint* where = cmCast<UPoint>(message->getObject("Where"));
        if (!where || !def)
            return 0;
        int32_t column = 0;
        int32_t row = 0;
        URect cell;
        if (!hitTest(*where, column, row, cell))
            return 0;
        // The definition gets the position within its cell: a click at (120, 45) in a cell
        // starting at (100, 40) becomes (20, 5).
        UPoint cellPoint(where->x - cell.left, where->y - cell.top);
        message->setInt("Column", column);
        message->setInt("Row", row);
        message->setObject("CellPoint", &cellPoint, 0);
        message->setObject("CellRect", &cell, 0);
        const int32_t answer = def->handleMessage(message);
        // Both objects are locals of this function, so they must leave the message before it can
        // outlive them.
        message->removeAttribute("CellPoint");
        message->removeAttribute("CellRect");
        return answer;
    }
    if (message->isName("MenuSelect"))
        return def ? def->handleMessage(message) : 0;
    return 0;
}

void UMatrixClient::onFocus()
{
    // The focus comes back while the editor may still be busy with the event
    // that closed it: it goes once that event is done.
    if (editing)
        postReset();
    UView::onFocus();
}

void UMatrixClient::postReset()
{
    // Posting under this object is what allows the destructor to cancel the message. Without a
    // messenger the editor closes on the spot.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->post(this, new FMessage("ResetEditControl"), true);
    else
        closeEditor();
}

void UMatrixClient::showFocus(bool focused)
{
    // The focus cell's colour depends on the focus, so its row is drawn again; while editing no
    // focus cell is shown.
    if (isCellFocusMode() && anchorRow >= 0 && !editing)
        redrawRow(anchorRow);
    UView::showFocus(focused);
}

bool UMatrixClient::onMoved()
{
    // Scrolling moves this view as well, so it closes an open editor unless the option keeps it.
    if (editing && !(options() & UMatrixView::kEditorSurvivesMove))
        closeEditor();
    return UView::onMoved();
}

bool UMatrixClient::onAttached(UView* parent)
{
    const bool result = UView::onAttached(parent);
    if (!matrixView)
        return result;
    // Held across both calls, because the definition could be replaced while its own methods run.
    CmRef<UMatrixDef> def = CmRef<UMatrixDef>::retain(definition());
    if (def)
    {
        def->updateRows();
        def->onAttached();
    }
    matrixView->setClientBackground(UBrush::UBrushFromColor(colors[kBackColor]));
    // The table becomes the window's key view if none is set; one chosen earlier keeps its place.
    if (UWindow* window = cmCast<UWindow>(getWindow()); window && !window->getKeyView() && wantsFocus())
        window->setKeyView(this);
    return result;
}

bool UMatrixClient::onDetached(UView* parent)
{
    // The window must not keep pointing at a view that has left it.
    if (UWindow* window = cmCast<UWindow>(getWindow()); window && window->getKeyView() == this)
        window->setKeyView(nullptr);
    return UView::onDetached(parent);
}

// ----- drops --------------------------------------------------------------------------------------------

void UMatrixClient::findDropCell(const FTypes::Point& where, int32_t& column, int32_t& row)
{
    URect cell;
    // hitTest reports 0 and 0 on a miss, which would name a real cell, so a drop outside the cells
    // is marked with -1 for both.
    if (!hitTest(where, column, row, cell))
    {
        column = -1;
        row = -1;
    }
}

bool UMatrixClient::onDragEnter(const FTypes::Point& where, UDragPack* drag)
{
    if (!(options() & UMatrixView::kAcceptDrops) || !definition())
        return false;
    int32_t column = -1;
    int32_t row = -1;
    findDropCell(where, column, row);
    // The definition is asked once, on entry. onDragOver and onDragLeave repeat the stored answer,
    // so the reply does not vary with the cell passed over.
    dropAccepted = definition()->canAcceptDrop(drag, column, row);
    return dropAccepted;
}

bool UMatrixClient::onDragLeave(const FTypes::Point&, UDragPack*)
{
    return (options() & UMatrixView::kAcceptDrops) ? dropAccepted : false;
}

bool UMatrixClient::onDragOver(const FTypes::Point&, UDragPack*)
{
    return (options() & UMatrixView::kAcceptDrops) ? dropAccepted : false;
}

int32_t UMatrixClient::onDrop(const FTypes::Point& where, UDragPack* drag)
{
    if (!(options() & UMatrixView::kAcceptDrops) || !definition())
        return kDropRefused;
    int32_t column = -1;
    int32_t row = -1;
    findDropCell(where, column, row);
    // The cell is looked up again at the place of release and may be -1, -1, which the definition
    // has to handle.
    definition()->acceptDrop(drag, column, row);
    return kDropTaken;
}

// ----- the mouse ------------------------------------------------------------------------------------------

bool UMatrixClient::onMouseMove(const FTypes::Point& where)
{
    UView::onMouseMove(where);
    // A disabled table swallows the move, and the definition does not hear of it.
    if (!matrixView || matrixView->isDisabled())
        return true;
    int32_t column = 0;
    int32_t row = 0;
    URect cell;
    if (hitTest(where, column, row, cell) && definition())
        return definition()->onMouseOverCell(column, row);
    return false;
}

// Tells the window that a control with this tag changed, using a temporary value that is released
// on return. Return and a double click send 1, Escape sends -1.
void UMatrixClient::answerDialog(int32_t tag)
{
    UView* window = getWindow();
    if (!window)
        return;
    CmRef<UIntValue> answer = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    answer->setTag(tag);
    answer->setValue(1);
    window->update(answer.get(), 1);
}

// Selects rows while the button is held. Each pass applies the step from the previous row to the
// current one, draws the result once and then waits for a new pointer position. The selected range
// runs from rangeOrigin to the current row, while an exclusive table carries a single row along.
void UMatrixClient::trackSelection(int32_t startRow, const URect& startCell, bool shift, bool inSelection)
{
    UMatrixView* view = matrixView;
    const bool exclusive = (view->getOptions() & UMatrixView::kExclusive) != 0;
    UWindow* window = cmCast<UWindow>(getWindow());
    view->setTracking(true);
    CmBitSet remembered;
    int32_t previous = startRow;
    int32_t current = startRow;
    bool firstPass = true;
    uint32_t scrolledAt = 0;
    bool everScrolled = false;
    PlatformInputScript::TrackingGuard guard;
    for (;;)
    {
        // One pass can change many rows; with drawing deferred they appear together when the
        // earlier setting returns.
        const bool wasDeferred = window && window->isDrawingDeferred();
        if (window)
            window->setDeferDrawing(true);
        bool scrolled = false;
        if (current != previous)
        {
            URect next;
            rowRect(current, next);
            // Moving down, the target lies 2 pixels below the row, which brings the next row's
            // edge into view. Moving up, the row's own top is enough.
            const FTypes::Point point = current > previous ? FTypes::Point(startCell.right, next.bottom + 2)
                                                           : FTypes::Point(next.left, next.top);
            // Scrolling is limited to one step per kScrollInterval; without that a drag at the
            // edge would run through the table too fast to aim.
            if (!everScrolled || tabletracking::milliseconds() - scrolledAt >= kScrollInterval)
            {
                scrolled = bringIntoView(URect(point.x, point.y, point.x, point.y));
                if (scrolled)
                {
                    scrolledAt = tabletracking::milliseconds();
                    everScrolled = true;
                }
            }
        }
        const int32_t origin = rangeOrigin;
        if (exclusive)
        {
            if (!view->isRowSelected(current))
            {
                // The first pass clears whatever was selected before. Later ones drop just the row
                // the drag came from.
                if (firstPass)
                    view->deselectAll();
                else
                    view->deselectRow(previous);
                view->selectRow(current);
            }
        }
        else if (firstPass && shift && origin >= 0)
        {
            // A Shift press selects from the origin to this row and clears the rest. With origin 3
            // and a press on row 6, rows 3 to 6 end up selected. Those selected beforehand get a
            // bit in remembered and stay selected if the drag later shrinks the range.
            const int32_t low = std::min(origin, current);
            const int32_t high = std::max(origin, current);
            remembered.resize(view->getRowCount());
            remembered.clearAll();
            for (int32_t row = 0; row < view->getRowCount(); row++)
            {
                const bool inside = row >= low && row <= high;
                if (view->isRowSelected(row))
                {
                    if (inside)
                        remembered.setBit(row);
                    else
                        view->deselectRow(row);
                }
                else if (inside)
                    view->selectRow(row);
            }
        }
        else if (firstPass)
        {
            // A press inside the selection leaves it alone.
            if (!inSelection)
            {
                view->deselectAll();
                view->selectRow(current);
            }
        }
        else if (current != previous && origin >= 0)
        {
            // Rows outside the step cannot change, so just those between the two positions are
            // visited. With origin 5, going from 8 to 3 walks rows 3 to 8, adds 3 and 4 and drops
            // 6 to 8.
            const int32_t low = std::min(origin, current);
            const int32_t high = std::max(origin, current);
            for (int32_t row = std::min(previous, current); row <= std::max(previous, current); row++)
            {
                const bool inside = row >= low && row <= high;
                if (inside && !view->isRowSelected(row))
                    view->selectRow(row);
                else if (!inside && view->isRowSelected(row) && !remembered.getBit(row))
                    view->deselectRow(row);
            }
        }
        firstPass = false;
        previous = current;
        if (window)
        {
            window->setDeferDrawing(wasDeferred);
            if (!wasDeferred)
                window->redraw();
        }
        // At most one scroll step per interval.
        while (scrolled && tabletracking::isButtonDown() &&
               tabletracking::milliseconds() - scrolledAt < kScrollInterval && guard.pass())
            tabletracking::pump();
        if (!tabletracking::isButtonDown() || !guard.pass())
            break;
        tabletracking::pump();
        // The button went up during the pumping, so the pointer's position no longer counts and
        // the last row stands.
        if (!tabletracking::isButtonDown())
            break;
        FTypes::Point point;
        getMousePosition(point);
        int32_t column = 0;
        int32_t row = 0;
        URect cell;
        // Outside the cells the current row is kept, so leaving the table does not disturb the
        // range.
        if (hitTest(point, column, row, cell))
            current = row;
    }
    view->setTracking(false);
    // onMouseDown compares this with the pressed row to tell a click from a drag across rows.
    lastTrackedRow = current;
}

// Settles a press in stages: an open editor may take it, then the selection or the focus cell
// changes, and finally the definition may activate the cell. The stages after the selection are
// skipped for presses with Shift or Command and for drags that ended on another row.
bool UMatrixClient::onMouseDown(const FTypes::Point& where)
{
    if (editView)
    {
        FTypes::Point local = where;
        editView->parentToLocal(local);
        // A press inside the editor belongs to it. If the editor does not take it, the press goes
        // on as one on the table.
        if (editView->hitTest(local) && UView::onMouseDown(where))
            return true;
    }
    if (!matrixView || matrixView->isDisabled())
        return true;
    // Tracking and the definition's callbacks can release this view while the method is still
    // running.
    CmRef<UMatrixClient> hold = CmRef<UMatrixClient>::retain(this);
    UMatrixView* view = matrixView;
    const uint32_t opts = view->getOptions();
    UMatrixDef* def = definition();
    int32_t column = 0;
    int32_t row = 0;
    URect cell;
    if (!hitTest(where, column, row, cell))
    {
        closeEditor();
        if (def)
        {
            // A press outside the cells leaves no current cell. The definition still gets the
            // chance to act on it, with row -1, before the selection is cleared.
            def->setCurrentCell(-1, -1, false);
            if (def->activateCell(cell, column, -1, false))
                return true;
        }
        if ((opts & UMatrixView::kClickOutsideDeselects) && !(opts & UMatrixView::kSelectAlways))
            view->deselectAll();
        return false;
    }

    if (def)
        def->setCurrentCell(row, column, true);
    // Closed before the selection changes, so the old cell's editor does not stay open over the
    // new choice.
    closeEditor();
    const int32_t index = indexOfNumber(column);
    bool decideAtRelease = false;
    // Without row selection, or in a column other than the one reserved for it, a press moves at
    // most the focus cell.
    if (!(opts & UMatrixView::kSelect) || (view->getSelectionColumn() >= 0 && view->getSelectionColumn() != column))
    {
        if (isCellFocusMode())
        {
            if (!(row == anchorRow && index == focusColumn))
            {
                // A refused cell ends the press here, with the focus left where it was.
                if (def && !def->canFocusCell(column, row))
                    return true;
                const int32_t oldAnchor = anchorRow;
                focusColumn = index;
                anchorRow = row;
                // The mark leaves one row and enters another, so both are drawn after the fields
                // have changed.
                redrawRow(oldAnchor);
                redrawRow(row);
            }
        }
    }
    else
    {
        const int32_t modifiers = tabletracking::getModifiers();
        const bool shift = (modifiers & kShift) != 0;
        const bool command = (modifiers & kCommand) != 0;
        // A press with Control held counts as one with the secondary button.
        const bool secondary = (UView::getMouseButtons() & kSecondaryButton) || (modifiers & kControl);
        // A press on a selected row keeps the selection for the secondary button, so a context
        // menu can apply to several rows, or where kClickOutsideDeselects is set.
        const bool inSelection =
            view->isRowSelected(row) && ((opts & UMatrixView::kClickOutsideDeselects) || secondary);
        if ((opts & UMatrixView::kClickSelects) && !shift && !command)
        {
            int32_t selected = 0;
            // Counting stops at 2, since what matters is whether more than one row is selected.
            for (int32_t r = 0; r < view->getRowCount() && selected < 2; r++)
                if (view->isRowSelected(r))
                    selected++;
            // A press inside a multiple selection leaves it intact for activateCell, which may act
            // on all of its rows. If the definition declines, the end of this method reduces it to
            // the pressed row.
            if (inSelection && selected > 1)
                decideAtRelease = true;
            else
            {
                view->deselectAll();
                view->selectRow(row);
            }
        }
        else if (command)
        {
            // Command toggles the pressed row; in an exclusive table the others go first, so one
            // row at most stays selected.
            if (view->isRowSelected(row))
                view->deselectRow(row);
            else
            {
                if (opts & UMatrixView::kExclusive)
                    view->deselectAll();
                view->selectRow(row);
            }
        }
        else
        {
            // Preset to the pressed row, then overwritten by the tracking with the row where it
            // ended.
            lastTrackedRow = row;
            trackSelection(row, cell, shift, inSelection);
            // The matrix view may be gone after the events pumped while tracking, and the code
            // below still uses it.
            if (!matrixView)
                return true;
            if (lastTrackedRow != row)
                return true;
        }
        // With a modifier the press changes the selection and nothing more: no closing, no focus
        // change, no activation.
        if (shift || command)
            return true;
    }

    if ((opts & UMatrixView::kClose) && tabletracking::isDoubleClick())
    {
        answerDialog(1);
        return true;
    }
    const int32_t oldAnchor = anchorRow;
    // Set before activateCell, so the definition already finds the new cell in place when it opens
    // an editor.
    focusColumn = index;
    anchorRow = row;
    if (oldAnchor != row && isCellFocusMode())
        redrawRow(oldAnchor);
    if (def && def->activateCell(cell, column, row, false))
    {
        UView::onMouseDown(where);
        return true;
    }
    if (decideAtRelease)
    {
        view->deselectAll();
        view->selectRow(row);
    }
    return false;
}

// ----- keys -------------------------------------------------------------------------------------------------

bool UMatrixClient::onKeyUp(const UKeyCode& key)
{
    return matrixView ? matrixView->onKeyUp(key) : false;
}

// Moves the given cell by one key and returns false at the edge of the table, with index and row
// unchanged. It touches no member, so callers can try several steps before they commit to one.
bool UMatrixClient::stepCell(const UKeyCode& key, int32_t& index, int32_t& row) const
{
    const int32_t rows = rowCount();
    const int32_t columns = visibleColumnCount();
    const int32_t page = pageRows();
    const int32_t first = firstVisibleRow();
    const bool back = (key.modifiers & kShift) != 0;
    switch (key.virtualKey)
    {
        case kKeyUp:
            if (row <= 0)
                return false;
            row--;
            return true;
        case kKeyDown:
            if (row >= rows - 1)
                return false;
            row++;
            return true;
        case kKeyPageUp:
            if (row <= 0)
                return false;
            // Paging counts from the first visible row, not from the current one. With row 20 on
            // top and 10 rows per page, Page Up goes to 11 and Page Down to 30, within the ends of
            // the table.
            row = std::max(0, first - page + 1);
            return true;
        case kKeyPageDown:
            if (row >= rows - 1)
                return false;
            row = std::min(rows - 1, first + page);
            return true;
        case kKeyTab:
        case kKeyHome:
        case kKeyEnd:
        case kKeyRight:
        case kKeyLeft:
        {
            // Tab, Home and End move sideways here and Shift turns them round, while the arrow
            // keys keep their direction whatever Shift says.
            const bool backwards = key.virtualKey == kKeyLeft || (key.virtualKey != kKeyRight && back);
            if (backwards)
            {
                if (index > 0)
                    index--;
                else if (row > 0)
                {
                    // Steps run on across row ends. With 3 columns, going forward from the last
                    // cell of row 4 leads to the first cell of row 5, and going back from there
                    // returns.
                    index = columns - 1;
                    row--;
                }
                else
                    return false;
            }
            else if (index < columns - 1)
                index++;
            else if (row < rows - 1)
            {
                index = 0;
                row++;
            }
            else
                return false;
            return true;
        }
        default:
            return false;
    }
}

// Ends the current editing and looks for the next cell the definition will activate. Cells it
// declines are stepped over with the same key; if none is taken, the focus cell returns to where
// it was.
bool UMatrixClient::navigateWhileEditing(const UKeyCode& key)
{
    // The old editor has to go first, because activateCell may open a new one.
    closeEditor();
    if (UController* controller = UController::get())
        controller->setFocusView(this);
    UMatrixView* view = matrixView;
    UMatrixDef* def = definition();
    const int32_t startIndex = focusColumn;
    const int32_t startRow = anchorRow;
    // No column or no row, marked by -1, counts as the first.
    int32_t index = std::max(0, focusColumn);
    int32_t row = std::max(0, anchorRow);
    // No search needs more steps than there are cells, so this bounds the loop: 10 rows of 3
    // columns allow 31.
    const int32_t limit = rowCount() * std::max(1, visibleColumnCount()) + 1;
    for (int32_t step = 0; step < limit; step++)
    {
        const int32_t previousRow = row;
        if (!stepCell(key, index, row))
        {
            focusColumn = startIndex;
            anchorRow = startRow;
            return true;
        }
        focusColumn = index;
        if (row != previousRow)
        {
            if (view->getOptions() & UMatrixView::kSelect)
            {
                // In a table with row selection the selected row moves along with the editor.
                view->deselectRow(previousRow);
                view->selectRow(row);
            }
            anchorRow = row;
            if (isCellFocusMode())
            {
                redrawRow(previousRow);
                redrawRow(row);
            }
        }
        scrollCellIntoView(index, row);
        URect cell;
        getCellRect(index, row, cell);
        // True means the definition took the cell, so the search is over.
        if (def && def->activateCell(cell, numberOfIndex(index), row, true))
            return true;
        // The definition's call may have cut this view off from its matrix view.
        if (!matrixView)
            return true;
    }
    focusColumn = startIndex;
    anchorRow = startRow;
    return true;
}

// Moves the row selection by one key, or stretches it from rangeOrigin while Shift is held. It
// finds a target row first, with -1 for nowhere to go, and applies it afterwards. handled tells
// the caller whether the key was one of its own, even if nothing moved.
bool UMatrixClient::navigateSelection(const UKeyCode& key, bool& handled)
{
    UMatrixView* view = matrixView;
    UMatrixDef* def = definition();
    const int32_t rows = rowCount();
    const int32_t firstSelected = view->getFirstSelected();
    int32_t lastSelected = -1;
    for (int32_t r = rows - 1; r >= 0 && lastSelected < 0; r--)
        if (view->isRowSelected(r))
            lastSelected = r;
    // One end of a range stays at the origin and the other moves. With rows 3 to 6 selected and
    // origin 3, Down goes to 7; with origin 6, Up goes to 2.
    const int32_t movingEnd = firstSelected == rangeOrigin ? lastSelected : firstSelected;
    const int32_t page = pageRows();
    const int32_t first = firstVisibleRow();
    int32_t target = -1;
    handled = true;
    switch (key.virtualKey)
    {
        case kKeyEnd:
            target = view->isRowSelected(rows - 1) ? -1 : rows - 1;
            break;
        case kKeyHome:
            target = view->isRowSelected(0) ? -1 : 0;
            break;
        case kKeyUp:
            // With nothing selected, the arrow and page keys start at row 0.
            target = firstSelected < 0 ? 0 : movingEnd - 1;
            break;
        case kKeyDown:
            // -1 at the last row keeps the selection as it is instead of clearing it.
            target = firstSelected < 0 ? 0 : (movingEnd + 1 < rows ? movingEnd + 1 : -1);
            break;
        case kKeyPageUp:
            target = firstSelected < 0 ? 0 : (movingEnd <= 0 ? -1 : std::max(0, first - page + 1));
            break;
        case kKeyPageDown:
            target = firstSelected < 0 ? 0 : (movingEnd >= rows - 1 ? -1 : std::min(rows - 1, first + page));
            break;
        default:
            handled = false;
            return false;
    }
    if (target < 0)
        target = -1;
    const bool shift = (key.modifiers & kShift) != 0;
    const bool exclusive = (view->getOptions() & UMatrixView::kExclusive) != 0;
    if (target != anchorRow)
    {
        anchorRow = target;
        if (def)
            def->setCurrentCell(target, -1, false);
    }
    if (target < 0)
        return true;
    // The definition hears of the coming selection while the old one is still in place.
    if (!view->isRowSelected(target) && def)
        def->onRowWillBeSelected(target);
    // Read before the selection changes, since the calls below can move the origin.
    const int32_t origin = rangeOrigin;
    if (!shift || exclusive)
        view->deselectAll();
    scrollCellIntoView(-1, target);
    if (!shift || origin < 0 || exclusive)
        view->selectRow(target);
    else
    {
        const int32_t low = std::min(origin, target);
        const int32_t high = std::max(origin, target);
        // Just the rows whose state differs are changed, so the definition is not told again about
        // rows that stay selected.
        for (int32_t r = 0; r < rows; r++)
        {
            const bool inside = r >= low && r <= high;
            if (inside && !view->isRowSelected(r))
                view->selectRow(r);
            else if (!inside && view->isRowSelected(r))
                view->deselectRow(r);
        }
        // Put back after the row changes, so the next Shift step stretches from the same origin
        // and the anchor is the row moved to.
        rangeOrigin = origin;
        anchorRow = target;
    }
    // The selection callbacks above may have changed the definition.
    if (UMatrixDef* current = definition())
        current->selectionMovedByKey(target);
    return true;
}

// Moves the focus cell of a table without row selection. The new cell is worked out in locals and
// stored once the definition accepts it, so a failed search changes nothing. False means the key
// is not one for moving the focus.
bool UMatrixClient::navigateFocus(const UKeyCode& key)
{
    const int32_t rows = rowCount();
    const int32_t columns = visibleColumnCount();
    // A focus not set yet, or left outside after columns or rows went, is pulled back into the
    // table first.
    int32_t index = std::clamp(focusColumn, 0, std::max(0, columns - 1));
    int32_t row = std::clamp(anchorRow, 0, std::max(0, rows - 1));
    UKeyCode step = key;
    switch (key.virtualKey)
    {
        case kKeyEnd:
            row = rows - 1;
            // stepCell reads End and Home as sideways moves like Tab, so the search for an
            // accepted cell uses an arrow key instead.
            step = UKeyCode(0, kKeyDown, 0);
            break;
        case kKeyHome:
            row = 0;
            step = UKeyCode(0, kKeyUp, 0);
            break;
        case kKeyUp:
        case kKeyDown:
        case kKeyPageUp:
        case kKeyPageDown:
        case kKeyLeft:
        case kKeyRight:
            if (!stepCell(key, index, row))
                return true;
            break;
        default:
            return false;
    }
    if (index == focusColumn && row == anchorRow)
        return true;
    const int32_t startIndex = focusColumn;
    const int32_t startRow = anchorRow;
    UMatrixDef* def = definition();
    const int32_t limit = rows * std::max(1, columns) + 1;
    // Cells the definition refuses are passed over in the key's direction. At the edge of the
    // table, or after as many steps as there are cells, the old focus stays.
    for (int32_t tries = 0; def && !def->canFocusCell(numberOfIndex(index), row); tries++)
    {
        if (tries >= limit || !stepCell(step, index, row))
        {
            focusColumn = startIndex;
            anchorRow = startRow;
            return true;
        }
    }
    // Stored before the two rows are drawn, because drawRowContent looks up the focus cell in
    // these fields.
    focusColumn = index;
    anchorRow = row;
    scrollCellIntoView(index, row);
    redrawRow(startRow);
    redrawRow(row);
    return true;
}

// Offers the key to the definition first and to the type-ahead next, so either can take over keys
// handled below. Then come Return and Escape, then navigation; what is left goes to the matrix
// view.
bool UMatrixClient::onKeyDown(const UKeyCode& key)
{
    if (!matrixView)
        return false;
    // Both the definition and a dialog answer may release this view before the method is done.
    CmRef<UMatrixClient> hold = CmRef<UMatrixClient>::retain(this);
    UMatrixDef* def = definition();
    if (def && def->onKey(key))
        return true;
    if (keySelector && keySelector->onKey(key))
        return true;
    const uint32_t opts = options();
    const uint8_t vk = key.virtualKey;
    if (vk == kKeyReturn || vk == kKeyEnter)
    {
        // In a table that closes its dialog, Return answers the dialog and does not activate the
        // focus cell.
        if (opts & UMatrixView::kClose)
        {
            answerDialog(1);
            return true;
        }
        if (isCellFocusMode() && anchorRow >= 0 && anchorRow < rowCount() && focusColumn >= 0 &&
            focusColumn < visibleColumnCount() && def)
        {
            URect cell;
            getCellRect(focusColumn, anchorRow, cell);
            return def->activateCell(cell, numberOfIndex(focusColumn), anchorRow, true);
        }
        return false;
    }
    if (vk == kKeyEscape && (opts & UMatrixView::kClose))
    {
        answerDialog(-1);
        return true;
    }
    // Shift is the one modifier navigation understands; keys with others go on to the matrix view.
    if ((key.modifiers & ~kShift) == 0)
    {
        bool navigation = vk == kKeyTab || vk == kKeyEnd || vk == kKeyHome || vk == kKeyUp || vk == kKeyDown ||
                          vk == kKeyPageUp || vk == kKeyPageDown;
        // While editing, the left and right arrows do not move from cell to cell.
        if (!editing && (vk == kKeyLeft || vk == kKeyRight))
            navigation = true;
        if (navigation)
        {
            // An empty table swallows navigation keys, so the code behind this can rely on at
            // least one row.
            if (rowCount() == 0)
                return true;
            if (editing)
                return navigateWhileEditing(key);
            // Row selection has priority over the focus cell. Keys navigateSelection does not
            // know, such as Tab and the side arrows, fall through to the matrix view.
            if (opts & UMatrixView::kSelect)
            {
                bool handled = false;
                navigateSelection(key, handled);
                if (handled)
                    return true;
            }
            else if (isCellFocusMode())
                return navigateFocus(key);
        }
    }
    return matrixView->onKeyDown(key);
}

// ----- type-ahead ------------------------------------------------------------------------------------------

const char* UMatrixClient::getFirstItem(int32_t& index)
{
    const int32_t count = rowCount();
    if (count <= 0 || !definition())
        return nullptr;
    // The search starts from the first selected row, or from row 0 when none is selected, as
    // getFirstSelected is then negative.
    index = std::max(0, matrixView->getFirstSelected());
    return definition()->getRowText(index);
}

const char* UMatrixClient::getNextItem(int32_t& index)
{
    const int32_t count = rowCount();
    if (count <= 0 || !definition())
        return nullptr;
    // After the last row the walk starts again at row 0, so it has no end of its own; the caller
    // has to notice when it is back at the start.
    index = index + 1 >= count ? 0 : index + 1;
    return definition()->getRowText(index);
}

void UMatrixClient::selectItem(int32_t index)
{
    if (!matrixView || index < 0 || index >= rowCount())
        return;
    // A match replaces the whole selection, and its row is scrolled into view before it is
    // selected.
    matrixView->deselectAll();
    scrollCellIntoView(0, index);
    matrixView->selectRow(index);
}

const char* UMatrixClient::first(int32_t& position, int32_t&)
{
    // The selector works with two positions; a table needs one, so this method and the two below
    // ignore the second.
    return getFirstItem(position);
}

const char* UMatrixClient::next(int32_t& position, int32_t)
{
    return getNextItem(position);
}

void UMatrixClient::select(int32_t position, int32_t)
{
    selectItem(position);
}

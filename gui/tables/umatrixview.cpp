/*
 * Joins a column list, a row scale, a definition and a cell view into one scrolling table. The
 * selection is a bit set kept here, unless kDefinitionSelection hands it to the definition, which
 * is then asked and told instead. New row counts enter through setRowCount, which repairs
 * selection and anchor before it resizes the cell view; column and scale notices enter through
 * update, which resizes and redraws it. The anchor, range origin and focus column are stored in
 * the cell view, so most methods need it to exist.
 */
#include "gui/tables/umatrixview.h"

#include <algorithm>

#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/drawing/ubrush.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscale.h"
#include "gui/scroll/uscrollclient.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ucolumnview.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixdef.h"
#include "gui/text/utextedit.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UMatrixView, UScrollView, nullptr, 0)

namespace
{

constexpr int32_t kListFont = 9;

int32_t schemeMetric(const char* name, int32_t fallback)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t index = UScheme::metricIndexFromName(name);
    return scheme && index >= 0 ? scheme->getMetric(index) : fallback;
}

// The base class receives the widened set, so a caller who passes kTitle alone also gets
// kHeaderFollows.
uint32_t effectiveOptions(uint32_t options)
{
    if (options & UMatrixView::kFullVerticalLines)
        options |= UMatrixView::kVerticalLines;
    if (options & UScrollView::kTitle)
        options |= UScrollView::kHeaderFollows;
    return options;
}

}  // namespace

// Takes over the caller's references to both the definition and the column list. A negative
// headerHeight means the scheme's metric, or 16 pixels when there is none.
UMatrixView::UMatrixView(const FTypes::Rect& frame, uint32_t options, UMatrixDef* newDefinition,
                         UColumnList* newColumns, int32_t headerHeight, uint32_t drawStyle)
    : UScrollView(frame, effectiveOptions(options), nullptr, headerHeight), drawStyle(drawStyle),
      headerPixels(headerHeight < 0 ? schemeMetric("columnheaderheight", 16) : headerHeight)
{
    columns = CmRef<UColumnList>::adopt(newColumns);
    if (!columns)
    {
        // One plain column; it stays visible, or the table would show nothing.
        columns = CmRef<UColumnList>::adopt(new UColumnList(UColumnList::kMove | UColumnList::kSize));
        if (UColumn* column = columns->addColumn(kDefaultColumnWidth, nullptr, 0, 0))
            column->setFlags(UColumn::kVisible);
    }
    columns->addDependent(this);
    updateSize();

    rowScale = CmRef<UScale>::adopt(new UScale(1.0, 0.0, 1.0));
    // A skin may set the metric to anything: rows stay at least a pixel high.
    rowScale->setDefaultHeight(std::max(1, schemeMetric("listrowheight", 14)));

    // The cell view is at least as wide as the visible area: columns totalling 200 in a visible
    // width of 285 give 285. The height of 100 is provisional and is replaced by computeClientRect
    // below.
    const int32_t width = std::max(getVisibleWidth(), columns->getTotalWidth());
    client = new UMatrixClient(URect(0, 0, width, 100), this, (options & kTypeAhead) != 0);
    setTargetView(client);
    if (!(options & (kCellFocus | kSelect)))
        client->setWantsFocus(false);
    if (options & kCellFocus)
    {
        // The definition is not linked to this view until setDefinition runs at the end, so an
        // override of canFocusCell cannot count on getView here.
        const bool focusable = !newDefinition || newDefinition->canFocusCell(0, 0);
        client->setFocusColumn(focusable ? 0 : -1);
        client->setAnchorRow(focusable ? 0 : -1);
    }
    // The header has to be in place before the cell view is measured, because computeClientRect
    // subtracts headerPixels only when getHeaderView finds one.
    if (getOptions() & kTitle)
        setHeaderView(new UColumnView(URect(0, 0, getWidth(), headerPixels), columns.get(), client));

    URect rect;
    client->setRect(computeClientRect(rect), true);
    updateRanges();
    // setDefinition retains its argument, so the release that follows leaves the view holding
    // exactly one reference. Releasing first could destroy the definition before it is installed.
    setDefinition(newDefinition);
    // The caller's reference now lives in the view.
    if (newDefinition)
        newDefinition->release();
}

UMatrixView::~UMatrixView()
{
    if (definition)
    {
        // The definition may live on through another reference, and its link to the view is a
        // plain pointer, so it is cleared before the view lets go.
        definition->setView(nullptr);
        definition = nullptr;
    }
    // The header holds the client; neither may reach this view once it goes.
    if (UColumnView* header = cmCast<UColumnView>(getHeaderView()))
        header->setOwner(nullptr);
    if (client)
        client->detachFromView();
    // A column list can be shared and outlive the view; without this it would go on notifying a
    // destroyed dependent.
    if (columns)
        columns->removeDependent(this);
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
}

// Restores the earlier state instead of simply switching deferral off, so calls can nest: when
// selectAll reaches deselectAll through selectRow, the inner call puts back true and only the
// outer one ends the deferral. Without a window the body just runs.
template<class Body>
void UMatrixView::withDeferredDrawing(Body body)
{
    UWindow* window = cmCast<UWindow>(getWindow());
    const bool was = window && window->isDrawingDeferred();
    if (window)
        window->setDeferDrawing(true);
    body();
    if (window)
        window->setDeferDrawing(was);
}

int32_t UMatrixView::getVisibleWidth()
{
    int32_t width = getWidth();
    if (getOptions() & kVerticalBar)
        width -= schemeMetric("scrollbarwidth", 15);
    return width;
}

// ----- rows --------------------------------------------------------------------------------------

int32_t UMatrixView::getColumnCount()
{
    return int16_t(columns->getCount());
}

void UMatrixView::setRowCount(int32_t count)
{
    // An unchanged count is ignored too, so data that changed with the same number of rows needs a
    // redraw from elsewhere.
    if (count < 0 || count == rowCount)
        return;
    const uint32_t options = getOptions();
    const bool always = (options & kSelectAlways) != 0;
    // The row to select once the new count is in force, -1 for none. It is worked out first
    // because the tests below need the old rowCount and the old selection.
    int32_t chosen = -1;
    if (count == 0)
        chosen = -1;
    else if (options & kDefinitionSelection)
    {
        // The anchor follows the first row the definition reports as selected. Row 0 is picked
        // only when the table was empty before.
        if (client->getAnchorRow() < 0)
        {
            int32_t found = -1;
            for (int32_t row = 0; row < count && found < 0; row++)
                if (definition && definition->isRowSelected(row))
                    found = row;
            if (found >= 0)
                client->setAnchorRow(found);
            else if (always && rowCount == 0)
                chosen = 0;
        }
        else if (always && rowCount == 0)
            chosen = 0;
    }
    else if (always)
    {
        if (rowCount == 0)
            chosen = 0;
        else if (count < rowCount && selection.findFirstSet() >= count)
            chosen = count - 1;
    }
    // Must precede selectRow, which rejects any row at or past rowCount.
    rowCount = count;
    selection.resize(count);
    // With a count of 0 this yields -1, which is also the value for no anchor.
    if (client->getAnchorRow() >= count)
        client->setAnchorRow(count - 1);
    if (chosen >= 0)
    {
        // selectRow sets the anchor only when there is none, so the old one is dropped first.
        client->setAnchorRow(-1);
        selectRow(chosen);
    }
    updateClientRect();
    updateRanges();
    deferChanged(1);
}

void UMatrixView::setRowHeight(int32_t pixels)
{
    rowScale->setDefaultHeight(std::max(1, pixels));
    updateClientRect();
}

int32_t UMatrixView::getRowHeight()
{
    return rowScale->getDefaultHeight();
}

bool UMatrixView::isRowSelected(int32_t row)
{
    if (row < 0)
        return false;
    if (getOptions() & kDefinitionSelection)
        return definition && definition->isRowSelected(row);
    return selection.getBit(row) != 0;
}

void UMatrixView::selectRow(int32_t row)
{
    if (row < 0 || row >= rowCount)
        return;
    // deselectAll also clears the anchor, so the new row becomes both anchor and range origin:
    // with row 3 selected, selectRow(7) ends with both at 7. A row that is already selected is
    // deselected and selected again, and the definition hears of both.
    if (getOptions() & kExclusive)
        deselectAll();
    // Here the definition is only told; its bit, the anchor, the redraw and the change notice are
    // all left to it.
    if (getOptions() & kDefinitionSelection)
    {
        if (definition)
            definition->onRowSelected(row);
        return;
    }
    // Tested before the bit is set, as the selection could not be empty afterwards. Later rows
    // added to the selection keep the first one as origin.
    if (selection.isEmpty())
        client->setRangeOrigin(row);
    selection.setBit(row);
    if (definition)
        definition->onRowSelected(row);
    if (client->getAnchorRow() < 0)
        client->setAnchorRow(row);
    client->redrawRow(row);
    deferChanged(1);
}

void UMatrixView::deselectRow(int32_t row)
{
    if (row < 0)
        return;
    if (getOptions() & kDefinitionSelection)
    {
        if (definition)
            definition->onRowDeselected(row);
        return;
    }
    selection.clearBit(row);
    // An anchor on another row stays, and the range origin is not touched.
    if (client->getAnchorRow() == row)
        client->setAnchorRow(-1);
    if (definition)
        definition->onRowDeselected(row);
    client->redrawRow(row);
    deferChanged(1);
}

void UMatrixView::selectAll()
{
    withDeferredDrawing(
        [this]
        {
            for (int32_t row = 0; row < rowCount; row++)
                if (!isRowSelected(row))
                    selectRow(row);
        });
}

void UMatrixView::deselectAll()
{
    withDeferredDrawing(
        [this]
        {
            for (int32_t row = 0; row < rowCount; row++)
                if (isRowSelected(row))
                    deselectRow(row);
        });
    // Outside kDefinitionSelection, deselectRow has already cleared an anchor on a selected row,
    // so what remains is one on an unselected row. It is redrawn after the reset so that its mark
    // disappears.
    const int32_t anchor = client->getAnchorRow();
    client->setAnchorRow(-1);
    if (anchor >= 0)
        client->redrawRow(anchor);
}

void UMatrixView::scrollCellIntoView(int32_t columnIndex, int32_t row)
{
    client->scrollCellIntoView(columnIndex, row);
}

void UMatrixView::redrawRow(int32_t row)
{
    // Row -1 stands for the whole table and is painted at once unless drawing is deferred; other
    // rows outside the table are ignored.
    if (row == -1)
    {
        getClient()->invalidate();
        if (UWindow* window = cmCast<UWindow>(getWindow()); window && !isDrawingDeferred())
            window->redraw();
    }
    else if (row >= 0 && row < rowCount)
        client->redrawRow(row);
}

UBitmap* UMatrixView::createDragImage()
{
    // When the definition keeps the selection, the bit set says nothing about it, so there is no
    // image.
    if ((getOptions() & kDefinitionSelection) || selection.isEmpty())
        return nullptr;
    // The selected rows are packed without gaps, up to kMaxDragRows. Three rows of 14 pixels make
    // a bitmap 42 high with tops at 0, 14 and 28, and the loop stops when top reaches 42. Only
    // column 0 is drawn, across the full width.
    const int32_t rows = std::min(selection.countSet(rowCount), kMaxDragRows);
    const int32_t height = getRowHeight();
    const int32_t width = client->getWidth();
    UDIBitmap* bitmap = new UDIBitmap(UPoint(width, rows * height), 32);
    CmRef<UOffscreen> offscreen = CmRef<UOffscreen>::adopt(new UOffscreen(bitmap));
    int32_t top = 0;
    for (int32_t row = 0; row < rowCount && top < rows * height; row++)
    {
        if (!selection.getBit(row))
            continue;
        if (definition)
            definition->drawCell(*offscreen, URect(0, top, width, top + height), 0, row);
        top += height;
    }
    return bitmap;
}

void UMatrixView::setRowScale(UScale* scale)
{
    if (scale == rowScale.get())
        return;
    rowScale = CmRef<UScale>::retain(scale);
}

void UMatrixView::setDefinition(UMatrixDef* newDefinition)
{
    // Null is ignored: a definition can be replaced through this call but not removed.
    if (!newDefinition || newDefinition == definition.get())
        return;
    if (definition)
        definition->setView(nullptr);
    definition = CmRef<UMatrixDef>::retain(newDefinition);
    definition->setView(this);
}

// Keeps the current left and top, so the scroll position survives. The height is the position just
// past the last row, or the visible height if that is larger, so a short table still fills the
// view: 140 pixels of rows in a visible height of 255 give 255.
URect& UMatrixView::computeClientRect(URect& out)
{
    const URect& current = client->getRect();
    int32_t rowsHeight = 0;
    rowScale->getPosition(rowCount, rowsHeight);
    int32_t visibleHeight = getHeight() - getRowHeight();
    if (getOptions() & kHorizontalBar)
        visibleHeight -= schemeMetric("scrollbarwidth", 15);
    if (getHeaderView())
        visibleHeight -= headerPixels;
    out = URect(current.left, current.top, current.left + std::max(getVisibleWidth(), columns->getTotalWidth()),
                current.top + std::max(rowsHeight, visibleHeight));
    return out;
}

void UMatrixView::updateClientRect()
{
    URect rect;
    client->setRect(computeClientRect(rect), true);
    invalidate();
}

// ----- CmObject and UView ------------------------------------------------------------------------

void UMatrixView::update(CmObject* subject, int32_t message)
{
    if (subject != columns.get() && subject != rowScale.get())
    {
        UScrollView::update(subject, message);
        if (definition)
            definition->update(subject, message);
        return;
    }
    if (!client)
        return;
    // The definition hears of a new sort order before the cell view updates, so it can reorder its
    // rows before they are drawn.
    if (subject == columns.get() && columns->hasFlag(UColumnList::kSortingChanged) && definition)
        definition->update(subject, message);
    const auto body = [&]
    {
        URect rect;
        computeClientRect(rect);
        if (rect.differs(client->getRect()))
        {
            client->setRect(rect, true);
            updateRanges();
        }
        if (getOptions() & kTransparent)
            invalidate();
        else
            client->update(subject, message);
    };
    // One column change can both resize and redraw the cell view; deferring joins these while the
    // view is visible.
    if (isVisible())
        withDeferredDrawing(body);
    else
        body();
}

void UMatrixView::setName(const char* name)
{
    UScrollView::setName(name);
    // A single-column table shows the view's own name as its column title.
    if (getHeaderView() && columns->getCount() == 1)
    {
        columns->getColumn(0)->setTitle(name);
        getHeaderView()->invalidate();
    }
}

bool UMatrixView::onSizeChanged(const FTypes::Rect& oldSize)
{
    const bool result = UScrollView::onSizeChanged(oldSize);
    // The base class may report a size before the constructor has made the cell view.
    if (!client)
        return result;
    URect rect;
    computeClientRect(rect);
    const URect& current = client->getRect();
    // computeClientRect copies left and top from the current rectangle, so only the width and
    // height can differ.
    if (rect.right - rect.left != current.right - current.left ||
        rect.bottom - rect.top != current.bottom - current.top)
    {
        client->setRect(rect, true);
        updateRanges();
        if (isAttached() && isVisible())
            getClient()->redrawRect(getClient()->getClientRect());
    }
    return result;
}

// ----- plain members -----------------------------------------------------------------------------------

int32_t UMatrixView::getFirstSelected()
{
    if (getOptions() & kDefinitionSelection)
    {
        for (int32_t row = 0; row < rowCount; row++)
            if (definition && definition->isRowSelected(row))
                return row;
        return -1;
    }
    const int32_t first = selection.findFirstSet();
    return first >= 0 ? first : -1;
}

int32_t UMatrixView::getSelectionAnchor()
{
    return client->getAnchorRow();
}

void UMatrixView::setAnchorRow(int32_t row)
{
    client->setAnchorRow(row);
    // Moving both makes a following Shift selection extend from this row.
    client->setRangeOrigin(row);
}

int32_t UMatrixView::getFocusColumn()
{
    // The cell view stores an index among the visible columns, while callers use column numbers.
    // With columns 0, 1 and 2 in that order and column 1 hidden, index 1 is column number 2.
    return columns->getNumberOfVisibleColumn(client->getFocusColumn());
}

void UMatrixView::setFocusColumn(int32_t columnNumber)
{
    client->setFocusColumn(columns->getVisibleIndexOfNumber(columnNumber));
}

void UMatrixView::setEditView(UView* view, bool takeFocus)
{
    client->setEditView(view, takeFocus);
}

UView* UMatrixView::getEditView()
{
    return client->getEditView();
}

// The editor becomes a child of the cell view, so cellRect is in that view's coordinates. Null
// text opens it empty, and an editor already open is removed by setEditView.
void UMatrixView::editCellText(const URect& cellRect, const char* text, CmObject* controller, int32_t tag)
{
    UTextEdit* editor = new UTextEdit(cellRect, 1, text ? text : "", nullptr, 0);
    if (UScheme* scheme = UScheme::getCurrentScheme())
        editor->setFont(*scheme->getFont(kListFont));
    editor->setBrush(UBrush::UBrushFromColor(client->getColor(UMatrixClient::kBackColor)));
    editor->setAlignment(1);
    editor->setController(controller, tag);
    client->setEditView(editor, true);
}

bool UMatrixView::getCellRect(int32_t columnIndex, int32_t row, URect& out)
{
    return client->getCellRect(columnIndex, row, out);
}

bool UMatrixView::findCell(const FTypes::Point& where, int32_t& column, int32_t& row, URect& cell)
{
    // The cell view scrolls inside this one, so the point is converted by way of window
    // coordinates, which both share.
    FTypes::Point point = where;
    localToWindow(point);
    client->windowToLocal(point);
    return client->hitTest(point, column, row, cell);
}

bool UMatrixView::isLastColumnExtended()
{
    // A lone visible column is stretched even without the option.
    return (getOptions() & kExtendLastColumn) || columns->countVisible() == 1;
}

void UMatrixView::setColumns(UColumnList* list)
{
    if (!list || list == columns.get())
        return;
    columns->removeDependent(this);
    // Unlike the constructor, this retains the list, so the caller keeps its own reference.
    columns = CmRef<UColumnList>::retain(list);
    columns->addDependent(this);
    // Called by hand because a list sends no notice on being installed. The list must already be
    // in columns, or update would take it for a foreign subject and pass it on.
    update(columns.get(), 1);
    if (UColumnView* header = cmCast<UColumnView>(getHeaderView()))
        header->setColumnList(list);
}

/*
 * Draws and edits the cells of a component's table, asking the component's data source for each
 * cell by row and column name. The column's kind decides whether a cell is text, a row number or a
 * flag shown as a box, mark or bitmap. An activated flag cell is toggled in the source at once; a
 * text cell opens an editor in the view, whose committed text comes back through update() for the
 * cell remembered in editRow and editColumn. Without a source, cells stay empty and cannot be
 * edited.
 */
#include "gui/plugviews/uplugmatrixdef.h"

#include <cstdio>
#include <cstring>

#include "base/object/cmcast.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/geometry/upoint.h"
#include "gui/plugviews/umatrixvalue.h"
#include "gui/plugviews/uplugcoldef.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/tabletracking.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/texts/ustringvalue.h"

CM_DEFINE_CLASS(UPlugMatrixDef, UMatrixDef)

UPlugMatrixDef::UPlugMatrixDef(UMatrixValue* value) : value(value)
{
    columns.setOwnership(CmContainer::kOwned);
}

UPlugMatrixDef::UPlugMatrixDef(const UPlugMatrixDef& other)
    : UMatrixDef(other), dataSource(other.dataSource), value(other.value), rowCount(other.rowCount)
{
    // The base version is called by name because this class's setView() would also push the row
    // count into the view, which the original already serves.
    UMatrixDef::setView(other.getView());
    // Set before the clones are added, since the array owns them and removeAll() is what disposes
    // of them.
    columns.setOwnership(CmContainer::kOwned);
    for (int32_t index = 0; index < other.columns.getCount(); index++)
        columns.add(other.columns.at(index)->clone());
}

UPlugMatrixDef::~UPlugMatrixDef()
{
    dataSource = nullptr;
    columns.removeAll();
}

void UPlugMatrixDef::addColumn(const char* name, int32_t kind, int32_t alignment, UBitmap* bitmap)
{
    columns.add(new UPlugColDef(name, kind, alignment, bitmap));
}

void UPlugMatrixDef::removeAllColumns()
{
    columns.removeAll();
}

int32_t UPlugMatrixDef::findColumn(const char* name) const
{
    if (!name)
        return -1;
    const int32_t caseMode = FTypes::String::getDefaultCaseMode();
    for (int32_t index = 0; index < columns.getCount(); index++)
        if (FString(getColumn(index)->getName()).compareCString(name, caseMode) == 0)
            return index;
    return -1;
}

UPlugColDef* UPlugMatrixDef::getColumn(int32_t index) const
{
    // Any index is accepted, including the -1 that editColumn holds before the first edit; callers
    // test for null instead of checking the range.
    if (index < 0 || index >= columns.getCount())
        return nullptr;
    return static_cast<UPlugColDef*>(columns.at(index));
}

void UPlugMatrixDef::setDataSource(IMatrixDataSource* source)
{
    dataSource = CmRef<IMatrixDataSource>::retain(source);
}

void UPlugMatrixDef::setRowCount(int32_t count)
{
    if (UMatrixView* view = getView())
        view->setRowCount(count);
    // Kept even when a view took the count, so that setView() can give it to the next view.
    rowCount = count;
}

int32_t UPlugMatrixDef::getRowCount() const
{
    UMatrixView* view = getView();
    return view ? view->getRowCount() : rowCount;
}

bool UPlugMatrixDef::drawCellContent(UDrawDevice& device, const URect& rect, int32_t columnIndex, int32_t row)
{
    UPlugColDef* column = getColumn(columnIndex);
    if (!dataSource || !column)
        return false;
    const char* name = column->getName();
    // The first switch finishes the kinds that need no flag; the others leave it through default
    // and share the flag query below.
    switch (column->getCellKind())
    {
        case UPlugColDef::kText:
        {
            const char* text = nullptr;
            if (dataSource->getCellText(row, name, &text) != kResultOk || !text)
                return false;
            device.drawTextInRect(text, rect, column->getAlignment(), kTextInset);
            return true;
        }
        case UPlugColDef::kRowNumber:
        {
            char number[16];
            // Rows count from 0 but are shown from 1, so row 0 reads "1".
            std::snprintf(number, sizeof(number), "%d", int(row) + 1);
            device.drawTextInRect(number, rect, column->getAlignment(), kTextInset);
            return false;
        }
        default:
            break;
    }
    uint8_t flag = 0;
    // A failed query leaves the cell empty, which differs from a flag of 0: that is a valid answer
    // and counts as drawn, even where nothing is painted.
    if (dataSource->getCellFlag(row, name, &flag) != kResultOk)
        return false;
    switch (column->getCellKind())
    {
        case UPlugColDef::kCrossBox:
            // The box is drawn in both states with the flag as its content, while the check mark
            // and bitmap kinds paint only when the flag is set.
            if (UScheme* scheme = getScheme())
                UScheme::drawCheckBox(*scheme, device, rect, flag != 0, UColor::UColorNamed(kCrossBoxColor),
                                      kCrossBoxSize);
            return true;
        case UPlugColDef::kCheckMark:
            if (flag)
                UScheme::drawCheckMark(device, rect, UColor::UColorNamed(UColor::kBlack));
            return true;
        case UPlugColDef::kBitmap:
            if (UBitmap* bitmap = column->getBitmap(); flag && bitmap)
            {
                // Centres the bitmap in the cell: from left 10 to right 50, a bitmap 16 wide
                // starts at 10 + 20 - 8 = 22.
                const int32_t x = rect.left + (rect.right - rect.left) / 2 - bitmap->getWidth() / 2;
                const int32_t y = rect.top + (rect.bottom - rect.top) / 2 - bitmap->getHeight() / 2;
                device.drawBitmapAt(bitmap, UPoint(x, y), kBitmapMode);
            }
            return true;
        default:
            return true;
    }
}

void UPlugMatrixDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    drawCellContent(device, rect, column, row);
}

bool UPlugMatrixDef::activateCell(const URect& rect, int32_t columnIndex, int32_t row, bool byKeyboard)
{
    UPlugColDef* column = getColumn(columnIndex);
    if (!dataSource || !column || !(column->getKind() & UPlugColDef::kEditable) || row < 0)
        return false;
    // getKind() carries option bits along with the kind, and getCellKind() is what the kind
    // comparisons use. The double-click bit is waived for the keyboard.
    const bool needsSecondClick = (column->getKind() & UPlugColDef::kDoubleClickEdits) && !byKeyboard;
    const char* name = column->getName();
    if (column->getCellKind() == UPlugColDef::kText)
    {
        const char* text = nullptr;
        if (dataSource->getCellText(row, name, &text) != kResultOk || !text)
            return false;
        // Checked only after the source has supplied a text, so a cell without data is refused
        // whatever the click.
        if (needsSecondClick && !tabletracking::isDoubleClick())
            return false;
        UMatrixView* view = getView();
        if (!view)
            return false;
        // Remembered before the editor opens, because update() receives only the text and relies
        // on these two to know which cell it belongs to.
        editRow = row;
        editColumn = columnIndex;
        view->editCellText(rect, text, this, 0);
        return true;
    }
    if (column->getCellKind() == UPlugColDef::kRowNumber)
        return false;
    uint8_t flag = 0;
    if (dataSource->getCellFlag(row, name, &flag) != kResultOk)
        return false;
    if (needsSecondClick && !tabletracking::isDoubleClick())
        return false;
    // Any nonzero flag turns to 0, and 0 turns to 1. The row is redrawn afterwards so that it
    // shows the source's new state.
    dataSource->setCellFlag(row, name, flag ? 0 : 1);
    if (UMatrixView* view = getView())
        view->redrawRow(row);
    return true;
}

bool UPlugMatrixDef::onRowSelected(int32_t row)
{
    if (value)
        value->notifyController();
    return UMatrixDef::onRowSelected(row);
}

void UPlugMatrixDef::setView(UMatrixView* newView)
{
    UMatrixDef::setView(newView);
    // A view attached after the component set its row count would otherwise not know it. Detaching
    // passes null and leaves the stored count as it is.
    if (newView)
        newView->setRowCount(rowCount);
}

void UPlugMatrixDef::update(CmObject* subject, int32_t message)
{
    auto* text = cmCast<UStringValue>(subject);
    UPlugColDef* column = getColumn(editColumn);
    // Accepts a text only for a remembered cell whose column still exists and is still of the text
    // kind; the columns may have been replaced while the editor was open. Other notices go on to
    // the base class.
    if (text && dataSource && column && column->getCellKind() == UPlugColDef::kText && editRow >= 0)
    {
        const FString& edited = text->getString();
        // An edited string without a buffer is passed as empty text, so the source does not get
        // null.
        dataSource->setCellText(editRow, column->getName(), edited.text() ? edited.text() : "");
        if (UMatrixView* view = getView())
            view->redrawRow(editRow);
        return;
    }
    UMatrixDef::update(subject, message);
}

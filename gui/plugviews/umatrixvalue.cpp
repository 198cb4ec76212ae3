/*
 * Gives a component control of a table by forwarding its calls to a table definition and to the
 * view showing it. The row count and the data source are kept by the definition, while selection,
 * redrawing and scrolling belong to the view. The view is looked up through the definition on
 * every call, so no view pointer is kept here. Copies share the definition, but its back pointer
 * names one value only, which the destructor has to respect.
 */
#include "gui/plugviews/umatrixvalue.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "gui/plugviews/uplugmatrixdef.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/interfaces/ivalue.h"

CM_DEFINE_CLASS(UMatrixValue, UValue)

namespace
{
FUnknown* createMatrixValue()
{
    return (new UMatrixValue)->asValueInterface();
}

void registerMatrixValueClass()
{
    FHostClasses::addClass(kMatrixValueHostClassId, &createMatrixValue);
}

FHostClassRegistrar matrixValueRegistrar(&registerMatrixValueClass);
}  // namespace

// The definition is handed this value as its back pointer, which the destructor later compares
// with itself.
UMatrixValue::UMatrixValue() : definition(CmRef<UPlugMatrixDef>::adopt(new UPlugMatrixDef(this))) {}

UMatrixValue::UMatrixValue(const UMatrixValue& other) : UValue(other), IMatrix(), definition(other.definition) {}

UMatrixValue::~UMatrixValue()
{
    // A copy shares the definition without owning it: only the owner's end
    // leaves the definition without a value.
    if (definition && definition->getValue() == this)
        definition->setValue(nullptr);
    // Drops only this value's reference; a copy that shares the definition keeps it alive.
    definition = nullptr;
}

int32_t UMatrixValue::queryInterface(const FUID& iid, void** object)
{
    if (iid == IMatrix::iid)
    {
        addRef();
        *object = static_cast<IMatrix*>(this);
        return kResultOk;
    }
    return UValue::queryInterface(iid, object);
}

UMatrixView* UMatrixValue::getView() const
{
    return definition ? definition->getView() : nullptr;
}

void UMatrixValue::setValue(int32_t row)
{
    // The row goes to the view as it is; -1 has its meaning of all rows only in selectRow and
    // deselectRow.
    if (UMatrixView* view = getView())
        view->selectRow(row);
}

int32_t UMatrixValue::getValue()
{
    UMatrixView* view = getView();
    // Without a view this answers 0, the same as getMin, whereas getSelectedRow answers -1.
    return view ? view->getFirstSelected() : 0;
}

int32_t UMatrixValue::getMax()
{
    // Ten rows give 9; an empty table gives -1, which is below getMin.
    return getRowCount() - 1;
}

void UMatrixValue::setDataSource(IMatrixDataSource* source)
{
    definition->setDataSource(source);
}

void UMatrixValue::setRowCount(int32_t count)
{
    // Row -1 makes the view redraw every row, so a component can report changed contents by
    // setting the same count again.
    if (count == definition->getRowCount())
    {
        if (UMatrixView* view = getView())
            view->redrawRow(-1);
        return;
    }
    definition->setRowCount(count);
}

void UMatrixValue::invalidateRow(int32_t row)
{
    if (UMatrixView* view = getView())
        view->redrawRow(row);
}

void UMatrixValue::selectRow(int32_t row)
{
    if (UMatrixView* view = getView())
    {
        if (row == -1)
            view->selectAll();
        else
            view->selectRow(row);
    }
}

void UMatrixValue::deselectRow(int32_t row)
{
    if (UMatrixView* view = getView())
    {
        if (row == -1)
            view->deselectAll();
        else
            view->deselectRow(row);
    }
}

int32_t UMatrixValue::getRowCount()
{
    return definition->getRowCount();
}

bool UMatrixValue::isRowSelected(int32_t row)
{
    UMatrixView* view = getView();
    return view && view->isRowSelected(row);
}

int32_t UMatrixValue::getSelectedRow()
{
    UMatrixView* view = getView();
    return view ? view->getFirstSelected() : -1;
}

void UMatrixValue::editCell(const char* column, int32_t row)
{
    UMatrixView* view = getView();
    if (!view)
        return;
    const int32_t index = definition->findColumn(column);
    const int32_t columnIndex = index < 0 ? 0 : index;
    URect cell;
    // Checks that the cell exists before anything scrolls; if it does not, no editing starts.
    if (!view->getCellRect(columnIndex, row, cell))
        return;
    view->scrollCellIntoView(columnIndex, row);
    // Scrolling may have moved the cell, so its rectangle is read again; otherwise the editor
    // would open at the old place.
    view->getCellRect(columnIndex, row, cell);
    definition->activateCell(cell, columnIndex, row, true);
}

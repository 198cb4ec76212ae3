/*
 * Shows the values a bound value can take as rows of a matrix view and keeps both in step. The
 * constructor builds the matrix with a UListBoxDef, and rebuild() derives row count, selection and
 * column width from the value, now and at each change notice. A selected row sets the value
 * through the definition, and the notice returns to update(), where changeFromList spares a second
 * redraw.
 */
#include "gui/tables/ulistbox.h"

#include <algorithm>

#include "base/object/cmcast.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ulistboxdef.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/texts/ustringlistvalue.h"

CM_DEFINE_CLASS_RECORD(UListBox, UControl, nullptr, 0)

namespace
{

constexpr int32_t kNamedColumnFlags = 3;
constexpr int32_t kNamedColumnWidth = 100;
constexpr int32_t kTextPadding = 6;

}  // namespace

UListBox::UListBox(const FTypes::Rect& frame, uint32_t options, const char* name, UValue* value)
    : UControl(frame, name, value)
{
    UColumnList* columns = nullptr;
    if (name && *name)
    {
        columns = new UColumnList(kNamedColumnFlags);
        columns->addColumn(kNamedColumnWidth, name);
    }
    const FTypes::Rect inside(0, 0, frame.right - frame.left, frame.bottom - frame.top);
    matrix = new UMatrixView(inside, options | UMatrixView::kTypeAhead, new UListBoxDef(this), columns);
    matrix->setAttachment(kAttachMask);
    addChild(matrix);
    const int32_t rowHeight = matrix->getRowHeight();
    matrix->setRowHeight(rowHeight);
    matrix->setUnits(-1, rowHeight);
    rebuild();
    // Taken in 64 bits, because value minus minimum can exceed 32 bits over a wide range.
    const int64_t row = int64_t(getValue()->getValue()) - getValue()->getMin();
    if (row >= 0 && row < countEntries())
        matrix->scrollCellIntoView(0, int32_t(row));
}

UListBox::~UListBox()
{
    // The definition may be referenced elsewhere, so its pointer back to this box must be cleared;
    // after that it gives no row texts.
    if (UListBoxDef* def = static_cast<UListBoxDef*>(matrix->getDefinition()))
        def->forgetBox();
}

int32_t UListBox::countEntries()
{
    UValue* value = getValue();
    if (UStringListValue* list = cmCast<UStringListValue>(value))
        return std::clamp(list->getCount(), 0, kMaxEntries);
    // Counted in 64 bits: max - min + 1 of a full 32-bit range is 2^32.
    const int64_t count = int64_t(value->getMax()) - int64_t(value->getMin()) + 1;
    return int32_t(std::clamp<int64_t>(count, 0, kMaxEntries));
}

void UListBox::rebuild()
{
    const int32_t count = countEntries();
    matrix->setRowCount(count);
    UValue* value = getValue();
    const int64_t row = int64_t(value->getValue()) - value->getMin();
    // Skipped when the row is already selected, as after a choice in the list itself.
    if (row >= 0 && row < count && matrix->getFirstSelected() != row)
    {
        // The box shows one value: the row of the old one goes.
        matrix->deselectAll();
        matrix->selectRow(int32_t(row));
    }

    UMatrixDef* def = matrix->getDefinition();
    UColumnList* columns = matrix->getColumns();
    UColumn* column = columns ? columns->findColumnByNumber(0) : nullptr;
    if (!def || !column)
        return;
    UFont font;
    if (UScheme* scheme = UScheme::getCurrentScheme())
        if (UFont* listFont = scheme->getFont(UScheme::fontIndexFromName("list")))
            font = *listFont;
    int32_t widest = 0;
    for (int32_t i = 0; i < count; i++)
        if (const char* text = def->getRowText(i))
            widest = std::max(widest, UFont::measureTextWidth(font, text));
    // The column grows but does not shrink: a widest text of 120 turns 100 into 126. Without a
    // named column there is nothing to widen.
    if (widest + kTextPadding > column->getWidth())
        columns->setColumnWidth(0, widest + kTextPadding);
}

void UListBox::update(CmObject* subject, int32_t message)
{
    if (subject != getValue() || message != 1)
    {
        UControl::update(subject, message);
        return;
    }
    rebuild();
    if (!changeFromList)
        invalidateRect(getFrameBounds());
    // The mark covers one notice; the next change counts as coming from elsewhere.
    changeFromList = false;
    changed(1);
}

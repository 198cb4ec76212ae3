/*
 * Keeps an array of strings in step with the rows of the matrix view beneath it, and publishes the
 * selected row as an integer value that a controller can follow, with -1 for none. Methods that
 * add or remove strings change the array first and then call followCount, which adjusts the
 * value's upper limit and the view's row count. The selection overrides let the matrix view act
 * first and publish the row afterwards.
 */
#include "gui/tables/ustringlist.h"

#include <algorithm>

#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ustringlistdef.h"

CM_DEFINE_CLASS_RECORD(UStringList, UMatrixView, nullptr, 0)

namespace
{

// Column-list flags of the named column: movable and sizable.
constexpr int32_t kNamedColumnFlags = 3;
constexpr int32_t kNamedColumnWidth = 100;
constexpr int32_t kHeaderHeight = 16;
// Space beside a text when a column is widened to it.
constexpr int32_t kTextPadding = 6;

// Null for a missing or empty name makes the matrix view create its own single column.
UColumnList* namedColumns(const char* name)
{
    if (!name || !*name)
        return nullptr;
    UColumnList* list = new UColumnList(kNamedColumnFlags);
    list->addColumn(kNamedColumnWidth, name);
    return list;
}

// Both options are cleared whatever the caller passes, so the view and not the definition keeps
// the selection. The title option is set only when there is a name to show.
uint32_t matrixOptions(uint32_t options, const char* name)
{
    options &= ~(UMatrixView::kAcceptDrops | UMatrixView::kDefinitionSelection);
    if (name && *name)
        options |= UScrollView::kTitle;
    return options;
}

// Returns a copy, which the constructor keeps for widenFor to measure with. Without a scheme or a
// "list" font it is a default font.
UFont listFont()
{
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t index = UScheme::fontIndexFromName("list");
    if (scheme && index >= 0)
        if (UFont* font = scheme->getFont(index))
            return *font;
    return UFont();
}

}  // namespace

UStringList::UStringList(const FTypes::Rect& frame, uint32_t options, uint32_t listOptions, const char* name)
    : UMatrixView(frame, matrixOptions(options, name), new UStringListDef((listOptions & kTranslate) != 0),
                  namedColumns(name), kHeaderHeight, 0),
      listOptions(listOptions), selection(CmRef<UIntValue>::adopt(new UIntValue(0, 1))), font(listFont())
{
    // The range -1 to -1 admits no row while the list is empty; with 3 strings followCount makes
    // it -1 to 2.
    selection->setMin(-1);
    selection->setMax(-1);
    // The matrix view keeps its rows at least a pixel high; the list scrolls
    // by whole rows.
    const int32_t rowHeight = getRowHeight();
    setRowHeight(rowHeight);
    setUnits(-1, rowHeight);
}

UStringList::~UStringList()
{
    strings.clear();
}

// The pointer is borrowed: the array keeps the reference, so it is good only while the entry stays
// in the list.
CmString* UStringList::entryAt(int32_t row) const
{
    return row >= 0 && row < getCount() ? strings[size_t(row)].get() : nullptr;
}

void UStringList::followCount()
{
    // The limit comes first because setRowCount applies the view's selection rules, and a row
    // selected there must already fit the value's range.
    selection->setMax(getCount() - 1);
    setRowCount(getCount());
}

void UStringList::widenFor(const char* text)
{
    if (!(getOptions() & kHorizontalBar))
        return;
    UColumnList* columns = getColumns();
    UColumn* column = columns ? columns->findColumnByNumber(0) : nullptr;
    if (!column)
        return;
    // The column only grows. A text of 120 pixels needs 126 and widens a column of 100, while one
    // of 90 needs 96 and changes nothing.
    const int32_t width = UFont::measureTextWidth(font, text ? text : "") + kTextPadding;
    if (width > column->getWidth())
        columns->setColumnWidth(0, width);
}

// The index must lie in 0 .. getCount(), which the callers ensure. The text is measured before the
// move, since entry is empty afterwards.
void UStringList::insertEntry(int32_t index, CmRef<CmString> entry)
{
    widenFor(entry->text());
    strings.insert(strings.begin() + index, std::move(entry));
    followCount();
}

// The binary search needs strings that are already in order. For "b" in a, b, b, c it returns 3,
// the place before c.
int32_t UStringList::sortedIndex(const char* text) const
{
    const CmString probe(text ? text : "");
    // After every string that is not greater: equal texts keep their order.
    const auto at = std::upper_bound(strings.begin(), strings.end(), probe,
                                     [](const CmString& value, const CmRef<CmString>& element)
                                     { return value.compare(*element) < 0; });
    return int32_t(at - strings.begin());
}

void UStringList::addString(const char* text)
{
    insertEntry(getCount(), CmRef<CmString>::adopt(new CmString(text ? text : "")));
}

void UStringList::addStringSorted(const char* text)
{
    insertEntry(sortedIndex(text), CmRef<CmString>::adopt(new CmString(text ? text : "")));
}

void UStringList::insertString(int32_t index, const char* text)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > getCount())
        return;
    insertEntry(index, CmRef<CmString>::adopt(new CmString(text ? text : "")));
}

void UStringList::setString(int32_t index, const char* text)
{
    CmString* entry = entryAt(index);
    if (!entry)
        return;
    widenFor(text);
    // The string object is changed in place, so the row count stays the same and redrawing one row
    // is enough. Its position is kept even in a sorted list.
    entry->assignCString(text ? text : "");
    redrawRow(index);
}

const CmString& UStringList::getString(int32_t index) const
{
    // Static, so that the reference returned for a row outside the list stays valid.
    static const CmString empty;
    const CmString* entry = entryAt(index);
    return entry ? *entry : empty;
}

void UStringList::setStrings(const CmContainer& texts)
{
    removeAllStrings();
    const int32_t count = texts.getCount();
    // A negative count turned into size_t would ask for an enormous reserve.
    strings.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; i++)
    {
        const CmObject* element = texts.at(i);
        const CmString* text = element ? CmString::asString(*element) : nullptr;
        // Skipped elements leave no gap: five elements with one null among them give four rows.
        if (!text)
            continue;
        // A list that widens its column to the texts keeps plain texts; any
        // other keeps copies of the elements themselves (a CmStringWithId
        // keeps its id).
        CmRef<CmString> entry;
        if (getOptions() & kHorizontalBar)
        {
            widenFor(text->text());
            entry = CmRef<CmString>::adopt(new CmString(text->text() ? text->text() : ""));
        }
        else
        {
            CmRef<CmObject> copy = CmRef<CmObject>::adopt(text->clone());
            // The entry takes a reference of its own, because copy drops its one at the end of
            // this block. A clone that is no CmString leaves entry null and is replaced by a plain
            // copy of the text.
            entry = CmRef<CmString>::retain(cmCast<CmString>(copy.get()));
            if (!entry)
                entry = CmRef<CmString>::adopt(new CmString(text->text() ? text->text() : ""));
        }
        strings.push_back(std::move(entry));
    }
    // One call after the loop lays the view out once instead of once per string.
    followCount();
}

void UStringList::removeAt(int32_t index)
{
    if (!entryAt(index))
        return;
    // The view's selection must not move to the row that slides up.
    if (selection->getValue() == index)
        deselectRow(index);
    strings.erase(strings.begin() + index);
    followCount();
}

void UStringList::removeAllStrings()
{
    // Deselecting comes before the clearing, so the controller hears of -1 while the rows still
    // exist.
    if (selection->getValue() != -1)
        deselectAll();
    strings.clear();
    followCount();
}

void UStringList::setController(CmObject* controller, int32_t tag)
{
    selection->setController(controller, tag, false);
}

void UStringList::selectRow(int32_t row)
{
    UMatrixView::selectRow(row);
    // The matrix view ignores a row outside the list without saying so; this test keeps such a row
    // from being published.
    if (row >= 0 && row < getRowCount())
        selection->setValueAndNotify(row);
}

void UStringList::deselectRow(int32_t row)
{
    UMatrixView::deselectRow(row);
    if (selection->getValue() != -1)
        selection->setValueAndNotify(-1);
}

void UStringList::deselectAll()
{
    UMatrixView::deselectAll();
    // A list whose value is already -1 sends no second notification.
    if (selection->getValue() != -1)
        selection->setValueAndNotify(-1);
}

/*
 * Keeps the ordered columns of a table and answers questions about their layout. A column can be
 * addressed by its position in the vector, by its index among the visible columns, or by its
 * number, which stays the same when moveColumn reorders the list; sortingColumn and the visibility
 * sets hold numbers. Width, visibility and order changes made through the list notify its
 * dependents, while adding, removing and reading columns do not. The readers build a complete new
 * vector before replacing the old one, so a failed read leaves the list unchanged.
 */
#include "gui/tables/ucolumnlist.h"

#include <algorithm>

#include "base/attributes/fattributes.h"
#include "base/containers/cmbitset.h"
#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"

CM_DEFINE_CLASS_VERSION(UColumnList, CmObject, 1)

namespace
{

// The smallest stored size of one class-tagged column: its tag or reference.
constexpr int64_t kMinColumnRecord = 4;

int32_t measureTitle(const char* name)
{
    // The main scheme's column font is preferred, then the current scheme's; without either a
    // default UFont measures the text.
    UScheme* scheme = UScheme::getMainScheme();
    if (!scheme)
        scheme = UScheme::getCurrentScheme();
    if (scheme)
        return UFont::measureTextWidth(*scheme->getFont(UColumnList::kColumnFont), name);
    return UFont::measureTextWidth(UFont(), name);
}

}  // namespace

UColumnList::UColumnList(int32_t flags) : flags(int16_t(flags)) {}

UColumnList::UColumnList(const UColumnList& other)
    : CmObject(other), flags(other.flags), sortingColumn(other.sortingColumn)
{
    columns.reserve(other.columns.size());
    // Each column is duplicated, so changing a column of the copy does not touch the source list.
    for (const CmRef<UColumn>& column : other.columns)
        columns.push_back(CmRef<UColumn>::adopt(new UColumn(*column)));
}

UColumnList::~UColumnList() = default;

void UColumnList::assignFrom(const UColumnList& other)
{
    // Assigning a list to itself would only replace its columns with duplicates and strand
    // pointers callers hold to them.
    if (&other == this)
        return;
    std::vector<CmRef<UColumn>> copies;
    copies.reserve(other.columns.size());
    for (const CmRef<UColumn>& column : other.columns)
        copies.push_back(CmRef<UColumn>::adopt(new UColumn(*column)));
    // The old columns move into copies and are released on return. widthProvider is taken over
    // below as well, which the copy constructor does not do.
    columns.swap(copies);
    flags = other.flags;
    sortingColumn = other.sortingColumn;
    widthProvider = other.widthProvider;
}

// ----- building --------------------------------------------------------------------------------

UColumn* UColumnList::makeColumn(int32_t width, const char* name, int32_t minWidth, int32_t exclusions)
{
    const bool named = name && *name;
    // A negative width asks for one that fits the name plus kTitlePadding, so it needs a name; a
    // width of 0 is refused below.
    if (width < 0)
    {
        if (!named)
            return nullptr;
        width = measureTitle(name) + kTitlePadding;
        if (width <= 0)
            return nullptr;
    }
    if (width == 0)
        return nullptr;
    // An option applies when the list has it and the caller does not exclude it for this column.
    const auto option = [&](int32_t bit) { return (flags & bit) != 0 && (exclusions & bit) == 0; };
    UColumn* column = new UColumn(width, name, minWidth, option(kTranslate));
    // The constructor's kMovable is dropped here so that kMove alone decides it. kUntranslated is
    // kept because the title was already built from it.
    uint32_t bits = column->getFlags() & (UColumn::kVisible | UColumn::kUntranslated);
    if (option(kMove))
        bits |= UColumn::kMovable;
    if (option(kSort))
        bits |= UColumn::kSortable;
    if (option(kHideable))
        bits |= UColumn::kHideable;
    column->setFlags(bits);
    return column;
}

UColumn* UColumnList::addColumn(int32_t width, const char* name, int32_t minWidth, int32_t exclusions)
{
    UColumn* column = makeColumn(width, name, minWidth, exclusions);
    if (!column)
        return nullptr;
    // The count before the push is the new column's position, so the first column gets number 0.
    column->setNumber(getCount());
    columns.push_back(CmRef<UColumn>::adopt(column));
    return column;
}

UColumn* UColumnList::prependColumn(int32_t width, const char* name, int32_t minWidth, int32_t exclusions)
{
    return insertColumn(0, width, name, minWidth, exclusions);
}

UColumn* UColumnList::insertColumn(int32_t position, int32_t width, const char* name, int32_t minWidth,
                                   int32_t exclusions)
{
    // Unlike addColumn, inserting does not measure the title, so a negative width is refused.
    if (width <= 0)
        return nullptr;
    UColumn* column = makeColumn(width, name, minWidth, exclusions);
    if (!column)
        return nullptr;
    position = std::clamp(position, 0, getCount());
    // Makes room for the new number: inserting at 1 among numbers 0, 1, 2 turns them into 0, 2, 3
    // and the new column becomes 1.
    for (const CmRef<UColumn>& other : columns)
        if (other->getNumber() >= position)
            other->setNumber(other->getNumber() + 1);
    // The sorting column is held by number and has to shift with its column. In an empty list
    // there is none to follow, so a sorting column of 0 then names the new column.
    if (sortingColumn >= position && getCount() > 0)
        sortingColumn = int16_t(sortingColumn + 1);
    column->setNumber(position);
    columns.insert(columns.begin() + position, CmRef<UColumn>::adopt(column));
    return column;
}

// The other columns keep their numbers, which can leave a gap; removeVisibleColumn closes it. The
// list gives up its reference, so the pointer may be dead afterwards.
bool UColumnList::removeColumn(UColumn* column)
{
    const int32_t position = getPosition(column);
    if (position < 0)
        return false;
    columns.erase(columns.begin() + position);
    return true;
}

bool UColumnList::removeVisibleColumn(int32_t visibleIndex)
{
    UColumn* column = getVisibleColumn(visibleIndex);
    if (!column)
        return false;
    // Read before the removal, which may destroy the column.
    const int32_t number = column->getNumber();
    removeColumn(column);
    // Closes the gap: removing number 1 from 0, 1, 2, 3 leaves 0, 1, 2.
    for (const CmRef<UColumn>& other : columns)
        if (other->getNumber() > number)
            other->setNumber(other->getNumber() - 1);
    return true;
}

void UColumnList::removeAll()
{
    columns.clear();
}

// ----- queries ----------------------------------------------------------------------------------

int32_t UColumnList::countVisible() const
{
    return int32_t(
        std::count_if(columns.begin(), columns.end(), [](const CmRef<UColumn>& c) { return c->isVisible(); }));
}

int32_t UColumnList::getTotalWidth() const
{
    int32_t total = 0;
    for (const CmRef<UColumn>& column : columns)
        if (column->isVisible())
            total += column->getWidth();
    return total;
}

UColumn* UColumnList::getColumn(int32_t position) const
{
    return position >= 0 && position < getCount() ? columns[size_t(position)].get() : nullptr;
}

int32_t UColumnList::getPosition(const UColumn* column) const
{
    for (size_t i = 0; i < columns.size(); i++)
        if (columns[i].get() == column)
            return int32_t(i);
    return -1;
}

bool UColumnList::getColumnPosition(int32_t position, int32_t& left, int32_t& right) const
{
    if (position < 0 || position >= getCount())
        return false;
    // Hidden columns to the left take no room, but the asked column gets its width even when
    // hidden. With widths 50, 30 (hidden) and 40, position 2 spans 50 to 90.
    left = 0;
    for (int32_t i = 0; i < position; i++)
        if (columns[size_t(i)]->isVisible())
            left += columns[size_t(i)]->getWidth();
    right = left + columns[size_t(position)]->getWidth();
    return true;
}

bool UColumnList::getColumnRangeByNumber(int32_t number, int32_t& left, int32_t& right) const
{
    // An unknown number becomes position -1, which fails and leaves left and right untouched.
    return getColumnPosition(getPosition(findColumnByNumber(number)), left, right);
}

UColumn* UColumnList::getVisibleColumn(int32_t visibleIndex) const
{
    if (visibleIndex < 0)
        return nullptr;
    for (const CmRef<UColumn>& column : columns)
        if (column->isVisible() && visibleIndex-- == 0)
            return column.get();
    return nullptr;
}

int32_t UColumnList::getNumberOfVisibleColumn(int32_t visibleIndex) const
{
    const UColumn* column = getVisibleColumn(visibleIndex);
    return column ? column->getNumber() : -1;
}

int32_t UColumnList::getVisibleIndexOfNumber(int32_t number) const
{
    int32_t index = 0;
    for (const CmRef<UColumn>& column : columns)
    {
        if (!column->isVisible())
            continue;
        if (column->getNumber() == number)
            return index;
        index++;
    }
    return -1;
}

int32_t UColumnList::getVisibleIndexAt(int32_t x) const
{
    int32_t right = 0;
    int32_t index = 0;
    for (const CmRef<UColumn>& column : columns)
    {
        if (!column->isVisible())
            continue;
        right += column->getWidth();
        // The right edge belongs to the next column: with widths 50 and 40, x 49 gives 0, x 50
        // gives 1 and x 90 gives -1. A negative x falls into the first visible column.
        if (right > x)
            return index;
        index++;
    }
    return -1;
}

int32_t UColumnList::getColumnNumberAt(int32_t x) const
{
    return getNumberOfVisibleColumn(getVisibleIndexAt(x));
}

UColumn* UColumnList::findColumnByNumber(int32_t number) const
{
    for (const CmRef<UColumn>& column : columns)
        if (column->getNumber() == number)
            return column.get();
    return nullptr;
}

UColumn* UColumnList::findColumnByName(const char* text) const
{
    if (!text)
        return nullptr;
    const int32_t mode = FTypes::String::getDefaultCaseMode();
    // Compares the stored name, not the title, so a look-up does not depend on the language; the
    // first match in display order wins.
    for (const CmRef<UColumn>& column : columns)
        if (FTypes::String(column->getName()).compareCString(text, mode) == 0)
            return column.get();
    return nullptr;
}

// ----- changes -------------------------------------------------------------------------------------

void UColumnList::notifyWith(int32_t bits)
{
    // The bits tell dependents what changed and are meant for the length of this call, so they are
    // cleared again right after it.
    flags = int16_t(flags | bits);
    changed(kChanged);
    flags = int16_t(flags & ~bits);
}

bool UColumnList::setColumnWidth(int32_t number, int32_t width)
{
    UColumn* column = findColumnByNumber(number);
    // A width below the minimum is refused, not raised to it.
    if (!column || width < column->getMinWidth())
        return false;
    column->setWidth(width);
    notifyChanged();
    return true;
}

bool UColumnList::setColumnMinWidth(int32_t number, int32_t minWidth)
{
    UColumn* column = findColumnByNumber(number);
    if (!column)
        return false;
    column->setMinWidth(minWidth);
    // The column grows to a larger minimum, and only then is a notification sent.
    if (column->getWidth() < minWidth)
    {
        column->setWidth(minWidth);
        notifyChanged();
    }
    return true;
}

bool UColumnList::setColumnVisible(int32_t number, bool visible)
{
    UColumn* column = findColumnByNumber(number);
    if (!column)
        return false;
    int32_t bits = kVisibilityChanged;
    // False also means that nothing changed, in which case no one is notified.
    if (!applyVisible(column, visible, bits))
        return false;
    notifyWith(bits);
    return true;
}

bool UColumnList::applyVisible(UColumn* column, bool visible, int32_t& bits)
{
    // A column that is not hideable is wanted visible whatever the caller asks: a request to hide
    // it does nothing, or shows it if it was hidden.
    const bool wanted = column->hasFlag(UColumn::kHideable) ? visible : true;
    if (wanted == column->isVisible())
        return false;
    if (wanted)
        column->setFlags(column->getFlags() | UColumn::kVisible);
    else
    {
        column->setFlags(column->getFlags() & ~UColumn::kVisible);
        if (column->getNumber() == sortingColumn)
        {
            // Sorting cannot stay on a hidden column, so it returns to number 0 and the caller's
            // notification carries the extra bit.
            sortingColumn = 0;
            bits |= kSortingChanged;
        }
    }
    return true;
}

bool UColumnList::setVisibleColumns(const CmBitSet& numbers)
{
    bool any = false;
    int32_t bits = kVisibilityChanged;
    // All columns are changed first, so dependents get one notification for the whole set and none
    // if it was already in force.
    for (const CmRef<UColumn>& column : columns)
        if (applyVisible(column.get(), numbers.getBit(column->getNumber()) != 0, bits))
            any = true;
    if (any)
        notifyWith(bits);
    return true;
}

bool UColumnList::getVisibleColumns(CmBitSet& out) const
{
    if (columns.empty())
        return false;
    out.resize(getCount());
    out.clearAll();
    // Bits are indexed by number, as setVisibleColumns expects: numbers 0, 1, 2 with 1 hidden set
    // bits 0 and 2.
    for (const CmRef<UColumn>& column : columns)
        if (column->isVisible())
            out.setBit(column->getNumber());
    return true;
}

bool UColumnList::moveColumn(int32_t from, int32_t to)
{
    if (from == to || getCount() <= 1 || to < 0 || to >= getCount())
        return false;
    UColumn* column = getColumn(from);
    if (!column || !column->hasFlag(UColumn::kMovable))
        return false;
    // Both ends and everything between must be movable, so a fixed column is neither moved nor
    // displaced.
    for (int32_t i = std::min(from, to); i <= std::max(from, to); i++)
        if (!columns[size_t(i)]->hasFlag(UColumn::kMovable))
            return false;
    // This extra reference keeps the column alive between the erase and the insert.
    CmRef<UColumn> moving = columns[size_t(from)];
    columns.erase(columns.begin() + from);
    // The target is the final position, counted after the erase: moving A from 0 to 2 in A B C D
    // gives B C A D. Numbers stay, so sortingColumn still names the same column.
    columns.insert(columns.begin() + to, moving);
    notifyChanged();
    return true;
}

// ----- stored forms ---------------------------------------------------------------------------------

bool UColumnList::writeToAttributes(FAttributes& attributes)
{
    for (const CmRef<UColumn>& column : columns)
    {
        // The reference is taken for the attributes to keep, and given back if the append fails.
        column->addRef();
        if (!attributes.appendListObject("Columns", column.get(), true))
        {
            column->release();
            return false;
        }
    }
    attributes.setInt32("Flags", flags);
    attributes.setInt32("SortingCol", sortingColumn);
    return true;
}

bool UColumnList::readFromAttributes(FAttributes& attributes)
{
    std::vector<CmRef<UColumn>> read;
    attributes.resetListCursor("Columns");
    const int32_t count = attributes.getListCount("Columns");
    for (int32_t i = 0; i < count; i++)
    {
        // The returned object is adopted, so it is released on each path out; the list's own
        // reference is retained separately below.
        CmRef<CmObject> object = CmRef<CmObject>::adopt(attributes.getNextListObject("Columns"));
        UColumn* column = cmCast<UColumn>(object.get());
        if (!column)
            return false;
        read.push_back(CmRef<UColumn>::retain(column));
    }
    int64_t newFlags = 0;
    int64_t newSorting = 0;
    // The range is tested while the value is still 64 bits wide, before the cast to 16.
    if (attributes.findInt64("Flags", &newFlags) && (newFlags < INT16_MIN || newFlags > INT16_MAX))
        return false;
    attributes.findInt64("SortingCol", &newSorting);
    if (newSorting < INT16_MIN || newSorting > INT16_MAX)
        return false;
    columns = std::move(read);
    // Absent flags keep the present ones, whereas an absent sorting column resets it to 0.
    if (attributes.findAttribute("Flags"))
        flags = int16_t(newFlags);
    sortingColumn = int16_t(newSorting);
    return true;
}

bool UColumnList::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    // The ownership mode and the count come before the columns, the layout readFromArchive
    // expects.
    if (!stream || !stream->writeInt16(CmContainer::kOwned) || !stream->writeInt32(getCount()))
        return false;
    for (const CmRef<UColumn>& column : columns)
        if (!archive.writeObject(column.get(), true))
            return false;
    return stream->writeInt16(flags) && stream->writeInt16(sortingColumn) && archive.getStatus() == 0;
}

bool UColumnList::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    // The list's version is asked before the nested columns are read.
    const bool oldForm = archive.getClassVersion("UColumnList") == 0;
    int16_t mode = 0;
    int32_t count = 0;
    if (!stream->readInt16(mode) || !stream->readInt32(count) || count < 0 || mode < CmContainer::kNotOwned ||
        mode > CmContainer::kShared)
        return false;
    const int64_t remaining = stream->getRemainingBytes();
    // Rejects a count the stream cannot hold before any column is read: 40 bytes left allow at
    // most 10 columns. When the length is unknown, the loop ends at the first column that fails to
    // read.
    if (remaining != FStream::kUnknownRemaining && count > remaining / kMinColumnRecord)
        return false;
    std::vector<CmRef<UColumn>> read;
    for (int32_t i = 0; i < count; i++)
    {
        CmRef<CmObject> object = CmRef<CmObject>::adopt(archive.readObject("UColumn", true));
        UColumn* column = cmCast<UColumn>(object.get());
        if (!column)
            return false;
        read.push_back(CmRef<UColumn>::retain(column));
    }
    int16_t newFlags = 0;
    int16_t newSorting = sortingColumn;
    if (oldForm)
    {
        // The old form has a 32-bit flags word, of which the low 16 bits are kept, and no sorting
        // column, so the present one stays.
        int32_t word = 0;
        if (!stream->readInt32(word))
            return false;
        newFlags = int16_t(word & 0xFFFF);
    }
    else if (!stream->readInt16(newFlags) || !stream->readInt16(newSorting))
        return false;
    if (archive.getStatus() != 0)
        return false;
    columns = std::move(read);
    // kTranslate is switched on whatever the record says, so columns added later are translated
    // unless excluded.
    flags = int16_t(newFlags | kTranslate);
    sortingColumn = newSorting;
    return true;
}

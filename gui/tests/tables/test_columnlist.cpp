// The column model: creation from the list options, numbering after inserts,
// visibility and the transient change bits, moves, look-ups by position, and
// both stored forms including old and damaged archives.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/containers/cmbitset.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "io/archives/fnewarchive.h"

namespace
{

using tabletest::FlagRecorder;

// The measurer lives as long as each test, so widths taken from a title are predictable: "Name"
// measures 4 * 10 = 40 pixels.
class ColumnListTest : public ::testing::Test
{
protected:
    // Every character 10 pixels wide.
    texttest::FixedMeasurer measurer;
};

// Gives the numbers by list position, not sorted: a column keeps its number when it is moved, so
// {0, 1, 3, 2} means that the last two have changed places.
std::vector<int32_t> numbersInOrder(const UColumnList& list)
{
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < list.getCount(); i++)
        numbers.push_back(list.getColumn(i)->getNumber());
    return numbers;
}

// Shows how addColumn derives a column's width, minimum and flags from its arguments and the
// list's options, and when it refuses to make one.
TEST_F(ColumnListTest, NewColumnsTakeWidthAndFlagsFromTheListOptions)
{
    struct Case
    {
        const char* what;
        int32_t listFlags;
        int32_t width;
        const char* name;
        int32_t minWidth;
        int32_t exclusions;
        bool made;
        int32_t expectedWidth;
        int32_t expectedMin;
        uint32_t expectedFlags;
    };
    // A width of -1 measures the title and adds 11, so "Name" gives 51; without a title there is
    // nothing to measure and no column is made. A minimum of -1 takes the column's width. The
    // column bits differ from the list bits: list 0x1 gives column 0x1, 0x8 gives 0x4 and 0x10
    // gives 0x8, while 0x2 is set in every new column and 0x10 only when the list lacks 0x4.
    // Exclusions use the list's bits, so 0x9 takes 0x1 and 0x4 from 0x1F and leaves 0x1A.
    const Case cases[] = {
        {"measured title", 0x3, -1, "Name", -1, 0, true, 4 * 10 + 11, 51, 0x13},
        {"measured without a name", 0x3, -1, nullptr, -1, 0, false, 0, 0, 0},
        {"measured empty name", 0x3, -1, "", -1, 0, false, 0, 0, 0},
        {"zero width", 0x3, 0, "Name", -1, 0, false, 0, 0, 0},
        {"all options", 0x1F, 80, "A", 20, 0, true, 80, 20, 0xF},
        {"all but translate", 0x1B, 80, "A", -1, 0, true, 80, 80, 0x1F},
        {"excluded from hiding", 0x1B, 80, "A", -1, 0x10, true, 80, 80, 0x17},
        {"excluded from move and sort", 0x1B, 80, "A", -1, 0x9, true, 80, 80, 0x1A},
        {"exclusion 0x2 has no effect", 0x1B, 80, "A", -1, 0x2, true, 80, 80, 0x1F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UColumnList list(c.listFlags);
        UColumn* column = list.addColumn(c.width, c.name, c.minWidth, c.exclusions);
        ASSERT_EQ(column != nullptr, c.made);
        EXPECT_EQ(list.getCount(), c.made ? 1 : 0);
        // A refused column leaves nothing to look at; the count above has already shown that the
        // list stayed empty.
        if (!column)
            continue;
        EXPECT_EQ(column->getWidth(), c.expectedWidth);
        EXPECT_EQ(column->getMinWidth(), c.expectedMin);
        EXPECT_EQ(column->getFlags(), c.expectedFlags);
        EXPECT_EQ(column->getNumber(), 0);
    }
}

// An insert gives the new column its position as number and moves up the numbers from there on.
// The sorting column is held as a number, so it has to move along or the list would be sorted by
// another column.
TEST_F(ColumnListTest, InsertedColumnsKeepNumbersDistinct)
{
    struct Case
    {
        int32_t position;
        std::vector<int32_t> numbers;  // in list order afterwards
        int32_t sortingAfter;
    };
    // Three columns numbered 0, 1, 2 sorted by column 1.
    const Case cases[] = {
        {0, {0, 1, 2, 3}, 2},
        {1, {0, 1, 2, 3}, 2},
        {2, {0, 1, 2, 3}, 1},
        {3, {0, 1, 2, 3}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        UColumnList list(0x3);
        UColumn* second = nullptr;
        for (const char* name : {"a", "b", "c"})
        {
            UColumn* column = list.addColumn(50, name);
            if (std::strcmp(name, "b") == 0)
                second = column;
        }
        // Number 1 is "b". An insert at 0 or 1 makes it number 2 and the sorting column follows;
        // an insert at 2 or 3 lies behind it and leaves both at 1.
        list.setSortingColumn(1);
        UColumn* inserted = list.insertColumn(c.position, 40, "new");
        ASSERT_NE(inserted, nullptr);
        EXPECT_EQ(list.getColumn(c.position), inserted);
        EXPECT_EQ(inserted->getNumber(), c.position);
        EXPECT_EQ(numbersInOrder(list), c.numbers);
        // Look-ups by number still find the columns they found before.
        EXPECT_EQ(list.findColumnByNumber(list.getSortingColumn()), second);
        EXPECT_EQ(list.getSortingColumn(), c.sortingAfter);
    }
    UColumnList list(0x3);
    // Unlike addColumn, insertColumn does not measure the title when the width is -1.
    EXPECT_EQ(list.insertColumn(0, -1, "measured"), nullptr) << "inserts need a width";
    ASSERT_NE(list.prependColumn(30, "x"), nullptr);
    // "y" goes in front of "x" and takes number 0, which pushes "x" to 1.
    ASSERT_NE(list.prependColumn(30, "y"), nullptr);
    EXPECT_EQ(list.getColumn(0)->getNumber(), 0);
    EXPECT_EQ(list.getColumn(1)->getNumber(), 1);
}

// The change bits are part of the list's flags only while its dependents are being told, so the
// test needs a recorder that reads the flags inside the announcement.
TEST_F(ColumnListTest, VisibilityAndSortingResetAreSeenOnlyDuringTheAnnouncement)
{
    UColumnList list(0x1B);
    list.addColumn(100, "a");
    list.addColumn(100, "b");
    // The last argument excludes an option, so this column is the one that cannot be hidden
    // although the list allows hiding.
    list.addColumn(100, "fixed", -1, UColumnList::kHideable);
    list.setSortingColumn(1);
    // Made after the set-up so that it records only what follows, and declared after the list so
    // that it is destroyed first: its destructor still calls the list.
    FlagRecorder recorder(list);

    EXPECT_FALSE(list.setColumnVisible(2, false)) << "a column that is not hideable stays";
    EXPECT_FALSE(list.setColumnVisible(7, false));
    EXPECT_FALSE(list.setColumnVisible(0, true)) << "no change";
    EXPECT_TRUE(recorder.seen.empty());

    // Column 1 is the sorting column, so hiding it also moves the sorting to column 0. Both
    // changes arrive in a single announcement.
    EXPECT_TRUE(list.setColumnVisible(1, false));
    EXPECT_EQ(list.getSortingColumn(), 0);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0] & 0x1C0, UColumnList::kSortingChanged | UColumnList::kVisibilityChanged);
    // The mask 0x1C0 takes in the transient bits; after the call none of them may be left in the
    // flags.
    EXPECT_EQ(list.getFlags() & 0x1C0, 0);

    // Now the new sorting column is hidden as well, which leaves only "fixed" with its 100 pixels.
    EXPECT_TRUE(list.setColumnVisible(0, false));
    EXPECT_EQ(recorder.seen.back() & 0x1C0, UColumnList::kSortingChanged | UColumnList::kVisibilityChanged);
    EXPECT_EQ(list.countVisible(), 1);
    EXPECT_EQ(list.getTotalWidth(), 100);
    EXPECT_EQ(list.getVisibleIndexOfNumber(1), -1);

    // One pass over a set: one announcement for both columns, none when
    // nothing changes.
    CmBitSet all(3);
    all.setAll();
    recorder.seen.clear();
    EXPECT_TRUE(list.setVisibleColumns(all));
    // The second call still answers true although nothing changes, but it must not announce
    // anything, hence the single record below.
    EXPECT_TRUE(list.setVisibleColumns(all));
    ASSERT_EQ(recorder.seen.size(), 1u);
    // Showing columns does not touch the sorting, so only the visibility bit is set this time.
    EXPECT_EQ(recorder.seen[0] & 0x1C0, UColumnList::kVisibilityChanged);
    CmBitSet visible;
    ASSERT_TRUE(list.getVisibleColumns(visible));
    EXPECT_EQ(visible.countSet(-1), 3);
}

// Laid end to end, the columns cover 0 to 99, 100 to 149, 150 to 219 and 220 to 249. Moves and
// removals are then checked on the same list, so the order of the steps matters.
TEST_F(ColumnListTest, GeometryLookUpsAndMoves)
{
    UColumnList list(0x1B);
    list.addColumn(100, "a");
    // The exclusion makes "b" the one column that cannot be moved, and so a barrier for the
    // others.
    list.addColumn(50, "b", -1, UColumn::kMovable);
    list.addColumn(70, "c");
    list.addColumn(30, "d");

    struct Lookup
    {
        int32_t x;
        int32_t visibleIndex;
    };
    // Both edges of a column are probed: 99 still belongs to the first and 100 to the second,
    // while 250 is just past the last column and finds none.
    for (const Lookup& l : {Lookup{0, 0}, Lookup{99, 0}, Lookup{100, 1}, Lookup{219, 2}, Lookup{250, -1}})
        EXPECT_EQ(list.getVisibleIndexAt(l.x), l.visibleIndex) << "x " << l.x;
    int32_t left = 0;
    int32_t right = 0;
    ASSERT_TRUE(list.getColumnRangeByNumber(2, left, right));
    EXPECT_EQ(left, 150);
    // The right edge is exclusive: 150 + 70 = 220 is where the next column begins.
    EXPECT_EQ(right, 220);
    EXPECT_FALSE(list.getColumnPosition(4, left, right));
    EXPECT_EQ(list.findColumnByName("c"), list.getColumn(2));
    EXPECT_EQ(list.findColumnByName("zz"), nullptr);

    // Column 1 is not movable: moves across or of it are refused.
    EXPECT_FALSE(list.moveColumn(0, 2));
    EXPECT_FALSE(list.moveColumn(1, 0));
    EXPECT_FALSE(list.moveColumn(2, 2));
    EXPECT_EQ(numbersInOrder(list), (std::vector<int32_t>{0, 1, 2, 3}));
    // "d" changes places with "c" without crossing "b", so the move is allowed. The numbers travel
    // with their columns.
    EXPECT_TRUE(list.moveColumn(3, 2));
    EXPECT_EQ(numbersInOrder(list), (std::vector<int32_t>{0, 1, 3, 2}));

    // No minimum was given for "a", so its minimum is its first width of 100 and 99 is refused
    // rather than raised.
    EXPECT_FALSE(list.setColumnWidth(0, 99)) << "below the minimum";
    // Raising the minimum above the present width widens the column with it, from 100 to 120.
    EXPECT_TRUE(list.setColumnMinWidth(0, 120));
    EXPECT_EQ(list.findColumnByNumber(0)->getWidth(), 120);

    // Removing a visible column closes the gap in the numbers.
    EXPECT_FALSE(list.removeVisibleColumn(4));
    // This takes out "b", number 1. The order was 0, 1, 3, 2; the numbers above 1 drop by one,
    // which leaves 0, 2, 1.
    EXPECT_TRUE(list.removeVisibleColumn(1));
    EXPECT_EQ(numbersInOrder(list), (std::vector<int32_t>{0, 2, 1}));
}

// A list of three columns with distinct settings, for the round trips.
CmRef<UColumnList> sampleList()
{
    // The columns differ in width, minimum, movability and visibility, and the list has a sorting
    // column and the reversed flag, so a field lost or mixed up in a round trip shows up. The
    // sorting column is 1 rather than 0 for the same reason.
    CmRef<UColumnList> list = CmRef<UColumnList>::adopt(new UColumnList(0x1B));
    list->addColumn(120, "Name", 40);
    list->addColumn(60, "Size", -1, UColumn::kMovable);
    list->addColumn(80, "Kind");
    list->setColumnVisible(2, false);
    list->setSortingColumn(1);
    list->setFlags(list->getFlags() | UColumnList::kReversed);
    return list;
}

void expectSameColumns(const UColumnList& a, const UColumnList& b)
{
    // The counts must agree before the loop, since it uses the indices of the first list on both.
    // The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.getCount(), b.getCount());
    for (int32_t i = 0; i < a.getCount(); i++)
    {
        SCOPED_TRACE(i);
        const UColumn* x = a.getColumn(i);
        const UColumn* y = b.getColumn(i);
        EXPECT_EQ(x->getWidth(), y->getWidth());
        EXPECT_EQ(x->getMinWidth(), y->getMinWidth());
        EXPECT_STREQ(x->getName().text(), y->getName().text());
        EXPECT_STREQ(x->getTitle(), y->getTitle());
        EXPECT_EQ(x->getNumber(), y->getNumber());
        EXPECT_EQ(x->getFlags(), y->getFlags());
    }
}

// Reading attributes must either replace the whole state or fail and change nothing; the test goes
// through both for a list and for a single column.
TEST_F(ColumnListTest, AttributeFormRoundTripsAndRefusesBadRecords)
{
    CmRef<UColumnList> list = sampleList();
    FAttributes attributes;
    ASSERT_TRUE(list->writeToAttributes(attributes));
    EXPECT_EQ(attributes.getInt64("Flags"), list->getFlags());
    EXPECT_EQ(attributes.getInt64("SortingCol"), 1);

    UColumnList copy(0);
    // The copy starts with other flags and a column of its own, so the comparison also shows that
    // reading replaces the old contents instead of adding to them.
    copy.addColumn(10, "old");
    ASSERT_TRUE(copy.readFromAttributes(attributes));
    expectSameColumns(*list, copy);
    EXPECT_EQ(copy.getFlags(), list->getFlags());
    EXPECT_EQ(copy.getSortingColumn(), 1);

    // A column without keys takes the defaults of the form.
    UColumn column(30, "x", -1, false);
    FAttributes empty;
    // Missing keys do not keep the present values: the width goes from 30 to the default of 100.
    ASSERT_TRUE(column.readFromAttributes(empty));
    EXPECT_EQ(column.getWidth(), 100);
    EXPECT_EQ(column.getMinWidth(), 50);

    // A negative width fails and leaves the column as it was.
    FAttributes bad;
    bad.setInt32("Width", -5);
    EXPECT_FALSE(column.readFromAttributes(bad));
    EXPECT_EQ(column.getWidth(), 100);

    // A list whose "Columns" hold something else fails and keeps its columns.
    FAttributes foreign;
    // The entry is a valid object but a list, not a column, so the type check on reading has to
    // refuse it.
    foreign.appendListObject("Columns", new UColumnList(0), true);
    EXPECT_FALSE(copy.readFromAttributes(foreign));
    EXPECT_EQ(copy.getCount(), 3);
}

// The archive bytes of one object.
std::vector<uint8_t> archived(CmObject* object)
{
    // The flag given to the archive selects writing here and reading in unarchived(). The bytes
    // are copied out because the stream goes away with this function.
    FMemoryStream stream;
    FNewArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeObject(object, true));
    return std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize());
}

CmRef<CmObject> unarchived(std::vector<uint8_t> bytes, int32_t* status = nullptr)
{
    // The bytes are taken by value because the stream wants a writable pointer; the local copy
    // outlives both the stream and the archive.
    FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    FNewArchive archive(&stream, false);
    // Asking for the base class lets the same helper read lists and single columns; callers cast
    // the result, which is null when reading failed.
    CmRef<CmObject> object = CmRef<CmObject>::adopt(archive.readObject("CmObject", true));
    if (status)
        *status = archive.getStatus();
    return object;
}

// Where a class entry's 16-bit version lies: just after its name.
size_t versionOffset(const std::vector<uint8_t>& bytes, const char* className)
{
    // The length includes the terminating zero, so a search for "UColumn" does not stop at
    // "UColumnList". The first match is returned, which in an archived list is the entry of its
    // first column.
    const size_t length = std::strlen(className) + 1;
    for (size_t i = 0; i + length <= bytes.size(); i++)
        if (std::memcmp(bytes.data() + i, className, length) == 0)
            return i + length;
    ADD_FAILURE() << "no class entry " << className;
    return 0;
}

// The stream's own typed writes, to patch integers in its byte order.
void putInt(std::vector<uint8_t>& bytes, size_t at, int64_t value, int32_t size)
{
    // The stream works directly on the bytes of the vector, so the write patches them in place.
    // The caller has to see to it that at + size lies within the vector.
    FMemoryStream stream(bytes.data() + at, size);
    if (size == 2)
        stream.writeInt16(int16_t(value));
    else
        stream.writeInt32(int32_t(value));
}

int32_t getInt32(const std::vector<uint8_t>& bytes, size_t at)
{
    // The four bytes are copied because the vector is const and the stream wants writable memory.
    std::vector<uint8_t> copy(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
    FMemoryStream stream(copy.data(), 4);
    int32_t value = 0;
    stream.readInt32(value);
    return value;
}

TEST_F(ColumnListTest, ArchiveFormRoundTripsInBothVersions)
{
    CmRef<UColumnList> list = sampleList();
    CmRef<CmObject> read = unarchived(archived(list.get()));
    UColumnList* copy = cmCast<UColumnList>(read.get());
    ASSERT_NE(copy, nullptr);
    expectSameColumns(*list, *copy);
    // The sample list is made without the translate option, 0x1B, and reading the archive adds it;
    // the other flags come back unchanged.
    EXPECT_EQ(copy->getFlags(), list->getFlags() | UColumnList::kTranslate);
    EXPECT_EQ(copy->getSortingColumn(), 1);

    // Version 0 of a column: a 16-bit "movable" boolean instead of the flags.
    for (bool movable : {false, true})
    {
        SCOPED_TRACE(movable);
        UColumn column(70, "Old", -1, false);
        column.setNumber(3);
        std::vector<uint8_t> bytes = archived(&column);
        const size_t version = versionOffset(bytes, "UColumn");
        // The archive can only write the present version, so an old one is made by patching: the
        // version becomes 0, the 32-bit flags at the end give way to a 16-bit boolean, and the
        // entry's length is corrected last.
        putInt(bytes, version, 0, 2);
        bytes.resize(bytes.size() - 4);
        bytes.insert(bytes.end(), {0, 0});
        putInt(bytes, bytes.size() - 2, movable ? 1 : 0, 2);
        // The length follows the 2 bytes of the version, takes 4 bytes itself and counts what
        // comes after it, hence the size less the version's offset less 6. It can only be worked
        // out once the bytes have their final size.
        putInt(bytes, version + 2, int64_t(bytes.size() - version - 6), 4);
        CmRef<CmObject> object = unarchived(bytes);
        UColumn* old = cmCast<UColumn>(object.get());
        ASSERT_NE(old, nullptr);
        // The old boolean decides bit 0x1 alone; the bits 0x12 are set in either case.
        EXPECT_EQ(old->getFlags(), movable ? 0x13u : 0x12u);
        EXPECT_EQ(old->getWidth(), 70);
        EXPECT_EQ(old->getNumber(), 3);
    }

    // Version 0 of a list: one 32-bit word, the flags in its low half; the
    // sorting column is not stored.
    UColumnList plain(0x3);
    plain.addColumn(50, "a");
    std::vector<uint8_t> bytes = archived(&plain);
    const size_t version = versionOffset(bytes, "UColumnList");
    putInt(bytes, version, 0, 2);
    bytes.resize(bytes.size() - 4);
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    // The high half, 0x0005, is there to show that it is ignored: only 0x0009 may reach the flags,
    // to which reading adds the translate option.
    putInt(bytes, bytes.size() - 4, 0x00050009, 4);
    putInt(bytes, version + 2, int64_t(bytes.size() - version - 6), 4);
    CmRef<CmObject> object = unarchived(bytes);
    UColumnList* old = cmCast<UColumnList>(object.get());
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->getFlags(), 0x9 | UColumnList::kTranslate);
    EXPECT_EQ(old->getCount(), 1);
}

// A failed read must give no object at all, or leave an existing list untouched. Damage is made in
// three ways: cut-off bytes, a forged count and a negative width.
TEST_F(ColumnListTest, DamagedArchivesFailAndLeaveTheListAsItWas)
{
    CmRef<UColumnList> list = sampleList();
    const std::vector<uint8_t> bytes = archived(list.get());
    // Every truncation fails without reading past the end.
    for (size_t length = 0; length < bytes.size(); length++)
    {
        SCOPED_TRACE(length);
        int32_t status = 0;
        CmRef<CmObject> object = unarchived(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(length)), &status);
        EXPECT_EQ(object.get(), nullptr);
    }

    // A forged column count or a negative width, read into an existing
    // list: false, and the list keeps its columns.
    const size_t listVersion = versionOffset(bytes, "UColumnList");
    // The count lies behind the 2-byte version, the 4-byte length and 2 more bytes. The assertion
    // that it reads 3 guards this offset: if the layout changes, the test stops here instead of
    // patching the wrong bytes.
    const size_t countAt = listVersion + 2 + 4 + 2;
    ASSERT_EQ(getInt32(bytes, countAt), 3);
    std::vector<uint8_t> forged = bytes;
    // The largest 32-bit count promises far more columns than the archive holds, so reading must
    // fail and not rely on the number.
    putInt(forged, countAt, 0x7FFFFFFF, 4);
    EXPECT_EQ(unarchived(forged).get(), nullptr);

    std::vector<uint8_t> negative = bytes;
    // The width is the first field of a column's data, right after its version and length; the
    // value 120 of the first sample column confirms the place.
    const size_t firstWidth = versionOffset(bytes, "UColumn") + 2 + 4;
    ASSERT_EQ(getInt32(negative, firstWidth), 120);
    putInt(negative, firstWidth, -120, 4);
    EXPECT_EQ(unarchived(negative).get(), nullptr);

    FMemoryStream stream(negative.data(), int32_t(negative.size()));
    // readFromArchive reads only the list's own data, so the stream has to stand behind the class
    // name, version and length that readObject would otherwise consume.
    stream.seek(int64_t(listVersion + 2 + 4), 0);
    FNewArchive archive(&stream, false);
    UColumnList target(0x3);
    target.addColumn(10, "keep");
    // Called on an existing list, since a failed readObject returns nothing whose contents could
    // be checked. The old column must survive the failure.
    EXPECT_FALSE(target.readFromArchive(archive));
    ASSERT_EQ(target.getCount(), 1);
    EXPECT_STREQ(target.getColumn(0)->getName().text(), "keep");
}

// Equal values alone would not tell a deep copy from a shared one, so the test also compares the
// column pointers and changes a width in the clone: 300 there must leave 120 in the source.
TEST_F(ColumnListTest, CopiesCloneTheColumns)
{
    CmRef<UColumnList> list = sampleList();
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(list->clone());
    UColumnList* other = cmCast<UColumnList>(copy.get());
    ASSERT_NE(other, nullptr);
    expectSameColumns(*list, *other);
    EXPECT_NE(other->getColumn(0), list->getColumn(0));
    other->setColumnWidth(0, 300);
    EXPECT_EQ(list->getColumn(0)->getWidth(), 120);
}

}  // namespace

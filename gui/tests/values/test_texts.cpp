/*
 * Checks the text value and the string list, whose integer value is the index of the selected
 * entry. Edits are made through the setters, the list operations and the stored forms, and each is
 * judged by the text or entries, the index with its range, and what the controller and the
 * dependents were told. Dependents are watched with synchronous notices on, so no delivery step is
 * needed here. Since take() empties a log, the number of entries found belongs to the edits since
 * the previous take().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/containers/arrays/cmarray.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "base/text/cmstring.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/interfaces/istringlist.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"

using valuetest::Dependent;
using valuetest::Listener;
using valuetest::Log;
using valuetest::textOf;

namespace
{

// Copies the texts into strings of their own, so a result stays usable after the list is edited.
// The loop stops at getCount() because getStringAt() answers null beyond it, and a std::string
// cannot be built from null.
std::vector<std::string> entriesOf(UStringListValue& list)
{
    std::vector<std::string> entries;
    for (int32_t i = 0; i < list.getCount(); ++i)
        entries.push_back(list.getStringAt(i));
    return entries;
}

// Index, min and max of a list.
std::vector<int32_t> stateOf(UStringListValue& list)
{
    // The maximum is the last index, so three entries give 0 to 2, and an empty list reads -1 for
    // all three.
    return {list.getValue(), list.getMin(), list.getMax()};
}

using Entries = std::vector<std::string>;
using State = std::vector<int32_t>;

}  // namespace

// ----- text values --------------------------------------------------------------------------

TEST(StringValue, AnnouncesOnlyOtherTextsButAlwaysTellsTheController)
{
    Listener controller;
    UStringValue value("abc");
    value.setController(&controller, 0, false);
    value.setSyncNotify(true);
    Dependent dependent(value);
    // As a number, a text value reads 1 while it holds text and 0 when the text is empty.
    EXPECT_EQ(value.getValue(), 1);
    EXPECT_EQ(value.getKind(), 3);

    // The same text is no change for the dependents, yet fromString() counts as an edit and
    // reports to the controller regardless.
    value.fromString("abc");
    EXPECT_TRUE(dependent.take().empty());
    EXPECT_EQ(controller.take().size(), 1u);

    // The plain setter is the reverse case: the dependents hear of the change and the controller
    // does not.
    value.setString("");
    EXPECT_EQ(value.getValue(), 0);
    EXPECT_EQ(dependent.take().size(), 1u);
    EXPECT_TRUE(controller.take().empty());

    value.setStringAndNotify("x");
    EXPECT_EQ(dependent.take().size(), 1u);
    EXPECT_EQ(controller.take().size(), 1u);

    // Only another text value is taken.
    UIntValue number(0, 9);
    number.setValue(4);
    // An integer value is refused as a source, so the text stays "x" instead of becoming "4". The
    // single controller entry counted below covers both setFromValue() calls, which shows that the
    // refused one was silent.
    value.setFromValue(&number);
    EXPECT_EQ(textOf(value), "x");
    UStringValue other("y");
    value.setFromValue(&other);
    EXPECT_EQ(value.getString(), FString("y"));
    EXPECT_EQ(controller.take().size(), 1u);

    CmRef<CmObject> clone = CmRef<CmObject>::adopt(value.clone());
    EXPECT_EQ(textOf(*static_cast<UStringValue*>(clone.get())), "y");
}

TEST(StringValue, StoredFormsKeepTheTextAndAShortStreamChangesNothing)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    {
        TestArchive writer(stream.get(), true);
        UStringValue value("Grand Piano");
        EXPECT_TRUE(value.writeToArchive(writer));
    }
    // Writing left the position at the end; reading has to start from the beginning.
    stream->rewind();
    Listener controller;
    UStringValue read;
    read.setController(&controller, 0, false);
    {
        TestArchive reader(stream.get(), false);
        EXPECT_TRUE(read.readFromArchive(reader));
    }
    EXPECT_EQ(textOf(read), "Grand Piano");
    // Reading from an archive counts as an edit and is reported once.
    EXPECT_EQ(controller.take().size(), 1u);

    stream->setSize(6);  // the length and two letters
    stream->rewind();
    TestArchive truncated(stream.get(), false);
    // The length still promises eleven letters but only two follow. The read has to notice this
    // before it touches the value, so the old text stays and the controller hears nothing.
    EXPECT_FALSE(read.readFromArchive(truncated));
    EXPECT_EQ(textOf(read), "Grand Piano");
    EXPECT_TRUE(controller.take().empty());

    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    EXPECT_TRUE(read.writeToAttributes(*tree));
    EXPECT_STREQ(tree->getCString("String"), "Grand Piano");
    UStringValue fromTree;
    EXPECT_TRUE(fromTree.readFromAttributes(*tree));
    EXPECT_EQ(textOf(fromTree), "Grand Piano");
    CmRef<FAttributes> empty = CmRef<FAttributes>::adopt(new FAttributes);
    // For a text the missing attribute is a failure, and the text read before is kept.
    EXPECT_FALSE(fromTree.readFromAttributes(*empty));
    EXPECT_EQ(textOf(fromTree), "Grand Piano");
}

// ----- string lists -------------------------------------------------------------------------

TEST(StringListValue, RangeFollowsTheListAndTheFirstEntryIsSelected)
{
    // The array carries no length; the closing null ends it and is not an entry itself.
    const char* const texts[] = {"A", "B", "C", nullptr};
    UStringListValue list(texts);
    EXPECT_EQ(list.getFlags(), 0x203u);
    EXPECT_EQ(stateOf(list), (State{0, 0, 2}));
    EXPECT_EQ(textOf(list), "A");

    Listener controller;
    list.setController(&controller, 0, false);
    // A text that is not in the list selects nothing: the index stays and the controller is not
    // told.
    list.fromString("Z");
    EXPECT_EQ(stateOf(list), (State{0, 0, 2}));
    EXPECT_TRUE(controller.take().empty());
    list.fromString("B");
    EXPECT_EQ(list.getValue(), 1);
    EXPECT_EQ(controller.take().size(), 1u);
    // "B" is selected already, so selectString() has nothing to change and stays silent.
    list.selectString("B");
    EXPECT_TRUE(controller.take().empty());
    list.selectString("C");
    EXPECT_EQ(controller.take().size(), 1u);

    // The selected last entry goes: the index moves to the new last one.
    EXPECT_TRUE(list.removeAt(2));
    // After the first removal two entries are left, so index 2 no longer exists and the call
    // refuses.
    EXPECT_FALSE(list.removeAt(2));
    EXPECT_EQ(stateOf(list), (State{1, 0, 1}));

    list.removeAll();
    // With no entries there is no valid index, and -1 stands for "nothing selected". Range and
    // index move there together so that the index never lies outside its range.
    EXPECT_EQ(stateOf(list), (State{-1, -1, -1}));
    EXPECT_EQ(textOf(list), "");
    list.fromString("A");
    EXPECT_EQ(list.getValue(), -1);
    // The first entry added to an empty list becomes the selected one, lifting the index from -1
    // to 0. The next addition only extends the range.
    list.addString("D");
    EXPECT_EQ(stateOf(list), (State{0, 0, 0}));
    list.addString("E");
    EXPECT_EQ(stateOf(list), (State{0, 0, 1}));
}

TEST(StringListValue, InsertionsKeepTheSelectedEntrySelected)
{
    struct Case
    {
        const char* name;
        Entries start;
        int32_t selected;
        // A plain function pointer is enough because the lambdas capture nothing; the list to edit
        // is passed in.
        void (*insert)(UStringListValue&);
        Entries entries;
        State state;
        bool inserted;
    };
    // What must survive is the selected entry, not its number. In the first case C is selected at
    // index 2; Z goes in front, so C moves to 3 and the index has to follow. An insertion behind
    // the selected entry, as in "sorted last", leaves the index at 0 and raises only the maximum.
    // A position beyond the count is refused and changes nothing.
    const Case cases[] = {
        {"first",
         {"A", "B", "C"},
         2,
         [](UStringListValue& l) { l.insertFirst("Z"); },
         {"Z", "A", "B", "C"},
         {3, 0, 3},
         true},
        {"first into empty", {}, -1, [](UStringListValue& l) { l.insertFirst("Z"); }, {"Z"}, {0, 0, 0}, true},
        {"sorted",
         {"A", "C"},
         1,
         [](UStringListValue& l) { l.addStringSorted("B"); },
         {"A", "B", "C"},
         {1, 0, 2},
         true},
        {"sorted last",
         {"A", "C"},
         0,
         [](UStringListValue& l) { l.addStringSorted("D"); },
         {"A", "C", "D"},
         {0, 0, 2},
         true},
        {"at", {"A", "B"}, 1, [](UStringListValue& l) { l.insertAt(0, "Z"); }, {"Z", "A", "B"}, {1, 0, 2}, true},
        {"at end", {"A"}, 0, [](UStringListValue& l) { l.insertAt(1, "Z"); }, {"A", "Z"}, {0, 0, 1}, true},
        {"at out of range", {"A"}, 0, [](UStringListValue& l) { l.insertAt(3, "Z"); }, {"A"}, {0, 0, 0}, false},
        {"at into empty, refused", {}, -1, [](UStringListValue& l) { l.insertAt(1, "Z"); }, {}, {-1, -1, -1}, false},
    };
    for (const Case& c : cases)
    {
        UStringListValue list;
        for (const std::string& text : c.start)
            list.addString(text.c_str());
        // Empty starts carry -1 and are left alone, as the list is at -1 by itself.
        if (c.selected >= 0)
            list.setValue(c.selected);
        // The lambdas return nothing, so whether an insertion was accepted is read from the growth
        // of the list.
        const int32_t count = list.getCount();
        c.insert(list);
        EXPECT_EQ(entriesOf(list), c.entries) << c.name;
        EXPECT_EQ(stateOf(list), c.state) << c.name;
        EXPECT_EQ(list.getCount() > count, c.inserted) << c.name;
    }

    // Equal texts go after the ones already there: the first B keeps its
    // place (its text is the same object).
    const char* const texts[] = {"A", "B", "C", nullptr};
    UStringListValue list(texts);
    // The address is kept, not the text: two entries reading "B" can be told apart only by where
    // their texts live.
    const char* firstB = list.getStringAt(1);
    list.addStringSorted("B");
    EXPECT_EQ(entriesOf(list), (Entries{"A", "B", "B", "C"}));
    EXPECT_EQ(list.getStringAt(1), firstB);
    EXPECT_NE(list.getStringAt(2), firstB);
}

TEST(StringListValue, EntriesAreReplacedReadAndCopied)
{
    UStringListValue list;
    list.addString("A");
    list.addString("");
    list.setSyncNotify(true);
    Dependent dependent(list);
    // Writing the text that is already there succeeds, but as nothing changed the dependents are
    // not told.
    EXPECT_TRUE(list.setStringAt(0, "A"));
    EXPECT_TRUE(dependent.take().empty());
    EXPECT_TRUE(list.setStringAt(0, "X"));
    EXPECT_EQ(dependent.take().size(), 1u);
    // 2 equals the count, so it is one past the last entry; setStringAt() replaces and never
    // appends.
    EXPECT_FALSE(list.setStringAt(2, "Y"));
    EXPECT_FALSE(list.setStringAt(-1, "Y"));

    EXPECT_STREQ(list.getStringAt(1), "");
    // Null marks an index outside the list, which keeps it distinct from the empty text of a real
    // entry at index 1.
    EXPECT_EQ(list.getStringAt(2), nullptr);
    EXPECT_EQ(list.getStringAt(-1), nullptr);
    EXPECT_TRUE(list.contains("X"));
    EXPECT_FALSE(list.contains("A"));
    EXPECT_EQ(list.indexOf(""), 1);

    CmArray copies;
    // The array receives clones that belong to nobody else, so it is made their owner and frees
    // them when it goes.
    copies.setOwnership(CmContainer::kOwned);
    list.copyStringsTo(copies);
    ASSERT_EQ(copies.getCount(), 2);
    const CmString* copied = static_cast<const CmString*>(copies.at(0));
    EXPECT_STREQ(copied->text(), "X");
    EXPECT_NE(copied->text(), list.getStringAt(0));  // a clone of its own

    CmRef<CmObject> clone = CmRef<CmObject>::adopt(list.clone());
    UStringListValue* copy = static_cast<UStringListValue*>(clone.get());
    EXPECT_EQ(entriesOf(*copy), (Entries{"X", ""}));
    EXPECT_EQ(stateOf(*copy), stateOf(list));
    // The clone has its own entries; changing one there must not show in the original.
    copy->setStringAt(0, "changed");
    EXPECT_STREQ(list.getStringAt(0), "X");

    // The interface face fills the same list.
    IStringList* face = nullptr;
    ASSERT_EQ(list.queryInterface(IStringList::iid, reinterpret_cast<void**>(&face)), kResultOk);
    const char* const more[] = {"M", "N", nullptr};
    face->addStrings(more);
    // A null array is accepted and adds nothing: two entries plus "M" and "N" make 4.
    face->addStrings(nullptr);
    EXPECT_EQ(face->getCount(), 4);
    EXPECT_TRUE(face->removeAt(0));
    EXPECT_STREQ(face->getStringAt(0), "");
    face->removeAll();
    EXPECT_EQ(list.getCount(), 0);
    face->release();
}

TEST(StringListValue, ArchiveFormAppendsTheEntriesReadAndAShortStreamAddsNone)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    {
        TestArchive writer(stream.get(), true);
        const char* const texts[] = {"Soft", "Bright", nullptr};
        UStringListValue list(texts);
        EXPECT_TRUE(list.writeToArchive(writer));
    }
    // The full length is needed for the cuts further down.
    const int64_t written = stream->getSize();
    stream->rewind();
    Listener controller;
    // The list starts with an entry of its own, so the result tells appending from replacing. The
    // index stays on "Old" at 0 while the maximum grows to 2.
    const char* const present[] = {"Old", nullptr};
    UStringListValue read(present);
    read.setController(&controller, 0, false);
    {
        TestArchive reader(stream.get(), false);
        EXPECT_TRUE(read.readFromArchive(reader));
    }
    EXPECT_EQ(entriesOf(read), (Entries{"Old", "Soft", "Bright"}));
    EXPECT_EQ(stateOf(read), (State{0, 0, 2}));
    EXPECT_EQ(controller.take().size(), 1u);

    // The cuts leave no count at all, half of the count, and everything except the last byte. In
    // the last case "Soft" is still complete but must not be added either: the entries are taken
    // all together or not at all.
    for (int64_t cut : {int64_t(0), int64_t(2), written - 1})
    {
        // A copy is shortened each time, since the next cut needs the whole stream again.
        CmRef<FMemoryStream> shortStream = CmRef<FMemoryStream>::adopt(new FMemoryStream(*stream));
        shortStream->setSize(cut);
        shortStream->rewind();
        TestArchive reader(shortStream.get(), false);
        UStringListValue untouched(present);
        EXPECT_FALSE(untouched.readFromArchive(reader)) << cut;
        EXPECT_EQ(entriesOf(untouched), (Entries{"Old"})) << cut;
    }

    // Counts that are no count, or that the stream cannot hold.
    for (int32_t count : {-1, 0x7FFFFFFF})
    {
        CmRef<FMemoryStream> bogus = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        bogus->writeInt32(count);
        bogus->rewind();
        TestArchive reader(bogus.get(), false);
        UStringListValue untouched;
        EXPECT_FALSE(untouched.readFromArchive(reader)) << count;
        EXPECT_EQ(untouched.getCount(), 0);
    }
}

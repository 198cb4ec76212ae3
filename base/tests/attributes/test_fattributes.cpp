/*
 * Tests a tree of named values that keeps the order in which names were first set and holds
 * numbers, texts, lists, sub-trees, objects and binary blocks. Each list has a cursor inside the
 * tree: the getNext calls move it, and running past the end reports failure and puts it back to
 * the start. Objects from getObject and the getNext calls carry a reference the caller must drop,
 * whereas getSubAttributes only lends its result. A small class with an attribute form supplies
 * the objects that are stored and restored.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/attributes/fattrlist.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/streams/cmbuffer.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"

// A small object with an attribute form: "x" and "y"; reading fails without
// "x".
class AttrTreePoint : public CmObject
{
    CM_DECLARE_CLASS(AttrTreePoint, CmObject)
public:
    AttrTreePoint(int64_t x = 0, int64_t y = 0) : x(x), y(y) {}
    // refuseWrite is not copied: a copy starts with false, whatever the original had.
    AttrTreePoint(const AttrTreePoint& other) : CmObject(other), x(other.x), y(other.y) {}

    bool writeToAttributes(FAttributes& attributes) override
    {
        // The refusal comes before the first set, so a refused write leaves the given tree as it
        // was.
        if (refuseWrite)
            return false;
        attributes.setInt64("x", x);
        attributes.setInt64("y", y);
        return true;
    }
    bool readFromAttributes(FAttributes& attributes) override
    {
        // A missing "x" ends the read before "y" is looked up. A missing "y" fails it after "x"
        // has already been taken over.
        return attributes.findInt64("x", &x) && attributes.findInt64("y", &y);
    }

    int64_t x;
    int64_t y;
    bool refuseWrite = false;
};

CM_DEFINE_CLASS(AttrTreePoint, CmObject)

namespace
{

// Goes through the list by index, in stored order, and so moves no list cursor.
std::vector<std::string> namesOf(const FAttributes& tree)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < tree.getList().getCount(); i++)
        names.push_back(tree.getList().at(i)->getName());
    return names;
}

TEST(Attributes, KeepsTheOrderOfFirstSetting)
{
    FAttributes tree;
    // The container is made by the first set, not by the constructor. removeAll empties it but
    // keeps it, as the last check of this test shows.
    EXPECT_EQ(tree.getList().getContainer(), nullptr);
    tree.setInt64("first", 1);
    tree.setCString("second", "two", true);
    // The second set turns the integer into a double in its old place. "First" differs in case and
    // is therefore a new name at the end.
    tree.setDouble("first", 1.5);
    tree.setInt64("First", 3);
    EXPECT_EQ(namesOf(tree), (std::vector<std::string>{"first", "second", "First"}));
    EXPECT_EQ(tree.getDoubleValue("first"), 1.5);
    EXPECT_EQ(tree.getInt64("First"), 3);
    EXPECT_TRUE(tree.removeAll());
    EXPECT_EQ(tree.getList().getCount(), 0);
    EXPECT_NE(tree.getList().getContainer(), nullptr);
}

TEST(Attributes, GettersConvertWhatTheyCan)
{
    FAttributes tree;
    tree.setDouble("2.9", 2.9);
    tree.setDouble("-2.9", -2.9);
    tree.setCString("17", "17", true);
    tree.setCString("x", "x", false);
    tree.setInt64("-1", -1);
    tree.setInt64("big", 0x123456789);
    tree.setDouble("huge", 1e300);
    tree.setObject("object", new CmObject, 1);
    tree.getList().setString("cleared", "gone", false);
    // Clearing the attribute leaves a text entry without a string. It exists by name, but the
    // getters below have to treat it as having no value.
    tree.findAttribute("cleared")->clear();

    // Doubles lose their fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. An integer wider
    // than 32 bits keeps its low half: 0x123456789 gives 0x23456789. A text counts as a number
    // even when none can be parsed from it, whereas an object or a cleared text makes the getter
    // fail.
    struct
    {
        const char* name;
        bool hasInt;
        int32_t int32;
        bool hasDouble;
        double real;
    } cases[] = {
        {"2.9", true, 2, true, 2.9},     {"-2.9", true, -2, true, -2.9},
        {"17", true, 17, true, 17},      {"x", true, 0, false, 0},  // a text that is no number reads as 0
        {"-1", true, -1, true, -1},      {"big", true, 0x23456789, true, double(0x123456789)},
        {"huge", true, -1, true, 1e300},  // clamped to INT64_MAX, whose low bits are -1
        {"object", false, 0, false, 0},  {"cleared", false, 0, false, 0},
        {"missing", false, 0, false, 0},
    };
    for (const auto& c : cases)
    {
        // No case expects 99, so a getter that reports success without writing its output is
        // caught.
        int32_t int32 = 99;
        double real = 99;
        EXPECT_EQ(tree.getInt32(c.name, &int32), c.hasInt) << c.name;
        if (c.hasInt)
        {
            EXPECT_EQ(int32, c.int32) << c.name;
        }
        EXPECT_EQ(tree.getDouble(c.name, &real), c.hasDouble) << c.name;
        if (c.hasDouble)
        {
            EXPECT_EQ(real, c.real) << c.name;
        }
    }

    bool flag = true;
    // A negative number reads as false although it is not zero; 17 reads as true.
    EXPECT_TRUE(tree.getBool("-1", &flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(tree.getBool("17", &flag));
    EXPECT_TRUE(flag);
    uint16_t u16 = 0;
    // Narrowing to 16 bits keeps the low bits, so -1 becomes 0xFFFF.
    EXPECT_TRUE(tree.getUInt16("-1", &u16));
    EXPECT_EQ(u16, 0xFFFF);
    float f = 0;
    EXPECT_TRUE(tree.getFloat("2.9", &f));
    // The stored double is rounded to float, so it has to be compared with the float literal; the
    // double 2.9 is a different number.
    EXPECT_EQ(f, 2.9f);
    EXPECT_EQ(tree.getInt64("huge"), INT64_MAX);
    // This form has no way to report failure: a missing name and a stored 0 look alike. The forms
    // with an output argument tell them apart.
    EXPECT_EQ(tree.getInt64("missing"), 0);

    FTypes::String text("old");
    EXPECT_TRUE(tree.getString("17", text));
    EXPECT_STREQ(text.text(), "17");
    // Numbers are not turned into text. The failing calls leave the output string at "17" from the
    // last success.
    EXPECT_FALSE(tree.getString("-1", text));
    EXPECT_FALSE(tree.getString("cleared", text));
    EXPECT_STREQ(text.text(), "17");
    EXPECT_EQ(tree.getCString("-1"), nullptr);
}

TEST(Attributes, ListsReadBackInOrderAndWrap)
{
    FAttributes tree;
    for (int64_t v : {10, 20, 30})
        EXPECT_TRUE(tree.appendIntListValue("ints", v));
    EXPECT_EQ(tree.getListCount("ints"), 3);
    int64_t value = 0;
    for (int64_t expected : {10, 20, 30})
    {
        ASSERT_TRUE(tree.getNextIntListValue("ints", &value));
        EXPECT_EQ(value, expected);
    }
    // The fourth read finds the end, fails and puts the cursor back to 0. That is why the next
    // read gives 10 again.
    EXPECT_FALSE(tree.getNextIntListValue("ints", &value));
    int16_t shortValue = 0;
    EXPECT_TRUE(tree.getNextIntListValue("ints", &shortValue));
    EXPECT_EQ(shortValue, 10);
    // One value has been read since the wrap, so without this reset the next read would give 20.
    // The integer widths all share the list's one cursor.
    EXPECT_TRUE(tree.resetListCursor("ints"));
    int32_t longValue = 0;
    EXPECT_TRUE(tree.getNextIntListValue("ints", &longValue));
    EXPECT_EQ(longValue, 10);

    tree.appendFloatListValue("floats", 0.5);
    double real = 0;
    EXPECT_TRUE(tree.getNextFloatListValue("floats", &real));
    EXPECT_EQ(real, 0.5);
    EXPECT_FALSE(tree.getNextFloatListValue("ints", &real));  // wrong list kind

    char caller[] = "mine";
    // The last argument chooses between copying the text and keeping the caller's pointer. After
    // the first letter is changed below, the copy still reads "mine" while the pointer list shows
    // "Mine".
    EXPECT_TRUE(tree.appendStringListValue("copies", caller, true));
    EXPECT_TRUE(tree.appendStringListValue("pointers", caller, false));
    EXPECT_FALSE(tree.appendStringListValue("copies", nullptr, true));
    caller[0] = 'M';
    FTypes::String text;
    EXPECT_TRUE(tree.getNextStringListValue("copies", text));
    EXPECT_STREQ(text.text(), "mine");
    EXPECT_TRUE(tree.getNextStringListValue("pointers", text));
    EXPECT_STREQ(text.text(), "Mine");

    EXPECT_FALSE(tree.resetListCursor("missing"));
    EXPECT_EQ(tree.getListCount("missing"), 0);
}

TEST(Attributes, AppendReplacesWhatIsNoListOfTheKind)
{
    FAttributes tree;
    tree.setInt64("n", 5);
    tree.setInt64("after", 6);
    // A single integer is no list, so the append drops the 5 and starts a list with just 7. The
    // new list takes the old place, ahead of "after".
    EXPECT_TRUE(tree.appendIntListValue("n", 7));
    EXPECT_EQ(tree.getListCount("n"), 1);
    EXPECT_EQ(namesOf(tree), (std::vector<std::string>{"n", "after"}));
    int64_t value = 0;
    EXPECT_TRUE(tree.getNextIntListValue("n", &value));
    EXPECT_EQ(value, 7);
    // A float list replaces the int list of the same name.
    EXPECT_TRUE(tree.appendFloatListValue("n", 1.0));
    // The integer list went as a whole when the float value arrived, so one element is left and
    // not two.
    EXPECT_FALSE(tree.getNextIntListValue("n", &value));
    EXPECT_EQ(tree.getListCount("n"), 1);
}

TEST(Attributes, ListOwnershipMustMatch)
{
    FAttributes tree;
    EXPECT_TRUE(tree.appendStringListValue("s", "a", false));
    // The first append fixes one ownership for the whole list. An append with the other one is
    // refused and adds nothing.
    EXPECT_FALSE(tree.appendStringListValue("s", "b", true));
    EXPECT_EQ(tree.getListCount("s"), 1);

    CmObject* plain = new CmObject;
    CmObject* owned = new CmObject;
    EXPECT_TRUE(tree.appendListObject("owned", owned, true));
    EXPECT_FALSE(tree.appendListObject("owned", plain, false));
    EXPECT_TRUE(tree.appendListObject("plain", plain, false));
    EXPECT_FALSE(tree.appendListObject("plain", plain, true));
    EXPECT_FALSE(tree.appendListObject("plain", nullptr, false));
    EXPECT_EQ(tree.getListCount("owned"), 1);
    EXPECT_EQ(tree.getListCount("plain"), 1);
    EXPECT_EQ(plain->getRefCount(), 1);

    CmObject* next = tree.getNextListObject("plain", "CmObject");
    EXPECT_EQ(next, plain);
    // The list took no reference to its plain element, so the count was 1. The object handed out
    // carries a new one, which the next line drops.
    EXPECT_EQ(plain->getRefCount(), 2);
    next->decrementRefCount();
    EXPECT_EQ(tree.getNextListObject("plain"), nullptr);              // end: cursor back to 0
    // The cursor is back at 0 here, so this call finds the element, rejects its class and still
    // moves on. The call after it then meets the end. A null result alone does not tell a mismatch
    // from the end of the list.
    EXPECT_EQ(tree.getNextListObject("plain", "CmString"), nullptr);  // wrong kind, still advances
    EXPECT_EQ(tree.getNextListObject("plain"), nullptr);
    // Only the plain object is released by the test; the other one belongs to the list it was
    // appended to with ownership.
    plain->decrementRefCount();
}

TEST(Attributes, SubTreesAndObjects)
{
    FAttributes tree;
    AttrTreePoint point(3, 4);
    EXPECT_TRUE(tree.storeObject("point", &point));
    ASSERT_NE(tree.getSubAttributes("point"), nullptr);
    EXPECT_EQ(tree.getSubAttributes("point")->getInt64("y"), 4);
    AttrTreePoint restored;
    EXPECT_TRUE(tree.restoreObject("point", &restored));
    EXPECT_EQ(restored.x, 3);
    EXPECT_FALSE(tree.restoreObject("missing", &restored));
    point.refuseWrite = true;
    EXPECT_FALSE(tree.storeObject("refused", &point));
    // A failed write leaves no half-filled sub-tree behind under the name.
    EXPECT_EQ(tree.findAttribute("refused"), nullptr);

    // Sub-tree lists: two trees, restored in order, then the end.
    point.refuseWrite = false;
    EXPECT_TRUE(tree.appendObjectToSubList("points", &point, false));
    // The first append has already written x as 3 into its own tree. Changing the object now
    // affects only the next append, as the restored 3 and the later 5 show.
    point.x = 5;
    EXPECT_TRUE(tree.appendObjectToSubList("points", &point, false));
    EXPECT_TRUE(tree.appendObjectToSubList("snapshots", &point, true));
    EXPECT_EQ(tree.getListCount("points"), 2);
    EXPECT_TRUE(tree.restoreNextSubObject("points", &restored));
    EXPECT_EQ(restored.x, 3);
    // restoreNextSubObject and getNextSubAttributes move the same cursor. The restore took the
    // first tree, so this call gives the second.
    FAttributes* second = tree.getNextSubAttributes("points");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getInt64("x"), 5);
    // One reference belongs to the list and one came with the result.
    EXPECT_EQ(second->getRefCount(), 2);
    second->decrementRefCount();
    EXPECT_EQ(tree.getNextSubAttributes("points"), nullptr);
    EXPECT_FALSE(tree.restoreNextSubObject("missing", &restored));

    // getObject hands out a reference; a class name filters.
    CmString* text = new CmString("t");
    tree.setObject("text", text, 1);
    CmObject* got = tree.getObject("text", "CmString");
    EXPECT_EQ(got, text);
    EXPECT_EQ(text->getRefCount(), 2);
    got->decrementRefCount();
    // A class that does not match gives null and no reference, so there is nothing to drop.
    EXPECT_EQ(tree.getObject("text", "FAttributes"), nullptr);
    EXPECT_EQ(tree.getSubAttributes("text"), nullptr);
    // A null object is accepted here but changes nothing, while setObject with null removes the
    // entry. That removal drops the tree's only reference, so text must not be used after it.
    EXPECT_TRUE(tree.setObjectIfPresent("text", nullptr, 1));
    EXPECT_NE(tree.findAttribute("text"), nullptr);
    EXPECT_TRUE(tree.setObject("text", nullptr, 1));
    EXPECT_EQ(tree.findAttribute("text"), nullptr);
}

// Counts the trees it is asked to read itself from.
class TreeReadCounter : public CmObject
{
public:
    bool readFromAttributes(FAttributes&) override
    {
        ++reads;
        return true;
    }
    int32_t reads = 0;
};

// Each name holds one kind; every getter for another kind answers null,
// false or 0 and leaves the tree as it was, so a damaged stored tree is never
// walked as the wrong kind of object.
TEST(Attributes, GettersAnswerNothingForAValueOfAnotherKind)
{
    // Builds one entry of each kind. The array of names further down lists them in this same
    // order, because the final check compares it with the stored order.
    FAttributes tree;
    tree.setInt64("int", 1);
    tree.setCString("text", "a", true);
    tree.setObject("tree", new FAttributes, 1);
    tree.setObject("object", new AttrTreePoint(1, 2), 1);
    tree.appendIntListValue("ints", 1);
    tree.appendFloatListValue("floats", 1.0);
    tree.appendStringListValue("strings", "a", true);
    tree.appendSubAttributes("trees", new FAttributes);
    tree.appendListObject("objects", new AttrTreePoint, true);
    tree.setBinaryData("bytes", const_cast<char*>("ab"), 2, true);
    const char* const names[] = {"int",    "text",    "tree",  "object",  "ints",
                                 "floats", "strings", "trees", "objects", "bytes"};

    // The one name each getter reads; every other one is of the wrong kind.
    using Probe = bool (*)(FAttributes&, const char*);
    // Each pair gives the one name the getter must accept and the probe that calls it. Probes that
    // receive a reference put it into a CmRef with adopt, which drops it again without adding
    // another.
    const std::pair<const char*, Probe> getters[] = {
        {"tree", [](FAttributes& t, const char* n) { return t.getSubAttributes(n) != nullptr; }},
        {"tree",
         [](FAttributes& t, const char* n)
         {
             TreeReadCounter reader;
             // Success alone would not prove that the object was handed a tree, so the number of
             // reads is checked too.
             return t.restoreObject(n, &reader) && reader.reads == 1;
         }},
        {"trees",
         [](FAttributes& t, const char* n)
         {
             CmRef<FAttributes> next = CmRef<FAttributes>::adopt(t.getNextSubAttributes(n));
             return static_cast<bool>(next);
         }},
        {"trees",
         [](FAttributes& t, const char* n)
         {
             TreeReadCounter reader;
             return t.restoreNextSubObject(n, &reader) && reader.reads == 1;
         }},
        {"ints",
         [](FAttributes& t, const char* n)
         {
             int64_t value = 0;
             return t.getNextIntListValue(n, &value);
         }},
        {"floats",
         [](FAttributes& t, const char* n)
         {
             double value = 0;
             return t.getNextFloatListValue(n, &value);
         }},
        {"strings",
         [](FAttributes& t, const char* n)
         {
             FTypes::String value;
             return t.getNextStringListValue(n, value);
         }},
        {"objects",
         [](FAttributes& t, const char* n)
         {
             CmRef<CmObject> next = CmRef<CmObject>::adopt(t.getNextListObject(n));
             return static_cast<bool>(next);
         }},
        {"bytes", [](FAttributes& t, const char* n) { return t.getBinarySize(n) != 0 && t.getBinaryDataPointer(n); }},
        {"object",
         [](FAttributes& t, const char* n)
         {
             // Asks for the exact class because other entries, such as the sub-tree, are objects
             // as well and would pass without the filter.
             CmRef<CmObject> object = CmRef<CmObject>::adopt(t.getObject(n, "AttrTreePoint"));
             return static_cast<bool>(object);
         }},
    };
    for (const auto& [reads, getter] : getters)
        for (const char* name : names)
        {
            SCOPED_TRACE(std::string(reads) + " read as " + name);
            // The lists have a single element, so a probe that has read one leaves its cursor at
            // the end. Without this reset the second getter for "trees" would fail on the right
            // name.
            tree.resetAllCursors();
            // Each getter meets all ten names and must succeed for just one of them. "int" and
            // "text" have no getter in the table and so only serve as wrong kinds.
            EXPECT_EQ(getter(tree, name), std::strcmp(name, reads) == 0);
        }
    // None of the failed reads may have removed, added or replaced an entry by name.
    EXPECT_EQ(namesOf(tree), std::vector<std::string>(std::begin(names), std::end(names)));
}

TEST(Attributes, BinaryBlocks)
{
    FAttributes tree;
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(tree.setBinaryData("copy", bytes, 8, true));
    EXPECT_TRUE(tree.setBinaryData("lent", bytes, 8, false));
    FMemoryStream* stream = new FMemoryStream;
    stream->write(bytes, 3);
    tree.setObject("stream", stream, 1);
    // Changed after storing to tell the two forms apart: the copied block still starts with 1,
    // while the lent one shows 9 because it uses this very array.
    bytes[0] = 9;
    EXPECT_EQ(tree.getBinaryDataPointer("lent"), bytes);
    EXPECT_NE(tree.getBinaryDataPointer("copy"), bytes);
    struct
    {
        const char* name;
        uint32_t size;
        // A memory stream stored as an object also answers as a binary block, here with the 3
        // bytes written to it.
        uint8_t first;
    } cases[] = {{"copy", 8, 1}, {"lent", 8, 9}, {"stream", 3, 1}, {"missing", 0, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(tree.getBinarySize(c.name), c.size) << c.name;
        // One byte longer than the largest block, so that there is always a marker byte behind the
        // data.
        uint8_t out[9] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        // Asking for more than is stored fails without writing a byte. For "missing", with size 0,
        // the request is for a single byte.
        EXPECT_FALSE(tree.getBinaryData(c.name, out, c.size + 1)) << c.name;
        EXPECT_EQ(out[0], 0xEE) << c.name;
        if (c.size)
        {
            EXPECT_TRUE(tree.getBinaryData(c.name, out, c.size)) << c.name;
            EXPECT_EQ(out[0], c.first) << c.name;
            // The byte right behind the block keeps its marker, so no more than the size asked for
            // was written.
            EXPECT_EQ(out[c.size], 0xEE) << c.name;
        }
    }
    tree.setInt64("number", 1);
    EXPECT_EQ(tree.getBinarySize("number"), 0u);
}

TEST(Attributes, CloneIsDeepAndDropsNotCopiedValues)
{
    FAttributes tree;
    FAttributes* sub = new FAttributes;
    sub->setInt64("inner", 1);
    tree.setObject("sub", sub, 1);
    tree.appendIntListValue("list", 4);
    tree.appendIntListValue("list", 5);
    int64_t skipped = 0;
    tree.getNextIntListValue("list", &skipped);  // the cursor comes along
    // Option 2 keeps this entry out of copies. It is set through the inner list, whose setter
    // takes the option bits.
    tree.getList().setInt64("private", 2, 2);
    tree.setInt64("public", 3);

    FAttributes* copy = static_cast<FAttributes*>(tree.clone());
    EXPECT_EQ(namesOf(*copy), (std::vector<std::string>{"sub", "list", "public"}));
    FAttributes* copiedSub = copy->getSubAttributes("sub");
    ASSERT_NE(copiedSub, nullptr);
    EXPECT_NE(copiedSub, sub);
    // The clone has a sub-tree of its own, so the 9 written here does not reach it.
    sub->setInt64("inner", 9);
    EXPECT_EQ(copiedSub->getInt64("inner"), 1);
    int64_t value = 0;
    EXPECT_TRUE(copy->getNextIntListValue("list", &value));
    // One value was read before cloning, so the copied cursor stands at 1 and the first read from
    // the clone gives 5, not 4.
    EXPECT_EQ(value, 5);
    copy->appendIntListValue("list", 6);
    EXPECT_EQ(tree.getListCount("list"), 2);
    copy->decrementRefCount();
}

TEST(Attributes, SharedContainers)
{
    // Lives on the heap so that it can be released while the trees sharing its list go on.
    FAttributes* source = new FAttributes;
    FAttributes target;
    target.setInt64("lost", 1);
    source->setInt64("a", 1);
    // Writing one tree into another copies no entries: the target gives up its own container and
    // uses the source's. "lost" is therefore gone, and what is set through the target below
    // appears in the source.
    EXPECT_TRUE(source->writeToAttributes(target));
    EXPECT_EQ(target.findAttribute("lost"), nullptr);
    target.setInt64("b", 2);
    EXPECT_EQ(source->getInt64("b"), 2);

    FAttributes reader;
    EXPECT_TRUE(reader.readFromAttributes(*source));
    source->decrementRefCount();  // the list lives on in the other two
    EXPECT_EQ(reader.getInt64("a"), 1);
    // Emptying the list through one tree empties it for each tree that shares it, so the reader
    // has nothing left either.
    target.removeAll();
    EXPECT_EQ(reader.getList().getCount(), 0);

    // A tree without a list gets one made for the sharing.
    FAttributes empty, other;
    EXPECT_TRUE(empty.writeToAttributes(other));
    other.setInt64("c", 3);
    EXPECT_EQ(empty.getInt64("c"), 3);
}

TEST(Attributes, ResetAllCursorsReachesNestedLists)
{
    FAttributes tree;
    tree.appendIntListValue("ints", 1);
    tree.appendIntListValue("ints", 2);
    FAttributes* sub = new FAttributes;
    sub->appendFloatListValue("floats", 1);
    sub->appendFloatListValue("floats", 2);
    // The tree takes over the reference. The raw pointers sub and element stay valid as long as
    // the tree keeps them, and the test uses them to reach the inner cursors.
    tree.setObject("sub", sub, 1);
    FAttributes* element = new FAttributes;
    element->appendStringListValue("texts", "a", true);
    element->appendStringListValue("texts", "b", true);
    tree.appendSubAttributes("trees", element);
    // A reset that followed this pointer without a stop would go round forever, so the test also
    // shows that resetAllCursors comes to an end.
    tree.setObject("self", &tree, 0);  // a plain pointer back to the tree itself

    int64_t i = 0;
    double d = 0;
    FTypes::String s;
    // Moves each cursor on by one first. Without the reset, the value lists would give their
    // second element next and "trees", with only one, would give null.
    tree.getNextIntListValue("ints", &i);
    sub->getNextFloatListValue("floats", &d);
    element->getNextStringListValue("texts", s);
    FAttributes* taken = tree.getNextSubAttributes("trees");
    // Drops the reference that came with the result. The list keeps its own, so comparing with
    // element later is still valid.
    taken->decrementRefCount();
    tree.resetAllCursors();
    EXPECT_TRUE(tree.getNextIntListValue("ints", &i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(sub->getNextFloatListValue("floats", &d));
    EXPECT_EQ(d, 1);
    EXPECT_TRUE(element->getNextStringListValue("texts", s));
    EXPECT_STREQ(s.text(), "a");
    taken = tree.getNextSubAttributes("trees");
    EXPECT_EQ(taken, element);
    taken->decrementRefCount();
}

TEST(Attributes, AliasCreatesTreesAndIsTheStoredName)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    const FClassRecord* record = registry->findClass("FAttributes");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getName(), "FAttributes");
    EXPECT_STREQ(record->getPersistentName(), "Attributes");
    FAttributes tree;
    // The object and the registry share one record, so comparing the pointers is enough.
    EXPECT_EQ(tree.getClassInfo(), record);
    // Both the class name and the stored name create the same class, so a tree saved under the
    // shorter name can be made again.
    for (const char* name : {"FAttributes", "Attributes"})
    {
        CmObject* made = registry->createInstance(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->isClass("FAttributes")) << name;
        made->decrementRefCount();
    }
    for (const char* name :
         {"FAttributeValue", "FStringIDAttribute", "FIntIDAttribute", "FXmlInstance", "FXmlReference"})
    {
        CmObject* made = registry->createInstance(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->isClass(name)) << name;
        made->decrementRefCount();
    }
    // This class is registered and can be found by name, but createInstance gives null for it.
    EXPECT_NE(registry->findClass("FXmlObject"), nullptr);
    EXPECT_EQ(registry->createInstance("FXmlObject"), nullptr);
    EXPECT_EQ(registry->findClass("FIntList"), nullptr);
    // The list classes can be built and answer questions about their kind without being in the
    // registry. isKindOf accepts base classes, while isClass does not.
    FIntList list;
    EXPECT_TRUE(list.isKindOf("FAttrList"));
    EXPECT_TRUE(list.isKindOf("CmObject"));
    EXPECT_FALSE(list.isClass("FAttrList"));
}

}  // namespace

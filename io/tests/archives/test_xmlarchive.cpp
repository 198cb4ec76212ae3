// The XML attribute archive's writer: the exact text it writes, round trips
// through the reader, object identity and failed writes.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/attributes/fattrlist.h"
#include "base/containers/cmbufferpool.h"
#include "base/streams/cmbuffer.h"
#include "base/streams/fmemorystream.h"
#include "io/archives/fxmlarchive.h"
#include "io/archives/fxmlinstance.h"
#include "io/tests/archives/test_attributearchive_helpers.h"

using archivetest::C;
using archivetest::contentOf;
using archivetest::streamOf;

namespace
{

// Returns the text even if the write failed; the failure is only recorded. Tests that expect false
// therefore open their own archive instead of calling this.
std::string write(FAttributes* tree, const char* root = "Doc")
{
    FMemoryStream stream;
    FXmlArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeAttributes(root, tree));
    return contentOf(stream);
}

// Hands the result back instead of checking it. The stream from streamOf belongs to this function,
// so the result is kept in a variable until the reference has been given up.
bool read(const std::string& text, FAttributes* tree, const char* root = "Doc")
{
    FMemoryStream* stream = streamOf(text);
    FXmlArchive archive(stream, false);
    const bool ok = archive.readAttributes(root, tree);
    stream->decrementRefCount();
    return ok;
}

// Writes tree and reads the text back into a new tree (the caller's).
FAttributes* roundTrip(FAttributes* tree)
{
    // Starts with one reference that passes to the caller, who has to call decrementRefCount on
    // the copy.
    FAttributes* copy = new FAttributes;
    EXPECT_TRUE(read(write(tree), copy));
    return copy;
}

std::string spaces(int count)
{
    return std::string(static_cast<size_t>(count), ' ');
}

}  // namespace

// Pins the layout: three spaces for each level, attributes in the order they were set, and '\r' at
// the end of each line. A change in any of these alters files byte for byte, even if they would
// still read back.
TEST(XmlArchiveWriter, WritesTheSettingsExampleLineForLine)
{
    FAttributes tree;
    tree.setInt64("count", 3);
    tree.setDouble("gain", 0.5);
    tree.setCString("title", "A&B", true);
    tree.appendIntListValue("steps", 1);
    tree.appendIntListValue("steps", 2);
    FAttributes* window = new FAttributes;
    window->setInt64("x", 10);
    // With 1 as the last argument the tree takes over the reference from new, so the test does not
    // release window itself.
    tree.setObject("window", window, 1);

    const std::string expected = "<Settings>\r"
                                 "   <int name=\"count\" value=\"3\"/>\r"
                                 "   <float name=\"gain\" value=\"0.5\"/>\r"
                                 "   <string name=\"title\" value=\"A&amp;B\"/>\r"
                                 "   <list name=\"steps\" type=\"int\">\r"
                                 "      <item value=\"1\"/>\r"
                                 "      <item value=\"2\"/>\r"
                                 "   </list>\r"
                                 "   <member name=\"window\">\r"
                                 "      <int name=\"x\" value=\"10\"/>\r"
                                 "   </member>\r"
                                 "</Settings>\r";
    EXPECT_EQ(write(&tree, "Settings"), expected);

    // The list's cursor is 0 after writing, and the text reads back equal.
    int64_t first = 0;
    // Writing walks the list through its cursor. Getting a value here shows that the cursor was
    // put back and that writing has no lasting effect on the tree.
    EXPECT_TRUE(tree.getNextIntListValue("steps", &first));
    FAttributes* copy = roundTrip(&tree);
    // Writing the copy must give the same text again, which checks order, types and nesting
    // without comparing each attribute.
    EXPECT_EQ(write(copy, "Settings"), expected);
    EXPECT_STREQ(copy->getCString("title"), "A&B");
    EXPECT_EQ(copy->getDoubleValue("gain"), 0.5);
    copy->decrementRefCount();
}

TEST(XmlArchiveWriter, WritesAnObjectOnceAndRefersToItAfterwards)
{
    C* object = new C(1);
    FAttributes tree;
    tree.setObject("link", object, 2);
    tree.setObject("again", object, 2);
    // With 2 the tree holds references of its own, so the test can drop the one from new and the
    // object still lives for the write.
    object->decrementRefCount();

    // The first occurrence carries class, ID and values, the second only the ID. The reader needs
    // that ID to give both names the same object instead of two equal ones.
    EXPECT_EQ(write(&tree), "<Doc>\r"
                            "   <obj class=\"C\" name=\"link\" ID=\"1\">\r"
                            "      <int name=\"n\" value=\"1\"/>\r"
                            "   </obj>\r"
                            "   <obj name=\"again\" ID=\"1\"/>\r"
                            "</Doc>\r");

    FAttributes* copy = roundTrip(&tree);
    CmObject* link = copy->getObject("link", "C");
    CmObject* again = copy->getObject("again", "C");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link, again);
    EXPECT_EQ(static_cast<C*>(link)->n, 1);
    // Each getObject call returned a reference of its own, so there are two to give back although
    // both pointers are equal.
    link->decrementRefCount();
    again->decrementRefCount();
    copy->decrementRefCount();
}

// A line holds at most 32 bytes, that is 64 hex digits. The rows cover a block shorter than a
// line, one that is a byte too long for a single line, and an empty one without any data line.
TEST(XmlArchiveWriter, WritesBinaryBlocksAsTabbedHexLines)
{
    struct Case
    {
        std::string bytes;
        std::string dataLines;
    };
    // Byte i has the value i * 7, so the last one is 32 * 7 = 224 and the second line consists of
    // "E0" alone.
    std::string thirtyThree;
    for (int i = 0; i < 33; ++i)
        thirtyThree.push_back(static_cast<char>(i * 7));
    std::string firstLine, secondLine;
    for (int i = 0; i < 33; ++i)
    {
        char pair[3];
        // The step through uint8_t matters where char is signed. Byte 19 is 133; without the cast
        // it would widen to FFFFFF85, and the three-character buffer would keep "FF" instead of
        // "85".
        std::snprintf(pair, sizeof(pair), "%02X", static_cast<unsigned>(static_cast<uint8_t>(thirtyThree[i])));
        (i < 32 ? firstLine : secondLine) += pair;
    }
    const Case cases[] = {
        {std::string("\x01\xAB\xFF", 3), "\t\t01ABFF\r"},
        {thirtyThree, "\t\t" + firstLine + "\r\t\t" + secondLine + "\r"},
        {std::string(), ""},
    };
    for (const Case& c : cases)
    {
        FAttributes tree;
        tree.setBinaryData("data", const_cast<char*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()), true);
        EXPECT_EQ(write(&tree), "<Doc>\r   <bin name=\"data\">\r" + c.dataLines + "   </bin>\r</Doc>\r");
        ASSERT_EQ(firstLine.size(), 64u);

        FAttributes* copy = roundTrip(&tree);
        CmObject* block = copy->getObject("data", "FMemoryStream");
        // Holds for the empty block too: it reads back as a stream of size 0, not as a missing
        // attribute.
        ASSERT_NE(block, nullptr) << c.bytes.size();
        EXPECT_EQ(contentOf(*static_cast<FMemoryStream*>(block)), c.bytes);
        // The reader has to leave the stream at its start, so that a user can read the content
        // without rewinding.
        EXPECT_EQ(static_cast<FMemoryStream*>(block)->tell(), 0);
        block->decrementRefCount();
        copy->decrementRefCount();
    }
}

// Uses the values most likely to suffer in text: both ends of the 64-bit range, fractions without
// an exact binary form, markup characters in values and in a name, a byte above ASCII and an empty
// string.
TEST(XmlArchiveWriter, NumbersAndTextsSurviveARoundTrip)
{
    FAttributes tree;
    tree.setInt64("min", INT64_MIN);
    tree.setInt64("max", INT64_MAX);
    tree.setDouble("tenth", 0.1);
    tree.setDouble("tiny", -2.5e-300);
    tree.setCString("markup", "<a href=\"x\">&'</a>", true);
    tree.setCString("high", "caf\xE9", true);
    tree.setCString("empty", "", true);
    tree.setInt64("odd <name>", 7);

    const std::string text = write(&tree);
    EXPECT_NE(text.find("<int name=\"min\" value=\"-9223372036854775808\"/>"), std::string::npos);
    // This is the double nearest to 0.1, written to 49 decimals. 17 significant digits are enough
    // to restore any double, which is why the comparisons after the round trip can use exact
    // equality.
    EXPECT_NE(text.find("<float name=\"tenth\" value=\"0.1000000000000000055511151231257827021181583404541\"/>"),
              std::string::npos);
    // Lines end with '\r' alone, so there must be no '\n' anywhere in the text.
    EXPECT_EQ(text.find('\n'), std::string::npos);

    FAttributes* copy = roundTrip(&tree);
    EXPECT_EQ(copy->getInt64("min"), INT64_MIN);
    EXPECT_EQ(copy->getInt64("max"), INT64_MAX);
    EXPECT_EQ(copy->getDoubleValue("tenth"), 0.1);
    EXPECT_EQ(copy->getDoubleValue("tiny"), -2.5e-300);
    EXPECT_STREQ(copy->getCString("markup"), "<a href=\"x\">&'</a>");
    EXPECT_STREQ(copy->getCString("high"), "caf\xE9");
    EXPECT_STREQ(copy->getCString("empty"), "");
    EXPECT_EQ(copy->getInt64("odd <name>"), 7);
    copy->decrementRefCount();
}

// Covers each kind of list and the empty shapes. Not all of them survive: an empty text in a list,
// and a list without items, are gone after reading, while an empty member and an empty item of
// sub-attributes remain.
TEST(XmlArchiveWriter, ListsMembersAndEmptyShapes)
{
    FAttributes tree;
    tree.appendFloatListValue("floats", 0.25);
    tree.appendFloatListValue("floats", -1e10);
    tree.appendStringListValue("texts", "a&b", true);
    tree.appendStringListValue("texts", "", true);  // dropped on reading
    tree.appendStringListValue("texts", "c", true);
    FAttributes* item = new FAttributes;
    item->setInt64("i", 1);
    tree.appendSubAttributes("subs", item);
    tree.appendSubAttributes("subs", new FAttributes);
    C* shared = new C(7);
    tree.appendListObject("objects", shared, true);
    // Each append with true takes over one reference. The second entry for the same object needs
    // another one, or the two entries would release it once too often.
    shared->incrementRefCount();
    tree.appendListObject("objects", shared, true);
    tree.appendListObject("objects", new C(8), true);
    tree.setObject("empty member", new FAttributes, 1);
    tree.setObject("empty list", new FIntList, 1);

    FAttributes* copy = roundTrip(&tree);
    double value = 0;
    EXPECT_TRUE(copy->getNextFloatListValue("floats", &value));
    EXPECT_EQ(value, 0.25);
    EXPECT_TRUE(copy->getNextFloatListValue("floats", &value));
    EXPECT_EQ(value, -1e10);
    // Three texts went in and two come back, because the empty one is dropped. A caller must not
    // rely on list positions if texts can be empty.
    EXPECT_EQ(copy->getListCount("texts"), 2);
    FTypes::String text;
    EXPECT_TRUE(copy->getNextStringListValue("texts", text));
    EXPECT_STREQ(text.text(), "a&b");
    EXPECT_EQ(copy->getListCount("subs"), 2);
    FAttributes* first = copy->getNextSubAttributes("subs");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getInt64("i"), 1);
    first->decrementRefCount();

    EXPECT_EQ(copy->getListCount("objects"), 3);
    CmObject* a = copy->getNextListObject("objects", "C");
    CmObject* b = copy->getNextListObject("objects", "C");
    CmObject* c = copy->getNextListObject("objects", "C");
    ASSERT_TRUE(a && b && c);
    // The first two entries were one object and must be so again. The third has the same class but
    // is a separate object, so matching goes by ID and not by class.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(static_cast<C*>(c)->n, 8);
    a->decrementRefCount();
    b->decrementRefCount();
    c->decrementRefCount();

    ASSERT_NE(copy->getSubAttributes("empty member"), nullptr);
    EXPECT_EQ(copy->getSubAttributes("empty member")->getList().getCount(), 0);
    // Unlike the empty member above, the attribute itself is absent, not present with no items.
    EXPECT_EQ(copy->findAttribute("empty list"), nullptr);
    copy->decrementRefCount();

    // An empty tree is the two lines of the root element.
    FAttributes empty;
    EXPECT_EQ(write(&empty), "<Doc>\r</Doc>\r");
    FAttributes target;
    EXPECT_TRUE(read("<Doc>\r</Doc>\r", &target));
    EXPECT_EQ(target.getList().getCount(), 0);
}

// Objects nested too deeply are not written where they are met. Only a reference stands there, and
// the object itself follows behind the values of the root, so the reader has to resolve an ID that
// it meets before its definition.
TEST(XmlArchiveWriter, ObjectsMetBelowLevelSevenAreWrittenAfterTheRootValues)
{
    FAttributes tree;
    FAttributes* level = &tree;
    for (int i = 1; i <= 7; ++i)
    {
        // Seven rounds nest seven members, at levels 1 to 7, so what the innermost one contains is
        // at level 8.
        FAttributes* member = new FAttributes;
        level->setObject("m", member, 1);
        level = member;
    }
    C* deep = new C(5);
    level->setObject("deep", deep, 1);  // at level 8

    const std::string text = write(&tree);
    // Level 8 times three spaces gives the indent of 24. The line has a name and an ID but no
    // class, since the class is written with the object at the end.
    EXPECT_NE(text.find("\r" + spaces(24) + "<obj name=\"deep\" ID=\"1\"/>\r"), std::string::npos);
    const std::string tail = "   </member>\r"
                             "\r"
                             "   <obj class=\"C\" ID=\"1\">\r"
                             "      <int name=\"n\" value=\"5\"/>\r"
                             "   </obj>\r"
                             "\r"
                             "</Doc>\r";
    // Guards the subtraction below: the sizes are unsigned, so a text shorter than the tail would
    // wrap around to a huge position.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    FAttributes* copy = new FAttributes;
    ASSERT_TRUE(read(text, copy));
    FAttributes* found = copy;
    for (int i = 1; i <= 7 && found; ++i)
        found = found->getSubAttributes("m");
    ASSERT_NE(found, nullptr);
    CmObject* object = found->getObject("deep", "C");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<C*>(object)->n, 5);
    object->decrementRefCount();
    copy->decrementRefCount();
}

// IDs belong to one document. An object read under ID 1 and a new object in the same tree must not
// end up sharing a number in the next document, or the reader would merge them.
TEST(XmlArchiveWriter, ObjectsReadBackAndNewObjectsKeepTheirOwnIdentity)
{
    FAttributes tree;
    tree.setObject("old", new C(1), 1);
    FAttributes* second = roundTrip(&tree);

    // A new object next to the placeholder read, and the object read stored
    // once more under another name.
    second->setObject("new", new C(2), 1);
    CmObject* old = second->getObject("old", "C");
    ASSERT_NE(old, nullptr);
    // Passes the reference from getObject on to the tree, so old is not released here.
    second->setObject("old again", old, 1);

    FAttributes* third = roundTrip(second);
    CmObject* a = third->getObject("old", "C");
    CmObject* b = third->getObject("new", "C");
    CmObject* c = third->getObject("old again", "C");
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    // Both names were given the same object before writing, so sharing must hold across the second
    // round trip, even though one entry came from a file and the other was set in memory.
    EXPECT_EQ(a, c);
    EXPECT_EQ(static_cast<C*>(a)->n, 1);
    EXPECT_EQ(static_cast<C*>(b)->n, 2);
    for (CmObject* object : {a, b, c})
        object->decrementRefCount();
    third->decrementRefCount();
    second->decrementRefCount();
}

// Runs two kinds of failure: a stream that takes too few bytes and an object that declines to be
// written. Where the refusal happens matters, since only one directly under the root makes the
// whole write return false.
TEST(XmlArchiveWriter, AFailedWriteOrARefusedObjectGivesFalse)
{
    FAttributes tree;
    tree.setInt64("count", 3);
    tree.setBinaryData("data", const_cast<char*>("\x01\x02\x03"), 3, true);
    tree.setObject("object", new C(4), 1);
    const std::string full = write(&tree);

    // Every cut of the stream, wherever it falls, ends the document with false.
    for (int64_t limit = 0; limit < static_cast<int64_t>(full.size()); ++limit)
    {
        // The limits run from 0 to one byte less than the full text, so the last one loses only
        // the final '\r'. The stream with exactly the full size then succeeds, which shows that
        // the false came from the lack of room.
        archivetest::FullDiskStream stream(limit);
        FXmlArchive archive(&stream, true);
        EXPECT_FALSE(archive.writeAttributes("Doc", &tree)) << limit;
    }
    archivetest::FullDiskStream exact(static_cast<int64_t>(full.size()));
    FXmlArchive fits(&exact, true);
    EXPECT_TRUE(fits.writeAttributes("Doc", &tree));

    // An object that refuses to write itself fails the document, which is
    // left without its closing line.
    C refusing(5);
    refusing.refuse = true;
    FAttributes refused;
    // With 0 the tree does not take the object over. It lives on the stack and is declared before
    // the tree, so it outlasts it.
    refused.setObject("bad", &refusing, 0);
    FMemoryStream stream;
    FXmlArchive archive(&stream, true);
    EXPECT_FALSE(archive.writeAttributes("Doc", &refused));
    // The root's opening line is already in the stream when the refusal comes. A failed write thus
    // leaves a partial text behind, and the return value has to be checked.
    EXPECT_EQ(contentOf(stream), "<Doc>\r");

    // Inside a member the refusal ends only the member's values.
    FAttributes* member = new FAttributes;
    member->setObject("bad", &refusing, 0);
    member->setInt64("after", 1);
    FAttributes outer;
    outer.setObject("member", member, 1);
    outer.setInt64("next", 2);
    // "after" is lost because it follows the refused object inside the member, but the member is
    // closed properly and "next" is written. The helper also expects true here, so this loss is
    // not reported to the caller.
    EXPECT_EQ(write(&outer),
              "<Doc>\r   <member name=\"member\">\r   </member>\r   <int name=\"next\" value=\"2\"/>\r</Doc>\r");
}

// Writer and reader share a nesting limit of 256 members. If the writer went further, it would
// produce documents that cannot be read back, so 257 levels must make it return false.
TEST(XmlArchiveWriter, WritesNoDeeperThanTheReaderFollows)
{
    for (int depth : {256, 257})
    {
        FAttributes tree;
        FAttributes* level = &tree;
        for (int i = 0; i < depth; ++i)
        {
            FAttributes* member = new FAttributes;
            level->setObject("m", member, 1);
            level = member;
        }
        // The value sits in the innermost member, so finding it after reading proves that no level
        // was lost on the way.
        level->setInt64("x", 1);
        FMemoryStream stream;
        FXmlArchive archive(&stream, true);
        const bool written = archive.writeAttributes("Doc", &tree);
        EXPECT_EQ(written, depth == 256) << depth;
        if (!written)
            continue;
        FAttributes* copy = new FAttributes;
        EXPECT_TRUE(read(contentOf(stream), copy));
        FAttributes* found = copy;
        for (int i = 0; i < depth && found; ++i)
            found = found->getSubAttributes("m");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getInt64("x"), 1);
        copy->decrementRefCount();
    }
}

TEST(XmlArchiveWriter, ATreeContainingItselfFailsInsteadOfRecursingForEver)
{
    FAttributes* tree = new FAttributes;
    // With 0 the tree holds no reference to itself, so the single decrementRefCount at the end can
    // still free it. A counted reference would keep it alive through its own entry.
    tree->setObject("self", tree, 0);
    FMemoryStream stream;
    FXmlArchive archive(&stream, true);
    EXPECT_FALSE(archive.writeAttributes("Doc", tree));
    tree->decrementRefCount();
}

// Shows two ways to store a root. addRootObject writes a reference and puts the object with its
// class behind the section, so the reader can create it. addRoot writes the values in place
// without a class, so they can only be loaded into an object the caller already has.
TEST(XmlArchiveRoots, WritesAndReadsTheRootObjectsSection)
{
    C first(1);
    C pool(2);
    FMemoryStream stream;
    {
        FXmlArchive archive(&stream, true);
        EXPECT_TRUE(archive.addRootObject("first", &first));
        EXPECT_TRUE(archive.addRoot("pool", &pool));
        EXPECT_TRUE(archive.writeRoots("Presets"));
    }
    EXPECT_EQ(contentOf(stream), "<Presets>\r"
                                 "   <rootObjects>\r"
                                 "      <root name=\"first\" ID=\"1\"/>\r"
                                 "      <root name=\"pool\">\r"
                                 "         <int name=\"n\" value=\"2\"/>\r"
                                 "      </root>\r"
                                 "   </rootObjects>\r"
                                 "\r"
                                 "   <obj class=\"C\" ID=\"1\">\r"
                                 "      <int name=\"n\" value=\"1\"/>\r"
                                 "   </obj>\r"
                                 "\r"
                                 "</Presets>\r");

    stream.rewind();
    FXmlArchive reader(&stream, false);
    ASSERT_TRUE(reader.readRoots("Presets"));
    CmObject* object = reader.getRootObject("first", "C");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<C*>(object)->n, 1);
    object->decrementRefCount();
    // The name exists but the object has another class, so the result is null, just as for an
    // unknown name.
    EXPECT_EQ(reader.getRootObject("first", "FAttributes"), nullptr);
    EXPECT_EQ(reader.getRootObject("missing"), nullptr);
    C restored;
    EXPECT_TRUE(reader.restoreRoot("pool", &restored));
    EXPECT_EQ(restored.n, 2);
    // "first" holds only a reference and no values in place, so it cannot be restored into an
    // existing object; getRootObject is the way to reach it.
    EXPECT_FALSE(reader.restoreRoot("first", &restored));

    // A root object that is missing fails the write.
    FMemoryStream other;
    FXmlArchive broken(&other, true);
    // Puts a number into the list of root objects, so the writer finds an entry there with no
    // object behind it.
    broken.getRootObjectList().setInt64("not an object", 1);
    EXPECT_FALSE(broken.writeRoots("Presets"));
}

TEST(XmlArchiveWriter, BorrowsItsLineBufferFromThePool)
{
    CmBufferPool& pool = CmBufferPool::global();
    // The pool is global and may hold buffers from earlier tests. Emptying it first is what makes
    // the exact counts below meaningful.
    pool.trim(0);
    FAttributes tree;
    tree.setInt64("n", 1);
    FMemoryStream stream;
    {
        FXmlArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeAttributes("Doc", &tree));
        ASSERT_EQ(pool.getCount(), 1);  // given back after the call
        // Takes the buffer out to look at its size. It has to be recycled before the next write,
        // or that write would not find it in the pool.
        CmBuffer* buffer = pool.obtain(1024);
        ASSERT_NE(buffer, nullptr);
        EXPECT_GE(buffer->getSize(), 1024u);
        pool.recycle(buffer);
        // The next write takes the same memory again.
        EXPECT_TRUE(archive.writeAttributes("Doc", &tree));
        // Still one buffer after two writes, so the second one reused the first one's memory
        // instead of adding its own.
        EXPECT_EQ(pool.getCount(), 1);
    }
    // The block has ended and the archive is gone; its buffer must not stay behind in the global
    // pool.
    EXPECT_EQ(pool.getCount(), 0);
}

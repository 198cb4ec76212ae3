// The binary attribute archive: its byte layout, round trips through the
// tree's archive operations, the bounds its reader keeps on outside data, and
// the placeholder snapshot.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/attributes/fattrbuffer.h"
#include "base/attributes/fattributes.h"
#include "base/attributes/fattrlist.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/streams/opaquestream.h"
#include "io/archives/fbinarchive.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fobjectidtable.h"
#include "io/archives/fxmlinstance.h"
#include "io/archives/fxmlreference.h"
#include "io/tests/archives/test_attributearchive_helpers.h"

using archivetest::C;
using archivetest::contentOf;

// Stores itself under "self"; reads back the object it stands for without
// keeping a reference to itself.
class BinArchiveNode : public CmObject
{
    CM_DECLARE_CLASS(BinArchiveNode, CmObject)
public:
    // The node is stored without a counted reference (mode 0). Writing it leads back to the same
    // node, so the writer must recognise an object it has already met or it would not end.
    bool writeToAttributes(FAttributes& attributes) override
    {
        attributes.setObject("self", this, 0);
        return true;
    }
    bool readFromAttributes(FAttributes& attributes) override
    {
        // getObject() returns a counted reference. Keeping it would make the node hold itself, and
        // its count could never reach zero.
        CmObject* object = attributes.getObject("self");
        self = object;
        if (object)
            object->decrementRefCount();
        return true;
    }
    // Not counted, so it is good only while the object lives; the tests just compare it.
    CmObject* self = nullptr;
};

CM_DEFINE_CLASS(BinArchiveNode, CmObject)

namespace
{

// Expected bytes, least significant byte first (swap flag 0).
struct Bytes
{
    std::string data;

    Bytes& raw(const void* bytes, size_t count)
    {
        data.append(static_cast<const char*>(bytes), count);
        return *this;
    }
    template<typename T>
    Bytes& le(T value)
    {
        // Copies the value as it lies in memory, so the expected bytes are least significant first
        // only on a little-endian host: i16(0x1) gives 01 00.
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        return raw(bytes, sizeof(T));
    }
    Bytes& i16(uint16_t value) { return le(value); }
    Bytes& i32(int32_t value) { return le(value); }
    Bytes& i64(int64_t value) { return le(value); }
    Bytes& f64(double value) { return le(value); }
    // Length with terminator (0 for the empty text), then the bytes.
    Bytes& name(const char* text)
    {
        // name("n") gives the length 2, then 'n' and a zero byte; name("") gives just four zero
        // bytes, without a terminator.
        if (!*text)
            return i32(0);
        i32(static_cast<int32_t>(std::strlen(text) + 1));
        return raw(text, std::strlen(text) + 1);
    }
};

// Returns the bytes the tree is stored as. The swap flag belongs to the stream and must be set
// before the first write. A failed write is only expected against, not asserted, because an ASSERT
// cannot leave a function that returns a value.
std::string writeTree(FAttributes& tree, int16_t swap = 0)
{
    FMemoryStream stream;
    stream.setSwapFlag(swap);
    FNewArchive archive(&stream, true);
    EXPECT_TRUE(tree.writeToArchive(archive));
    return contentOf(stream);
}

// Reports the result instead of checking it, since many callers want the read to fail. The swap
// flag must match the one used for writing.
bool readTree(const std::string& bytes, FAttributes& tree, int16_t swap = 0)
{
    FMemoryStream* stream = archivetest::streamOf(bytes);
    stream->setSwapFlag(swap);
    FNewArchive archive(stream, false);
    const bool ok = tree.readFromArchive(archive);
    stream->decrementRefCount();
    return ok;
}

// The caller owns the returned tree and has to release it.
FAttributes* roundTrip(FAttributes& tree)
{
    FAttributes* copy = new FAttributes;
    EXPECT_TRUE(readTree(writeTree(tree), *copy));
    return copy;
}

}  // namespace

TEST(BinArchive, WritesTheRecordLayout)
{
    FAttributes empty;
    // An empty tree is nothing but its 32-bit count of zero.
    EXPECT_EQ(writeTree(empty), std::string(4, '\0'));
    FAttributes emptyCopy;
    EXPECT_TRUE(readTree(std::string(4, '\0'), emptyCopy));
    EXPECT_EQ(emptyCopy.getList().getCount(), 0);

    FAttributes tree;
    tree.setInt64("i", -2);
    tree.setDouble("d", 0.5);
    tree.setCString("t", "abc", false);
    tree.setInt64("", 7);
    tree.setObject("gone", new C(1), 1);
    // detachObject() hands the list's reference back, and releasing it frees the object. The
    // attribute stays in the list, so it still counts towards the 6 below.
    tree.findAttribute("gone")->detachObject()->decrementRefCount();  // an object value left null
    tree.setBinaryData("b", const_cast<char*>("\x01\x02"), 2, true);
    // A record is the name, a 16-bit kind and the value. The kinds here are 1 for an integer, 4
    // for a double, 8 for text, 2 for an object and 0 for the null object, which has no value
    // bytes. An object goes on with a 16-bit code of its own, 7 for the binary block. Text lengths
    // leave out the terminator ("abc" gives 3) while name lengths include it ("i" gives 2).
    EXPECT_EQ(writeTree(tree), Bytes()
                                   .i32(6)
                                   .name("i")
                                   .i16(0x1)
                                   .i64(-2)
                                   .name("d")
                                   .i16(0x4)
                                   .f64(0.5)
                                   .name("t")
                                   .i16(0x8)
                                   .i32(3)
                                   .raw("abc", 3)
                                   .name("")
                                   .i16(0x1)
                                   .i64(7)
                                   .name("gone")
                                   .i16(0)
                                   .name("b")
                                   .i16(0x2)
                                   .i16(7)
                                   .i32(2)
                                   .raw("\x01\x02", 2)
                                   .data);

    FAttributes* copy = roundTrip(tree);
    EXPECT_EQ(copy->getInt64("i"), -2);
    EXPECT_EQ(copy->getDoubleValue("d"), 0.5);
    EXPECT_STREQ(copy->getCString("t"), "abc");
    EXPECT_EQ(copy->getInt64(""), 7);
    // The null object takes up a record in the stream but is not made into an attribute again.
    EXPECT_EQ(copy->findAttribute("gone"), nullptr);
    EXPECT_EQ(copy->getBinarySize("b"), 2u);
    copy->decrementRefCount();
}

TEST(BinArchive, AnObjectHeldTwiceIsOneRecordAndOneReference)
{
    C* object = new C(9);
    FAttributes tree;
    tree.setObject("x", object, 2);
    tree.setObject("y", object, 2);
    // Both attributes hold their own reference (mode 2), so the test can drop the one it created.
    object->decrementRefCount();
    // The first place carries code 20, the class name, the 64-bit ID 1 and the object's own tree.
    // The second carries only code 21 and the same ID.
    EXPECT_EQ(writeTree(tree), Bytes()
                                   .i32(2)
                                   .name("x")
                                   .i16(0x2)
                                   .i16(20)
                                   .name("C")
                                   .i64(1)
                                   .i32(1)
                                   .name("n")
                                   .i16(0x1)
                                   .i64(9)
                                   .name("y")
                                   .i16(0x2)
                                   .i16(21)
                                   .i64(1)
                                   .data);

    FAttributes* copy = roundTrip(tree);
    CmObject* x = copy->getObject("x", "C");
    CmObject* y = copy->getObject("y", "C");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x, y);
    EXPECT_EQ(static_cast<C*>(x)->n, 9);
    // Each getObject() call gave a reference of its own, so the one object is released twice.
    x->decrementRefCount();
    y->decrementRefCount();
    copy->decrementRefCount();

    // A reference to an ID that is not in the stream fails the read.
    FAttributes dangling;
    // The only record is a reference to ID 5, and no code 20 record gives that ID to an object.
    EXPECT_FALSE(readTree(Bytes().i32(1).name("r").i16(0x2).i16(21).i64(5).data, dangling));
}

TEST(BinArchive, ListsRoundTripAndEmptyValueListsAreNotRecreated)
{
    FAttributes tree;
    tree.appendIntListValue("ints", INT64_MIN);
    tree.appendIntListValue("ints", 3);
    tree.appendFloatListValue("floats", 0.1);
    tree.appendStringListValue("texts", "a", true);
    tree.appendStringListValue("texts", "bc", true);
    FAttributes* item = new FAttributes;
    item->setInt64("k", 4);
    tree.appendSubAttributes("subs", item);
    C* shared = new C(2);
    tree.appendListObject("objects", shared, true);
    // With true, appendListObject() takes over one reference for each call; the second entry
    // therefore needs an extra one.
    shared->incrementRefCount();
    tree.appendListObject("objects", shared, true);
    tree.setObject("sub", new FAttributes, 1);
    tree.setObject("no ints", new FIntList, 1);
    tree.setObject("no floats", new FFloatList, 1);
    tree.setObject("no texts", new FStringList, 1);
    tree.setObject("no subs", new FSubList, 1);
    tree.setObject("no objects", new FObjectList, 1);

    FAttributes* copy = roundTrip(tree);
    int64_t value = 0;
    EXPECT_TRUE(copy->getNextIntListValue("ints", &value));
    EXPECT_EQ(value, INT64_MIN);
    double real = 0;
    // 0.1 has no exact binary form, so the exact comparison shows that the double travels bit for
    // bit and not as rounded text.
    EXPECT_TRUE(copy->getNextFloatListValue("floats", &real));
    EXPECT_EQ(real, 0.1);
    EXPECT_EQ(copy->getListCount("texts"), 2);
    FAttributes* sub = copy->getNextSubAttributes("subs");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getInt64("k"), 4);
    sub->decrementRefCount();
    CmObject* a = copy->getNextListObject("objects", "C");
    CmObject* b = copy->getNextListObject("objects", "C");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    a->decrementRefCount();
    b->decrementRefCount();
    EXPECT_NE(copy->getSubAttributes("sub"), nullptr);

    // Empty integer and float lists vanish on reading, whereas empty text, sub-tree and object
    // lists come back with a count of 0.
    EXPECT_EQ(copy->findAttribute("no ints"), nullptr);
    EXPECT_EQ(copy->findAttribute("no floats"), nullptr);
    for (const char* name : {"no texts", "no subs", "no objects"})
    {
        EXPECT_NE(copy->findAttribute(name), nullptr) << name;
        EXPECT_EQ(copy->getListCount(name), 0) << name;
    }
    copy->decrementRefCount();
}

TEST(BinArchive, TextLengthsAreBounded)
{
    for (size_t length : {size_t(10000), size_t(10001)})
    {
        FAttributes tree;
        const std::string text(length, 'x');
        tree.setCString("t", text.c_str(), true);
        FAttributes copy;
        const bool ok = readTree(writeTree(tree), copy);
        // The bound is the reader's: writeTree() stores both texts, but only the one of 10000
        // characters is read back.
        EXPECT_EQ(ok, length == 10000) << length;
        if (ok)
        {
            EXPECT_EQ(std::string(copy.getCString("t")), text);
        }
    }
}

TEST(BinArchive, TheSwapFlagReversesTheIntegers)
{
    FAttributes tree;
    tree.setInt64("i", 0x0102030405060708LL);
    const std::string swapped = writeTree(tree, 1);
    // The pieces are built with explicit lengths because a zero byte would end a C string early.
    // In order: the count 1, the name length 2, "i", then three bytes that are the name's
    // terminator and the 16-bit kind 00 01, and last the integer with its most significant byte
    // first.
    const std::string expected = std::string("\x00\x00\x00\x01", 4) + std::string("\x00\x00\x00\x02", 4) + "i" +
                                 std::string("\x00\x00\x01", 3) + "\x01\x02\x03\x04\x05\x06\x07\x08";
    EXPECT_EQ(swapped, expected);
    FAttributes copy;
    ASSERT_TRUE(readTree(swapped, copy, 1));
    EXPECT_EQ(copy.getInt64("i"), 0x0102030405060708LL);
}

TEST(BinArchive, ForgedCountsAndSizesFailAtOnce)
{
    // Starts a tree with one object attribute and stops right after the object's code, so that
    // each case can append a forged count or size.
    auto record = [](uint16_t code) { return Bytes().i32(1).name("v").i16(0x2).i16(code); };
    // Some bytes do follow each forged count, but far fewer than INT32_MAX items would need.
    const std::string eight(8, '\0');
    const std::string cases[] = {
        Bytes().i32(INT32_MAX).data + eight,                    // tree count
        Bytes().i32(1).name("t").i16(0x8).i32(-1).data,         // negative text length
        Bytes().i32(1).name("t").i16(0x8).i32(8).data + "abc",  // text cut short
        record(2).i32(INT32_MAX).data + eight,                  // int list
        record(3).i32(INT32_MAX).data + eight,                  // float list
        record(4).i32(INT32_MAX).data + eight,                  // string list
        record(5).i32(INT32_MAX).data + eight,                  // sub list
        record(201).i32(INT32_MAX).data + eight,                // object list
        record(101).i32(INT32_MAX).data + eight,                // object list by class name
        record(7).i32(INT32_MAX).data + eight,                  // binary block
        record(7).i32(-4).data + eight,                         // negative block size
        record(4).i32(1).i32(1000).data + "ab",                 // C text cut short
        Bytes().i32(1).i32(INT32_MAX).data,                     // name length
    };
    for (const std::string& bytes : cases)
    {
        FAttributes tree;
        EXPECT_FALSE(readTree(bytes, tree)) << bytes.size();
    }

    // A stream that cannot tell its length still stops at the first failed
    // read instead of looping over a forged count.
    for (uint16_t code : {2, 3, 4, 5, 201})
    {
        FMemoryStream bytes;
        const std::string data = record(code).i32(INT32_MAX).data + eight;
        bytes.write(data.data(), static_cast<int64_t>(data.size()));
        bytes.rewind();
        // Hides the length of the stream, so the reader cannot compare the count with the bytes
        // that are left and has to stop on a failed read.
        OpaqueStream opaque(bytes);
        FBinArchive archive(&opaque, false, nullptr);
        FAttributes tree;
        EXPECT_FALSE(archive.readTreeAndResolve(&tree)) << code;
    }
}

TEST(BinArchive, TruncatedStreamsAndDeepNestingFailCleanly)
{
    FAttributes tree;
    tree.setInt64("i", 1);
    tree.setCString("t", "text", true);
    tree.appendStringListValue("s", "x", true);
    tree.setObject("o", new C(3), 1);
    FAttributes* sub = new FAttributes;
    sub->setDouble("d", 2.0);
    tree.setObject("sub", sub, 1);
    const std::string full = writeTree(tree);
    // Tries each proper prefix, starting with no bytes at all. The tree mixes integer, text, list,
    // object and sub-tree, so the cuts fall inside different kinds of record.
    for (size_t cut = 0; cut < full.size(); ++cut)
    {
        FAttributes copy;
        EXPECT_FALSE(readTree(full.substr(0, cut), copy)) << cut;
    }

    // Sub-trees nested deeper than the bound.
    Bytes deep;
    // Each round opens one more level: a count of 1, the name "m" and object code 6, whose tree
    // follows directly. The zero count after the loop closes the innermost tree, so only the depth
    // of 300 is wrong with these bytes.
    for (int i = 0; i < 300; ++i)
        deep.i32(1).name("m").i16(0x2).i16(6);
    deep.i32(0);
    FAttributes copy;
    EXPECT_FALSE(readTree(deep.data, copy));

    // The writer goes exactly as deep as the reader follows.
    for (int depth : {255, 256})
    {
        FAttributes nested;
        FAttributes* level = &nested;
        for (int i = 0; i < depth; ++i)
        {
            // Mode 1 hands the new tree's only reference to its parent, so the whole chain is
            // freed with nested.
            FAttributes* member = new FAttributes;
            level->setObject("m", member, 1);
            level = member;
        }
        FMemoryStream bytes;
        FNewArchive writer(&bytes, true);
        const bool written = nested.writeToArchive(writer);
        // The root counts as a level too: 255 trees below it make 256 in all, which is still
        // written, and one more is refused.
        EXPECT_EQ(written, depth == 255) << depth;
        FAttributes readBack;
        // Where the write failed, the bytes it left behind must not read as a complete tree
        // either.
        EXPECT_EQ(readTree(contentOf(bytes), readBack), written) << depth;
    }

    // A tree containing itself fails to write.
    FAttributes* self = new FAttributes;
    // Stored without a reference (mode 0); a counted one would keep the tree alive after the
    // release below.
    self->setObject("self", self, 0);
    FMemoryStream stream;
    FNewArchive archive(&stream, true);
    EXPECT_FALSE(self->writeToArchive(archive));
    self->decrementRefCount();
}

TEST(BinArchive, FailedWritesAndRefusedObjectsGiveFalse)
{
    FAttributes tree;
    tree.setInt64("i", 1);
    tree.setCString("t", "text", true);
    tree.appendFloatListValue("f", 1.5);
    tree.setObject("o", new C(3), 1);
    const std::string full = writeTree(tree);
    // The limit runs from 0 to one byte less than the tree needs, so the write is cut once at each
    // byte position and each of those failures has to reach the caller.
    for (int64_t limit = 0; limit < static_cast<int64_t>(full.size()); ++limit)
    {
        archivetest::FullDiskStream stream(limit);
        FNewArchive archive(&stream, true);
        EXPECT_FALSE(tree.writeToArchive(archive)) << limit;
    }

    C refusing(1);
    refusing.refuse = true;
    FAttributes* inner = new FAttributes;
    // The object lives on the stack, so it is stored in mode 0, which leaves its reference count
    // alone.
    inner->setObject("bad", &refusing, 0);
    FAttributes outer;
    outer.setObject("inner", inner, 1);
    FMemoryStream stream;
    FNewArchive archive(&stream, true);
    // The refusal happens one tree further down, and the writer has to pass it up through inner to
    // outer.
    EXPECT_FALSE(outer.writeToArchive(archive));
}

TEST(BinArchive, TreesTravelInsideTheClassTaggedArchive)
{
    FAttributes* tree = new FAttributes;
    tree->setInt64("width", 640);
    tree->setObject("object", new C(6), 1);
    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(tree));
        // A second object behind the tree shows whether the tree's reader stops exactly at its own
        // end; one byte too many or too few would spoil the read of this one.
        C after(11);
        ASSERT_TRUE(writer.writeObject(&after));
    }
    tree->decrementRefCount();

    stream.rewind();
    FNewArchive reader(&stream, false);
    // The archive returns a counted reference, released at the end of the test.
    CmObject* read = reader.readObject("FAttributes");
    ASSERT_NE(read, nullptr);
    FAttributes* copy = static_cast<FAttributes*>(read);
    EXPECT_EQ(copy->getInt64("width"), 640);
    CmObject* object = copy->getObject("object", "C");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<C*>(object)->n, 6);
    object->decrementRefCount();
    CmObject* next = reader.readObject("C");
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(reader.getStatus(), 0);
    if (next)
        next->decrementRefCount();
    read->decrementRefCount();
}

TEST(BinArchive, ReadsObjectsStoredByClassNameOrByTheEnclosingArchive)
{
    // Codes 108 and 101: class name and tree.
    const std::string byName = Bytes()
                                   .i32(2)
                                   .name("one")
                                   .i16(0x2)
                                   .i16(108)
                                   .name("C")
                                   .i32(1)
                                   .name("n")
                                   .i16(0x1)
                                   .i64(5)
                                   .name("list")
                                   .i16(0x2)
                                   .i16(101)
                                   .i32(2)
                                   .name("C")
                                   .i32(1)
                                   .name("n")
                                   .i16(0x1)
                                   .i64(6)
                                   .name("NoSuchClass")
                                   .i32(0)
                                   .data;
    FAttributes tree;
    ASSERT_TRUE(readTree(byName, tree));
    CmObject* one = tree.getObject("one", "C");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(static_cast<C*>(one)->n, 5);
    one->decrementRefCount();
    // Two items are stored, but the one whose class is not registered is dropped without failing
    // the read.
    EXPECT_EQ(tree.getListCount("list"), 1);

    // Codes 8 and 1: objects in the class-tagged form of the archive read.
    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        const std::string head = Bytes().i32(2).name("single").i16(0x2).i16(8).data;
        // The raw tree bytes and the archive's objects go into the same stream in turn, so the
        // order of these calls is the layout itself: tree count, "single" with code 8, one object,
        // then "many" with code 1, its count of 2 and two objects.
        stream.write(head.data(), static_cast<int64_t>(head.size()));
        C first(1);
        ASSERT_TRUE(writer.writeObject(&first, false));
        const std::string middle = Bytes().name("many").i16(0x2).i16(1).i32(2).data;
        stream.write(middle.data(), static_cast<int64_t>(middle.size()));
        C second(2), third(3);
        ASSERT_TRUE(writer.writeObject(&second, false));
        ASSERT_TRUE(writer.writeObject(&third, false));
    }
    stream.rewind();
    FAttributes fromArchive;
    {
        FNewArchive reader(&stream, false);
        // The tree's reader is given the archive it is read from, and codes 8 and 1 need it to
        // read the objects.
        ASSERT_TRUE(fromArchive.readFromArchive(reader));
    }
    CmObject* single = fromArchive.getObject("single", "C");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(static_cast<C*>(single)->n, 0);  // C has no archive form of its own
    single->decrementRefCount();
    EXPECT_EQ(fromArchive.getListCount("many"), 2);

    // Without the enclosing archive those codes cannot be read.
    stream.rewind();
    // The same bytes without an enclosing archive (null) fail at the first object, the one with
    // code 8.
    FBinArchive alone(&stream, false, nullptr);
    FAttributes nothing;
    EXPECT_FALSE(alone.readTreeAndResolve(&nothing));
}

TEST(BinArchive, PlaceholderSnapshotMakesTheTreeSelfContained)
{
    C* object = new C(4);
    // Writable and static, so the test can change the text later and see who still points to it.
    static char outside[] = "outside";
    FAttributes tree;
    tree.setObject("first", object, 2);
    tree.setObject("second", object, 2);
    tree.setCString("shared text", outside, false);
    tree.setBinaryData("caller bytes", outside, 3, false);
    tree.appendStringListValue("borrowed", outside, false);
    tree.appendListObject("objects", object, false);
    FAttributes* nested = new FAttributes;
    nested->setObject("again", object, 2);
    tree.setObject("nested", nested, 1);
    // From here on only the attributes set in mode 2 hold the object. Replacing them may free it,
    // so object is not used again.
    object->decrementRefCount();

    // Replaces the objects in place: the first meeting with an object becomes an FXmlInstance,
    // later ones become an FXmlReference to it. Text and bytes borrowed from the caller are turned
    // into the tree's own copies.
    ASSERT_TRUE(FBinArchive::replaceObjectsByPlaceholders(&tree, nullptr));
    // Asks the underlying list because it answers the stored placeholder itself, while getObject()
    // of the tree answers the object a placeholder stands for.
    CmObject* first = tree.getList().getObject("first");
    CmObject* second = tree.getList().getObject("second");
    ASSERT_TRUE(first && first->isClass("FXmlInstance"));
    ASSERT_TRUE(second && second->isClass("FXmlReference"));
    EXPECT_EQ(static_cast<FXmlObject*>(first)->getID(), static_cast<FXmlObject*>(second)->getID());
    EXPECT_EQ(static_cast<FXmlReference*>(second)->getTarget(), first);
    // The nested tree shares the IDs of the outer one, so an object already met outside becomes a
    // reference inside as well.
    EXPECT_TRUE(nested->getList().getObject("again")->isClass("FXmlReference"));
    EXPECT_NE(tree.getCString("shared text"), outside);
    EXPECT_TRUE(tree.getList().getObject("caller bytes")->isClass("FMemoryStream"));
    CmObject* borrowed = tree.getList().getObject("borrowed");
    EXPECT_TRUE(static_cast<FStringList*>(borrowed)->getOwnsStrings());
    // The list holds the same object once more, so its entry is also only a reference.
    CmObject* listed = static_cast<FObjectList*>(tree.getList().getObject("objects"))->at(0);
    EXPECT_TRUE(listed->isClass("FXmlReference"));
    // Changes the caller's buffer; the tree must still answer the old text.
    outside[0] = 'X';
    EXPECT_STREQ(tree.getCString("shared text"), "outside");

    // Written and read back, every place answers one object.
    FAttributes* copy = roundTrip(tree);
    CmObject* a = copy->getObject("first", "C");
    CmObject* b = copy->getObject("second", "C");
    CmObject* c = copy->getSubAttributes("nested")->getObject("again", "C");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(static_cast<C*>(a)->n, 4);
    for (CmObject* o : {a, b, c})
        o->decrementRefCount();
    copy->decrementRefCount();
    // Puts the static text back, so that a repeated run in the same process starts from the same
    // content.
    outside[0] = 'o';

    // An object that refuses to write itself fails the snapshot.
    C refusing(1);
    refusing.refuse = true;
    FAttributes refused;
    refused.setObject("bad", &refusing, 0);
    // An object that cannot be written leaves nothing to build a placeholder from, so the whole
    // snapshot fails.
    EXPECT_FALSE(FBinArchive::replaceObjectsByPlaceholders(&refused, nullptr));
    FObjectIdTable table;
    // The same refusal one step lower: makePlaceholder() answers null.
    EXPECT_EQ(FBinArchive::makePlaceholder(&refusing, &table), nullptr);

    // An object whose tree holds the object itself ends in one placeholder.
    BinArchiveNode* node = new BinArchiveNode;
    FAttributes holder;
    // The sub-list gets a tree with the node's attributes, not the node. The test still owns the
    // node and releases it at the end.
    ASSERT_TRUE(holder.appendObjectToSubList("nodes", node, true));
    FAttributes* snapshot = holder.getNextSubAttributes("nodes");
    ASSERT_NE(snapshot, nullptr);
    // Resolving the placeholder makes a new node. While that node reads its attributes, "self"
    // must already answer the node being read, or a second one would be made.
    CmObject* resolved = snapshot->getObject("self", "BinArchiveNode");
    ASSERT_NE(resolved, nullptr);
    EXPECT_NE(resolved, node);
    // The loop is closed on the new node and does not lead back to the original.
    EXPECT_EQ(static_cast<BinArchiveNode*>(resolved)->self, resolved);
    resolved->decrementRefCount();
    snapshot->decrementRefCount();
    node->decrementRefCount();
}

/*
 * Checks a value that keeps its kind, its ownership and its option bits in one flags word, then
 * the keyed attributes and lists built on it, and finally its archive form. Ownership is measured
 * by reference counts: tests often hold a reference of their own, so that an object survives the
 * step under test and can still be counted. The archive tests write into a memory stream, rewind
 * it and read it with a second archive, since the stream has one position for both.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/attributes/fattributelist.h"
#include "base/attributes/fattributevalue.h"
#include "base/attributes/fintidattribute.h"
#include "base/attributes/fstringidattribute.h"
#include "base/streams/farchive.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "testsupport/commalocale.h"

namespace
{

using V = FAttributeValue;

// The archive base with object operations that store nothing: enough for the
// flags word and the number forms, which never reach them.
class NumberArchive : public FArchive
{
public:
    using FArchive::FArchive;
    using FArchive::readObject;
    using FArchive::writeObject;
    // The using declarations above keep other base overloads of these names visible, which the
    // overrides would otherwise hide.
    bool writeObject(CmObject*, bool) override { return false; }
    CmObject* readObject(const char*, bool) override { return nullptr; }
    bool writeClass(FClassRecord*) override { return false; }
    FClassRecord* readClass() override { return nullptr; }
};

TEST(AttributeValue, ConvertsBetweenKinds)
{
    // Both objects are stored with ownership 0 or as a pointer in the cases below, so no value
    // touches their counts and the test alone releases them at the end.
    CmString* digits = new CmString("12.5");
    CmObject* plain = new CmObject;
    static const char shared[] = " 7 apples";
    struct Case
    {
        const char* label;
        // A plain function pointer accepts only lambdas without captures, which is why the two
        // objects are passed as arguments.
        void (*fill)(V& value, CmString* digits, CmObject* plain);
        int64_t integer;
        double real;
        const char* text;  // null: getString gives null
    } cases[] = {
        {"integer 5", [](V& v, CmString*, CmObject*) { v.setInt64(5); }, 5, 0, nullptr},
        {"double 3.9", [](V& v, CmString*, CmObject*) { v.setDouble(3.9); }, 0, 3.9, nullptr},
        {"text -42x", [](V& v, CmString*, CmObject*) { v.setString(" -42x", false); }, -42, -42, " -42x"},
        {"text abc", [](V& v, CmString*, CmObject*) { v.setString("abc", false); }, 0, 0, "abc"},
        {"null copied", [](V& v, CmString*, CmObject*) { v.setString(nullptr, false); }, 0, 0, ""},
        {"shared text", [](V& v, CmString*, CmObject*) { v.setString(shared, true); }, 7, 7, shared},
        {"shared null", [](V& v, CmString*, CmObject*) { v.setString(nullptr, true); }, 0, 0, nullptr},
        {"CmString object", [](V& v, CmString* s, CmObject*) { v.setObject(s, 0); }, 12, 12.5, "12.5"},
        {"other object", [](V& v, CmString*, CmObject* o) { v.setObject(o, 0); }, 0, 0, nullptr},
        {"pointer", [](V& v, CmString*, CmObject* o) { v.setPointer(o); }, 0, 0, nullptr},
        {"empty", [](V&, CmString*, CmObject*) {}, 0, 0, nullptr},
    };
    // Each case starts from a new value. Numbers do not cross over: 5 reads as 0.0 and 3.9 as 0.
    // Text, whether copied, shared or inside a CmString, is parsed up to the first character that
    // does not fit: " -42x" gives -42 and "12.5" gives 12 as an integer and 12.5 as a double.
    for (const Case& c : cases)
    {
        V value;
        c.fill(value, digits, plain);
        EXPECT_EQ(value.getInt64(), c.integer) << c.label;
        EXPECT_EQ(value.getDouble(), c.real) << c.label;
        if (c.text)
            EXPECT_STREQ(value.getString(), c.text) << c.label;
        else
            EXPECT_EQ(value.getString(), nullptr) << c.label;
    }
    V pointer;
    pointer.setPointer(plain);
    EXPECT_EQ(pointer.getPointer(), plain);
    EXPECT_EQ(pointer.getKind(), V::kPointer);
    digits->decrementRefCount();
    plain->decrementRefCount();
}

TEST(AttributeValue, ParsesTextInTheCLocale)
{
    orvtest::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale available";
    double hostForm = 0;
    // sscanf follows the host locale, so reading "0,25" as 0.25 proves that the comma is now the
    // decimal sign. Without this check the test could pass where the locale had not changed at
    // all.
    ASSERT_EQ(std::sscanf("0,25", "%lf", &hostForm), 1);
    ASSERT_EQ(hostForm, 0.25);  // the host locale is really in force
    V value;
    // A parser bound to the host locale would stop at the point and give 0 here.
    value.setString("0.25", false);
    EXPECT_EQ(value.getDouble(), 0.25);
    // Covers a leading blank, a plus sign and a number too large for 32 bits in one text.
    value.setString(" +1234567890123", true);
    EXPECT_EQ(value.getInt64(), 1234567890123);
}

TEST(AttributeValue, ClearKeepsTheKind)
{
    // After clear the flags still say text although there is no string behind them, so getters
    // have to cope with a kind without content: null for the string and 0 for the integer.
    V text;
    text.setString("hello", false);
    text.clear();
    EXPECT_EQ(text.getKind(), V::kText);
    EXPECT_EQ(text.getString(), nullptr);
    EXPECT_EQ(text.getInt64(), 0);
    // A cleared copied text gets a new string on the next copy.
    text.setString("again", false);
    EXPECT_STREQ(text.getString(), "again");

    CmObject* object = new CmObject;
    object->incrementRefCount();
    V shared;
    shared.setObject(object, V::kShared);
    // The three references are the one from new, the test's extra one and the one the shared value
    // took. clear gives back only the last.
    EXPECT_EQ(object->getRefCount(), 3);
    shared.clear();
    EXPECT_EQ(object->getRefCount(), 2);
    EXPECT_EQ(shared.getKind(), V::kObject);
    EXPECT_EQ(shared.getObjectValue(), nullptr);
    object->decrementRefCount();
    object->decrementRefCount();
}

TEST(AttributeValue, OwnershipOfObjects)
{
    CmObject* first = new CmObject;
    first->incrementRefCount();  // the test's own reference, kept to the end
    V value;
    value.setObject(first, V::kShared);
    // One reference from new, one kept by the test and one taken by the value.
    EXPECT_EQ(first->getRefCount(), 3);
    // The same object again with another ownership changes nothing.
    value.setObject(first, V::kOwned);
    EXPECT_EQ(value.getFlags(), V::kObject | V::kShared);
    EXPECT_EQ(first->getRefCount(), 3);

    // Another object releases the first per its (shared) ownership.
    CmObject* second = new CmObject;
    second->incrementRefCount();
    value.setObject(second, V::kOwned);  // adopts one of second's two references
    // The first object drops from 3 to 2 because the shared value returned its own reference. The
    // second stays at 2 because kOwned takes over an existing reference and adds none.
    EXPECT_EQ(first->getRefCount(), 2);
    EXPECT_EQ(second->getRefCount(), 2);
    EXPECT_EQ(value.getFlags(), V::kObject | V::kOwned);

    // detachObject hands the adopted reference over; the value no longer
    // releases it.
    EXPECT_EQ(value.detachObject(), second);
    // Storing a number would release an object the value still owned. The count staying at 2 shows
    // that after the detach both references belong to the test, which drops them next.
    value.setInt64(1);
    EXPECT_EQ(second->getRefCount(), 2);
    second->decrementRefCount();
    second->decrementRefCount();

    // A plain pointer is never released.
    value.setObject(first, 0);
    value.setInt64(2);
    EXPECT_EQ(first->getRefCount(), 2);
    first->decrementRefCount();
    first->decrementRefCount();

    // A shared interface takes and drops a reference of its own.
    CmObject* unknown = new CmObject;
    {
        V face;
        face.setInterface(unknown, V::kShared);
        // setInterface adds kNotCarried by itself; no option was passed to the constructor.
        EXPECT_EQ(face.getFlags(), V::kInterface | V::kNotCarried | V::kShared);
        EXPECT_EQ(unknown->getRefCount(), 2);
    }
    EXPECT_EQ(unknown->getRefCount(), 1);
    unknown->decrementRefCount();
}

TEST(AttributeValue, OptionBitsSurviveEverySetter)
{
    CmObject* object = new CmObject;
    // The constructor argument sets the option bits: 1 is kNotCarried, 2 is kNotCopied and 3 is
    // both. The setters exchange the kind and ownership bits and must leave these two as they are.
    V carried(1);
    EXPECT_EQ(carried.getFlags(), V::kNotCarried);
    carried.setInt64(3);
    EXPECT_EQ(carried.getFlags(), V::kNotCarried | V::kInteger);
    carried.setString("x", false);
    EXPECT_EQ(carried.getFlags(), V::kNotCarried | V::kText);
    carried.setString("y", true);
    EXPECT_EQ(carried.getFlags(), V::kNotCarried | V::kText | V::kShared);
    // With kOwned the value takes over the only reference, so the test does not release the object
    // itself.
    carried.setObject(object, V::kOwned);
    EXPECT_EQ(carried.getFlags(), V::kNotCarried | V::kObject | V::kOwned);
    V copied(2);
    copied.setDouble(1.5);
    EXPECT_EQ(copied.getFlags(), V::kNotCopied | V::kDouble);
    V both(3);
    EXPECT_EQ(both.getFlags(), V::kNotCarried | V::kNotCopied);
}

TEST(AttributeValue, SetStringSwitchesBetweenCopiedAndShared)
{
    char caller[] = "caller";
    V value;
    value.setString("first", false);
    value.setString("second", false);
    EXPECT_STREQ(value.getString(), "second");
    // The new text lies inside the buffer that is being replaced, so it has to be read before the
    // old characters go: "second" from its second character on gives "econd".
    value.setString(value.getString() + 1, false);  // its own characters
    EXPECT_STREQ(value.getString(), "econd");
    value.setString(caller, true);
    EXPECT_EQ(value.getString(), caller);
    // The pointer is the one already stored, yet the call must not count as no change: it moves
    // from borrowing the characters to copying them. The write to caller[0] on the next line would
    // otherwise show in the value.
    value.setString(caller, false);  // a copy now
    caller[0] = 'C';
    EXPECT_STREQ(value.getString(), "caller");
    EXPECT_EQ(value.getFlags(), V::kText);
}

TEST(AttributeValue, CopiesFollowTheOwnership)
{
    CmString* owned = new CmString("owned");
    V ownedValue;
    ownedValue.setObject(owned, V::kOwned);
    // An owned object is cloned, as two values must not both release one reference. Changing the
    // original afterwards therefore leaves the copy at "owned".
    V ownedCopy(ownedValue);
    ASSERT_NE(ownedCopy.getObjectValue(), owned);
    EXPECT_STREQ(ownedCopy.getString(), "owned");
    owned->assignCString("changed");
    EXPECT_STREQ(ownedCopy.getString(), "owned");
    EXPECT_EQ(ownedCopy.getFlags(), V::kObject | V::kOwned);

    CmObject* shared = new CmObject;
    {
        V sharedValue(2);
        sharedValue.setObject(shared, V::kShared);
        V sharedCopy(sharedValue);
        EXPECT_EQ(sharedCopy.getObjectValue(), shared);
        // A shared object is not cloned: the reference from new plus one for each of the two
        // values makes 3. Both values end with the scope, which brings the count back to 1.
        EXPECT_EQ(shared->getRefCount(), 3);
        EXPECT_EQ(sharedCopy.getFlags(), V::kObject | V::kShared | V::kNotCopied);
    }
    EXPECT_EQ(shared->getRefCount(), 1);
    shared->decrementRefCount();

    static const char text[] = "shared";
    V sharedText;
    sharedText.setString(text, true);
    // Compares addresses, not characters: a copy of a shared text borrows the same caller memory.
    EXPECT_EQ(V(sharedText).getString(), text);

    V copiedText;
    copiedText.setString("copied", false);
    V textCopy(copiedText);
    EXPECT_NE(textCopy.getString(), copiedText.getString());
    EXPECT_STREQ(textCopy.getString(), "copied");
    copiedText.clear();
    EXPECT_STREQ(V(copiedText).getString(), "");  // no CmString: an empty copy

    V integer(1);
    integer.setInt64(-9);
    V integerCopy(integer);
    EXPECT_EQ(integerCopy.getInt64(), -9);
    EXPECT_EQ(integerCopy.getFlags(), V::kInteger | V::kNotCarried);
}

TEST(KeyedAttributes, CompareByNameAndByID)
{
    // A null name is kept as an empty one, so the two compare equal and getName never gives null
    // for it.
    FStringIDAttribute lower("abc"), upper("ABC"), none(nullptr), empty("");
    EXPECT_FALSE(lower.isEqual(upper));
    EXPECT_TRUE(none.isEqual(empty));
    EXPECT_GT(lower.compare(upper), 0);  // byte order: upper case first
    EXPECT_STREQ(none.getName(), "");
    CmObject other;
    // Comparing with an object of an unrelated class answers false.
    EXPECT_FALSE(lower.isEqual(other));

    FIntIDAttribute high(0x80000000u), low(1);
    // Read as signed, 0x80000000 would be negative and come before 1; the order here puts it
    // after.
    EXPECT_EQ(high.compare(low), 1);  // unsigned order
    EXPECT_EQ(low.compare(high), -1);
    EXPECT_EQ(low.compare(FIntIDAttribute(1)), 0);
    EXPECT_TRUE(low.isEqual(FIntIDAttribute(1)));

    FStringIDAttribute named("key", 2);
    named.setInt64(4);
    // The clone keeps the name, the value and the option bit. It comes with a reference of its
    // own, which is dropped below.
    CmObject* clone = named.clone();
    EXPECT_TRUE(clone->isKindOf("FAttributeValue"));
    EXPECT_STREQ(static_cast<FStringIDAttribute*>(clone)->getName(), "key");
    EXPECT_EQ(static_cast<FStringIDAttribute*>(clone)->getFlags(), V::kInteger | V::kNotCopied);
    clone->decrementRefCount();
}

TEST(AttributeList, SortedFormOrdersNamesByBytes)
{
    FNameAttributeList list;
    // A new list has no container until something is set, and a lookup has to work in that state.
    EXPECT_EQ(list.findAttribute("a"), nullptr);
    EXPECT_EQ(list.getContainer(), nullptr);
    // The names go in unsorted on purpose. In byte order B (0x42) and Z (0x5A) come before a
    // (0x61), so "Zulu" ends up ahead of "alpha".
    for (const char* name : {"delta", "Zulu", "alpha", "charlie", "Bravo"})
        list.setInt64(name, 1);
    // Setting an existing name replaces its value, even with another kind, and adds no second
    // entry: the list still has five names.
    list.setString("alpha", "text", false);
    std::vector<std::string> order;
    for (int32_t i = 0; i < list.getCount(); i++)
        order.push_back(list.at(i)->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"Bravo", "Zulu", "alpha", "charlie", "delta"}));
    ASSERT_NE(list.findAttribute("alpha"), nullptr);
    EXPECT_STREQ(list.findAttribute("alpha")->getString(), "text");
    EXPECT_EQ(list.findAttribute("ALPHA"), nullptr);
    list.setFloat(nullptr, 2.5);
    EXPECT_EQ(list.findAttribute("")->getDouble(), 2.5);

    FIDAttributeList ids;
    ids.setInt64(0x80000000L, 1);
    ids.setInt64(7, 2);
    // The larger id was set first, yet 7 comes out at index 0, since this list sorts by id as an
    // unsigned number.
    EXPECT_EQ(ids.at(0)->getID(), 7u);
    EXPECT_EQ(ids.findAttribute(0x80000000L)->getInt64(), 1);
}

TEST(AttributeList, SetObjectStoresReplacesAndRemoves)
{
    FTreeAttributeList list;
    CmObject* kept = new CmObject;
    // A null object leaves an absent key absent.
    EXPECT_TRUE(list.setObject("gone", nullptr, 1));
    EXPECT_EQ(list.findAttribute("gone"), nullptr);

    EXPECT_TRUE(list.setObject("shared", kept, 2));
    // Ownership 2 is kShared: the list takes a reference of its own, raising the count from 1 to
    // 2, and the test keeps the other.
    EXPECT_EQ(kept->getRefCount(), 2);
    EXPECT_EQ(list.getObject("shared"), kept);
    EXPECT_EQ(list.getObject("shared", "CmObject"), kept);
    EXPECT_EQ(list.getObject("shared", "CmString"), nullptr);
    // A null object removes the attribute, which releases its reference.
    EXPECT_TRUE(list.setObject("shared", nullptr, 2));
    EXPECT_EQ(list.findAttribute("shared"), nullptr);
    EXPECT_EQ(kept->getRefCount(), 1);

    // An interface value answers with the CmObject behind it.
    list.setInt64("face", 0);
    // The entry is created as a number and then turned into an interface value in place. With
    // ownership 0 it takes no reference, so the test's release below is the last one.
    list.findAttribute("face")->setInterface(kept, 0);
    EXPECT_EQ(list.getObject("face"), kept);
    kept->decrementRefCount();
}

TEST(AttributeList, CopyFromClonesAndSkipsNotCopied)
{
    FNameAttributeList source;
    CmString* owned = new CmString("deep");
    // Ownership 1 hands the only reference to the source list. The pointer stays usable below
    // because the source lives to the end of the test.
    source.setObject("owned", owned, 1);
    // The last argument carries the option bits: 2 keeps an entry out of copies, while 1 on the
    // next line only marks it as not carried and does not stop a copy.
    source.setInt64("skipped", 1, 2);
    source.setInt64("kept", 2, 1);
    FNameAttributeList copy;
    copy.setInt64("old", 1);
    copy.copyFrom(source);
    // The two entries are "owned" and "kept". The target's earlier "old" is gone, so copyFrom
    // replaces the contents and does not merge.
    EXPECT_EQ(copy.getCount(), 2);
    EXPECT_EQ(copy.findAttribute("old"), nullptr);
    EXPECT_EQ(copy.findAttribute("skipped"), nullptr);
    EXPECT_EQ(copy.findAttribute("kept")->getFlags(), V::kInteger | V::kNotCarried);
    CmObject* cloned = copy.getObject("owned");
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, owned);
    owned->assignCString("changed");
    EXPECT_STREQ(copy.findAttribute("owned")->getString(), "deep");
}

TEST(AttributeValueArchive, StoresNumbersAndRefusesWhatItCannotStore)
{
    FMemoryStream stream;
    NumberArchive writer(&stream, true);
    V integer, real, shared, empty;
    integer.setInt64(-2);
    real.setDouble(0.5);
    shared.setString("caller's", true);
    EXPECT_TRUE(integer.writeToArchive(writer));
    EXPECT_TRUE(real.writeToArchive(writer));
    const int64_t before = stream.getSize();
    // The flags word goes out before the value finds that it cannot be stored. A failed write
    // therefore still moves the stream on by two bytes.
    EXPECT_FALSE(shared.writeToArchive(writer));  // writes the flags word only
    EXPECT_EQ(stream.getSize(), before + 2);
    EXPECT_FALSE(empty.writeToArchive(writer));
    // Words and numbers are stored low byte first. Flags 0x0001 are followed by -2 in eight bytes
    // and flags 0x0004 by 0.5, whose bit pattern is 0x3FE0000000000000. The last four bytes are
    // the lone flags words of the two refused values, 0x0018 for the shared text and 0x0000 for
    // the empty one.
    const std::vector<uint8_t> expected = {0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x00,
                                           0,    0,    0,    0,    0,    0,    0xE0, 0x3F, 0x18, 0x00, 0x00, 0x00};
    ASSERT_EQ(stream.getSize(), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize()), expected);

    stream.rewind();
    NumberArchive reader(&stream, false);
    V a, b;
    EXPECT_TRUE(a.readFromArchive(reader));
    EXPECT_EQ(a.getInt64(), -2);
    EXPECT_TRUE(b.readFromArchive(reader));
    EXPECT_EQ(b.getDouble(), 0.5);

    // A keyed attribute stores its id along with the value, so the default-built one below gets
    // both back.
    FIntIDAttribute id(0x61626364);
    id.setInt64(6);
    FMemoryStream idStream;
    NumberArchive idWriter(&idStream, true);
    EXPECT_TRUE(id.writeToArchive(idWriter));
    idStream.rewind();
    NumberArchive idReader(&idStream, false);
    FIntIDAttribute back;
    EXPECT_TRUE(back.readFromArchive(idReader));
    EXPECT_EQ(back.getID(), 0x61626364u);
    EXPECT_EQ(back.getInt64(), 6);
}

TEST(AttributeValueArchive, RefusesCraftedFlagsWords)
{
    // Words that name no kind the writer stores: shared text, a pointer,
    // several kinds at once, nothing at all, an interface without 0x40.
    for (uint16_t word : {0x0018, 0x0200, 0x0003, 0x0009, 0x000C, 0x0000, 0x0100, 0x0030, 0x0032, 0x0110})
    {
        FMemoryStream stream;
        stream.writeUInt16(word);
        // Eight bytes follow each word, enough for a number, so a failure comes from the word
        // itself and not from a short stream.
        stream.writeInt64(0x4142434445464748);
        stream.rewind();
        NumberArchive reader(&stream, false);
        V value;
        // The value holds a number before the read, which shows that a refused word also clears
        // what was there.
        value.setInt64(1);
        EXPECT_FALSE(value.readFromArchive(reader)) << std::hex << word;
        EXPECT_EQ(value.getFlags(), 0) << std::hex << word;
        EXPECT_EQ(value.getString(), nullptr) << std::hex << word;
    }
    // A short read fails too and leaves the value empty.
    FMemoryStream shortStream;
    // An integer needs eight bytes after its flags word, but only two follow.
    shortStream.writeUInt16(V::kInteger);
    shortStream.writeUInt16(7);
    shortStream.rewind();
    NumberArchive reader(&shortStream, false);
    V value;
    EXPECT_FALSE(value.readFromArchive(reader));
    EXPECT_EQ(value.getFlags(), 0);
}

}  // namespace

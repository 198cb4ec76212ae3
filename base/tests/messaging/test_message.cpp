/*
 * Checks FMessage, a name with a list of attributes, from setting and converting values to cloning
 * and archiving. The list holds one attribute per name, sorted by name, so several tests compare
 * the whole list of names to see order, replacement and omission at once. How an object or value
 * was set decides who owns it and whether a clone or an archive takes it along. The archive tests
 * write into a memory stream, rewind it and read with a second archive; some shorten or patch the
 * bytes in between.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "base/text/fstring.h"
#include "io/archives/fnewarchive.h"
#include "io/tests/archives/test_newarchive_classes.h"
#include "testsupport/commalocale.h"

namespace
{

// The attribute names of a message in list order.
std::vector<std::string> namesOf(const FMessage& m)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < m.getAttributes().getCount(); i++)
        out.push_back(m.getAttributes().at(i)->getName());
    return out;
}

TEST(FMessage, EmptyNameAndNameComparison)
{
    // A null name is stored as the empty name, and isName treats null and the empty string alike.
    for (const char* empty : {static_cast<const char*>(nullptr), ""})
    {
        FMessage m(empty);
        EXPECT_STREQ(m.getName(), "");
        EXPECT_TRUE(m.isName(""));
        EXPECT_TRUE(m.isName(nullptr));
        EXPECT_FALSE(m.isName("x"));
    }
    FMessage m("open");
    EXPECT_TRUE(m.isName("open"));
    EXPECT_FALSE(m.isName("Open")) << "case-sensitive by default";
    // This switch belongs to the string type and not to the message, so it is set back right after
    // the check; left off, it would change name comparisons in the tests that follow.
    FTypes::String::setCaseSensitive(false);
    EXPECT_TRUE(m.isName("Open"));
    FTypes::String::setCaseSensitive(true);
    EXPECT_EQ(m.setName("close"), kResultOk);
    EXPECT_STREQ(m.getName(), "close");
    m.setName(nullptr);
    EXPECT_STREQ(m.getName(), "");
}

TEST(FMessage, OneValuePerNameWhateverItsKind)
{
    FMessage m("m");
    m.setInt("x", 5);
    // Replaces the integer instead of adding a second "x". The integer read below then gives 0,
    // because "abc" holds no number.
    m.setString("x", "abc");
    EXPECT_EQ(namesOf(m), std::vector<std::string>{"x"});
    EXPECT_STREQ(m.getString("x"), "abc");
    EXPECT_EQ(m.getInt("x"), 0);

    // Names differing in case are two attributes, "Value" sorting first.
    m.setInt("value", 1);
    m.setInt("Value", 2);
    m.setInt("a", 3);
    // Names sort by character code: 'V' (0x56) comes before 'a' (0x61), so "Value" leads although
    // "a" would precede it in a dictionary.
    EXPECT_EQ(namesOf(m), (std::vector<std::string>{"Value", "a", "value", "x"}));
    EXPECT_EQ(m.getInt("Value"), 2);
    EXPECT_EQ(m.getInt("value"), 1);

    EXPECT_TRUE(m.hasAttribute("a"));
    EXPECT_TRUE(m.removeAttribute("a"));
    EXPECT_FALSE(m.removeAttribute("a"));
    EXPECT_FALSE(m.hasAttribute("a"));
}

TEST(FMessage, ConversionsBetweenKinds)
{
    FMessage m;
    m.setInt("int", -7);
    m.setFloat("float", 2.5);
    m.setString("text", "42");
    m.setString("real", "0.25");
    m.setString("empty", nullptr);

    // Texts are parsed into numbers, but numbers do not become text, and integers and floats do
    // not turn into each other. "0.25" read as an integer gives 0. An empty text and a missing
    // name both read as 0; they differ in getString, which gives "" for one and null for the
    // other.
    struct Case
    {
        const char* name;
        int64_t asInt;
        double asFloat;
        const char* asString;  // null: no text
    } cases[] = {
        {"int", -7, 0.0, nullptr}, {"float", 0, 2.5, nullptr}, {"text", 42, 42.0, "42"},
        {"real", 0, 0.25, "0.25"}, {"empty", 0, 0.0, ""},      {"missing", 0, 0.0, nullptr},
    };
    // The texts are parsed when they are read, so the locale has to be in force during the loop. A
    // parser that followed it would stop at the dot and read "0.25" as 0.
    orvtest::CommaLocale comma;  // numbers in texts read the same under any locale
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.getInt(c.name), c.asInt);
        EXPECT_EQ(m.getFloat(c.name), c.asFloat);
        if (c.asString)
        {
            EXPECT_STREQ(m.getString(c.name), c.asString);
        }
        else
        {
            EXPECT_EQ(m.getString(c.name), nullptr);
        }
    }
}

TEST(FMessage, IMessageFaceSharesTheCountAndAnswersResults)
{
    // Made with new because the test follows the count down to the end: 1 from here, 2 once
    // queryInterface has handed out the face.
    auto* m = new FMessage("m");
    void* face = nullptr;
    ASSERT_EQ(m->queryInterface(IMessage::iid, &face), kResultOk);
    auto* im = static_cast<IMessage*>(face);
    EXPECT_EQ(m->getRefCount(), 2);
    EXPECT_EQ(im, m->asIMessage());
    // fromUnknown finds the same message from either of its faces and adds no reference, as the
    // count of 3 further down confirms.
    EXPECT_EQ(FMessage::fromUnknown(im), m);
    EXPECT_EQ(FMessage::fromUnknown(m), m);

    EXPECT_EQ(im->setString("n", "42"), kResultOk);
    EXPECT_EQ(im->setInt("i", 9), kResultOk);
    EXPECT_EQ(im->setFloat("f", 1.5), kResultOk);
    int64_t value = -1;
    // The text "42" is converted here just as in FMessage::getInt; the result code now says
    // whether the attribute was found.
    EXPECT_EQ(im->getInt("n", value), kResultOk);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(im->getString("i"), nullptr) << "numbers are not turned into text";
    // A missing name also overwrites the output, here the 42 of the previous read, so a caller
    // cannot keep a default value in the variable.
    EXPECT_EQ(im->getInt("missing", value), kResultFalse);
    EXPECT_EQ(value, 0);
    double real = -1;
    EXPECT_EQ(im->getFloat("f", real), kResultOk);
    EXPECT_EQ(real, 1.5);
    EXPECT_EQ(im->getFloat("missing", real), kResultFalse);
    EXPECT_EQ(real, 0.0);
    EXPECT_TRUE(im->isName("m"));
    EXPECT_EQ(im->setName("n"), kResultOk);
    EXPECT_STREQ(im->getName(), "n");

    // The face answers the identifiers as the message does.
    void* again = nullptr;
    EXPECT_EQ(im->queryInterface(FUnknown::iid, &again), kResultOk);
    // Asking either face for FUnknown gives one and the same pointer, so that pointer can serve to
    // compare identity.
    EXPECT_EQ(again, static_cast<FUnknown*>(m));
    EXPECT_EQ(m->getRefCount(), 3);
    // Three references are open, one from new and two from queryInterface. This takes the count to
    // 2, the release through the face to 1, and the last one destroys the message.
    m->release();
    EXPECT_EQ(im->release(), 1);
    m->release();
}

TEST(FMessage, ObjectsByOwnershipMode)
{
    auto* plain = new CmString("plain");
    auto* adopted = new CmString("adopted");
    auto* shared = new CmString("shared");
    {
        FMessage m;
        // The last argument picks the ownership: 0 stores the bare pointer, 1 takes over the
        // caller's reference, 2 adds a reference of the message's own. Hence the counts 1, 1 and 2
        // below.
        m.setObject("plain", plain, 0);
        m.setObject("adopted", adopted, 1);
        m.setObject("shared", shared, 2);
        EXPECT_EQ(plain->getRefCount(), 1);
        EXPECT_EQ(adopted->getRefCount(), 1);
        EXPECT_EQ(shared->getRefCount(), 2);
        // getObject lends the pointer without adding a reference, so there is nothing to release.
        EXPECT_EQ(m.getObject("shared"), shared);
        EXPECT_EQ(m.getObject("missing"), nullptr);
        // A CmString object reads as text.
        EXPECT_STREQ(m.getString("shared"), "shared");

        // A null object removes the attribute.
        m.setObject("plain", nullptr, 0);
        EXPECT_FALSE(m.hasAttribute("plain"));
        m.setObject("never", nullptr, 0);
        EXPECT_FALSE(m.hasAttribute("never"));
    }
    // The message gave back its own reference to shared, from 2 to 1. The adopted object went with
    // the message and must not be touched here, while plain still has the test's reference.
    EXPECT_EQ(shared->getRefCount(), 1);
    shared->release();
    plain->release();
}

TEST(FMessage, StringFromIsHeldByReference)
{
    FString text("live");
    FMessage m;
    // The message keeps the address of the FString, so the string has to outlive it; text is
    // declared first and therefore destroyed last. getString does not read through that address.
    m.setStringFrom("s", &text);
    EXPECT_EQ(m.getStringObject("s"), &text);
    EXPECT_EQ(m.getString("s"), nullptr);
    EXPECT_TRUE(m.hasAttribute("s"));
    m.setString("t", "copy");
    // A text set by value has no FString behind it, so the answer is null, the same as for a
    // missing name.
    EXPECT_EQ(m.getStringObject("t"), nullptr);
    EXPECT_EQ(m.getStringObject("missing"), nullptr);

    // Re-set as another kind, the name is an ordinary attribute again.
    m.setInt("s", 3);
    EXPECT_EQ(m.getStringObject("s"), nullptr);
    // The flags equal kInteger exactly, so no mark of the former reference is left on the
    // attribute.
    EXPECT_EQ(m.getAttributes().findAttribute("s")->getFlags(), FAttributeValue::kInteger);
}

TEST(FMessage, CloneSkipsAttributesNotToBeCopied)
{
    auto* owned = new CmString("owned");
    auto* shared = new CmString("shared");
    auto* m = new FMessage("m");
    m->setInt("i", 1);
    m->setObject("owned", owned, 1);
    m->setObject("shared", shared, 2);
    m->getAttributes().setInt64("hidden", 2, 2);  // option bit 1: not copied
    m->getAttributes().setInt64("local", 3, 1);   // option bit 0: copied

    auto* c = static_cast<FMessage*>(m->clone());
    EXPECT_EQ(c->getRefCount(), 1);
    EXPECT_STREQ(c->getName(), "m");
    // "hidden" is missing because of its option, and the other names keep their sorted order.
    EXPECT_EQ(namesOf(*c), (std::vector<std::string>{"i", "local", "owned", "shared"}));
    EXPECT_NE(c->getObject("owned"), owned) << "owned objects are cloned";
    EXPECT_STREQ(c->getString("owned"), "owned");
    EXPECT_EQ(c->getObject("shared"), shared);
    // One reference each for the test, the source and the clone: a shared object is not
    // duplicated.
    EXPECT_EQ(shared->getRefCount(), 3);

    // Changing the clone leaves the source alone.
    c->setInt("i", 10);
    EXPECT_EQ(m->getInt("i"), 1);
    c->release();
    m->release();
    EXPECT_EQ(shared->getRefCount(), 1);
    shared->release();

    // No list in the source, none in the clone.
    FMessage bare("bare");
    auto* bareClone = static_cast<FMessage*>(bare.clone());
    EXPECT_EQ(bareClone->getAttributes().getContainer(), nullptr);
    bareClone->release();
}

// Writes a message through a class-tagged archive and reads a new one back.
FMessage* roundTrip(FMessage& m)
{
    FMemoryStream stream;
    {
        FNewArchive out(&stream, true);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(out.writeObject(&m, true));
        EXPECT_EQ(out.getStatus(), 0);
    }
    // Writing left the position at the end of the stream, so the reader would find nothing without
    // this.
    stream.rewind();
    FNewArchive in(&stream, false);
    CmObject* back = in.readObject("FMessage", true);
    EXPECT_EQ(in.getStatus(), 0);
    // The caller gets the reference and has to release it. A failed read can give null, so callers
    // check before they use the result.
    return static_cast<FMessage*>(back);
}

TEST(FMessage, ArchiveRoundTripLeavesOutLocalAndPointerAttributes)
{
    FString referenced("by reference");
    auto* object = new CmString("object");
    FMessage m("command");
    // Too large for 32 bits, so a value cut short on its way through the archive would show.
    m.setInt("int", -123456789012LL);
    // 0.125 is a power of two and exact in binary, which allows the plain equality check after
    // reading.
    m.setFloat("float", 0.125);
    m.setString("text", "hello");
    m.setObject("object", object, 1);
    m.setStringFrom("ref", &referenced);
    m.getAttributes().setInt64("local", 7, 1);  // 0x40: not archived

    FMessage* back = roundTrip(m);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->getName(), "command");
    // "ref" and "local" are gone. The option that keeps "local" out of the archive is the one that
    // a clone still copies.
    EXPECT_EQ(namesOf(*back), (std::vector<std::string>{"float", "int", "object", "text"}));
    EXPECT_EQ(back->getInt("int"), -123456789012LL);
    EXPECT_EQ(back->getFloat("float"), 0.125);
    EXPECT_STREQ(back->getString("text"), "hello");
    ASSERT_NE(back->getObject("object"), nullptr);
    EXPECT_TRUE(back->getObject("object")->isKindOf("CmString"));
    EXPECT_STREQ(back->getString("object"), "object");
    back->release();
}

TEST(FMessage, ArchiveReadKeepsAttributesForACountOfZeroAndRefusesTruncation)
{
    // A count of 0 leaves what the message holds.
    FMessage empty("empty");
    FMemoryStream stream;
    {
        FNewArchive out(&stream, true);
        ASSERT_TRUE(empty.writeToArchive(out));
    }
    stream.rewind();
    // Reading replaces the name but adds to the attributes already there instead of starting with
    // an empty list.
    FMessage target("old");
    target.setInt("kept", 1);
    {
        FNewArchive in(&stream, false);
        EXPECT_TRUE(target.readFromArchive(in));
    }
    EXPECT_STREQ(target.getName(), "empty");
    EXPECT_EQ(target.getInt("kept"), 1);

    // Two attributes written; the stream cut inside the second, or a count
    // forged far beyond the records: false, keeping what was read.
    FMessage two("two");
    two.setInt("a", 1);
    two.setInt("b", 2);
    FMemoryStream full;
    {
        FNewArchive out(&full, true);
        ASSERT_TRUE(two.writeToArchive(out));
    }
    // The attribute count follows the name directly, so this is also its offset: it lies in bytes
    // 8 to 11.
    const int64_t nameBytes = 4 + 4;  // length word, "two" and its NUL
    struct Case
    {
        const char* what;
        int64_t cut;          // bytes kept, -1 all
        int32_t forgedCount;  // -1 keeps the stored count
    } cases[] = {{"cut inside the second record", full.getSize() - 3, -1},
                 {"count forged to INT32_MAX", -1, INT32_MAX}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh copy, so the cut or the forged count of one does not reach the
        // next.
        std::vector<uint8_t> bytes(full.getData(), full.getData() + full.getSize());
        if (c.cut >= 0)
            bytes.resize(size_t(c.cut));
        if (c.forgedCount >= 0)
        {
            // This stream works directly on the four bytes of the vector, so the write changes the
            // data that is read below.
            FMemoryStream patch(bytes.data() + nameBytes, 4);
            patch.writeInt32(c.forgedCount);
        }
        FMemoryStream in(bytes.data(), int32_t(bytes.size()));
        FNewArchive archive(&in, false);
        FMessage read;
        // Reading has to stop at the first record it cannot get, whatever the count says. "a" is
        // complete in both cases and stays in the message.
        EXPECT_FALSE(read.readFromArchive(archive));
        EXPECT_STREQ(read.getName(), "two");
        EXPECT_EQ(read.getInt("a"), 1);
    }
}

TEST(FMessage, ArchiveReadSkipsAnUnreadableLastRecord)
{
    // "z" holds an object whose own read fails; it is the last record, alone
    // in the archive or followed by another object.
    FMessage m("m");
    m.setInt("a", 1);
    m.setObject("z", new TArcFlaky(13), 1);
    // Both rounds read the same message; the second also shows where the failed record leaves the
    // stream.
    for (const bool followed : {false, true})
    {
        SCOPED_TRACE(followed ? "followed by another object" : "alone");
        FMemoryStream stream;
        {
            FNewArchive out(&stream, true);
            ASSERT_TRUE(out.writeObject(&m, true));
            TArcPoint point(3, 4);
            if (followed)
            {
                ASSERT_TRUE(out.writeObject(&point));
            }
        }
        stream.rewind();
        FNewArchive in(&stream, false);
        // readObject returns a reference that the caller owns; adopt takes it over without adding
        // one, so no release is needed.
        CmRef<CmObject> back = CmRef<CmObject>::adopt(in.readObject("FMessage", true));
        ASSERT_TRUE(back);
        // The failure inside "z" costs just that attribute: the message is still returned and the
        // archive reports no error.
        EXPECT_EQ(in.getStatus(), 0);
        EXPECT_EQ(namesOf(*static_cast<FMessage*>(back.get())), std::vector<std::string>{"a"});
        EXPECT_EQ(static_cast<FMessage*>(back.get())->getInt("a"), 1);
        if (followed)
        {
            // Works only if the reader moved past all of the damaged record. Stopping inside it
            // would make the next object start at the wrong byte.
            CmRef<CmObject> next = CmRef<CmObject>::adopt(in.readObject("TArcPoint"));
            ASSERT_TRUE(next);
            EXPECT_EQ(static_cast<TArcPoint*>(next.get())->y, 4);
        }
    }
}

}  // namespace

/*
 * Sends attribute values through FNewArchive into a memory stream and checks which kinds, flags
 * and references come back. The first test writes a list's container as one object and lets a
 * second list adopt the container that was read. The second covers what the archive refuses to
 * write and a value whose bytes end too early. A stream has to be rewound between writing and
 * reading.
 */
#include <gtest/gtest.h>

#include "base/attributes/fattributelist.h"
#include "base/containers/arrays/cmorderedarray.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "io/archives/fnewarchive.h"

// The stored form of attribute values and of a name-sorted list inside the
// class-tagged object archive, as messages store their arguments.

namespace
{

using V = FAttributeValue;

TEST(AttributeValueObjectArchive, ListRoundTripsThroughTheArchive)
{
    // The test keeps its own reference to these two objects until the end, so they can still be
    // compared with what was read.
    CmString* shared = new CmString("shared");
    CmObject* plain = new CmObject;
    FNameAttributeList list;
    list.setInt64("int", -5);
    list.setFloat("double", 0.25);
    list.setString("text", "copied", false);
    // The last argument of setObject() sets the ownership: 1 comes back as kOwned, 2 as kShared.
    // The 3 given to setInt64() below stands for kNotCarried together with kNotCopied.
    list.setObject("owned", new CmString("owned"), 1);
    list.setObject("shared", shared, 2);
    list.setObject("plain", plain, 0);
    list.setInt64("options", 1, 3);

    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(list.getContainer()));
        EXPECT_EQ(writer.getStatus(), 0);
    }
    stream.rewind();
    CmObject* read = nullptr;
    {
        FNewArchive reader(&stream, false);
        read = reader.readObject("CmOrderedArray");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(reader.getStatus(), 0);
    }
    FNameAttributeList restored;
    // The list takes over the reference that readObject() returned, so read is not released here.
    // The cast relies on the class name asked for above.
    restored.adoptContainer(static_cast<CmOrderedArray*>(read));
    EXPECT_EQ(restored.getCount(), list.getCount());
    EXPECT_EQ(restored.findAttribute("int")->getInt64(), -5);
    EXPECT_EQ(restored.findAttribute("double")->getDouble(), 0.25);
    EXPECT_STREQ(restored.findAttribute("text")->getString(), "copied");
    EXPECT_EQ(restored.findAttribute("text")->getFlags(), V::kText);
    EXPECT_STREQ(restored.findAttribute("owned")->getString(), "owned");
    EXPECT_EQ(restored.findAttribute("owned")->getFlags(), V::kObject | V::kOwned);
    EXPECT_STREQ(restored.findAttribute("shared")->getString(), "shared");
    EXPECT_EQ(restored.findAttribute("shared")->getFlags(), V::kObject | V::kShared);
    EXPECT_EQ(restored.findAttribute("options")->getFlags(), V::kInteger | V::kNotCarried | V::kNotCopied);
    // A plain object comes back holding the reference the archive handed out.
    const FStringIDAttribute* plainBack = restored.findAttribute("plain");
    ASSERT_NE(plainBack->getObjectValue(), nullptr);
    EXPECT_NE(plainBack->getObjectValue(), plain);
    EXPECT_EQ(plainBack->getFlags(), V::kObject | V::kShared);
    // A count of 1 means that the restored list holds the only reference and frees the object with
    // itself.
    EXPECT_EQ(plainBack->getObjectValue()->getRefCount(), 1);
    EXPECT_EQ(restored.findAttribute("shared")->getObjectValue()->getRefCount(), 1);
    shared->decrementRefCount();
    plain->decrementRefCount();
}

TEST(AttributeValueObjectArchive, RefusedValuesAndBrokenData)
{
    // Shared text and interfaces cannot be stored; the archive turns that
    // into an object read failure for the list.
    FNameAttributeList list;
    // With true the list only points to the caller's text; the "text" value in the test above was
    // set with false and could be stored.
    list.setString("caller", "caller's", true);
    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        EXPECT_FALSE(writer.writeObject(list.getContainer()));
    }
    CmObject* face = new CmObject;
    V value;
    value.setInterface(face, 0);
    FMemoryStream faceStream;
    FNewArchive faceWriter(&faceStream, true);
    EXPECT_FALSE(value.writeToArchive(faceWriter));
    face->decrementRefCount();

    // A keyed attribute cut short in its value: false, value empty.
    FStringIDAttribute keyed("name");
    keyed.setString("text", false);
    FMemoryStream keyedStream;
    {
        FNewArchive writer(&keyedStream, true);
        ASSERT_TRUE(keyed.writeToArchive(writer));
    }
    // Cuts into the value at the end of the record and leaves the name in front of it whole, which
    // is why the name is still read below.
    keyedStream.setSize(keyedStream.getSize() - 3);
    keyedStream.rewind();
    FNewArchive reader(&keyedStream, false);
    FStringIDAttribute back;
    EXPECT_FALSE(back.readFromArchive(reader));
    EXPECT_EQ(back.getFlags(), 0);
    EXPECT_STREQ(back.getName(), "name");
}

}  // namespace

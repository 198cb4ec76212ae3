/*
 * Tests FSimpleArchive against stored fixtures, round trips and damaged input. The archive gives
 * classes and objects numbers from one shared counter as they first appear, and later mentions
 * store the number instead of the content. Reading must rebuild the same numbering, so objects
 * have to be read in the order they were written. Errors collect in the archive's status, which
 * the tests check after the calls; a null result alone may just be a stored null.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "io/archives/findex.h"
#include "io/archives/fpointer.h"
#include "io/archives/fsimplearchive.h"
#include "io/tests/archives/test_newarchive_classes.h"

namespace
{

using archivetest::Bytes;
using archivetest::contentOf;
using archivetest::fill;
using archivetest::loadFixture;

TEST(SimpleArchive, NumbersClassesAndObjectsWithOneCounter)
{
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        TArcPoint* a = new TArcPoint(7, 9);
        TArcPoint* b = new TArcPoint(1, 2);
        EXPECT_TRUE(archive.writeObject(a));
        EXPECT_TRUE(archive.writeObject(a));
        EXPECT_TRUE(archive.writeObject(b));
        // The class is numbered before its first object: TArcPoint gets 1, a gets 2 and b gets 3.
        // The second write of a uses up no number, and 0 means never written.
        EXPECT_EQ(archive.findNumber(&TArcPoint::classRecord), 1);
        EXPECT_EQ(archive.findNumber(a), 2);
        EXPECT_EQ(archive.findNumber(b), 3);
        EXPECT_EQ(archive.findNumber(&stream), 0);
        EXPECT_EQ(archive.getStatus(), 0);
        a->release();
        b->release();
    }
    // -1, the class name and version, A's data, 2, 0x80000001, B's data.
    EXPECT_EQ(contentOf(stream), loadFixture("simplearchive_shared.bin"));
}

TEST(SimpleArchive, ReadsAnObjectMentionedTwiceAsOneObject)
{
    FMemoryStream stream;
    fill(stream, loadFixture("simplearchive_shared.bin"));
    CmObject* read[3] = {};
    {
        FSimpleArchive archive(&stream, false);
        // Bound by reference to pointer, so that the results land in the array.
        for (CmObject*& object : read)
            object = archive.readObject("TArcPoint");
        EXPECT_EQ(archive.getStatus(), 0);
        EXPECT_EQ(stream.getRemainingBytes(), 0);
    }
    ASSERT_NE(read[0], nullptr);
    ASSERT_NE(read[2], nullptr);
    EXPECT_EQ(read[0], read[1]);
    // Each of the two mentions handed out a reference. The archive's own is gone, since it was
    // destroyed at the end of the block above.
    EXPECT_EQ(read[0]->getRefCount(), 2);
    EXPECT_EQ(read[2]->getRefCount(), 1);
    EXPECT_EQ(static_cast<TArcPoint*>(read[0])->y, 9);
    EXPECT_EQ(static_cast<TArcPoint*>(read[2])->x, 1);
    for (CmObject* object : read)
        object->release();
}

TEST(SimpleArchive, AFirstValueOfZeroIsOneNullObject)
{
    FMemoryStream stream;
    // Four zero bytes make up a single int32 of 0.
    fill(stream, Bytes(4, 0));
    FSimpleArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject("CmObject"), nullptr);
    EXPECT_EQ(archive.getStatus(), 0);
}

TEST(SimpleArchive, RoundTripsNestedObjectsAndVersions)
{
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        TArcPoint* shared = new TArcPoint(3, 3);
        TArcNode* first = new TArcNode(1, shared);
        TArcMore* more = new TArcMore;
        more->c = 8;
        TArcNode* second = new TArcNode(2, more);
        EXPECT_TRUE(archive.writeObject(first));
        EXPECT_TRUE(archive.writeObject(second));
        // Already stored as the child of first, so this writes a mention. The reader must return
        // the same pointer for both places.
        EXPECT_TRUE(archive.writeObject(shared));
        EXPECT_TRUE(archive.writeObject(nullptr));
        // The nodes hold references to their children, so shared and more survive the release of
        // the local ones until their nodes go.
        for (CmObject* object : {static_cast<CmObject*>(shared), static_cast<CmObject*>(first),
                                 static_cast<CmObject*>(more), static_cast<CmObject*>(second)})
            object->release();
    }
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    CmObject* first = archive.readObject("TArcNode");
    CmObject* second = archive.readObject("TArcNode");
    CmObject* shared = archive.readObject("TArcPoint");
    EXPECT_EQ(archive.readObject("CmObject"), nullptr);
    EXPECT_EQ(archive.getStatus(), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<TArcNode*>(first)->child, shared);
    const TArcMore* more = static_cast<TArcMore*>(static_cast<TArcNode*>(second)->child);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->c, 8);
    // The version stored with TArcMore, seen while its data was read. Once no object is being
    // read, getVersion() is back at 0, as checked below.
    EXPECT_EQ(more->readVersion, 2);
    EXPECT_EQ(more->baseClassVersion, 0);  // no class table in this archive
    EXPECT_EQ(archive.getVersion(), 0);
    first->release();
    second->release();
    shared->release();
}

TEST(SimpleArchive, HostileInputEndsInAnErrorCode)
{
    // Broken tags, names and numbers end in kReadFailed. kObjectReadFailed is for a record whose
    // class was found but whose object refused its data.
    struct
    {
        const char* fixture;
        int32_t status;
    } cases[] = {
        {"class_tag_names_object", FArchive::kReadFailed},
        {"number_names_class", FArchive::kReadFailed},
        {"number_beyond_entries", FArchive::kReadFailed},
        {"class_tag_zero", FArchive::kReadFailed},
        {"unknown_class", FArchive::kReadFailed},
        {"no_create_function", FArchive::kReadFailed},
        {"name_length_huge", FArchive::kReadFailed},
        {"truncated_version", FArchive::kReadFailed},
        {"failed_object_number", FArchive::kObjectReadFailed},
    };
    for (const auto& c : cases)
    {
        const Bytes bytes = loadFixture(std::string("simplearchive_hostile_") + c.fixture + ".bin");
        // loadFixture() answers an unreadable file with no bytes, which could otherwise pass for
        // damaged input.
        ASSERT_FALSE(bytes.empty()) << c.fixture;
        FMemoryStream stream;
        fill(stream, bytes);
        FSimpleArchive archive(&stream, false);
        // Good records may come before the bad one, so reading goes on until the status changes.
        // The bound of four ends the loop if it never does.
        for (int i = 0; i < 4 && archive.getStatus() == 0; i++)
            if (CmObject* object = archive.readObject("CmObject"))
                object->release();
        EXPECT_EQ(archive.getStatus(), c.status) << c.fixture;
    }
}

TEST(SimpleArchive, AFailedObjectKeepsItsNumberButCannotBeMentioned)
{
    FMemoryStream stream;
    fill(stream, loadFixture("simplearchive_hostile_failed_object_number.bin"));
    FSimpleArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject("CmObject"), nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
    // The status sticks, so it must be cleared before the archive will look at the next value.
    // That value mentions the failed object's number, which has no object behind it and gives a
    // different error.
    archive.setStatus(0);  // a reader that carries on past the failure
    EXPECT_EQ(archive.readObject("CmObject"), nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kReadFailed);
}

TEST(SimpleArchive, RefusesObjectsOfAnotherClassThanAskedFor)
{
    // The class check is needed on two paths: round 0 meets a new object's record, round 1 a
    // mention of the TArcPoint read just before.
    for (int mention = 0; mention < 2; mention++)
    {
        FMemoryStream stream;
        fill(stream, loadFixture("simplearchive_shared.bin"));
        FSimpleArchive archive(&stream, false);
        CmObject* a = mention ? archive.readObject("TArcPoint") : nullptr;
        EXPECT_EQ(archive.readObject("TArcBase"), nullptr) << mention;
        EXPECT_EQ(archive.getStatus(), FArchive::kUnknownClass) << mention;
        if (a)
        {
            EXPECT_EQ(a->getRefCount(), 2);  // the reader and the archive: none leaked
            a->release();
        }
    }
}

TEST(SimpleArchive, WritesClassTagsAndRefusesAnObjectThatWillNotWrite)
{
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeClass(&TArcBase::classRecord));
        // The class has its number by now, so this stores a reference to it, and the reader below
        // covers both forms of tag.
        EXPECT_TRUE(archive.writeClass(&TArcBase::classRecord));
        TArcFlaky refusing(-1);
        TArcPoint p;
        EXPECT_FALSE(archive.writeObject(&refusing));
        // The archive reports a failed write with the same code as a failed read.
        EXPECT_EQ(archive.getStatus(), FArchive::kReadFailed);
        // The point itself could be written; it is refused because of the error left by the object
        // before it.
        EXPECT_FALSE(archive.writeObject(&p));
        EXPECT_EQ(archive.readObject("CmObject"), nullptr);  // one direction only
    }
    // The two class tags lie ahead of anything the refused object left in the stream, so they can
    // still be read.
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    EXPECT_EQ(archive.readClass(), &TArcBase::classRecord);
    EXPECT_EQ(archive.readClass(), &TArcBase::classRecord);
    // TArcBase has version 3, but reading a bare class tag does not change the version the archive
    // reports.
    EXPECT_EQ(archive.getVersion(), 0);  // left alone
    EXPECT_EQ(archive.getClassVersion("TArcBase"), 0);
}

TEST(SimpleArchive, RefusesNestingDeeperThanItsLimit)
{
    // TArcNode records, each holding the next: -1 "TArcNode" 0, then
    // (number, 0x80000001) for each further level, then a null child.
    FMemoryStream stream;
    stream.writeInt32(FSimpleArchive::kClassTag);
    stream.writeCString("TArcNode");
    stream.writeInt16(0);
    // The class tag above took number 1, so every further node names its class as kClassReference
    // | 1. Levels 0 to 2999 each hold the next and node 3000 ends the chain, which makes 3001
    // nested nodes.
    for (int32_t level = 0; level < 3000; level++)
    {
        stream.writeInt32(level);
        stream.writeUInt32(FSimpleArchive::kClassReference | 1);
    }
    stream.writeInt32(3000);
    stream.writeInt32(0);
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    // Each level recurses from readObject() into the node's readFromArchive() and back, so the
    // depth needs a limit. A node accepts a null child, so a shortened chain may still come back
    // and has to be released; the status shows the failure.
    if (CmObject* root = archive.readObject("TArcNode"))
        root->release();
    EXPECT_EQ(archive.getStatus(), FArchive::kReadFailed);
}

TEST(SimpleArchive, PointerAndIndexAreRegisteredCreatableValues)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    for (const char* name : {"FPointer", "FIndex"})
    {
        CmObject* object = registry->createInstance(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->isClass(name));
        EXPECT_TRUE(object->isKindOf("CmObject"));
        object->release();
    }

    // Two elements of one array, so that their addresses have a defined order.
    int cells[2] = {};
    FPointer low(&cells[0]);
    FPointer high(&cells[1]);
    FPointer same(&cells[0]);
    EXPECT_EQ(low.compare(same), 0);
    // The cells are sizeof(int) bytes apart, yet the answer is 1: compare() gives the order, not
    // the distance.
    EXPECT_EQ(high.compare(low), 1);
    EXPECT_EQ(low.compare(high), -1);
    CmObject* copy = high.clone();
    EXPECT_EQ(static_cast<FPointer*>(copy)->getAddress(), &cells[1]);
    copy->release();

    FIndex index(42);
    CmObject* indexCopy = index.clone();
    EXPECT_EQ(static_cast<FIndex*>(indexCopy)->getIndex(), 42);
    indexCopy->release();
    EXPECT_EQ(FIndex().getIndex(), 0);
    EXPECT_EQ(FPointer().getAddress(), nullptr);
}

}  // namespace

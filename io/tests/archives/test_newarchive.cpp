/*
 * Drives FNewArchive over in-memory streams and checks three things: the exact bytes it writes,
 * the objects and reference counts it hands back, and the status it ends with. Several tests write
 * objects, compare the stream with a stored fixture, then rewind and read the same bytes through a
 * second archive, since one archive works in a single direction. Other tests start from a fixture
 * or from bytes built by hand, so that the reader meets damaged sizes, tags or nesting. Where
 * reference counts matter, an inner scope destroys the archive first, because a reader holds its
 * own reference to what it loaded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/streams/fmemorystream.h"
#include "base/tests/streams/opaquestream.h"
#include "io/archives/fnewarchive.h"
#include "io/tests/archives/test_newarchive_classes.h"

namespace
{

using archivetest::Bytes;
using archivetest::contentOf;
using archivetest::fill;
using archivetest::loadFixture;

// Copies the bytes because the offsets used here, such as 51 or 55, need not be aligned for an
// int32_t. The caller must make sure that offset + 4 lies within bytes; nothing checks it here.
// The result is signed, so callers cast it to uint32_t before comparing tags that have the top bit
// set.
int32_t wordAt(const Bytes& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);  // the fixtures are little-endian
    return value;
}

// Writes P(7, 9) twice, Q(1, 2) and a plain CmObject, all shared.
void writeSharedSequence(FNewArchive& archive)
{
    // All three objects stay alive until the last write, so each has an address of its own and
    // only the repeated p can count as the same object.
    TArcPoint* p = new TArcPoint(7, 9);
    TArcPoint* q = new TArcPoint(1, 2);
    CmObject* plain = new CmObject;
    EXPECT_TRUE(archive.writeObject(p));
    EXPECT_TRUE(archive.writeObject(p));
    EXPECT_TRUE(archive.writeObject(q));
    EXPECT_TRUE(archive.writeObject(plain));
    EXPECT_EQ(archive.getStatus(), 0);
    p->release();
    q->release();
    plain->release();
}

TEST(NewArchive, WritesASharedObjectOnceAndRefersBackByPosition)
{
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        writeSharedSequence(archive);
    }
    // The offsets below add up from the entries. A class entry is a 4-byte marker, a 4-byte name
    // length, the name with its terminator and a 2-byte version: 19 bytes for CmObject and 20 for
    // TArcPoint, hence 39. P's size field and its two words then take 4 + 8 bytes, which puts the
    // next tag at 51.
    const Bytes bytes = contentOf(stream);
    EXPECT_EQ(bytes, loadFixture("newarchive_shared.bin"));
    // The -2 entry of CmObject opens the archive at 0, the -1 entry of the
    // point class follows at 19, P's size field lies at 39.
    EXPECT_EQ(wordAt(bytes, 51), 39);                          // P again
    // The top bit marks a reference to a class entry, while a plain positive word such as the 39
    // above points back to an object. Q's tag, size and data take 4 + 4 + 8 bytes, so the
    // following tag is at 71.
    EXPECT_EQ(uint32_t(wordAt(bytes, 55)), 0x80000000u | 19);  // Q's tag
    EXPECT_EQ(uint32_t(wordAt(bytes, 71)), 0x80000000u);       // CmObject
}

TEST(NewArchive, ReadsASharedObjectTwiceAndHoldsItUntilDestroyed)
{
    FMemoryStream stream;
    fill(stream, loadFixture("newarchive_shared.bin"));
    CmObject* first = nullptr;
    CmObject* second = nullptr;
    CmObject* q = nullptr;
    CmObject* plain = nullptr;
    {
        FNewArchive archive(&stream, false);
        first = archive.readObject("TArcPoint");
        second = archive.readObject("TArcPoint");
        // The name passed in is the least the caller accepts: asking for CmObject also yields the
        // derived TArcPoint, which the cast further down relies on.
        q = archive.readObject("CmObject");
        plain = archive.readObject("CmObject");
        EXPECT_EQ(archive.getStatus(), 0);
        EXPECT_EQ(first->getRefCount(), 3);  // two readers and the archive
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Destroying the archive dropped its one reference, from 3 to 2. What remains is one reference
    // for each readObject call, so the test has to release the same object twice.
    EXPECT_EQ(first->getRefCount(), 2);
    EXPECT_EQ(static_cast<TArcPoint*>(first)->x, 7);
    EXPECT_EQ(static_cast<TArcPoint*>(first)->y, 9);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getRefCount(), 1);
    EXPECT_EQ(static_cast<TArcPoint*>(q)->y, 2);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isClass("CmObject"));
    first->release();
    second->release();
    q->release();
    plain->release();
}

TEST(NewArchive, CountsPositionsFromWhereTheStreamStood)
{
    FMemoryStream stream;
    const Bytes prefix(100, 0xEE);
    stream.write(prefix.data(), 100);
    {
        FNewArchive archive(&stream, true);
        EXPECT_EQ(archive.getBase(), 100);
        writeSharedSequence(archive);
    }
    // The fixture was made at position 0, yet it matches here because stored positions are
    // relative to the base. P's back-reference still says 39, although its size field lies at 139
    // in the stream.
    EXPECT_EQ(contentOf(stream, 100), loadFixture("newarchive_shared.bin"));

    // The seek has to come before the reader is constructed, since the archive takes its base from
    // where the stream stands at that moment. With any other base the stored 39 would point at the
    // wrong place.
    stream.seek(100, 0);
    FNewArchive archive(&stream, false);
    CmObject* first = archive.readObject("TArcPoint");
    CmObject* second = archive.readObject("TArcPoint");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(archive.getStatus(), 0);
    first->release();
    second->release();
}

TEST(NewArchive, WritesEachBaseClassOnceNearestFirstAndReportsEveryVersion)
{
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        TArcBase* base = new TArcBase;
        base->a = 4;
        TArcMore* more = new TArcMore;
        more->a = 1;
        more->b = 2;
        more->c = 3;
        // The order matters for the fixture: writing the TArcBase object first puts the entries
        // for TArcBase and CmObject into the stream, so the second object can refer to them.
        EXPECT_TRUE(archive.writeObject(base));
        EXPECT_TRUE(archive.writeObject(more));
        EXPECT_EQ(archive.getClassVersion("TArcBase"), 0);  // a writer keeps no class table
        base->release();
        more->release();
    }
    // TArcMore's tag adds only TArcDerived: TArcBase and CmObject came with
    // the first object.
    EXPECT_EQ(contentOf(stream), loadFixture("newarchive_bases.bin"));

    stream.rewind();
    FNewArchive archive(&stream, false);
    CmObject* base = archive.readObject("TArcBase");
    // Asks for a class between the stored one and the root; a TArcMore passes because it derives
    // from TArcDerived.
    CmObject* more = archive.readObject("TArcDerived");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(static_cast<TArcBase*>(base)->readVersion, 3);
    const TArcMore* m = static_cast<TArcMore*>(more);
    EXPECT_EQ(m->readVersion, 2);  // the most derived class's version
    EXPECT_EQ(m->baseClassVersion, 3);
    EXPECT_EQ(m->derivedClassVersion, 5);
    EXPECT_EQ(m->a + m->b + m->c, 6);
    EXPECT_EQ(archive.getVersion(), 0);  // restored after each object
    // A version of 0 does not tell whether a class was met: CmObject and the name that appears
    // nowhere in the stream both report it.
    struct
    {
        const char* name;
        int16_t version;
    } versions[] = {{"TArcMore", 2}, {"TArcDerived", 5}, {"TArcBase", 3}, {"CmObject", 0}, {"TArcNowhere", 0}};
    for (const auto& v : versions)
        EXPECT_EQ(archive.getClassVersion(v.name), v.version) << v.name;
    base->release();
    more->release();
}

TEST(NewArchive, SkipsRecordsOfUnknownClassesByTheirSize)
{
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        TArcPoint* inner = new TArcPoint(3, 4);
        TArcUnlisted* first = new TArcUnlisted(5, inner);
        TArcPoint* p = new TArcPoint(8, 9);
        TArcUnlisted* second = new TArcUnlisted(6);
        TArcPoint* last = new TArcPoint(5, 5);
        // The casts give the braced list a single element type; pointers to different classes
        // would not deduce one.
        for (CmObject* object : {static_cast<CmObject*>(first), static_cast<CmObject*>(p),
                                 static_cast<CmObject*>(second), static_cast<CmObject*>(last)})
        {
            EXPECT_TRUE(archive.writeObject(object));
            object->release();
        }
        inner->release();
    }
    EXPECT_EQ(contentOf(stream), loadFixture("newarchive_skip.bin"));

    stream.rewind();
    FNewArchive archive(&stream, false);
    // A null result alone is no failure. An unknown class returns null and leaves the status at 0,
    // so a caller has to look at both.
    EXPECT_EQ(archive.readObject("CmObject"), nullptr);
    EXPECT_EQ(archive.getStatus(), 0);
    // The entries of CmObject and TArcUnlisted take 19 + 23 bytes and the size field 4, so the
    // data starts at 46. It holds 36 bytes: 4 of its own, then the inner point's class entry (20),
    // size (4) and data (8). 46 + 36 is 82.
    EXPECT_EQ(stream.tell(), 82);
    // Its class entry lies inside the skipped record.
    CmObject* p = archive.readObject("TArcPoint");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<TArcPoint*>(p)->x, 8);
    EXPECT_EQ(static_cast<TArcPoint*>(p)->y, 9);
    EXPECT_EQ(archive.readObject("CmObject"), nullptr);  // the unknown class, mentioned again
    CmObject* last = archive.readObject("TArcPoint");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(static_cast<TArcPoint*>(last)->x, 5);
    EXPECT_EQ(archive.getStatus(), 0);
    // Nothing is left over, so both skips and both reads moved exactly by the sizes stored in the
    // records.
    EXPECT_EQ(stream.getRemainingBytes(), 0);
    p->release();
    last->release();
}

TEST(NewArchive, AFailedObjectReadIsDroppedAndItsRecordSkipped)
{
    FMemoryStream stream;
    fill(stream, loadFixture("newarchive_failedread.bin"));
    FNewArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject("CmObject"), nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
    EXPECT_EQ(stream.tell(), 51);  // the end of its record
    // A reader that carries on past the failure: the back-reference to the
    // dropped object finds nothing.
    archive.setStatus(0);
    EXPECT_EQ(archive.readObject("CmObject"), nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kReadFailed);
    // The status is still kReadFailed here and the read succeeds all the same: an error code does
    // not block a reader, and callers must check it themselves. The refused back-reference was
    // consumed, so this call starts at the next tag.
    CmObject* next = archive.readObject("TArcPoint");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(static_cast<TArcPoint*>(next)->y, 3);
    next->release();
}

TEST(NewArchive, AnObjectReadingLessThanItsRecordLeavesTheStreamAtItsEnd)
{
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        TArcFlaky* flaky = new TArcFlaky(1);
        TArcPoint* p = new TArcPoint(4, 2);
        EXPECT_TRUE(archive.writeObject(flaky));
        EXPECT_TRUE(archive.writeObject(p));
        flaky->release();
        p->release();
    }
    stream.rewind();
    FNewArchive archive(&stream, false);
    CmObject* flaky = archive.readObject("TArcFlaky");
    CmObject* p = archive.readObject("TArcPoint");
    ASSERT_NE(flaky, nullptr);
    ASSERT_NE(p, nullptr);
    // The point only reads back correctly if the stream was moved to the end of the flaky record;
    // otherwise its tag would be taken from that record's unread bytes.
    EXPECT_EQ(static_cast<TArcPoint*>(p)->x, 4);
    EXPECT_EQ(archive.getStatus(), 0);
    flaky->release();
    p->release();
}

TEST(NewArchive, RefusesObjectsOfAnotherClassThanAskedFor)
{
    FMemoryStream stream;
    fill(stream, loadFixture("newarchive_shared.bin"));
    FNewArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject("TArcBase"), nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kUnknownClass);

    stream.rewind();
    // A new archive is needed to start over, because the first one carries its error status and
    // what it has already recorded about the stream.
    FNewArchive again(&stream, false);
    CmObject* p = again.readObject("CmObject");
    ASSERT_NE(p, nullptr);
    // The second item in the fixture is P again, stored as a position only. The class check must
    // therefore also cover objects found through a back-reference, not just newly created ones.
    EXPECT_EQ(again.readObject("TArcFlaky"), nullptr);  // the back-reference
    EXPECT_EQ(again.getStatus(), FArchive::kUnknownClass);
    EXPECT_EQ(p->getRefCount(), 2);  // the reader and the archive: none leaked
    p->release();
}

TEST(NewArchive, KeepLoadedObjectHandsAReferenceToTheArchive)
{
    FMemoryStream stream;
    fill(stream, loadFixture("newarchive_shared.bin"));
    CmObject* p = nullptr;
    {
        FNewArchive archive(&stream, false);
        p = archive.readObject("TArcPoint");
        ASSERT_NE(p, nullptr);
        // The count goes from 2 (reader and archive) to 3. keepLoadedObject then takes over one of
        // these without raising the count, and the archive drops its two when destroyed, leaving
        // 1. Without this extra reference p would be gone by the check after the scope.
        p->addRef();  // this test's own look at it
        EXPECT_TRUE(archive.keepLoadedObject(p));
        // This object was not loaded by the archive, so it is refused and no reference changes
        // hands. It lives on the stack and must not be released by anyone else.
        CmObject other;
        EXPECT_FALSE(archive.keepLoadedObject(&other));
        EXPECT_EQ(p->getRefCount(), 3);
    }
    EXPECT_EQ(p->getRefCount(), 1);
    p->release();

    FMemoryStream out;
    FNewArchive writer(&out, true);
    TArcPoint point;
    EXPECT_FALSE(writer.keepLoadedObject(&point));
    EXPECT_EQ(writer.readObject("CmObject"), nullptr);  // one direction only
}

TEST(NewArchive, WritesAndReadsClassTagsWithAZeroSize)
{
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeClass(&TArcBase::classRecord));
        EXPECT_TRUE(archive.writeClass(&TArcBase::classRecord));
    }
    const Bytes bytes = contentOf(stream);
    // Two class entries of 19 bytes each (CmObject and TArcBase), a zero size at 38, then for the
    // second call only a 4-byte reference at 42 and another zero size at 46.
    ASSERT_EQ(bytes.size(), 19u + 19u + 4u + 8u);
    EXPECT_EQ(wordAt(bytes, 38), 0);
    EXPECT_EQ(uint32_t(wordAt(bytes, 42)), 0x80000000u | 19);
    EXPECT_EQ(wordAt(bytes, 46), 0);

    stream.rewind();
    FNewArchive archive(&stream, false);
    EXPECT_EQ(archive.readClass(), &TArcBase::classRecord);
    // Unlike readObject, which puts the version back to 0 afterwards, readClass leaves it set for
    // the caller to use.
    EXPECT_EQ(archive.getVersion(), 3);
    EXPECT_EQ(archive.readClass(), &TArcBase::classRecord);
    EXPECT_EQ(archive.readClass(), nullptr);  // the end
    EXPECT_EQ(archive.getStatus(), FArchive::kReadFailed);
}

TEST(NewArchive, AnObjectRefusingToWriteStopsTheArchive)
{
    FMemoryStream stream;
    FNewArchive archive(&stream, true);
    TArcFlaky refusing(-1);
    TArcPoint p(1, 1);
    EXPECT_FALSE(archive.writeObject(&refusing));
    EXPECT_EQ(archive.getStatus(), FArchive::kReadFailed);
    // The point itself could be written; it is refused because of the earlier failure. A writer
    // stays stopped once its status is set, whereas a reader can go on.
    EXPECT_FALSE(archive.writeObject(&p));
}

TEST(NewArchive, AStreamThatTakesNothingMoreIsReported)
{
    uint8_t block[24] = {};
    // 24 bytes hold the 19-byte entry of CmObject but not the 20-byte entry of TArcPoint after it,
    // so the stream runs full in the middle of the class tag.
    FMemoryStream stream(block, sizeof block);  // lent memory never grows
    FNewArchive archive(&stream, true);
    TArcPoint p(1, 1);
    EXPECT_FALSE(archive.writeObject(&p));
    EXPECT_EQ(archive.getStatus(), FArchive::kStreamUnusable);
}

TEST(NewArchive, HashesWholePointers)
{
    // The keys are plain numbers dressed as pointers and are never dereferenced. The last case has
    // no buckets at all and must give 0 instead of dividing by zero.
    struct
    {
        uintptr_t key;
        uint32_t buckets;
        uint32_t bucket;
    } cases[] = {{0, 1000, 0}, {999, 1000, 999}, {1000, 1000, 0}, {77, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FNewArchive::hashPointer(reinterpret_cast<const void*>(c.key), c.buckets), c.bucket) << c.key;
    // With 32-bit pointers the constant below would be cut down to 5, and the expected bucket
    // would no longer be 301.
    if (sizeof(void*) == 8)
    {
        // The high half counts: 2^32 + 5 is 4294967301.
        EXPECT_EQ(FNewArchive::hashPointer(reinterpret_cast<const void*>(uintptr_t(0x100000005ull)), 1000), 301u);
    }
}

TEST(NewArchive, HostileInputEndsInAnErrorCode)
{
    struct
    {
        const char* fixture;
        int32_t status;
    } cases[] = {
        {"size_negative", FArchive::kReadFailed},
        {"size_past_end", FArchive::kReadFailed},
        {"class_self_reference", FArchive::kReadFailed},
        {"class_forward_reference", FArchive::kReadFailed},
        {"class_reference_to_reference", FArchive::kReadFailed},
        {"name_length_huge", FArchive::kReadFailed},
        {"base_name_length_huge", FArchive::kUnknownClass},
        {"truncated_tag", FArchive::kReadFailed},
        {"truncated_version", FArchive::kReadFailed},
        {"no_create_function", FArchive::kReadFailed},
    };
    for (const auto& c : cases)
    {
        const Bytes bytes = loadFixture(std::string("newarchive_hostile_") + c.fixture + ".bin");
        // An empty fixture would prove nothing, since reading at the end of a stream can also give
        // kReadFailed.
        ASSERT_FALSE(bytes.empty()) << c.fixture;
        // The same bytes through a stream that can tell how much is left and
        // through one that cannot.
        for (bool opaque : {false, true})
        {
            // The declaration order matters: the archive uses one of the two streams and the
            // opaque stream wraps the memory one, so they must be destroyed in reverse.
            FMemoryStream memory;
            fill(memory, bytes);
            OpaqueStream opaqueStream(memory);
            // Both arms of the conditional need a common type, hence the cast to FStream. The loop
            // below allows up to four reads, as some fixtures may fail only after the first, and
            // the cap ends it even if no error is ever reported.
            FNewArchive archive(opaque ? static_cast<FStream*>(&opaqueStream) : &memory, false);
            // Without a measure of what is left, a size past the end shows
            // only when the next read finds nothing.
            for (int i = 0; i < 4 && archive.getStatus() == 0; i++)
                if (CmObject* object = archive.readObject("CmObject"))
                    object->release();
            EXPECT_EQ(archive.getStatus(), c.status) << c.fixture << (opaque ? " opaque" : "");
        }
    }
}

// A chain of `depth` TArcNodes, each holding the next, in stored form.
Bytes nestedNodes(int depth)
{
    auto put = [](Bytes& b, int32_t v)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);  // little-endian host
        b.insert(b.end(), p, p + 4);
    };
    Bytes head;
    put(head, -2);
    put(head, 9);
    head.insert(head.end(), {'C', 'm', 'O', 'b', 'j', 'e', 'c', 't', 0, 0, 0});
    // The CmObject entry takes 4 + 4 + 11 bytes, so this is 19, the position that every nested
    // node's class tag refers to.
    const int32_t nodeEntry = static_cast<int32_t>(head.size());
    put(head, -1);
    put(head, 9);
    head.insert(head.end(), {'T', 'A', 'r', 'c', 'N', 'o', 'd', 'e', 0, 0, 0});

    // The chain is built from the inside out because each size stands before its data and must be
    // known first. The second zero says that this node has no child.
    Bytes body;  // the innermost node's data
    put(body, 0);
    put(body, 0);
    // Each level puts 12 bytes in front: its number, the class reference and the size of the
    // child's data. Depth 2 gives 12 + 8 = 20 bytes, depth 50 gives 596. The outermost node gets
    // no tag here, since the class entries in head serve as its tag.
    for (int level = 1; level < depth; level++)
    {
        Bytes outer;
        put(outer, level);
        put(outer, static_cast<int32_t>(0x80000000u | uint32_t(nodeEntry)));
        put(outer, static_cast<int32_t>(body.size()));
        outer.insert(outer.end(), body.begin(), body.end());
        body.swap(outer);
    }
    put(head, static_cast<int32_t>(body.size()));
    head.insert(head.end(), body.begin(), body.end());
    return head;
}

TEST(NewArchive, RefusesNestingDeeperThanItsLimit)
{
    FMemoryStream stream;
    // The sizes and tags of this chain are all consistent, so depth is the only thing the reader
    // can object to.
    fill(stream, nestedNodes(3000));
    {
        FNewArchive archive(&stream, false);
        CmObject* root = archive.readObject("TArcNode");
        EXPECT_EQ(archive.getStatus(), FArchive::kReadFailed);
        // The outer nodes may or may not come back when an inner one is refused; the test accepts
        // both and releases what it got.
        if (root)
            root->release();
    }

    // A chain within the limit reads back whole.
    FMemoryStream shallow;
    fill(shallow, nestedNodes(50));
    FNewArchive archive(&shallow, false);
    CmObject* root = archive.readObject("TArcNode");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(archive.getStatus(), 0);
    int depth = 0;
    for (CmObject* node = root; node; node = static_cast<TArcNode*>(node)->child)
        depth++;
    EXPECT_EQ(depth, 50);
    root->release();

    // The writer refuses what the reader would.
    TArcNode* chain = new TArcNode(0);
    // Starting from one node and adding kMaxNesting more gives a chain exactly one node longer
    // than kMaxNesting.
    for (int i = 1; i <= FNewArchive::kMaxNesting; i++)
    {
        TArcNode* outer = new TArcNode(i, chain);
        // The outer node holds its own reference to its child, so the test can give up its own
        // here and keep only the outermost node.
        chain->release();
        chain = outer;
    }
    FMemoryStream out;
    FNewArchive writer(&out, true);
    EXPECT_FALSE(writer.writeObject(chain));
    EXPECT_EQ(writer.getStatus(), FArchive::kReadFailed);
    chain->release();
}

}  // namespace

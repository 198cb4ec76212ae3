// Round trips of the archive forms of the containers, strings, identifiers and
// wildcard patterns through both object archives.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/arrays/cmslots.h"
#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/dictionaries/cmbtreedictionary.h"
#include "base/containers/dictionaries/cmdictionary.h"
#include "base/containers/dictionaries/cmhashdictionary.h"
#include "base/containers/hash/cmhashtable.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmregularexpression.h"
#include "base/text/cmstring.h"
#include "base/values/cmuid.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fsimplearchive.h"
#include "io/tests/archives/test_newarchive_classes.h"

namespace
{

using archivetest::Bytes;
using archivetest::contentOf;
using archivetest::loadFixture;

// A null object, a failed conversion and a null text all give an empty string, so a wrong result
// fails a comparison instead of crashing the test. A test that expects an empty string has to
// check for null separately.
std::string textOf(const CmObject* object)
{
    const CmString* s = object ? CmString::asString(*object) : nullptr;
    return s && s->text() ? s->text() : "";
}

// Builds a string such as "e7" from "e" and 7. The caller gets the reference and must hand it to
// an owning container or release it.
CmString* numbered(const char* prefix, int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", prefix, i);
    return new CmString(text);
}

// The largest single block the allocator hands out while a watch lives,
// seen through the sanitizers' allocation hook; a build without a sanitizer
// has no hook, and the watch then reports that it is not available.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

// The hooks are plain functions without a context argument, so the watch state is static and only
// one watch can be live at a time. The constructor resets the maximum, noteAllocation raises it,
// and the destructor stops the recording.
class LargestAllocationWatch
{
public:
    LargestAllocationWatch()
    {
        // The static local makes the installation happen once per process, however many watches
        // are created. The weak symbol has a null address when no sanitizer is linked in, so it is
        // tested before the call.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                      __sanitizer_install_malloc_and_free_hooks(&noteAllocation, &noteFree) != 0;
        available = installed;
        // Reset before recording starts, so that an allocation noted in between cannot be wiped
        // out.
        largestSeen = 0;
        watching = true;
    }
    ~LargestAllocationWatch() { watching = false; }
    LargestAllocationWatch(const LargestAllocationWatch&) = delete;
    LargestAllocationWatch& operator=(const LargestAllocationWatch&) = delete;

    bool isAvailable() const { return available; }
    size_t largest() const { return largestSeen; }

private:
    // Runs inside the allocator, so it must not allocate; it touches nothing but atomics.
    static void noteAllocation(const volatile void*, size_t size)
    {
        if (!watching)
            return;
        size_t seen = largestSeen;
        // A failed exchange reloads seen, so the loop ends once this size is stored or another
        // thread has stored one at least as large. Sizes 64, 4096 and 100 in turn leave 4096.
        while (size > seen && !largestSeen.compare_exchange_weak(seen, size))
        {
        }
    }
    // The installation takes a pair of hooks; a free cannot raise the maximum.
    static void noteFree(const volatile void*) {}

    static inline std::atomic<bool> watching{false};
    static inline std::atomic<size_t> largestSeen{0};
    bool available = false;
};

// Runs each test against one archive class, with a stream of its own per test. A test that makes
// several trips has to empty the stream between them, because bytes left over from a longer record
// would fail the check for unread bytes.
template<class Archive>
class ArchiveForms : public ::testing::Test
{
protected:
    // Writes object into a fresh stream and reads one object of className
    // back; both passes must end cleanly and read every byte written.
    CmObject* roundTrip(CmObject* object, const char* className)
    {
        {
            // The inner scope destroys the writer before the stream is rewound, so nothing it does
            // on destruction can disturb the reading.
            Archive writer(&stream, true);
            EXPECT_TRUE(writer.writeObject(object));
            EXPECT_EQ(writer.getStatus(), 0);
        }
        stream.rewind();
        Archive reader(&stream, false);
        // The object comes back with a reference that the caller has to release, and it may be
        // null, so callers assert on it before using it.
        CmObject* back = reader.readObject(className);
        EXPECT_EQ(reader.getStatus(), 0);
        EXPECT_EQ(stream.getRemainingBytes(), 0);
        return back;
    }

    // Each archive class has its own stored bytes to compare with, since the two formats differ.
    static const char* arrayFixture()
    {
        return std::is_same_v<Archive, FNewArchive> ? "newarchive_array.bin" : "simplearchive_array.bin";
    }

    FMemoryStream stream;
};

using ArchiveKinds = ::testing::Types<FNewArchive, FSimpleArchive>;
// Instantiates each typed test below once per archive. The fixture is a dependent base there,
// which is why its members are reached through this.
TYPED_TEST_SUITE(ArchiveForms, ArchiveKinds);

TYPED_TEST(ArchiveForms, AnOwningArrayWithGrowthStepZeroKeepsEveryElement)
{
    // The growth step of 0 is the point of the test: the writer's array gets its room from
    // setCapacity, and the reader has to make room for all 15 elements although the stored step
    // offers no growth.
    CmArray* array = new CmArray(0, 0);
    array->setOwnership(CmContainer::kOwned);
    array->setCapacity(15);
    for (int i = 0; i < 15; i++)
        ASSERT_TRUE(array->add(numbered("e", i)));
    CmObject* back = this->roundTrip(array, "CmArray");
    // Released before the checks, so the elements compared below cannot be borrowed from the
    // original.
    array->release();

    ASSERT_NE(back, nullptr);
    CmArray* read = static_cast<CmArray*>(back);
    EXPECT_EQ(read->getGrowthStep(), 0);
    EXPECT_EQ(read->getOwnership(), CmContainer::kOwned);
    ASSERT_EQ(read->getCount(), 15);
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(textOf(read->at(i)), "e" + std::to_string(i));
    EXPECT_EQ(read->at(3)->getRefCount(), 1);  // the array's own, nothing more
    read->release();
}

TYPED_TEST(ArchiveForms, TheContainerFormHasTheStoredLayout)
{
    // The fixture was made for this very array: another growth step, ownership mode or string
    // changes the bytes and fails the comparison.
    CmArray* array = new CmArray(2, 0);
    array->setOwnership(CmContainer::kOwned);
    array->add(new CmString("ab"));
    array->add(new CmString("cd"));
    {
        // The block ends the writer's life before the stream's content is compared.
        TypeParam writer(&this->stream, true);
        EXPECT_TRUE(writer.writeObject(array));
    }
    array->release();
    EXPECT_EQ(contentOf(this->stream), loadFixture(this->arrayFixture()));
}

TYPED_TEST(ArchiveForms, AnObjectTwiceInASharingContainerComesBackOnce)
{
    CmArray* array = new CmArray(0, 10);
    array->setOwnership(CmContainer::kShared);
    CmString* twice = new CmString("twice");
    array->add(twice);
    array->add(twice);
    // Drops the reference from creation. The sharing array took one for each add, so the string
    // stays alive with a count of 2.
    twice->release();
    // Asks for the base class name, so this also covers a stored array being accepted where any
    // container is requested.
    CmObject* back = this->roundTrip(array, "CmContainer");
    array->release();

    ASSERT_NE(back, nullptr);
    CmArray* read = static_cast<CmArray*>(back);
    ASSERT_EQ(read->getCount(), 2);
    // Comparing addresses is what matters here; two separate strings with equal text would pass a
    // comparison by content.
    EXPECT_EQ(read->at(0), read->at(1));
    EXPECT_EQ(read->at(0)->getRefCount(), 2);  // one per slot of a sharing array
    read->release();
}

TYPED_TEST(ArchiveForms, AForgedGrowthStepCostsNoMemory)
{
    // An owning array of three strings whose stored growth step is then
    // forged to 0x7fffffff, which taken as it stands would ask for a block of
    // 16 GiB at the first element.
    CmArray* array = new CmArray(0, 0x01020304);
    // The step 0x01020304 set above has four different bytes, which makes it easy to find in the
    // record.
    array->setOwnership(CmContainer::kOwned);
    for (int i = 0; i < 3; i++)
        array->add(numbered("e", i));
    {
        TypeParam writer(&this->stream, true);
        ASSERT_TRUE(writer.writeObject(array));
    }
    array->release();
    Bytes bytes = contentOf(this->stream);
    // The step in both byte orders, so the test need not know which one the archive uses. Entry i
    // of forged is 0x7FFFFFFF in the same order as entry i of marks.
    const Bytes marks[] = {{1, 2, 3, 4}, {4, 3, 2, 1}};
    const Bytes forged[] = {{0x7F, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x7F}};
    bool patched = false;
    for (int order = 0; order < 2 && !patched; order++)
    {
        // Takes the first match and replaces four bytes by four, so every other field keeps its
        // place and value.
        auto at = std::search(bytes.begin(), bytes.end(), marks[order].begin(), marks[order].end());
        if (at != bytes.end())
        {
            std::copy(forged[order].begin(), forged[order].end(), at);
            patched = true;
        }
    }
    // Without this check a change of the format could leave the step unpatched, and the test would
    // pass without testing anything.
    ASSERT_TRUE(patched);

    FMemoryStream hostile;
    archivetest::fill(hostile, bytes);
    // Created only after the record has been built and patched, so that it measures the reading
    // and the later growth alone.
    LargestAllocationWatch watch;
    {
        TypeParam reader(&hostile, false);
        CmObject* back = reader.readObject("CmArray");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(reader.getStatus(), 0);
        CmArray* read = static_cast<CmArray*>(back);
        EXPECT_EQ(read->getGrowthStep(), 0x7FFFFFFF);  // kept, and written back as read
        ASSERT_EQ(read->getCount(), 3);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(textOf(read->at(i)), "e" + std::to_string(i));
        // The stored step is data to be preserved, but the room actually taken while reading must
        // stay within this bound.
        EXPECT_LE(read->getSize(), cmslots::kStepAtOnce);
        // Growing on from there doubles.
        for (int i = 3; i < 5000; i++)
            ASSERT_TRUE(read->add(numbered("e", i)));
        // Doubling may overshoot, but never past twice the number of elements, here 10000 slots.
        EXPECT_LE(read->getSize(), 2 * 5000);
        read->release();
    }
    // The check on real allocations needs the hook; the limits on getSize above hold in any build.
    if (watch.isAvailable())
    {
        // 10000 slots of 8 bytes are 80000 bytes, far below this limit of 1048576, while honouring
        // the forged step would go far beyond it.
        EXPECT_LT(watch.largest(), size_t(1) << 20);
    }
}

TYPED_TEST(ArchiveForms, ANotOwningContainerGivesBackTheReferencesItRead)
{
    // A not-owning array of three strings, alone or followed by an owning
    // list of the same strings. The array keeps the strings alive for its
    // own life and no longer: the test process checks for leaks at its end.
    for (bool owned : {false, true})
    {
        SCOPED_TRACE(owned);
        CmArray* view = new CmArray(0, 10);
        CmLinkedList* owner = new CmLinkedList;
        owner->setOwnership(CmContainer::kOwned);
        for (int i = 0; i < 3; i++)
        {
            CmString* text = numbered("n", i);
            // The list takes over the reference from creation, and the array adds none of its own.
            // The strings therefore live until owner is released, which has to wait until both
            // containers are written.
            owner->add(text);
            view->add(text);
        }
        // Removes the record of the previous pass, which would otherwise be mixed with this one.
        this->stream.setSize(0);
        this->stream.rewind();
        {
            TypeParam writer(&this->stream, true);
            EXPECT_TRUE(writer.writeObject(view));
            // Writes the list only in the second pass; in the first the condition is already true
            // and nothing is written.
            EXPECT_TRUE(!owned || writer.writeObject(owner));
        }
        view->release();
        owner->release();

        this->stream.rewind();
        CmArray* read = nullptr;
        CmContainer* readOwner = nullptr;
        {
            // Objects are read in the order they were written. The array comes first, so it is the
            // one that brings in the strings, and the list then refers to them.
            TypeParam reader(&this->stream, false);
            read = static_cast<CmArray*>(reader.readObject("CmArray"));
            if (owned)
                readOwner = static_cast<CmContainer*>(reader.readObject("CmLinkedList"));
            // The reader is destroyed after this, so the reference counts checked below are those
            // left once reading is over.
            EXPECT_EQ(reader.getStatus(), 0);
        }
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getOwnership(), CmContainer::kNotOwned);
        ASSERT_EQ(read->getCount(), 3);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(textOf(read->at(i)), "n" + std::to_string(i));
        if (owned)
        {
            ASSERT_NE(readOwner, nullptr);
            // Both containers were written through one archive, so a string mentioned again must
            // resolve to the object already read, not to a copy.
            EXPECT_EQ(readOwner->at(1), read->at(1));
            EXPECT_EQ(read->at(1)->getRefCount(), 2);  // the list's and the array's read reference
            readOwner->release();
        }
        // Holds in both passes: without a list the array's read reference was the only one, and
        // with a list its release has just taken the other away.
        EXPECT_EQ(read->at(1)->getRefCount(), 1);
        EXPECT_EQ(textOf(read->at(1)), "n1");
        read->release();
    }
}

TYPED_TEST(ArchiveForms, AnObjectThatHoldsItselfIsRefusedAndFreed)
{
    // Mentions of an object inside its own record, directly or through an
    // object it holds: the mention is refused, and nothing read stays
    // behind (the test process checks for leaks at its end).
    struct Case
    {
        const char* what;
        int16_t mode;
        // False stores outer as [x, outer]; true stores outer as [x, inner] with inner as [outer].
        bool throughInner;
        int32_t status;
    };
    const Case cases[] = {
        {"not-owning array holding itself", CmContainer::kNotOwned, false, FArchive::kObjectReadFailed},
        {"sharing array holding itself", CmContainer::kShared, false, FArchive::kObjectReadFailed},
        {"sharing arrays holding each other", CmContainer::kShared, true, FArchive::kObjectReadFailed},
        {"owning arrays holding each other", CmContainer::kOwned, true, FArchive::kObjectReadFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built in mode 0, so the graph holds no references while written;
        // the mode is set only for the stored form.
        CmArray* outer = new CmArray;
        // Created in every case, also where it is not linked in, so that the clean-up is the same
        // for all of them.
        CmArray* inner = new CmArray;
        CmString* text = new CmString("x");
        outer->add(text);
        if (c.throughInner)
        {
            outer->add(inner);
            inner->add(outer);
        }
        else
        {
            outer->add(outer);
        }
        outer->setOwnership(c.mode);
        inner->setOwnership(c.mode);
        this->stream.setSize(0);
        this->stream.rewind();
        {
            TypeParam writer(&this->stream, true);
            EXPECT_TRUE(writer.writeObject(outer));
        }
        // Back to the mode the elements were added in. Releasing in an owning or sharing mode
        // would drop references the arrays never took, and the string would be released once too
        // often.
        outer->setOwnership(CmContainer::kNotOwned);
        inner->setOwnership(CmContainer::kNotOwned);
        outer->release();
        inner->release();
        text->release();

        this->stream.rewind();
        TypeParam reader(&this->stream, false);
        // By the time the inner mention is met, outer and "x" already exist in the reader, so
        // refusing the record also means freeing what was built so far.
        EXPECT_EQ(reader.readObject("CmArray"), nullptr);
        EXPECT_EQ(reader.getStatus(), c.status);
    }

    // An object whose read goes on past the refused mention: it comes back
    // without it, and the archive reports the format error.
    TArcNode* node = new TArcNode(7);
    // Unlike the arrays above, this class does not give up its own read when the child cannot be
    // had, which leads to a different outcome.
    node->child = node;  // no reference: the writer needs no cycle
    this->stream.setSize(0);
    this->stream.rewind();
    {
        TypeParam writer(&this->stream, true);
        EXPECT_TRUE(writer.writeObject(node));
    }
    // The link was made without a reference, so it is undone before the node is released.
    node->child = nullptr;
    node->release();
    this->stream.rewind();
    TypeParam reader(&this->stream, false);
    CmObject* back = reader.readObject("TArcNode");
    // The status is the only sign of the refused mention, since an object does come back; a caller
    // that tests just the pointer would miss it.
    EXPECT_EQ(reader.getStatus(), FArchive::kReadFailed);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<TArcNode*>(back)->child, nullptr);
    back->release();
}

TYPED_TEST(ArchiveForms, AHashTableComesBackWholeWithItsOwnBucketCount)
{
    // The bucket count given here belongs to the writer's table and is not expected to survive the
    // trip.
    CmHashTable* table = new CmHashTable(50);
    table->setOwnership(CmContainer::kOwned);
    for (int i = 0; i < 15; i++)
        table->add(numbered("h", i));
    CmObject* back = this->roundTrip(table, "CmHashTable");
    table->release();

    ASSERT_NE(back, nullptr);
    CmHashTable* read = static_cast<CmHashTable*>(back);
    // Compared with a freshly made default table instead of a number, so the test still holds if
    // the default changes.
    EXPECT_EQ(read->getSize(), CmHashTable().getSize());  // the reader's own buckets
    EXPECT_EQ(read->getCount(), 15);
    EXPECT_EQ(read->getOwnership(), CmContainer::kOwned);
    for (int i = 0; i < 15; i++)
    {
        // A different object with the same text, so the lookup must find the element by content
        // and in the bucket the reader chose for it. The table does not take the probe, so it is
        // released here.
        CmString* probe = numbered("h", i);
        EXPECT_TRUE(read->containsEqual(probe)) << i;
        probe->release();
    }
    read->release();
}

TYPED_TEST(ArchiveForms, DictionariesComeBackWithEveryPair)
{
    // The three classes store pairs in different ways but share the container interface, so one
    // loop covers them all.
    CmContainer* dictionaries[] = {new CmBTreeDictionary(3), new CmHashDictionary(10), new CmDictionary};
    for (CmContainer* dictionary : dictionaries)
    {
        // Serves as the class name to ask for, selects the cast for the lookup and labels the
        // failures.
        const std::string kind = dictionary->getClassName();
        dictionary->setOwnership(CmContainer::kOwned);
        for (int i = 0; i < 20; i++)
            ASSERT_TRUE(dictionary->add(new CmAssociation(numbered("k", i), numbered("v", i)))) << kind;
        // The stream is shared by all three trips, and each must leave no unread bytes behind.
        this->stream.setSize(0);
        CmObject* back = this->roundTrip(dictionary, kind.c_str());
        dictionary->release();

        ASSERT_NE(back, nullptr) << kind;
        // Checks the stored class itself, so that a dictionary of another kind cannot pass and
        // then be cast wrongly below.
        EXPECT_TRUE(back->isClass(kind.c_str()));
        CmContainer* read = static_cast<CmContainer*>(back);
        EXPECT_EQ(read->getCount(), 20) << kind;
        EXPECT_EQ(read->getOwnership(), CmContainer::kOwned) << kind;
        for (int i = 0; i < 20; i++)
        {
            CmString* key = numbered("k", i);
            CmObject* value = nullptr;
            // The lookup is called on the concrete class, so the name picks the cast. Key "k7" has
            // to lead to "v7", which would also expose pairs whose values were mixed up.
            if (kind == "CmBTreeDictionary")
                value = static_cast<CmBTreeDictionary*>(read)->getValue(key);
            else if (kind == "CmHashDictionary")
                value = static_cast<CmHashDictionary*>(read)->getValue(key);
            else
                value = static_cast<CmDictionary*>(read)->getValue(key);
            EXPECT_EQ(textOf(value), "v" + std::to_string(i)) << kind;
            key->release();
        }
        read->release();
    }
}

TYPED_TEST(ArchiveForms, AnAssociationWithoutAValueReadsBackFalse)
{
    CmString* key = new CmString("key");
    // Writing a pair without a value succeeds; it is the reading side that rejects it.
    CmAssociation* pair = new CmAssociation(key, nullptr);
    {
        TypeParam writer(&this->stream, true);
        EXPECT_TRUE(writer.writeObject(pair, false));
    }
    pair->release();
    key->release();

    // The pair's own read: past its class tag, straight into the fields.
    this->stream.rewind();
    TypeParam reader(&this->stream, false);
    int32_t tag = 0;
    int16_t version = 0;
    int32_t size = 0;
    // The archives declare readClassTag with different parameters. Because the condition depends
    // on the type parameter, the branch that does not fit is never instantiated; an ordinary if
    // would not compile.
    if constexpr (std::is_same_v<TypeParam, FNewArchive>)
        reader.readClassTag(&tag, &version, &size);
    else
        reader.readClassTag(&tag, &version);
    CmAssociation empty;
    // False has to come with both fields still null, so a half-read pair does not show its key.
    EXPECT_FALSE(empty.readFromArchive(reader));
    EXPECT_EQ(empty.getKey(), nullptr);
    EXPECT_EQ(empty.getValue(), nullptr);

    // The same record once more through the public path. A new reader starts from the first byte
    // and a clean status, and turns the pair's false into a null result and an error status.
    this->stream.rewind();
    TypeParam again(&this->stream, false);
    EXPECT_EQ(again.readObject("CmAssociation", false), nullptr);
    EXPECT_EQ(again.getStatus(), FArchive::kObjectReadFailed);
}

TYPED_TEST(ArchiveForms, StringsIdentifiersAndPatternsComeBackEqual)
{
    CmString* text = new CmString("Grand Piano");
    CmObject* back = this->roundTrip(text, "CmString");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(*text));
    back->release();
    text->release();

    CmString* empty = new CmString;
    this->stream.setSize(0);
    back = this->roundTrip(empty, "CmString");
    ASSERT_NE(back, nullptr);
    // textOf also gives an empty string for null, so the assertion above is what proves that an
    // object came back.
    EXPECT_EQ(textOf(back), "");
    back->release();
    empty->release();

    // All sixteen bytes differ, so swapped bytes or exchanged words cannot go unnoticed.
    CmUID* uid = new CmUID(0x00112233u, 0x44556677u, 0x8899AABBu, 0xCCDDEEFFu);
    this->stream.setSize(0);
    back = this->roundTrip(uid, "CmUID");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(*uid));
    back->release();
    uid->release();

    CmRegularExpression* pattern = new CmRegularExpression("Pi*no?", false);
    this->stream.setSize(0);
    back = this->roundTrip(pattern, "CmRegularExpression");
    ASSERT_NE(back, nullptr);
    const CmRegularExpression* read = static_cast<CmRegularExpression*>(back);
    EXPECT_FALSE(read->isCaseSensitive());
    EXPECT_TRUE(read->getPattern() == pattern->getPattern());
    // The pattern has small letters and the text capitals, so a match shows that the stored case
    // setting is really applied and not merely reported.
    EXPECT_TRUE(read->matches("PIANO"));
    back->release();
    pattern->release();
}

TYPED_TEST(ArchiveForms, AnIdentifierReadFromATruncatedStreamStaysUnchanged)
{
    CmUID written(0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u);
    {
        TypeParam writer(&this->stream, true);
        // Written directly, without a class tag, so the record starts with the length of the
        // identifier's text.
        EXPECT_TRUE(written.writeToArchive(writer));
    }
    // The text's length and part of its digits.
    this->stream.setSize(4 + 20);
    this->stream.rewind();
    TypeParam reader(&this->stream, false);
    // Differs from the written identifier in each of its four words, so even a partly applied read
    // would change it.
    CmUID kept(0xAAAAAAAAu, 0xBBBBBBBBu, 0xCCCCCCCCu, 0xDDDDDDDDu);
    const CmUID before(kept);
    EXPECT_FALSE(kept.readFromArchive(reader));
    EXPECT_TRUE(kept.isEqual(before));
}

}  // namespace

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/trees/cmbtree.h"
#include "base/containers/hash/cmhashtable.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/streams/farchive.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/containers/test_cmhelpers.h"

// The containers' own parts of their archive forms: the header they write
// and how they treat a header or an element that cannot be read. Whole round
// trips need the class-tagged archive and are tested with it.

namespace
{

using Bytes = std::vector<uint8_t>;

// The archive base with every object operation failing: a container's own
// bytes reach the stream, no element ever does.
class FailingArchive : public FArchive
{
public:
    using FArchive::FArchive;
    using FArchive::readObject;
    using FArchive::writeObject;
    bool writeObject(CmObject*, bool) override
    {
        objectWrites++;
        return false;
    }
    CmObject* readObject(const char* className, bool shared) override
    {
        EXPECT_STREQ(className, "CmObject");
        EXPECT_TRUE(shared);
        objectReads++;
        return nullptr;
    }
    bool writeClass(FClassRecord*) override { return false; }
    FClassRecord* readClass() override { return nullptr; }
    int objectWrites = 0;
    int objectReads = 0;
};

Bytes bytesOf(const FMemoryStream& stream)
{
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

FMemoryStream* streamOf(const Bytes& bytes)
{
    FMemoryStream* stream = new FMemoryStream;
    stream->write(bytes.data(), int64_t(bytes.size()));
    stream->rewind();
    return stream;
}

TEST(CmContainerArchiveForm, WritesModeAndCountBeforeTheElements)
{
    ProbeSet probes;
    struct Case
    {
        const char* name;
        std::function<CmContainer*()> make;
        Bytes prefix;  // what comes before the mode
    };
    const Case cases[] = {
        {"CmLinkedList", [] { return new CmLinkedList; }, {}},
        {"CmHashTable", [] { return new CmHashTable; }, {}},
        {"CmBTree", [] { return new CmBTree; }, {}},
        {"CmArray", [] { return new CmArray(0, 7); }, {7, 0, 0, 0}},  // growth step first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CmContainer> empty(c.make());
        empty->setOwnership(CmContainer::kShared);
        FMemoryStream* stream = new FMemoryStream;
        FailingArchive archive(stream, true);
        EXPECT_TRUE(empty->writeToArchive(archive));
        Bytes expected = c.prefix;
        expected.insert(expected.end(), {2, 0, 0, 0, 0, 0});
        EXPECT_EQ(bytesOf(*stream), expected);

        // With elements the count is written and the first failing element
        // stops the walk.
        std::unique_ptr<CmContainer> full(c.make());
        for (int k : {1, 2, 3})
            full->add(probes.make(k));
        stream->setSize(0);
        stream->rewind();
        EXPECT_FALSE(full->writeToArchive(archive));
        EXPECT_EQ(archive.objectWrites, 1);
        expected = c.prefix;
        expected.insert(expected.end(), {0, 0, 3, 0, 0, 0});
        EXPECT_EQ(bytesOf(*stream), expected);
        stream->release();
    }
}

TEST(CmContainerArchiveForm, RefusesTruncatedOrMalformedHeadersAndStopsAtAnUnreadableElement)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool result;
        int16_t modeAfter;
        int objectReads;
    };
    const Case cases[] = {
        {"empty stream", {}, false, 0, 0},
        {"mode only", {1, 0}, false, 0, 0},
        {"half a count", {1, 0, 3, 0}, false, 0, 0},
        {"unknown mode", {3, 0, 0, 0, 0, 0}, false, 0, 0},
        {"negative mode", {0xFF, 0xFF, 0, 0, 0, 0}, false, 0, 0},
        {"no elements", {2, 0, 0, 0, 0, 0}, true, 2, 0},
        {"negative count", {1, 0, 0xFF, 0xFF, 0xFF, 0xFF}, true, 1, 0},
        {"element missing", {1, 0, 2, 0, 0, 0}, false, 1, 1},
        {"forged count", {2, 0, 0xFF, 0xFF, 0xFF, 0x7F}, false, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (bool array : {false, true})
        {
            std::unique_ptr<CmContainer> container;
            Bytes bytes = c.bytes;
            if (array)
            {
                container.reset(new CmArray(0, 5));
                if (!bytes.empty())
                    bytes.insert(bytes.begin(), {0, 0, 0, 0});  // stored growth step 0
            }
            else
            {
                container.reset(new CmLinkedList);
            }
            FMemoryStream* stream = streamOf(bytes);
            FailingArchive archive(stream, false);
            EXPECT_EQ(container->readFromArchive(archive), c.result);
            EXPECT_EQ(container->getOwnership(), c.modeAfter);
            EXPECT_EQ(archive.objectReads, c.objectReads);
            EXPECT_TRUE(container->isEmpty());
            if (array)
            {
                // A failed read leaves the fixed array as it was: no block
                // sized from a count whose elements never came.
                EXPECT_EQ(container->getSize(), 0);
                EXPECT_EQ(static_cast<CmArray*>(container.get())->getGrowthStep(),
                          bytes.empty() ? 5 : 0);  // the stored step, once read
            }
            stream->release();
        }
    }
}

TEST(CmContainerArchiveForm, OwnershipGoesAsASixteenBitInteger)
{
    CmLinkedList list;
    list.setOwnership(CmContainer::kOwned);
    FMemoryStream* stream = new FMemoryStream;
    EXPECT_TRUE(list.writeOwnership(*stream));
    EXPECT_EQ(bytesOf(*stream), (Bytes{1, 0}));
    stream->setSwapFlag(1);
    EXPECT_TRUE(list.writeOwnership(*stream));
    EXPECT_EQ(bytesOf(*stream), (Bytes{1, 0, 0, 1}));

    CmLinkedList reader;
    stream->rewind();
    stream->setSwapFlag(0);
    EXPECT_TRUE(reader.readOwnership(*stream));
    EXPECT_EQ(reader.getOwnership(), CmContainer::kOwned);
    reader.setOwnership(CmContainer::kShared);
    stream->seek(1, 1);  // one byte left
    EXPECT_FALSE(reader.readOwnership(*stream));
    EXPECT_EQ(reader.getOwnership(), CmContainer::kShared);
    stream->release();
}

TEST(CmAssociationArchiveForm, WritesKeyThenValueAndReadsBackOnlyACompletePair)
{
    ProbeSet probes;
    FMemoryStream* stream = new FMemoryStream;
    FailingArchive archive(stream, true);
    CmAssociation pair(probes.make(1), probes.make(2));
    EXPECT_FALSE(pair.writeToArchive(archive));
    EXPECT_EQ(archive.objectWrites, 2);  // both are attempted

    FailingArchive reader(stream, false);
    EXPECT_FALSE(pair.readFromArchive(reader));
    EXPECT_EQ(reader.objectReads, 2);
    EXPECT_EQ(pair.getKey(), nullptr);
    EXPECT_EQ(pair.getValue(), nullptr);
    stream->release();
}

}  // namespace

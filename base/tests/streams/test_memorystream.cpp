/*
 * Checks a growable memory stream through its own methods and through the IBStream interface,
 * which reports result codes and passes counts through pointers. Position, size and capacity are
 * separate: seeking may leave the data, and the next read or write decides what that means. A
 * stream either owns its block and grows it, or works in lent memory and fails for good once that
 * is full. Most steps continue from the position left by the step before, so their order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/streams/farchive.h"
#include "base/streams/fmemorystream.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// The archive base with the object operations left empty: only its status
// handling is under test here.
class StatusArchive : public FArchive
{
public:
    using FArchive::FArchive;
    using FArchive::readObject;
    using FArchive::writeObject;
    bool writeObject(CmObject*, bool) override { return false; }
    CmObject* readObject(const char*, bool) override { return nullptr; }
    bool writeClass(FClassRecord*) override { return false; }
    FClassRecord* readClass() override { return nullptr; }
};

// Writes at the current position and leaves the stream behind the new bytes, which later checks
// rely on.
void fillWith(FMemoryStream& stream, int64_t count)
{
    const Bytes bytes(static_cast<size_t>(count), 0x5A);
    stream.write(bytes.data(), count);
}

TEST(MemoryStream, GrowsInWholePages)
{
    FMemoryStream stream;
    EXPECT_EQ(stream.write("x", 1), 1);
    EXPECT_EQ(stream.getCapacity(), 4096);
    EXPECT_EQ(stream.getSize(), 1);
    EXPECT_EQ(stream.tell(), 1);
    fillWith(stream, 4096);
    // 1 + 4096 bytes is one more than a page, so a second page is taken.
    EXPECT_EQ(stream.getCapacity(), 8192);
    EXPECT_EQ(stream.getSize(), 4097);

    EXPECT_TRUE(stream.compact());
    // Compacting trims the capacity to the exact size, giving up the whole-page rule until the
    // stream grows again.
    EXPECT_EQ(stream.getCapacity(), 4097);
    stream.seek(10, 0);
    EXPECT_TRUE(stream.truncateAtPosition());
    EXPECT_EQ(stream.getSize(), 10);
    // Truncating cuts the capacity along with the size, whereas setting a smaller size can leave
    // the capacity alone.
    EXPECT_EQ(stream.getCapacity(), 10);
    stream.setSize(0);
    EXPECT_EQ(stream.getData(), nullptr);
    EXPECT_EQ(stream.tell(), 0);
}

TEST(MemoryStream, SeeksAndReadsAroundTheEnd)
{
    FMemoryStream stream;
    fillWith(stream, 100);
    struct
    {
        int64_t offset;
        int32_t mode;
        int64_t position;
    } seeks[] = {{-10, 2, 90}, {10, 2, 100}, {150, 0, 150}, {-200, 1, -50}, {5, 9, -50}, {40, 0, 40}};
    // The rows build on each other. Mode 2 counts from the end and is capped there, so 10 past the
    // end gives 100. Mode 0 may go past it to 150, and mode 1 then gives 150 - 200 = -50. The
    // unknown mode 9 changes nothing.
    for (const auto& s : seeks)
        EXPECT_EQ(stream.seek(s.offset, s.mode), s.position) << s.offset << "," << s.mode;
    EXPECT_EQ(stream.getRemainingBytes(), 60);

    uint8_t buffer[200];
    stream.seek(150, 0);
    EXPECT_EQ(stream.read(buffer, 10), 0);
    // A read from beyond the end delivers nothing but pulls the position back to the end. A
    // negative position, tried next, stays as it is.
    EXPECT_EQ(stream.tell(), 100);
    EXPECT_EQ(stream.getRemainingBytes(), 0);
    stream.seek(-5, 0);
    EXPECT_EQ(stream.read(buffer, 10), 0);  // negative position: nothing
    EXPECT_EQ(stream.tell(), -5);
    stream.seek(95, 0);
    // Just 5 bytes lie between 95 and 100, so the count is cut and the position stops at the end.
    EXPECT_EQ(stream.read(buffer, 10), 5);
    EXPECT_EQ(stream.tell(), 100);
    // The count is taken as its low 32 bits: 2^32 + 3 reads 3 bytes.
    stream.rewind();
    EXPECT_EQ(stream.read(buffer, (int64_t{1} << 32) + 3), 3);
}

TEST(MemoryStream, WriteBeyondTheEndZeroesTheGap)
{
    FMemoryStream stream;
    stream.write("ab", 2);
    stream.setSize(4000);  // capacity kept, bytes 2.. undefined
    // Shrinking again leaves stale bytes inside the capacity. The write at 3000 needs no growth,
    // so the zeroing cannot depend on fresh memory.
    stream.setSize(2);
    stream.seek(3000, 0);
    EXPECT_EQ(stream.write("z", 1), 1);
    ASSERT_EQ(stream.getSize(), 3001);
    for (int64_t i = 2; i < 3000; ++i)
        ASSERT_EQ(stream.getData()[i], 0) << i;
    stream.seek(9000, 0);  // beyond the capacity: grows, gap zeroed too
    EXPECT_EQ(stream.write("y", 1), 1);
    for (int64_t i = 3001; i < 9000; ++i)
        ASSERT_EQ(stream.getData()[i], 0) << i;
}

TEST(MemoryStream, LentMemoryNeverGrowsAndThenStaysUnusable)
{
    uint8_t lent[16] = {};
    FMemoryStream stream(lent, sizeof(lent));
    EXPECT_FALSE(stream.ownsData());
    // The archive is attached while the stream is still usable, so its status can be seen to
    // change from 0 to -99.
    StatusArchive archive(&stream, true);
    EXPECT_EQ(archive.getStatus(), 0);
    Bytes sixteen(16, 0x33);
    EXPECT_EQ(stream.write(sixteen.data(), 16), 16);
    EXPECT_EQ(lent[15], 0x33);
    // Filling the lent memory exactly is fine; one byte more cannot be stored and makes the stream
    // invalid.
    EXPECT_EQ(stream.write("x", 1), 0);
    EXPECT_FALSE(stream.isValid());
    EXPECT_EQ(stream.write("x", 1), 0);  // final
    // Going back to the start, where there is room, does not revive the stream.
    stream.seek(0, 0);
    EXPECT_EQ(stream.write("x", 1), 0);
    EXPECT_EQ(archive.getStatus(), -99);
    EXPECT_EQ(archive.getStatus(), -99);
    EXPECT_FALSE(stream.compact());

    // Through the interface a refused write answers 1 and leaves the count.
    uint8_t lentToo[4] = {};
    FMemoryStream small(lentToo, sizeof(lentToo));
    IBStream* face = &small;
    int32_t written = -7;
    // Six bytes do not fit in four. The count keeps its old value, so a caller must look at the
    // result before using it.
    EXPECT_EQ(face->write("abcdef", 6, &written), 1);
    EXPECT_EQ(written, -7);
}

TEST(MemoryStream, InterfaceFaceTranslatesResults)
{
    FMemoryStream stream;
    fillWith(stream, 10);
    IBStream* face = &stream;
    int64_t position = 99;

    // The interface treats an unknown mode as a seek from the start, unlike the stream's own seek,
    // which ignores it.
    EXPECT_EQ(face->seek(3, 7, &position), 0);  // unknown mode: from the start
    EXPECT_EQ(position, 3);
    // A negative position is reported as a failure, but the move still happens and the position is
    // handed back.
    EXPECT_EQ(face->seek(-5, 0, &position), 1);
    EXPECT_EQ(position, -5);
    // The position pointer is optional for seek, but tell answers 2 without one. The stream now
    // stands at 10 - 4 = 6.
    EXPECT_EQ(face->seek(-4, 2, nullptr), 0);
    EXPECT_EQ(face->tell(nullptr), 2);
    EXPECT_EQ(face->tell(&position), 0);
    EXPECT_EQ(position, 6);

    uint8_t buffer[8];
    int32_t count = -1;
    EXPECT_EQ(face->read(buffer, 8, &count), 0);  // partial read: 4 bytes
    EXPECT_EQ(count, 4);
    count = -1;
    // Reading nothing counts as a failure and leaves the count alone, while the shorter read
    // before it succeeded.
    EXPECT_EQ(face->read(buffer, 8, &count), 1);  // at the end
    EXPECT_EQ(count, -1);
    EXPECT_EQ(face->write("ab", 2, &count), 0);
    EXPECT_EQ(count, 2);
    // The write began at 10, the old end, so the size grows by two.
    EXPECT_EQ(stream.getSize(), 12);
}

TEST(MemoryStream, FacesShareOneReferenceCount)
{
    FUnknown* unknown = createMemoryStream();
    ASSERT_NE(unknown, nullptr);
    void* object = nullptr;
    ASSERT_EQ(unknown->queryInterface(IBStream::iid, &object), 0);
    auto* bstream = static_cast<IBStream*>(object);
    // Each successful query adds a reference: one from creation and two from queries make 3. The
    // failed query below adds none.
    ASSERT_EQ(bstream->queryInterface(IMemoryStream::iid, &object), 0);
    auto* memory = static_cast<IMemoryStream*>(object);
    // Interface pointers to one object can differ in address, so they are compared as FUnknown.
    EXPECT_EQ(static_cast<FUnknown*>(memory), unknown);
    EXPECT_EQ(bstream->queryInterface(FUID(1, 2, 3, 4), &object), -1);
    EXPECT_EQ(object, nullptr);

    int32_t written = 0;
    EXPECT_EQ(bstream->write("abc", 3, &written), 0);
    EXPECT_EQ(memory->release(), 2);
    EXPECT_EQ(bstream->release(), 1);
    // The last release destroys the stream whichever interface it comes through, so none of the
    // pointers may be used afterwards.
    EXPECT_EQ(unknown->release(), 0);  // the sanitizer reports a leak otherwise
}

TEST(MemoryStream, CopiesAndHandOver)
{
    auto* original = new FMemoryStream;
    original->setSwapFlag(1);
    original->getFileType().setDosType("BIN");
    fillWith(*original, 10);

    CmObject* cloned = original->clone();
    auto* clone = static_cast<FMemoryStream*>(cloned);
    EXPECT_TRUE(clone->isKindOf("FStream"));
    EXPECT_EQ(clone->getSwapFlag(), 1);
    EXPECT_STREQ(clone->getFileType().getExtension().text(), "bin");
    uint8_t byte;
    // The clone copies the position as well, and filling left that at 10.
    EXPECT_EQ(clone->read(&byte, 1), 0);  // position at the end until rewound
    clone->rewind();
    EXPECT_EQ(clone->read(&byte, 1), 1);

    FMemoryStream assigned;
    assigned = *original;
    EXPECT_EQ(assigned.getSize(), 10);
    EXPECT_EQ(assigned.tell(), 10);
    EXPECT_EQ(assigned.getSwapFlag(), 1);
    // Assignment carries data, position and swap flag but not the file type, which cloning does
    // copy.
    EXPECT_TRUE(assigned.getFileType().getExtension().isEmpty());

    FMemoryStream taker;
    uint8_t* block = original->getData();
    // The block itself moves without being copied. The source is left empty but still owning, so
    // it can be released normally below.
    taker.take(*original);
    EXPECT_EQ(taker.getData(), block);
    EXPECT_EQ(taker.getSize(), 10);
    EXPECT_EQ(original->getData(), nullptr);
    EXPECT_EQ(original->getSize(), 0);
    EXPECT_TRUE(original->ownsData());

    FMemoryStream target;
    EXPECT_TRUE(taker.writeTo(&target));
    EXPECT_EQ(target.getSize(), 10);

    // Both streams live on the heap with one reference each, so each needs its own release.
    cloned->release();
    original->release();
}

}  // namespace

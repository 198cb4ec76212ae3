/*
 * Exercises a stream that packs what is written to it and unpacks what is read from it, together
 * with the helpers built on it: ratio measurement, whole-stream packing and unpacking, and a
 * wrapper that unpacks a source into memory. Data usually makes a round trip through a memory
 * stream and is compared byte for byte. A stream has to be opened for writing or reading before
 * data moves, and packed output is complete only once the writing stream is released. Failure
 * cases cover absent engines, damaged input, targets that refuse data and cancellation.
 */
#include <gtest/gtest.h>

#include "base/object/fclassregistry.h"
#include "io/progress/uprogresshook.h"
#include "io/streams/compression/fcompressionstream.h"
#include "io/streams/compression/pzlibengine.h"
#include "io/streams/ffilestream.h"
#include "io/tests/components/test_component_helpers.h"
#include "io/tests/streams/test_zlib_helpers.h"

namespace
{

using namespace zlibtest;

// Packs data through a compression stream that is then released.
Bytes packThroughStream(const Bytes& data, FCompressionEngine* engine, float quality = 1.0f)
{
    auto* target = new FMemoryStream;
    auto* packed = new FCompressionStream(target, engine);
    EXPECT_TRUE(packed->openForWriting(quality));
    EXPECT_EQ(packed->write(data.data(), static_cast<int64_t>(data.size())), static_cast<int64_t>(data.size()));
    // The position counts unpacked bytes, however few have reached the target so far.
    EXPECT_EQ(packed->tell(), static_cast<int64_t>(data.size()));
    // This release completes the packed data, so the target may be read only afterwards. The
    // target survives it because this function still holds its own reference.
    packed->release();
    const Bytes out = contentOf(*target);
    target->release();
    return out;
}

// Gives each test its own engine. The destructor runs after the test body, so streams local to a
// test are gone before the fixture gives up its reference.
class CompressionStream : public ::testing::Test
{
protected:
    ~CompressionStream() override { engine->release(); }
    PZlibEngine* engine = new PZlibEngine;
};

TEST_F(CompressionStream, WritesOneZlibStreamCompletedOnRelease)
{
    const Bytes data = pattern100();
    const Bytes packed = packThroughStream(data, engine);
    Bytes out;
    ASSERT_TRUE(inflateWithZlib(packed, data.size(), out));
    EXPECT_EQ(out, data);

    // Read back through a compression stream: 100 bytes, then 0.
    FMemoryStream* source = streamOf(packed);
    auto* reader = new FCompressionStream(source, engine);
    source->release();
    ASSERT_TRUE(reader->openForReading(100));
    EXPECT_EQ(reader->getUnpackedSize(), 100);
    Bytes back(150);
    // The request is larger than the data on purpose: 100 of 150 bytes arrive, and the next read
    // returns 0 without moving the position from 100.
    EXPECT_EQ(reader->read(back.data(), 150), 100);
    back.resize(100);
    EXPECT_EQ(back, data);
    EXPECT_EQ(reader->read(back.data(), 10), 0);
    EXPECT_EQ(reader->tell(), 100);
    reader->release();
}

TEST_F(CompressionStream, ReadsPythonZlibOutputByteExact)
{
    FMemoryStream* source = streamOf(loadFixture("zlib_python_100.bin"));
    FCompressionStream reader(source, engine);
    // The reader keeps the source alive from here on.
    source->release();
    ASSERT_TRUE(reader.openForReading(100));
    Bytes back(100);
    EXPECT_EQ(reader.read(back.data(), 100), 100);
    EXPECT_EQ(back, pattern100());
    EXPECT_EQ(reader.read(back.data(), 1), 0);
}

TEST_F(CompressionStream, WithoutEngineNothingOpensOrMoves)
{
    // A registry without engines: an identifier nobody registered, and the
    // default engine, which is only found through the component registry.
    componenttest::ScopedRegistry registry;
    auto* target = new FMemoryStream;
    FCompressionStream byClass(target, FUID(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10));
    // The cast selects the constructor that takes an engine pointer; a null pointer there asks for
    // the default engine.
    FCompressionStream byDefault(target, static_cast<FCompressionEngine*>(nullptr));
    for (FCompressionStream* stream : {&byClass, &byDefault})
    {
        // With no engine found, opening fails in both directions, reads and writes return 0, and
        // the target must stay empty.
        EXPECT_EQ(stream->getEngine(), nullptr);
        EXPECT_FALSE(stream->openForWriting(1.0f));
        EXPECT_EQ(stream->write("abc", 3), 0);
        EXPECT_FALSE(stream->openForReading(-1));
        uint8_t byte = 0;
        EXPECT_EQ(stream->read(&byte, 1), 0);
        EXPECT_EQ(stream->tell(), 0);
    }
    EXPECT_EQ(target->getSize(), 0);
    target->release();
    // The reverse case: an engine is present but there is no target, and opening fails just the
    // same.
    EXPECT_FALSE(FCompressionStream(nullptr, engine).openForWriting(1.0f));
}

TEST_F(CompressionStream, ClassTestsWithoutAClassRecordOfItsOwn)
{
    FCompressionStream stream(nullptr, engine);
    EXPECT_STREQ(stream.getClassName(), "FCompressionStream");
    EXPECT_TRUE(stream.isClass("FCompressionStream"));
    for (const char* name : {"FCompressionStream", "FStream", "CmObject"})
        EXPECT_TRUE(stream.isKindOf(name)) << name;
    // The class answers kind tests by name, yet the registry cannot create it, so it yields null
    // here.
    EXPECT_EQ(FClassRegistry::getInstance()->createInstance("FCompressionStream"), nullptr);
    CmObject* copy = stream.clone();
    // The clone uses the very same engine object, not a copy of it.
    EXPECT_EQ(static_cast<FCompressionStream*>(copy)->getEngine(), engine);
    copy->release();
}

TEST_F(CompressionStream, SeeksByReading)
{
    const Bytes data = noise(2000);
    FMemoryStream* source = streamOf(packThroughStream(data, engine));
    FCompressionStream reader(source, engine);
    source->release();
    // With -1 no unpacked size is stated, so the end has to be found from the packed data itself.
    ASSERT_TRUE(reader.openForReading(-1));
    EXPECT_EQ(reader.seek(500, 0), 500);

    struct Step
    {
        int64_t offset;
        int32_t mode;
        int64_t position;
    };
    // Backwards rewinds to 0, not to the target; mode 2 moves nothing.
    const Step steps[] = {{200, 0, 0}, {300, 1, 300}, {0, 1, 300}, {-5, 1, 300}, {10, 2, 300}, {1000, 0, 1000}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.offset);
        EXPECT_EQ(reader.seek(step.offset, step.mode), step.position);
        uint8_t byte = 0;
        ASSERT_EQ(reader.read(&byte, 1), 1);
        // Comparing the next byte proves that the data really is at the reported position, not
        // just that the number is right.
        EXPECT_EQ(byte, data[static_cast<size_t>(step.position)]);
        reader.seek(-1, 0);  // back to the start for the next step
        // Reading the test byte left the position one too far, at 301 instead of 300, say. As a
        // backwards seek only leads to 0, the step's position is restored from the start.
        reader.seek(step.position, 0);
    }
    // Past the end: stops where the data ends.
    EXPECT_EQ(reader.seek(5000, 0), 2000);
}

TEST_F(CompressionStream, RatioOfTheFirstBlocks)
{
    FMemoryStream empty;
    // A ratio of 1 means no gain, and it is also the answer when there is nothing to measure, as
    // with an empty or null source.
    EXPECT_EQ(measureCompressionRatio(&empty, engine, 1.0f), 1.0f);
    EXPECT_EQ(measureCompressionRatio(nullptr, engine, 1.0f), 1.0f);

    FMemoryStream* zeros = streamOf(Bytes(100000, 0));
    const float zerosRatio = measureCompressionRatio(zeros, engine, 1.0f);
    EXPECT_GT(zerosRatio, 0.0f);
    EXPECT_LT(zerosRatio, 0.05f);
    // Only about the first 8 KiB are looked at.
    EXPECT_EQ(zeros->tell(), 8192);
    zeros->release();

    FMemoryStream* random = streamOf(noise(20000));
    // Noise hardly shrinks, so its ratio stays close to 1, whereas the zeros above fall below
    // 0.05.
    EXPECT_GT(measureCompressionRatio(random, engine, 1.0f), 0.95f);
    random->release();

    // No engine: nothing could be packed.
    FMemoryStream* some = streamOf(pattern100());
    auto* none = new FCompressionEngine;
    EXPECT_EQ(measureCompressionRatio(some, none, 1.0f), 1.0f);
    none->release();
    some->release();
}

TEST_F(CompressionStream, UnpackedSourceHoldsOnlyTheRealData)
{
    FFileStream file;
    {
        FUnpackedSource source(&file);
        // A stream that is not a compression stream is handed through unchanged.
        EXPECT_EQ(source.getStream(), &file);
    }

    const Bytes packed = loadFixture("zlib_python_100.bin");
    struct Case
    {
        int64_t stated;
        int64_t held;
    };
    // A forged size gets no more memory than the data that arrives.
    const Case cases[] = {{100, 100}, {40, 40}, {int64_t(1) << 40, 100}, {-1, -1}, {0, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stated);
        FMemoryStream* raw = streamOf(packed);
        FCompressionStream reader(raw, engine);
        raw->release();
        ASSERT_TRUE(reader.openForReading(c.stated));
        FUnpackedSource source(&reader);
        if (c.held < 0)
        {
            EXPECT_EQ(source.getStream(), &reader);
            continue;
        }
        auto* memory = static_cast<FMemoryStream*>(source.getStream());
        // The kind is confirmed before getSize and getCapacity are called through the cast
        // pointer, since a handed-through reader would be a different class.
        ASSERT_TRUE(memory->isKindOf("FMemoryStream"));
        EXPECT_EQ(memory->getSize(), c.held);
        // The capacity is bounded as well as the size, because a huge stated size must not be
        // reserved in advance.
        EXPECT_LE(memory->getCapacity(), 4096);
        EXPECT_EQ(memory->tell(), 0);
        const Bytes all = pattern100();
        const Bytes expected(all.begin(), all.begin() + c.held);
        EXPECT_EQ(contentOf(*memory), expected);
    }
}

TEST_F(CompressionStream, WholeStreamToolsRoundTripAndReportFailures)
{
    const Bytes data = noise();
    FMemoryStream* source = streamOf(data);
    auto* packedStream = new FMemoryStream;
    ASSERT_TRUE(compressStream(source, packedStream, engine, 0.5f));
    const Bytes packed = contentOf(*packedStream);
    packedStream->release();
    source->release();

    Bytes flipped = packed;
    // Exclusive or with a nonzero value always changes the byte, so the input is certain to be
    // damaged.
    flipped[packed.size() / 2] ^= 0x5A;
    const Bytes cut(packed.begin(), packed.begin() + static_cast<long>(packed.size() - 20));
    struct Case
    {
        const char* name;
        Bytes input;
        int32_t step;
        bool ok;
    };
    // A step of 0 and one of 1000 must yield the same data. Damaged, shortened and empty input
    // must be reported as failure.
    const Case cases[] = {
        {"whole", packed, 0, true},
        {"small steps", packed, 1000, true},
        {"python", loadFixture("zlib_python_noise.bin"), 0, true},
        {"flipped byte", flipped, 0, false},
        {"cut short", cut, 0, false},
        {"empty", {}, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FMemoryStream* in = streamOf(c.input);
        FMemoryStream out;
        EXPECT_EQ(decompressStream(in, &out, engine, nullptr, c.step), c.ok);
        // The output is compared only after success, as a failed run may already have written part
        // of the data.
        if (c.ok)
        {
            EXPECT_EQ(contentOf(out), data);
        }
        in->release();
    }

    // Targets that refuse writes, at once (small data reaches the target
    // only when the packed data is completed) or after some packed bytes.
    struct Refusal
    {
        int64_t limit;
        const Bytes* input;
    };
    const Bytes small = pattern100();
    // The small input with limit 0 fails only at completion, the large one fails while packing is
    // under way, and with 70000 some output is accepted before the refusal.
    for (const Refusal& r : {Refusal{0, &small}, Refusal{0, &data}, Refusal{70000, &data}})
    {
        SCOPED_TRACE(r.limit);
        FMemoryStream* in = streamOf(*r.input);
        RefusingStream target(r.limit);
        EXPECT_FALSE(compressStream(in, &target, engine, 1.0f));
        in->release();
    }
    // The same demand in the other direction: unpacking must report failure when its target stops
    // accepting data.
    RefusingStream shortTarget(1000);
    FMemoryStream* packedIn = streamOf(packed);
    EXPECT_FALSE(decompressStream(packedIn, &shortTarget, engine));
    packedIn->release();
}

TEST_F(CompressionStream, ProgressAndCancellation)
{
    const Bytes data = noise();
    UProgressHook hook;
    bool cancel = false;
    // The hook keeps the address of the flag, so changing the variable later takes effect without
    // another call. The flag is declared before the runs and has to outlive them.
    hook.setCancelFlag(&cancel);
    FMemoryStream* source = streamOf(data);
    FMemoryStream target;
    EXPECT_TRUE(compressStream(source, &target, engine, 0.5f, &hook));
    // The first run read the source to its end. Without rewinding, the next run would have no data
    // left to cancel.
    source->rewind();
    cancel = true;
    FMemoryStream other;
    EXPECT_FALSE(compressStream(source, &other, engine, 0.5f, &hook));
    source->release();

    FMemoryStream* packed = streamOf(contentOf(target));
    FMemoryStream out;
    EXPECT_FALSE(decompressStream(packed, &out, engine, &hook));
    // The cancelled run may have consumed some packed bytes, so unpacking starts over, and into a
    // fresh target, so that no partial output is mixed in.
    packed->rewind();
    cancel = false;
    FMemoryStream out2;
    EXPECT_TRUE(decompressStream(packed, &out2, engine, &hook));
    EXPECT_EQ(contentOf(out2), data);
    packed->release();
}

TEST(CompressionErrors, SwitchIsOnUntilTurnedOff)
{
    EXPECT_TRUE(getShowCompressionErrors());
    setShowCompressionErrors(false);
    EXPECT_FALSE(getShowCompressionErrors());
    // The switch is shared by the whole program, so it is turned back on for whatever runs next.
    // The first check likewise depends on nobody having left it off.
    setShowCompressionErrors(true);
    EXPECT_TRUE(getShowCompressionErrors());
}

}  // namespace

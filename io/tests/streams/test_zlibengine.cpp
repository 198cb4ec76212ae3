#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/fpreinitializer.h"
#include "base/streams/fmemorystream.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/streams/compression/fcompressionstream.h"
#include "io/streams/compression/pzlibengine.h"
#include "io/tests/streams/test_zlib_helpers.h"

namespace
{

using namespace zlibtest;

// Packs data with a fresh compressor onto a memory stream.
Bytes packWithEngine(const Bytes& data, float quality)
{
    PZlibEngine engine;
    ICompressor* compressor = engine.createCompressor();
    FMemoryStream target;
    EXPECT_TRUE(compressor->init(&target, quality));
    if (!data.empty())
    {
        EXPECT_TRUE(compressor->write(data.data(), static_cast<int32_t>(data.size())));
    }
    EXPECT_TRUE(compressor->finish());
    delete compressor;
    return contentOf(target);
}

// Unpacks through a fresh decompressor in reads of `step` bytes; -1 results
// end the loop and are reported through `failed`.
Bytes unpackWithEngine(const Bytes& packed, int32_t step, bool& failed)
{
    PZlibEngine engine;
    IDecompressor* decompressor = engine.createDecompressor();
    FMemoryStream* source = streamOf(packed);
    Bytes out;
    failed = !decompressor->init(source);
    while (!failed)
    {
        Bytes chunk(static_cast<size_t>(step));
        const int32_t got = decompressor->read(chunk.data(), step);
        if (got < 0)
            failed = true;
        if (got <= 0)
            break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    }
    decompressor->close();
    delete decompressor;
    source->release();
    return out;
}

TEST(ZlibEngine, IdentityAndWorkers)
{
    PZlibEngine engine;
    char hex[FUID::kHexStringSize] = {};
    FUID id;
    engine.getClassID(id);
    id.toHexString(hex);
    EXPECT_STREQ(hex, "443752F15680439CAC5CB48A13A8D6DE");
    const uint8_t bytes[16] = {0x44, 0x37, 0x52, 0xF1, 0x56, 0x80, 0x43, 0x9C,
                               0xAC, 0x5C, 0xB4, 0x8A, 0x13, 0xA8, 0xD6, 0xDE};
    EXPECT_TRUE(engine.hasClassID(FUID(bytes)));
    EXPECT_FALSE(engine.hasClassID(FUID(1, 2, 3, 4)));
    EXPECT_STREQ(engine.getClassName(), "FCompressionEngine");
    EXPECT_TRUE(engine.isKindOf("FCompressionEngine"));
    EXPECT_EQ(engine.getEngineKind(), 1);

    // The base engine hands out nothing and leaves the identifier empty.
    FCompressionEngine base;
    EXPECT_EQ(base.createCompressor(), nullptr);
    EXPECT_EQ(base.createDecompressor(), nullptr);
    EXPECT_TRUE(base.hasClassID(FUID()));

    CmObject* object = PZlibEngine::createInstance(nullptr, nullptr);
    EXPECT_TRUE(object->isKindOf("FCompressionEngine"));
    EXPECT_TRUE(static_cast<FCompressionEngine*>(object)->hasClassID(PZlibEngine::classId));
    object->release();
}

TEST(ZlibEngine, StartUpHookIsOneEarlyHookThatRegistersOnce)
{
    EXPECT_STREQ(PZlibEngine::kCategory, "Compression Engine");
    EXPECT_STREQ(PZlibEngine::kComponentName, "Zlib Compressor");
    EXPECT_EQ(PZlibEngine::kCardinality, 2147483647);

    int found = 0;
    // The hook as registered: a start-up before this case consumed the list.
    if (CmLinkedList* list = getGlobalHookLists().registeredPreInitializers)
    {
        for (int32_t i = 0; i < list->getCount(); ++i)
        {
            const auto* hook = static_cast<const FPreInitializer*>(list->at(i));
            if (std::strcmp(hook->getName(), "PZlibCompressor") == 0)
            {
                ++found;
                EXPECT_EQ(hook->getPriority(), 0);
            }
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(registerZlibCompressor());
    EXPECT_TRUE(registerZlibCompressor());
    EXPECT_EQ(getZlibRegistrationCount(), 1);

    // Registered once with the program-wide registry, found by category,
    // by class id and as the default engine.
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->countComponents("Compression Engine"), 1);
    FComponentDescription* description = registry->findComponent("Compression Engine", "Zlib Compressor");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getCardinality(), 2147483647);
    EXPECT_EQ(registry->findComponentById(PZlibEngine::classId), description);

    FCompressionEngine* engine = findDefaultCompressionEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->hasClassID(PZlibEngine::classId));
    EXPECT_EQ(engine->getRefCount(), 1);
    engine->release();

    auto* target = new FMemoryStream;
    FCompressionStream byClass(target, PZlibEngine::classId);
    target->release();
    ASSERT_NE(byClass.getEngine(), nullptr);
    EXPECT_TRUE(byClass.getEngine()->hasClassID(PZlibEngine::classId));
    EXPECT_TRUE(byClass.openForWriting(1.0f));
    EXPECT_EQ(byClass.write("abc", 3), 3);
}

TEST(ZlibCompressor, NothingPackedIsACompleteZlibStream)
{
    const Bytes packed = packWithEngine({}, 1.0f);
    EXPECT_GE(packed.size(), 8u);
    EXPECT_LE(packed.size(), 16u);
    EXPECT_EQ(packed[0], 0x78);  // deflate, 32 KiB window
    Bytes out;
    ASSERT_TRUE(inflateWithZlib(packed, 0, out));
    EXPECT_TRUE(out.empty());
}

TEST(ZlibCompressor, QualityGivesLevelTruncated)
{
    struct Case
    {
        float quality;
        int level;
    };
    const Case cases[] = {{0.0f, 0}, {0.5f, 4}, {1.0f, 9}, {0.99f, 8}, {-1.0f, 0}, {3.0f, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(PZLibComp::levelForQuality(c.quality), c.level) << c.quality;

    // Level 0 stores: the bytes appear as they are, and the header says so.
    const Bytes data = pattern100();
    const Bytes stored = packWithEngine(data, 0.0f);
    EXPECT_EQ(stored[1] >> 6, 0);
    EXPECT_NE(std::search(stored.begin(), stored.end(), data.begin(), data.end()), stored.end());
    Bytes out;
    ASSERT_TRUE(inflateWithZlib(stored, data.size(), out));
    EXPECT_EQ(out, data);
}

TEST(ZlibCompressor, PackedBlocksSpanningSeveralBuffersUnpackWithZlib)
{
    const Bytes data = noise();
    const Bytes packed = packWithEngine(data, 0.5f);
    EXPECT_GT(packed.size(), 2u * PZLibComp::kBufferSize);
    Bytes out;
    ASSERT_TRUE(inflateWithZlib(packed, data.size(), out));
    EXPECT_EQ(out, data);
}

TEST(ZlibCompressor, TargetThatTakesLessFails)
{
    const Bytes data = noise();
    struct Case
    {
        int64_t limit;
        bool writeOk;
    };
    // Refused while writing a full buffer, or only while finishing.
    const Case cases[] = {{1000, false}, {2 * static_cast<int64_t>(PZLibComp::kBufferSize), true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        PZlibEngine engine;
        ICompressor* compressor = engine.createCompressor();
        RefusingStream target(c.limit);
        ASSERT_TRUE(compressor->init(&target, 0.5f));
        EXPECT_EQ(compressor->write(data.data(), static_cast<int32_t>(data.size())), c.writeOk);
        EXPECT_FALSE(compressor->finish());
        delete compressor;
    }
}

TEST(ZlibDecompressor, ReadsPythonsZlibOutputByteExact)
{
    struct Case
    {
        const char* fixture;
        Bytes data;
        int32_t step;
    };
    const Case cases[] = {
        {"zlib_python_100.bin", pattern100(), 1000},
        {"zlib_python_100.bin", pattern100(), 7},
        {"zlib_python_noise.bin", noise(), 50000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        const Bytes packed = loadFixture(c.fixture);
        ASSERT_FALSE(packed.empty());
        bool failed = true;
        EXPECT_EQ(unpackWithEngine(packed, c.step, failed), c.data);
        EXPECT_FALSE(failed);
    }
}

TEST(ZlibDecompressor, EmptyCorruptAndCutShortData)
{
    PZlibEngine engine;
    IDecompressor* decompressor = engine.createDecompressor();
    FMemoryStream empty;
    EXPECT_FALSE(decompressor->init(&empty));
    EXPECT_FALSE(decompressor->canSeek());
    EXPECT_EQ(decompressor->seek(0, 0), -1);
    delete decompressor;

    const Bytes packed = loadFixture("zlib_python_noise.bin");
    ASSERT_GT(packed.size(), 100u);
    Bytes flipped = packed;
    flipped[packed.size() / 2] ^= 0x5A;
    Bytes badCheck = packed;
    badCheck.back() ^= 0x01;
    const Bytes cut(packed.begin(), packed.begin() + static_cast<long>(packed.size() - 10));
    const Bytes badHeader = {0x12, 0x34, 0x56};
    for (const Bytes* bad : std::initializer_list<const Bytes*>{&flipped, &badCheck, &cut, &badHeader})
    {
        bool failed = false;
        unpackWithEngine(*bad, 65536, failed);
        EXPECT_TRUE(failed);
    }
}

}  // namespace

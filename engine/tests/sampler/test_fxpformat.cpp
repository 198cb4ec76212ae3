// The fixed records of program and bank files: the fxp and fxb heads and
// the global-settings chunk, its version layouts and its read limits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/object/cmref.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/bankglobalchunk.h"
#include "engine/sampler/fxpheader.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstpath.h"

namespace
{

// Checks the binary layout of program and bank files, byte by byte and by reading back what was
// written. Heads and global chunks go through memory streams set to big-endian order, while older
// layouts and out-of-range values come from fixture banks on disk. Reading a global chunk takes
// three steps: the caller reads tag and length, readFields takes the rest, and clampToReadRanges
// then replaces values outside their limits. The last step is separate, so the tests can check
// limits without any stream.
const std::string kFixtures = std::string(ORV_SOURCE_DIR) + "/engine/tests/data/fxpfiles/";
// Where the global chunk of a fixture bank starts: fxb head, bank head.
constexpr int64_t kGlobalOffset = FxbHeader::kChunkOffset + 1024;

CmRef<VstMemoryStream> bigEndianStream()
{
    CmRef<VstMemoryStream> stream = CmRef<VstMemoryStream>::adopt(new VstMemoryStream());
    // Swapping is a setting of each stream, so every new stream, for writing or reading, has to
    // turn it on itself.
    stream->setSwapBytes(1);
    return stream;
}

// Puts the number together from single bytes, highest first, without using the stream's own
// reading, so a swap error made alike in writing and reading still shows. The four bytes must lie
// inside the data; nothing checks the offset.
int32_t int32At(VstMemoryStream* stream, int64_t offset)
{
    const uint8_t* b = stream->getBuffer() + offset;
    // Widened to unsigned before the shift: a first byte of 0x80 or more would otherwise be
    // shifted into the sign bit of an int.
    return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
}

// A fixture bank opened at its global chunk, tag and length read.
CmRef<VstFileStream> openGlobalChunk(const char* name, BankGlobalChunk& chunk)
{
    const VstPath path((kFixtures + name).c_str());
    CmRef<VstFileStream> stream = CmRef<VstFileStream>::adopt(new VstFileStream(&path));
    // EXPECT rather than ASSERT, which returns without a value and so doesn't compile in a
    // function that returns a stream.
    EXPECT_TRUE(stream->open(VstFileStream::kRead));
    stream->setSwapBytes(1);
    stream->seek(kGlobalOffset, 0);
    EXPECT_TRUE(stream->readFourCC(&chunk.tag));
    EXPECT_EQ(chunk.tag, BankGlobalChunk::kTag);
    // Leaves the stream 8 bytes into the chunk, where readFields has to start.
    EXPECT_TRUE(stream->readInt32(&chunk.length));
    return stream;
}

TEST(FxpFormat, HeadsLieAtTheirOffsetsAndReadBack)
{
    CmRef<VstMemoryStream> stream = bigEndianStream();
    FxpHeader head;
    head.pluginId = fourCharCode("QtNi");
    head.pluginVersion = 7;
    head.parameterCount = 3;
    head.setName("A program name that is far longer than the field");
    // writeFields leaves out the magic and the length after it, so the test writes these 8 bytes
    // first, with 0 as the length.
    ASSERT_TRUE(stream->writeFourCC(head.chunkMagic) && stream->writeInt32(0));
    ASSERT_TRUE(head.writeFields(stream.get()));
    // Stands for the length of the chunk data, the last field before the data itself.
    ASSERT_TRUE(stream->writeInt32(0));
    EXPECT_EQ(stream->getDataSize(), FxpHeader::kChunkOffset);
    EXPECT_EQ(std::memcmp(stream->getBuffer() + 8, "FPCh", 4), 0);
    EXPECT_EQ(int32At(stream.get(), 12), 1);
    EXPECT_EQ(std::memcmp(stream->getBuffer() + 16, "QtNi", 4), 0);
    EXPECT_EQ(int32At(stream.get(), 24), 3);
    // The field takes 28 bytes from offset 28: 27 characters of the name, then a zero at 28 + 27 =
    // 55. A longer name is cut, never left without its end.
    EXPECT_STREQ(reinterpret_cast<const char*>(stream->getBuffer()) + 28, "A program name that is far ");
    EXPECT_EQ(stream->getBuffer()[55], 0);

    // Unlike readFields of the global chunk, a head's read starts at the magic, so back to 0.
    stream->seek(0, 0);
    FxpHeader back;
    ASSERT_TRUE(back.read(stream.get()));
    EXPECT_EQ(back.pluginId, head.pluginId);
    EXPECT_STREQ(back.name, "A program name that is far ");

    // A bank head is not a program head, and a program head not a bank's.
    stream->seek(0, 0);
    EXPECT_FALSE(FxbHeader().read(stream.get()));
    const FxbHeader bank;

    CmRef<VstMemoryStream> bankStream = bigEndianStream();
    ASSERT_TRUE(bankStream->writeFourCC(bank.chunkMagic) && bankStream->writeInt32(0));
    ASSERT_TRUE(bank.writeFields(bankStream.get()) && bankStream->writeInt32(0));
    EXPECT_EQ(bankStream->getDataSize(), FxbHeader::kChunkOffset);
    // The same offset held the parameter count in the program head; a default bank head has 1
    // here.
    EXPECT_EQ(int32At(bankStream.get(), 24), 1);
    bankStream->seek(0, 0);
    EXPECT_FALSE(FxpHeader().read(bankStream.get()));
}

TEST(FxpFormat, GlobalChunkReadLimits)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything. Each
        // changes one field of a default chunk.
        void (*set)(BankGlobalChunk&);
        // How many outputs the engine has, the limit for channelOutput.
        int32_t outputs;
        bool (*check)(const BankGlobalChunk&);
    };
    // Values out of range are treated in two ways. Stream counts go to the nearest limit, 16 or
    // 512, but a bad preload time falls back to 0.1 even from above: 100 s gives 0.1, not 60 as in
    // the pool's own setter. The fade does both: 0 gives 0.05, while 0.001 and 0.5 go to 0.005 and
    // 0.2. An output past the last becomes 1, or -1 if there are no outputs. Volume, rate ratio,
    // parameter 2 and channel return to a neutral value. The tune offset is compared with a
    // tolerance, as 0.1 has no exact binary form.
    const Case cases[] = {
        {"preload 100 s", [](BankGlobalChunk& c) { c.preloadTime = 100.0; }, 6,
         [](const BankGlobalChunk& c) { return c.preloadTime == 0.1; }},
        {"preload 0.05 s", [](BankGlobalChunk& c) { c.preloadTime = 0.05; }, 6,
         [](const BankGlobalChunk& c) { return c.preloadTime == 0.1; }},
        {"preload 30 s", [](BankGlobalChunk& c) { c.preloadTime = 30.0; }, 6,
         [](const BankGlobalChunk& c) { return c.preloadTime == 30.0; }},
        {"streams 2000", [](BankGlobalChunk& c) { c.streamCount = 2000; }, 6,
         [](const BankGlobalChunk& c) { return c.streamCount == 512; }},
        {"streams 10", [](BankGlobalChunk& c) { c.streamCount = 10; }, 6,
         [](const BankGlobalChunk& c) { return c.streamCount == 16; }},
        {"fade 0", [](BankGlobalChunk& c) { c.fadeTime = 0.0f; }, 6,
         [](const BankGlobalChunk& c) { return c.fadeTime == 0.05f; }},
        {"fade 0.001", [](BankGlobalChunk& c) { c.fadeTime = 0.001f; }, 6,
         [](const BankGlobalChunk& c) { return c.fadeTime == 0.005f; }},
        {"fade 0.5", [](BankGlobalChunk& c) { c.fadeTime = 0.5f; }, 6,
         [](const BankGlobalChunk& c) { return c.fadeTime == 0.2f; }},
        {"output 7 of 6", [](BankGlobalChunk& c) { c.channelOutput[0] = 7; }, 6,
         [](const BankGlobalChunk& c) { return c.channelOutput[0] == 1; }},
        {"output 3 of 6", [](BankGlobalChunk& c) { c.channelOutput[0] = 3; }, 6,
         [](const BankGlobalChunk& c) { return c.channelOutput[0] == 3; }},
        {"output 7 of none", [](BankGlobalChunk& c) { c.channelOutput[0] = 7; }, 0,
         [](const BankGlobalChunk& c) { return c.channelOutput[0] == -1; }},
        {"master 3.0", [](BankGlobalChunk& c) { c.masterVolume = 3.0; }, 6,
         [](const BankGlobalChunk& c) { return c.masterVolume == 1.0; }},
        {"master 0", [](BankGlobalChunk& c) { c.masterVolume = 0.0; }, 6,
         [](const BankGlobalChunk& c) { return c.masterVolume == 1.0; }},
        {"master 1.5", [](BankGlobalChunk& c) { c.masterVolume = 1.5; }, 6,
         [](const BankGlobalChunk& c) { return c.masterVolume == 1.5; }},
        {"rate ratio 0", [](BankGlobalChunk& c) { c.rateRatio = 0.0f; }, 6,
         [](const BankGlobalChunk& c) { return c.rateRatio == 1.0f; }},
        {"param 2 NaN", [](BankGlobalChunk& c) { c.globalParam2 = std::nanf(""); }, 6,
         [](const BankGlobalChunk& c) { return c.globalParam2 == 0.0f; }},
        {"param 2 0.7", [](BankGlobalChunk& c) { c.globalParam2 = 0.7f; }, 6,
         [](const BankGlobalChunk& c) { return c.globalParam2 == 0.7f; }},
        {"selected channel 5", [](BankGlobalChunk& c) { c.selectedChannel = 5; }, 6,
         [](const BankGlobalChunk& c) { return c.selectedChannel == 0; }},
        {"tune 0.8", [](BankGlobalChunk& c) { c.tuneParameter = 0.8; }, 6,
         [](const BankGlobalChunk& c) { return std::abs(c.tuneOffset() - 0.1) < 1e-12; }},
        {"tune 1.5", [](BankGlobalChunk& c) { c.tuneParameter = 1.5; }, 6,
         [](const BankGlobalChunk& c) { return c.tuneOffset() == 0.0; }},
    };
    for (const Case& c : cases)
    {
        // A new chunk for each row, so that one case's value can't reach the next.
        BankGlobalChunk chunk;
        c.set(chunk);
        chunk.clampToReadRanges(c.outputs);
        EXPECT_TRUE(c.check(chunk)) << c.what;
    }
}

TEST(FxpFormat, GlobalChunkWritesItsFixedFieldsAndReadsThemBack)
{
    BankGlobalChunk chunk;
    chunk.setFixedChannelEntries();
    chunk.channelVolume[0] = 0.75f;
    chunk.channelOutput[0] = 3;
    // Bit 7 is set on purpose: the write must drop it, and the file holds 0x7F.
    chunk.optionBits = 0xFF;
    chunk.masterVolume = 1.25;
    chunk.streamCount = 200;
    chunk.channelRecord[BankGlobalChunk::kKeyHigh] = 96;
    std::strcpy(chunk.bankName, "Bank");
    // Comes before the write, which takes its reserved bytes from this padding; the check at
    // offset 412 expects them to start with 0xFF.
    VstSamplerPatch::fillChunkPadding();
    CmRef<VstMemoryStream> stream = bigEndianStream();
    ASSERT_TRUE(chunk.write(stream.get(), VstSamplerPatch::getChunkPadding()));
    // Ties the file layout to the struct: alignment gaps between its members would make the sizes
    // differ.
    EXPECT_EQ(stream->getDataSize(), int64_t(sizeof(BankGlobalChunk)));
    EXPECT_EQ(int32At(stream.get(), 280), 0x7F);         // option bits 0..6
    // Four bytes per channel from offset 144, so channel 15 lies at 144 + 60 = 204.
    // setFixedChannelEntries gives each channel its own number.
    EXPECT_EQ(int32At(stream.get(), 144 + 4 * 15), 15);  // channel program 15
    EXPECT_EQ(stream->getBuffer()[412], 0xFF);           // reserved starts with 0xFF

    // Skips tag and length, 4 bytes each, which readFields expects to be read already.
    stream->seek(8, 0);
    BankGlobalChunk back;
    ASSERT_TRUE(back.readFields(stream.get()));
    // The read must use up just what the write produced, or a block after the chunk would be read
    // from the wrong place.
    EXPECT_EQ(stream->tell(), int64_t(sizeof(BankGlobalChunk)));
    EXPECT_EQ(back.channelVolume[0], 0.75f);
    EXPECT_EQ(back.channelOutput[0], 3);
    EXPECT_EQ(back.masterVolume, 1.25);
    EXPECT_EQ(back.streamCount, 200);
    EXPECT_EQ(back.channelRecord[BankGlobalChunk::kKeyHigh], 96);
    EXPECT_STREQ(back.bankName, "Bank");
    EXPECT_TRUE(back.hasChannelRecord());
}

TEST(FxpFormat, GlobalChunkFixturesByVersion)
{
    {
        SCOPED_TRACE("clamps");
        BankGlobalChunk chunk;
        CmRef<VstFileStream> stream = openGlobalChunk("clamps.fxb", chunk);
        ASSERT_TRUE(chunk.readFields(stream.get()));
        // Six outputs, as in most rows of the limits table, so the same replacement values are
        // expected: 0.1 for the preload time, 512 streams and output 1.
        chunk.clampToReadRanges(6);
        EXPECT_EQ(chunk.preloadTime, 0.1);
        EXPECT_EQ(chunk.streamCount, 512);
        EXPECT_EQ(chunk.fadeTime, 0.05f);
        EXPECT_EQ(chunk.channelOutput[0], 1);
        EXPECT_EQ(chunk.masterVolume, 1.0);
        EXPECT_EQ(chunk.channelVolume[0], 0.8f);
        EXPECT_EQ(chunk.globalParam2, 0.25f);
        EXPECT_STREQ(chunk.bankName, "Fixture Bank");
        // Counted from the chunk's tag, so the 8 bytes of tag and length are part of the 584.
        EXPECT_EQ(stream->tell(), kGlobalOffset + 584);
    }
    {
        SCOPED_TRACE("4105");
        BankGlobalChunk chunk;
        CmRef<VstFileStream> stream = openGlobalChunk("old4105.fxb", chunk);
        ASSERT_TRUE(chunk.readFields(stream.get()));
        chunk.clampToReadRanges(6);
        EXPECT_EQ(chunk.channelVolume[0], 1.0f);
        EXPECT_EQ(chunk.channelPan[0], 0.5f);
        // This layout has neither channel records nor a bank name, and the chunk must say so
        // instead of offering empty ones.
        EXPECT_FALSE(chunk.hasChannelRecord());
        EXPECT_FALSE(chunk.hasBankName());
        EXPECT_EQ(chunk.globalParam2, 0.0f);
        // The comment block was skipped: the path block follows.
        uint32_t tag = 0;
        ASSERT_TRUE(stream->readFourCC(&tag));
        EXPECT_EQ(tag, BankGlobalChunk::kPathTag);
    }
}

TEST(FxpFormat, GlobalChunkRefusesBadVersionsLimitsAndRecordCounts)
{
    struct Case
    {
        const char* what;
        int32_t version, limit, records;
    };
    // Each row breaks one value and keeps the others at 4120, 128 and 1. Version 4104 is just
    // below 4105, which the fixture test reads. 1 << 20 asks for 1048576 records, far more than
    // the chunk can hold.
    const Case cases[] = {
        {"version 4104", 4104, 128, 1},
        {"program limit 129", 4120, 129, 1},
        {"negative record count", 4120, 128, -1},
        {"records past the chunk", 4120, 128, 1 << 20},
    };
    for (const Case& c : cases)
    {
        BankGlobalChunk chunk;
        chunk.version = c.version;
        chunk.programLimit = c.limit;
        chunk.channelRecordCount = c.records;
        CmRef<VstMemoryStream> stream = bigEndianStream();
        // Writing doesn't check the values, so a bad chunk can be made this way; the refusal is up
        // to readFields. The padding may be null.
        ASSERT_TRUE(chunk.write(stream.get(), nullptr));
        stream->seek(8, 0);
        BankGlobalChunk back;
        EXPECT_FALSE(back.readFields(stream.get())) << c.what;
    }
    // A chunk cut short fails instead of reading past the data.
    BankGlobalChunk chunk;
    CmRef<VstMemoryStream> stream = bigEndianStream();
    ASSERT_TRUE(chunk.write(stream.get(), nullptr));
    // 400 bytes end before the reserved bytes at offset 412, so the read runs out of data partway
    // through the fixed fields.
    CmRef<VstMemoryStream> cut = CmRef<VstMemoryStream>::adopt(new VstMemoryStream(stream->getBuffer(), 400));
    cut->setSwapBytes(1);
    cut->seek(8, 0);
    EXPECT_FALSE(BankGlobalChunk().readFields(cut.get()));
}

}  // namespace

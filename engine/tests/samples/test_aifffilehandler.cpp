// AIFF and AIFC files: the sample format from COMM, AIFC compression and the
// "Cvst" float mark, slices, markers and loops in any chunk order, chunk
// padding, bad counts and offsets, and the writer with its close-time sizes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/samples/aifffilehandler.h"
#include "engine/samples/audiofile.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "testsupport/tempfolder.h"

using namespace samplefiletest;

namespace
{

// The returned chunk has 16 bytes ahead of its samples: id and size (8), then the SSND offset and
// block size (8). The expected data offsets in the tables below count on this.
Bytes ssndChunk(size_t sampleBytes, uint32_t offset = 0)
{
    return Bytes().chunk("SSND", ssnd(offset, Bytes().zeros(sampleBytes)), true);
}

// The signature is the first four bytes of the chunk body, so appl("Cvst") with no rest takes 8 +
// 4 = 12 bytes in the file, the 12 that the data offsets add for it.
Bytes appl(const std::string& signature, const Bytes& rest = Bytes())
{
    return Bytes().chunk("APPL", Bytes().text(signature).append(rest), true);
}

// Builds the body that follows the "REX " signature. With count 0 it is 12 bytes long and carries
// no tempo. Otherwise come the tempo in thousandths (96500 is 96.5), 1000 filler bytes and 12
// bytes for each slice. For count 2 that makes 12 + 4 + 1000 + 24 = 1040, and with the signature a
// chunk body of 1044.
Bytes rex(uint16_t count)
{
    Bytes b;
    b.be32(0xD1D1D1DAU).be16(1).be32(0).be16(count);
    if (count > 0)
    {
        b.be32(96500).zeros(1000);
        for (uint32_t i = 0; i < count; ++i)
            b.be32(i * 100).be32(100).be32(7);
    }
    return b;
}

// One file image and what the reader should report for it. Where format is kFormatUnknown the
// fields after it are not compared.
struct HeaderCase
{
    const char* label;
    Bytes file;
    int32_t format;
    int16_t bits;
    int32_t sampleType;
    int64_t frames;
    // Written in the table as a sum of the parts ahead of the samples: 12 for the FORM header, 26
    // for a plain COMM (8 + 18), the chunks between, and 16 for the SSND header.
    int64_t dataOffset;
};

TEST(AIFFFileHandler, HeaderChunksDecideFormatAndSampleType)
{
    // The 18 COMM bytes are followed by the compression type, a zero-length name and one byte that
    // makes the body even: 18 + 4 + 2 = 24, or 32 with the chunk header.
    Bytes aifcFloat = Bytes().chunk("COMM", comm(1, 4, 16).text("fl32").u8(0).u8(0), true);
    Bytes unknownOdd;
    // Spelled out by hand because chunk() adds no pad byte. The size field says 7, yet the chunk
    // takes 8 + 7 + 1 = 16 bytes, so a reader that steps by the size alone lands one byte before
    // SSND.
    unknownOdd.text("junk").be32(7).zeros(7).u8(0);
    Bytes negativeRate;
    // These are the COMM fields ahead of the rate: 1 channel, 4 frames, 16 bits. The ten rate
    // bytes come from the loop and complete the usual 18.
    negativeRate.be16(1).be32(4).be16(16);
    for (const uint8_t byte : {0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0})  // -44100 Hz
        negativeRate.u8(byte);
    // Rows whose numbers need working out: the stereo COMM that claims 100000 frames has 22 data
    // bytes at 4 bytes a frame, so 5 whole frames count and 2 bytes are left over. The SSND offset
    // of 0x10000000 is ignored, so the data starts right behind the header at 12 + 26 + 16 = 54. A
    // "Cvst" mark turns 32-bit samples into floats whether it stands before or after COMM, but
    // leaves 16-bit samples as integers.
    const HeaderCase cases[] = {
        {"plain 32-bit integers", form("AIFF", Bytes().chunk("COMM", comm(1, 4, 32), true).append(ssndChunk(16))),
         AudioFile::kFormatAiff, 32, 1, 4, 12 + 26 + 16},
        {"Cvst after COMM",
         form("AIFF", Bytes().chunk("COMM", comm(1, 4, 32), true).append(appl("Cvst")).append(ssndChunk(16))),
         AudioFile::kFormatAiff, 32, 2, 4, 12 + 26 + 12 + 16},
        {"CVst before COMM",
         form("AIFF", appl("CVst").append(Bytes().chunk("COMM", comm(1, 4, 32), true)).append(ssndChunk(16))),
         AudioFile::kFormatAiff, 32, 2, 4, 12 + 12 + 26 + 16},
        {"Cvst on 16 bits",
         form("AIFF", Bytes().chunk("COMM", comm(1, 4, 16), true).append(appl("Cvst")).append(ssndChunk(8))),
         AudioFile::kFormatAiff, 16, 1, 4, 12 + 26 + 12 + 16},
        {"AIFC fl32 with COMM saying 16 bits", form("AIFC", aifcFloat.append(ssndChunk(16))), AudioFile::kFormatAiff,
         32, 2, 4, 12 + 32 + 16},
        {"REX with no slices",
         form("AIFF", Bytes().chunk("COMM", comm(1, 4, 16), true).append(appl("REX ", rex(0))).append(ssndChunk(8))),
         AudioFile::kFormatAiff, 16, 1, 4, 12 + 26 + 8 + 16 + 16},
        {"REX with slices",
         form("AIFF", Bytes().chunk("COMM", comm(1, 4, 16), true).append(appl("REX ", rex(2))).append(ssndChunk(8))),
         AudioFile::kFormatAiffSlices, 16, 1, 4, 12 + 26 + 8 + 1044 + 16},
        {"odd unknown chunk padded",
         form("AIFF", Bytes().chunk("COMM", comm(1, 4, 16), true).append(unknownOdd).append(ssndChunk(8))),
         AudioFile::kFormatAiff, 16, 1, 4, 12 + 26 + 16 + 16},
        {"SSND offset beyond the file",
         form("AIFF", Bytes().chunk("COMM", comm(1, 4, 16), true).append(ssndChunk(8, 0x10000000))),
         AudioFile::kFormatAiff, 16, 1, 4, 12 + 26 + 16},
        {"COMM claims more frames than SSND holds",
         form("AIFF", Bytes().chunk("COMM", comm(2, 100000, 16), true).append(ssndChunk(4 * 5 + 2))),
         AudioFile::kFormatAiff, 16, 1, 5, 12 + 26 + 16},
        {"AIFC ulaw",
         form("AIFC", Bytes().chunk("COMM", comm(1, 4, 16).text("ulaw").u8(0).u8(0), true).append(ssndChunk(8))),
         AudioFile::kFormatUnknown, 0, 1, 0, 0},
        {"AIFC NONE",
         form("AIFC", Bytes().chunk("COMM", comm(1, 4, 16).text("NONE").u8(0).u8(0), true).append(ssndChunk(8))),
         AudioFile::kFormatAiff, 16, 1, 4, 12 + 32 + 16},
        {"0 channels", form("AIFF", Bytes().chunk("COMM", comm(0, 4, 16), true).append(ssndChunk(8))),
         AudioFile::kFormatUnknown, 0, 1, 0, 0},
        {"0 bits", form("AIFF", Bytes().chunk("COMM", comm(1, 4, 0), true).append(ssndChunk(8))),
         AudioFile::kFormatUnknown, 0, 1, 0, 0},
        {"a negative rate", form("AIFF", Bytes().chunk("COMM", negativeRate, true).append(ssndChunk(8))),
         AudioFile::kFormatUnknown, 0, 1, 0, 0},
        {"no SSND", form("AIFF", Bytes().chunk("COMM", comm(1, 4, 16), true)), AudioFile::kFormatUnknown, 0, 1, 0, 0},
        {"second COMM",
         form("AIFF",
              Bytes().chunk("COMM", comm(1, 4, 16), true).chunk("COMM", comm(1, 4, 16), true).append(ssndChunk(8))),
         AudioFile::kFormatUnknown, 0, 1, 0, 0},
        {"form type AIFX", form("AIFX", Bytes().chunk("COMM", comm(1, 4, 16), true).append(ssndChunk(8))),
         AudioFile::kFormatUnknown, 0, 1, 0, 0},
        {"truncated inside COMM", Bytes().text("FORM").be32(100).text("AIFF").text("COMM").be32(18).be16(1),
         AudioFile::kFormatUnknown, 0, 1, 0, 0},
    };
    orvtest::TempFolder folder;
    for (const HeaderCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::string path = folder.at("h.aif");
        // Each row overwrites the same path, so the file has to be opened afresh after the write
        // for the header to be read again.
        writeFile(path, c.file.data);
        CmRef<AudioFile> file = openAudio(path);
        ASSERT_EQ(file->getFormat(), c.format);
        // A refused file has no sample format to compare, so the row ends here.
        if (c.format == AudioFile::kFormatUnknown)
            continue;
        EXPECT_EQ(file->getBitsPerSample(), c.bits);
        EXPECT_EQ(file->getSampleType(), c.sampleType);
        EXPECT_EQ(file->getFrameCount(), c.frames);
        EXPECT_EQ(file->getDataOffset(), c.dataOffset);
        EXPECT_EQ(file->isBigEndian(), 1);
        EXPECT_FLOAT_EQ(file->getSampleRate(), 44100.0f);
    }
}

// rex() numbers its slices from 0, so the third one has i = 2 and starts at 2 * 100 = 200. Its
// last field is 7, as in every slice that rex() makes.
TEST(AIFFFileHandler, SlicesAreKeptInFileOrderWithTheirTempo)
{
    orvtest::TempFolder folder;
    std::string path = folder.at("r.aif");
    writeFile(path, form("AIFF",
                         Bytes().chunk("COMM", comm(1, 4, 16), true).append(appl("REX ", rex(3))).append(ssndChunk(8)))
                        .data);
    CmRef<AudioFile> file = openAudio(path);
    // The slice list belongs to the AIFF handler and not to AudioFile, hence the cast. It gives
    // null for a handler of another type, which the next line checks before the pointer is used.
    auto* handler = dynamic_cast<AIFFFileHandler*>(file->getHandler());
    ASSERT_NE(handler, nullptr);
    const AudioSliceInfo& info = *handler->getSliceInfo();
    EXPECT_DOUBLE_EQ(info.tempo, 96.5);
    ASSERT_EQ(info.slices.size(), 3u);
    EXPECT_EQ(info.slices[2].start, 200);
    EXPECT_EQ(info.slices[2].extra, 7);
}

// Builds a MARK chunk of 10 bytes a marker: id (2), position (4), name length (1) and name (3). A
// nonzero claimed goes into the count field instead of the true number, which gives a chunk that
// promises more markers than it holds. Zero means "use the true number", so a false count of zero
// cannot be asked for.
Bytes mark(std::vector<std::pair<int16_t, uint32_t>> markers, uint16_t claimed = 0)
{
    Bytes b;
    b.be16(claimed ? claimed : uint16_t(markers.size()));
    for (auto [id, position] : markers)
        b.be16(uint16_t(id)).be32(position).u8(3).text("abc");  // length byte + 3 = even: no pad
    return Bytes().chunk("MARK", b, true);
}

// Builds an INST chunk with fixed key data and two loops that refer to markers by id: the sustain
// loop runs from marker 1 to 2, the release loop from 3 to 4. A test picks the loop positions
// through the markers it gives to mark(), and leaving ids 3 and 4 out makes a loop whose markers
// do not exist.
Bytes inst(int16_t sustainMode, int16_t releaseMode)
{
    Bytes b;
    // 0xFE is a signed byte, -2, the fine tune expected below. The 16-bit gain of -3 is likewise
    // stored in two's complement.
    b.u8(60).u8(0xFE).u8(40).u8(80).u8(5).u8(100).be16(uint16_t(-3));
    b.be16(uint16_t(sustainMode)).be16(1).be16(2).be16(uint16_t(releaseMode)).be16(3).be16(4);
    return Bytes().chunk("INST", b, true);
}

// Loops need data from both MARK and INST, and their end has to be checked against the length from
// COMM, so the reader cannot settle them until it has seen the chunks in whatever order they come.
TEST(AIFFFileHandler, MarkersGiveLoopsInAnyChunkOrderAndStayInsideTheSample)
{
    struct Case
    {
        const char* label;
        Bytes chunks;
        AudioLoop loop1, loop2;
    };
    // 50000 mono frames of 16 bits match the 100000 data bytes, so the last valid frame is 49999.
    // Rows that begin with this chunk copy it first, since append() changes the object it is
    // called on.
    Bytes commChunk = Bytes().chunk("COMM", comm(1, 50000, 16), true);
    // In the first row marker 4 lies at 100000, beyond the sample, so the second loop ends at
    // 49999. In the second row play mode 3 becomes 0 while the points 10 and 20 are kept. In the
    // third the count says 60000 but two markers are there: those two are used, and the release
    // loop, whose markers are absent, keeps its mode with both points at 0.
    const Case cases[] = {
        {"MARK before COMM, INST after",
         mark({{1, 100}, {2, 200}, {3, 300}, {4, 100000}})
             .append(commChunk)
             .append(inst(1, 2))
             .append(ssndChunk(100000)),
         {1, 100, 200},
         {2, 300, 49999}},
        {"play mode 3 is off",
         Bytes(commChunk).append(inst(3, 0)).append(mark({{1, 10}, {2, 20}})).append(ssndChunk(100000)),
         {0, 10, 20},
         {0, 0, 0}},
        {"marker count beyond the chunk",
         Bytes(commChunk).append(inst(1, 1)).append(mark({{1, 10}, {2, 20}}, 60000)).append(ssndChunk(100000)),
         {1, 10, 20},
         {1, 0, 0}},
    };
    orvtest::TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::string path = folder.at("m.aif");
        writeFile(path, form("AIFF", c.chunks).data);
        CmRef<AudioFile> file = openAudio(path);
        ASSERT_EQ(file->getFormat(), AudioFile::kFormatAiff);
        const AudioInstrumentData& d = *file->getInstrumentData();
        EXPECT_EQ(d.hasInstrumentData, 1);
        EXPECT_EQ(d.rootKey, 60);
        EXPECT_EQ(d.fineTune, -2);
        EXPECT_EQ(d.lowKey, 40);
        EXPECT_EQ(d.highKey, 80);
        EXPECT_EQ(d.gain, -3);
        for (auto [got, want] : {std::pair(d.loop1, c.loop1), std::pair(d.loop2, c.loop2)})
        {
            EXPECT_EQ(got.mode, want.mode);
            EXPECT_EQ(got.start, want.start);
            EXPECT_EQ(got.end, want.end);
        }
    }
}

// Lists the chunk ids of a FORM file in file order, starting behind the 12 bytes of "FORM", size
// and form type. It stops when fewer than 8 bytes are left, too few for another chunk header.
std::vector<std::string> chunkIds(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> ids;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        ids.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
        uint32_t size = (uint32_t(bytes[at + 4]) << 24) | (uint32_t(bytes[at + 5]) << 16) |
                        (uint32_t(bytes[at + 6]) << 8) | bytes[at + 7];
        // A chunk of odd size is followed by a pad byte that its size does not count: size 27
        // moves on by 8 + 27 + 1 = 36.
        at += 8 + size + (size & 1);
    }
    return ids;
}

// Each byte is widened before the shift, since as a plain int a byte of 0x80 or more shifted by 24
// would not fit. The caller must make sure that four bytes exist from at on.
uint32_t be32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
           bytes[at + 3];
}

TEST(AIFFFileHandler, WriterStoresLoopsAndFinishesSizes)
{
    orvtest::TempFolder folder;
    std::string path = folder.at("w.aif");
    {
        // The block ends the life of the writing object before the file is read back, so what is
        // checked below comes from the disk and not from fields still held in memory.
        CmRef<AudioFile> file = openAudio(path);
        file->setChannelCount(2);
        file->setBytesPerFrame(4);
        AudioInstrumentData* d = file->getInstrumentData();
        // Without this flag the loops would be plain data in memory; the test sets it to ask for
        // the MARK and INST chunks. It has to be set before create(), because these chunks stand
        // ahead of the samples.
        d->writeLoops = 1;
        d->loop1 = {1, 10, 500};
        d->loop2 = {2, 600, 900};
        ASSERT_TRUE(file->create());
        std::vector<int16_t> samples(2 * 1000);
        // Neighbouring samples differ, so a shifted read or swapped channels show up at the end.
        // The largest value, 1999 * 7 - 3000 = 10993, still fits in 16 bits.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(i * 7 - 3000);
        EXPECT_EQ(file->writeFrames(1000, samples.data()), 1000);
        ASSERT_TRUE(file->close());
    }
    std::vector<uint8_t> bytes = readFile(path);
    EXPECT_EQ(chunkIds(bytes), (std::vector<std::string>{"COMM", "MARK", "INST", "SSND"}));
    // The FORM size leaves out its own 8-byte header. SSND ends at 108 + 8 + 4008 = 4124, so the
    // field holds 4116.
    EXPECT_EQ(be32At(bytes, 4), bytes.size() - 8);
    // The samples start at byte 124, and the 16-byte SSND header begins at 108.
    const size_t ssndAt = 124 - 16;
    EXPECT_EQ(std::string(bytes.begin() + ssndAt, bytes.begin() + ssndAt + 4), "SSND");
    EXPECT_EQ(be32At(bytes, ssndAt + 8), 0u);
    // 1000 frames of 4 bytes, plus the 8 bytes of the offset and block size fields, which the
    // chunk size includes.
    EXPECT_EQ(be32At(bytes, ssndAt + 4), 4000u + 8u);

    CmRef<AudioFile> file = openAudio(path);
    ASSERT_EQ(file->getFormat(), AudioFile::kFormatAiff);
    EXPECT_EQ(file->getFrameCount(), 1000);
    EXPECT_EQ(file->getChannelCount(), 2);
    const AudioInstrumentData& d = *file->getInstrumentData();
    EXPECT_EQ(d.loop1.mode, 1);
    EXPECT_EQ(d.loop1.start, 10);
    EXPECT_EQ(d.loop1.end, 500);
    EXPECT_EQ(d.loop2.mode, 1);  // the writer stores every loop as forward
    EXPECT_EQ(d.loop2.start, 600);
    EXPECT_EQ(d.loop2.end, 900);
    // Opening for samples is a step of its own: openAudio() has read the header but leaves the
    // file closed.
    ASSERT_TRUE(file->open(1));
    ASSERT_EQ(file->seekFrame(999), 999);
    int16_t last[2];
    EXPECT_EQ(file->readRawFrames(1, last), 1);
    // The last frame holds samples 1998 and 1999. They are compared as native int16_t values, so
    // the read is expected to turn the file's big-endian data into the machine's byte order.
    EXPECT_EQ(last[0], int16_t(1998 * 7 - 3000));
    EXPECT_EQ(last[1], int16_t(1999 * 7 - 3000));
}

}  // namespace

namespace
{

// Covers both the empty and the filled slice list, since they read back as different formats: an
// APPL chunk without slices leaves a plain AIFF file.
TEST(AIFFFileHandler, WrittenSlicesReadBack)
{
    orvtest::TempFolder folder;
    for (size_t count : {size_t(0), size_t(3)})
    {
        SCOPED_TRACE(count);
        // A path for each count, so that openAudio() finds no file there and sets the object up
        // for writing a new one.
        std::string path = folder.at("slices" + std::to_string(count) + ".aif");
        {
            CmRef<AudioFile> file = openAudio(path);
            auto* handler = dynamic_cast<AIFFFileHandler*>(file->getHandler());
            ASSERT_NE(handler, nullptr);
            AudioSliceInfo* info = handler->getSliceInfo();
            // Set for count 0 as well, which is why the expected chunk list has APPL in both
            // rounds.
            info->hasSlices = 1;
            info->tempo = 132.25;
            for (size_t i = 0; i < count; ++i)
                info->slices.push_back({int32_t(i * 10), 10, int32_t(i)});
            ASSERT_TRUE(file->create());
            // No format is set here, so the defaults have to mean one 16-bit sample a frame for 40
            // frames to fit this array.
            const int16_t samples[40] = {};
            EXPECT_EQ(file->writeFrames(40, samples), 40);
            ASSERT_TRUE(file->close());
        }
        std::vector<uint8_t> bytes = readFile(path);
        EXPECT_EQ(chunkIds(bytes), (std::vector<std::string>{"COMM", "APPL", "SSND"}));
        CmRef<AudioFile> file = openAudio(path);
        EXPECT_EQ(file->getFormat(), count ? AudioFile::kFormatAiffSlices : AudioFile::kFormatAiff);
        EXPECT_EQ(file->getFrameCount(), 40);
        auto* handler = dynamic_cast<AIFFFileHandler*>(file->getHandler());
        ASSERT_NE(handler, nullptr);
        ASSERT_EQ(handler->getSliceInfo()->slices.size(), count);
        // The tempo is compared just where there are slices; a chunk with none need not carry it,
        // as rex(0) shows.
        if (count)
        {
            EXPECT_DOUBLE_EQ(handler->getSliceInfo()->tempo, 132.25);
            EXPECT_EQ(handler->getSliceInfo()->slices[2].start, 20);
            EXPECT_EQ(handler->getSliceInfo()->slices[2].extra, 2);
        }
    }
}

}  // namespace

namespace
{

// An AIFC COMM of odd size (a compression name not padded inside the
// chunk), followed by the pad byte of the IFF rule or, as older files
// have it, by the next chunk at once.
TEST(AIFFFileHandler, OddCommChunkReadsPaddedAndUnpadded)
{
    orvtest::TempFolder folder;
    for (bool padded : {true, false})
    {
        SCOPED_TRACE(padded ? "padded" : "unpadded");
        // The body is 18 + 4 + 1 + 4 = 27 bytes, so the chunk ends at the odd length 35. The next
        // line makes sure of that, as an even chunk would test nothing here.
        Bytes chunks = Bytes().chunk("COMM", comm(2, 6, 16).text("NONE").u8(4).text("none"), true);
        ASSERT_EQ(chunks.size() % 2, 1u);
        if (padded)
            chunks.u8(0);
        // Without the pad byte SSND starts at 12 + 35 = 47. A reader that skips a byte after each
        // odd chunk would miss its id there, and one that skips none would miss it at 48 in the
        // padded file.
        chunks.append(ssndChunk(6 * 4));
        const std::string path = folder.at(padded ? "padded.aif" : "unpadded.aif");
        writeFile(path, form("AIFC", chunks).data);
        CmRef<AudioFile> file = openAudio(path);
        ASSERT_EQ(file->getFormat(), AudioFile::kFormatAiff);
        EXPECT_EQ(file->getChannelCount(), 2);
        EXPECT_EQ(file->getFrameCount(), 6);
        // chunks now includes SSND, so taking off its 24 sample bytes leaves the start of the
        // data: 64 in the padded file, 63 in the other.
        EXPECT_EQ(file->getDataOffset(), int64_t(12 + chunks.size() - 6 * 4));
    }
}

}  // namespace

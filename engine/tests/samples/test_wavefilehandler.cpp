// WAVE files: which "fmt " chunks are accepted and what sample format they
// give, the "smpl" and "inst" instrument data, chunk padding, truncated
// data, and the header writer with its close-time sizes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/samples/audiofile.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "engine/samples/wavefilehandler.h"
#include "testsupport/tempfolder.h"

using namespace samplefiletest;

namespace
{

// Builds small RIFF files byte by byte, has the audio file class open them and compares what it
// reports with values worked out by hand. The reading tests join chunks from the small builders,
// wrap them with riff, write them to a temporary folder and open the path. The writer tests go the
// other way: they set a WaveFileHandler and the format, call create and close, then look at the
// bytes or reopen the path. Chunks are built without a pad byte, because odd sizes are themselves
// under test and a test adds the byte by hand where it wants one.
Bytes dataChunk(size_t bytes)
{
    return Bytes().chunk("data", Bytes().zeros(bytes), false);
}

// The extensible form of a "fmt " body: the 16 bytes and bits, then the
// extension of 22 bytes whose sub-format GUID starts with code. A standard
// GUID continues with the base every plain format tag shares; another
// differs there.
Bytes extensibleFormat(uint16_t channels, uint16_t bits, uint16_t code, bool standard = true)
{
    // Bits are rounded up to whole bytes before the multiplication: 24 bits in 2 channels give 2 *
    // 3 = 6 bytes a frame.
    const uint16_t blockAlign = uint16_t(channels * ((bits + 7) / 8));
    Bytes b = waveFormat(0xFFFE, channels, 44100, blockAlign, bits);
    // The parts must add up to the 22 bytes announced first: valid bits 2, channel mask 4, format
    // code 2, and 14 for the rest of the GUID. With the 16 plain bytes and the size field the body
    // is 40 bytes. The mask means front centre for mono, and front left and right otherwise.
    b.le16(22).le16(bits).le32(channels == 1 ? 0x4 : 0x3).le16(code).le16(0);
    // XOR with 0x5A changes each of these twelve bytes, so the other GUID keeps its length and a
    // known format code. Only a comparison of the base can tell it from a standard one.
    for (const uint8_t byte : {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
        b.u8(standard ? byte : uint8_t(byte ^ 0x5A));
    return b;
}

// One "fmt " body and what the reader must make of it. In a refused row the last three fields are
// not compared and simply hold 0.
struct FormatCase
{
    const char* label;
    Bytes fmt;
    bool accepted;
    // The width the reader reports, which can be larger than the one stored in the chunk: 12
    // becomes 16.
    int16_t bits;
    int16_t bytesPerFrame;
    // In this table 8-bit samples give 0, wider integers 1 and floats 2.
    int32_t sampleType;
};

// The rows share one path. Each pass rewrites the file before opening it, and the reference to the
// earlier AudioFile ends with its pass.
TEST(WaveFileHandler, FormatChunkDecidesAcceptanceAndSampleFormat)
{
    // The extension has its full length but holds only zeros, so this row is refused for its
    // content and not for a short chunk.
    Bytes noSubFormat = waveFormat(0xFFFE, 2, 44100, 8, 32);
    noSubFormat.le16(22).zeros(22);
    // Odd widths go up to the next whole byte, 20 bits to 24. With tag 0 the bits field is 0 too,
    // and the width comes from the block align: 4 bytes over 2 channels are 16 bits. The channel
    // limit is pinned from both sides, with 6 accepted and 7 refused.
    const FormatCase cases[] = {
        {"12 bits", waveFormat(1, 1, 44100, 2, 12), true, 16, 2, 1},
        {"20 bits", waveFormat(1, 1, 44100, 3, 20), true, 24, 3, 1},
        {"8 bits", waveFormat(1, 2, 44100, 2, 8), true, 8, 2, 0},
        {"32 bits tag 1", waveFormat(1, 1, 44100, 4, 32), true, 32, 4, 1},
        {"32 bits tag 3", waveFormat(3, 1, 44100, 4, 32), true, 32, 4, 2},
        {"32 bits extensible PCM", extensibleFormat(2, 32, 1), true, 32, 8, 1},
        {"32 bits extensible float", extensibleFormat(2, 32, 3), true, 32, 8, 2},
        {"32 bits extensible, no sub-format", noSubFormat, false, 0, 0, 0},
        {"extensible A-law", extensibleFormat(1, 8, 6), false, 0, 0, 0},
        {"extensible, the GUID's base differs", extensibleFormat(1, 16, 1, false), false, 0, 0, 0},
        {"extensible, its extension cut", waveFormat(0xFFFE, 1, 44100, 2, 16).le16(0), false, 0, 0, 0},
        {"tag 0 from block align", waveFormat(0, 2, 44100, 4, 0), true, 16, 4, 1},
        {"6 channels", waveFormat(1, 6, 44100, 12, 16), true, 16, 12, 1},
        {"7 channels", waveFormat(1, 7, 44100, 14, 16), false, 0, 0, 0},
        {"tag 2", waveFormat(2, 1, 44100, 2, 16).le16(0), false, 0, 0, 0},
        {"0 channels", waveFormat(1, 0, 44100, 2, 16), false, 0, 0, 0},
        {"block align 0", waveFormat(1, 1, 44100, 0, 16), false, 0, 0, 0},
        {"tag 0 with 0 channels", waveFormat(0, 0, 44100, 4, 0), false, 0, 0, 0},
        {"0 bits", waveFormat(1, 1, 44100, 2, 0), false, 0, 0, 0},
        {"a rate field of 2^31 Hz", waveFormat(1, 1, 0x80000000U, 2, 16), false, 0, 0, 0},
    };
    orvtest::TempFolder folder;
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::string path = folder.at("f.wav");
        // 48 data bytes are a whole number of frames in every accepted row, since 2, 3, 4, 8 and
        // 12 all divide 48.
        writeFile(path, riff(Bytes().chunk("fmt ", c.fmt, false).append(dataChunk(48))).data);
        CmRef<AudioFile> file = openAudio(path);
        ASSERT_EQ(file->getFormat(), c.accepted ? AudioFile::kFormatWave : AudioFile::kFormatUnknown);
        if (!c.accepted)
        {
            // Large enough for four frames of the widest refused row, 4 * 7 = 28 floats. A refused
            // file has to answer -1, which a caller can tell from 0 frames read.
            float out[64];
            EXPECT_EQ(file->readFloatFrames(4, out), -1);
            continue;
        }
        EXPECT_EQ(file->getBitsPerSample(), c.bits);
        EXPECT_EQ(file->getBytesPerFrame(), c.bytesPerFrame);
        EXPECT_EQ(file->getSampleType(), c.sampleType);
        EXPECT_EQ(file->isBigEndian(), 0);
        // RIFF header 12, "fmt " header 8, its body, then the "data" header 8: a 16-byte body puts
        // the samples at 44, the 40-byte extensible one at 68.
        EXPECT_EQ(file->getDataOffset(), 12 + 8 + int64_t(c.fmt.size()) + 8);
    }
}

// A sample stored in the extensible form reads as the same sample stored
// with its plain tag: the same samples, as floats, from the same bytes.
TEST(WaveFileHandler, TheExtensibleFormReadsAsThePlainTagItsSubFormatNames)
{
    // Frames whose samples take every byte value across the range.
    constexpr int32_t kFrames = 64;
    // Makes the same interleaved stereo sine in the wanted sample format. The peak of 0.9 keeps
    // the rounded integers inside their range.
    const auto samples = [](uint16_t bits, bool floats)
    {
        Bytes b;
        for (int32_t i = 0; i < kFrames * 2; ++i)
        {
            const double value = std::sin(i * 0.37) * 0.9;
            if (floats)
            {
                // Copying the float's bits into an integer lets le32 store them in the file's byte
                // order.
                const float f = float(value);
                uint32_t word;
                std::memcpy(&word, &f, sizeof word);
                b.le32(word);
            }
            else if (bits == 16)
                b.le16(uint16_t(int16_t(std::lround(value * 32767.0))));
            else
            {
                // The conversion to unsigned keeps the two's complement bits, so the low three
                // bytes are the 24-bit sample: -1 becomes FF FF FF.
                const uint32_t word = uint32_t(int32_t(std::lround(value * 8388607.0)));
                b.u8(word & 0xFF).u8((word >> 8) & 0xFF).u8((word >> 16) & 0xFF);
            }
        }
        return b;
    };
    // Both bodies of a row describe the same data bytes, and they differ only in how the format is
    // named.
    const struct
    {
        const char* label;
        Bytes plain;
        Bytes extensible;
        uint16_t bits;
        bool floats;
        int32_t sampleType;
    } cases[] = {
        {"32-bit float", waveFormat(3, 2, 44100, 8, 32), extensibleFormat(2, 32, 3), 32, true, AudioFile::kFloat},
        {"16-bit PCM", waveFormat(1, 2, 44100, 4, 16), extensibleFormat(2, 16, 1), 16, false,
         AudioFile::kSignedInteger},
        {"24-bit PCM", waveFormat(1, 2, 44100, 6, 24), extensibleFormat(2, 24, 1), 24, false,
         AudioFile::kSignedInteger},
    };
    orvtest::TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // One result for each form, compared with each other after both files have been read.
        std::vector<float> read[2];
        for (int32_t form = 0; form < 2; ++form)
        {
            const std::string path = folder.at(form == 0 ? "plain.wav" : "extensible.wav");
            const Bytes& fmt = form == 0 ? c.plain : c.extensible;
            writeFile(path,
                      riff(Bytes().chunk("fmt ", fmt, false).chunk("data", samples(c.bits, c.floats), false)).data);
            CmRef<AudioFile> file = openAudio(path);
            ASSERT_EQ(file->getFormat(), AudioFile::kFormatWave);
            EXPECT_EQ(file->getSampleType(), c.sampleType);
            ASSERT_TRUE(file->open(1));
            ASSERT_EQ(file->seekFrame(0), 0);
            // No sample can be 7, so a value the reader leaves out stays visible.
            read[form].assign(kFrames * 2, 7.0f);
            EXPECT_EQ(file->readFloatFrames(kFrames, read[form].data()), kFrames);
        }
        EXPECT_EQ(read[0], read[1]);
        // Two equal results could still both be wrong, so one value is checked against the sine
        // itself. Index 3 is frame 1, channel 1, about 0.806. The tolerance covers the rounding to
        // 16 bits, whose step is about 0.00003.
        EXPECT_NEAR(read[1][3], std::sin(3 * 0.37) * 0.9, 1e-4);
    }

    // Any other sub-format is refused, as another format tag is.
    const std::string path = folder.at("other.wav");
    // The GUID base is the standard one here, so it is the code 2 alone that leads to the refusal.
    writeFile(
        path,
        riff(Bytes().chunk("fmt ", extensibleFormat(2, 16, 2), false).chunk("data", samples(16, false), false)).data);
    EXPECT_EQ(openAudio(path)->getFormat(), AudioFile::kFormatUnknown);
}

// The frame count must come from the bytes that are there and not from the size the chunk claims.
TEST(WaveFileHandler, TruncatedDataGivesOnlyTheWholeFramesPresent)
{
    orvtest::TempFolder folder;
    std::string path = folder.at("t.wav");
    Bytes body = Bytes().chunk("fmt ", waveFormat(1, 2, 44100, 4, 16), false);
    // The chunk claims 4000 bytes, which would be 1000 frames, but 43 follow. At 4 bytes a frame
    // that is 10 frames, and the 3 bytes left over are no frame.
    body.text("data").le32(4000).zeros(4 * 10 + 3);
    writeFile(path, riff(body).data);
    CmRef<AudioFile> file = openAudio(path);
    ASSERT_EQ(file->getFormat(), AudioFile::kFormatWave);
    EXPECT_EQ(file->getFrameCount(), 10);
    ASSERT_TRUE(file->open(1));
    ASSERT_EQ(file->seekFrame(0), 0);
    std::vector<float> out(2 * 1000, 7.0f);
    EXPECT_EQ(file->readFloatFrames(1000, out.data()), 10);
    // Index 20 is the first sample behind the ten frames. It held 7 before, so a 0 shows that the
    // reader cleared the part it could not fill.
    EXPECT_EQ(out[2 * 10], 0.0f);
    // The read before used up the ten frames, so the next one needs the position set back first.
    EXPECT_EQ(file->seekFrame(0), 0);
    EXPECT_EQ(file->readChannelFrames(1000, out.data(), 1), 10);
}

// The frame count belongs to the case because the end of a loop is limited by the length of the
// sample.
struct SamplerCase
{
    const char* label;
    Bytes chunks;  // between "fmt " and "data"
    int32_t frames;
    AudioInstrumentData expected;
};

// Each loop is given as type, first frame and last frame, with the last one included as the chunk
// stores it. The fixed part is 36 bytes and each loop 24. A claimedLoops below 0 writes the true
// count; another value lets the count lie about the loops that follow.
Bytes smpl(int32_t unity, uint32_t fraction, std::vector<std::array<int32_t, 3>> loops, int32_t claimedLoops = -1)
{
    Bytes b;
    b.le32(0).le32(0).le32(22675).le32(uint32_t(unity)).le32(fraction).le32(0).le32(0);
    b.le32(uint32_t(claimedLoops < 0 ? int32_t(loops.size()) : claimedLoops)).le32(0);
    for (const auto& loop : loops)
        b.le32(0).le32(uint32_t(loop[0])).le32(uint32_t(loop[1])).le32(uint32_t(loop[2])).le32(0).le32(0);
    return Bytes().chunk("smpl", b, false);
}

// The expected data in short form. The loop ends given here are exclusive, one more than the last
// frame in the chunk.
AudioInstrumentData instrument(uint8_t root, int8_t fine, uint8_t low, uint8_t high, AudioLoop loop1 = {},
                               AudioLoop loop2 = {})
{
    AudioInstrumentData d;
    d.rootKey = root;
    d.fineTune = fine;
    d.lowKey = low;
    d.highKey = high;
    d.loop1 = loop1;
    d.loop2 = loop2;
    d.hasInstrumentData = 1;
    return d;
}

TEST(WaveFileHandler, SamplerAndInstrumentChunksGiveInstrumentData)
{
    // The signed bytes 0xFB and 0xFA are a fine tune of -5 and a gain of -6. The eighth byte is
    // counted in the size, so this chunk is even.
    Bytes inst = Bytes().chunk("inst", Bytes().u8(60).u8(0xFB).u8(0xFA).u8(50).u8(70).u8(10).u8(120).u8(0), false);
    // Chunk type 0 becomes mode 1 and type 1 becomes mode 2, while type 2 keeps its bounds but
    // gets mode 0. The fraction counts in 2^32 parts of a semitone, so 0x80000000 is 50 cents. A
    // unity note of 128 leaves the root key at 36. The loop to 99999 in a sample of 50000 frames
    // ends at 49999.
    const SamplerCase cases[] = {
        {"forward loop end made exclusive", smpl(64, 0, {{0, 1000, 1999}}), 5000,
         instrument(64, 0, 64, 64, {1, 1000, 2000})},
        {"alternating and backward loops", smpl(64, 0, {{1, 10, 19}, {2, 30, 39}}), 5000,
         instrument(64, 0, 64, 64, {2, 10, 20}, {0, 30, 40})},
        {"half-step fraction", smpl(60, 0x80000000U, {}), 100, instrument(60, 50, 60, 60)},
        {"unity note 128 ignored", smpl(128, 0, {}), 100, instrument(36, 0, 36, 36)},
        {"loop beyond the sample", smpl(60, 0, {{0, 40000, 99999}}), 50000,
         instrument(60, 0, 60, 60, {1, 40000, 49999})},
        {"loop count beyond the chunk", smpl(60, 0, {{0, 5, 9}}, 100000), 100, instrument(60, 0, 60, 60, {1, 5, 10})},
    };
    orvtest::TempFolder folder;
    for (const SamplerCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::string path = folder.at("s.wav");
        Bytes body = Bytes().chunk("fmt ", waveFormat(1, 1, 44100, 2, 16), false);
        // The instrument chunk stands before "data", so the loop limit has to work although the
        // sample's length comes later in the file.
        body.append(c.chunks).append(dataChunk(size_t(c.frames) * 2));
        writeFile(path, riff(body).data);
        CmRef<AudioFile> file = openAudio(path);
        ASSERT_EQ(file->getFormat(), AudioFile::kFormatWave);
        const AudioInstrumentData& d = *file->getInstrumentData();
        EXPECT_EQ(d.rootKey, c.expected.rootKey);
        EXPECT_EQ(d.fineTune, c.expected.fineTune);
        EXPECT_EQ(d.lowKey, c.expected.lowKey);
        EXPECT_EQ(d.highKey, c.expected.highKey);
        for (auto [got, want] : {std::pair(d.loop1, c.expected.loop1), std::pair(d.loop2, c.expected.loop2)})
        {
            EXPECT_EQ(got.mode, want.mode);
            EXPECT_EQ(got.start, want.start);
            EXPECT_EQ(got.end, want.end);
        }
        EXPECT_EQ(d.hasInstrumentData, 1);
    }

    SCOPED_TRACE("inst then smpl");
    std::string path = folder.at("i.wav");
    Bytes body = Bytes().chunk("fmt ", waveFormat(1, 1, 44100, 2, 16), false);
    // With both chunks present, "smpl" replaces the root key 60 by 64 but leaves the key range 50
    // to 70 from "inst". Without an "inst" the range shrinks to the root key, as in the rows
    // above.
    body.append(inst).append(smpl(64, 0, {})).append(dataChunk(20));
    writeFile(path, riff(body).data);
    CmRef<AudioFile> file = openAudio(path);
    const AudioInstrumentData& d = *file->getInstrumentData();
    EXPECT_EQ(d.rootKey, 64);
    EXPECT_EQ(d.lowKey, 50);
    EXPECT_EQ(d.highKey, 70);
    EXPECT_EQ(d.fineTune, 0);  // "smpl" always sets the fine tune
    EXPECT_EQ(d.gain, -6);
    EXPECT_EQ(d.lowVelocity, 10);
    EXPECT_EQ(d.highVelocity, 120);
}

// A wrong step over the odd chunk would look for the "data" header one byte early or late, and the
// four frames would not be found.
TEST(WaveFileHandler, OddUnknownChunksArePaddedButOddListIsNot)
{
    orvtest::TempFolder folder;
    std::string path = folder.at("p.wav");
    for (bool list : {false, true})
    {
        SCOPED_TRACE(list ? "LIST" : "junk");
        Bytes odd;
        // Four letters and three zeros make the 7 bytes the size field states.
        odd.text(list ? "LIST" : "junk").le32(7).text(list ? "INFO" : "abcd").zeros(3);
        if (!list)
            odd.u8(0);  // pad byte
        Bytes body = Bytes().chunk("fmt ", waveFormat(1, 1, 44100, 2, 16), false).append(odd).append(dataChunk(8));
        writeFile(path, riff(body).data);
        CmRef<AudioFile> file = openAudio(path);
        EXPECT_EQ(file->getFormat(), AudioFile::kFormatWave);
        EXPECT_EQ(file->getFrameCount(), 4);
    }
}

// An empty file must still have a complete header, and instrument data set before create must come
// back when the file is read again.
TEST(WaveFileHandler, WriterEmptyFileAndLoopsRoundTrip)
{
    orvtest::TempFolder folder;
    std::string path = folder.at("empty.wav");
    {
        CmRef<AudioFile> file = openAudio(path);
        file->setHandler(new WaveFileHandler(file.get()));
        ASSERT_TRUE(file->create());
        ASSERT_TRUE(file->close());
    }
    Bytes expected;
    // With no samples the RIFF size is 4 for "WAVE", 24 for the "fmt " chunk and 8 for the "data"
    // header, 36 together.
    expected.text("RIFF").le32(36).text("WAVE").text("fmt ").le32(16);
    expected.append(waveFormat(1, 1, 44100, 2, 16)).text("data").le32(0);
    EXPECT_EQ(readFile(path), expected.data);

    std::string looped = folder.at("loops.wav");
    {
        CmRef<AudioFile> file = openAudio(looped);
        // The values are set through this pointer before create, since the "smpl" chunk stands in
        // front of the samples.
        AudioInstrumentData* d = file->getInstrumentData();
        d->writeLoops = 1;
        d->rootKey = 62;
        d->fineTune = -10;
        d->loop1 = {1, 100, 200};
        d->loop2 = {2, 300, 400};
        file->setHandler(new WaveFileHandler(file.get()));
        ASSERT_TRUE(file->create());
        std::vector<int16_t> samples(1000, 0);
        EXPECT_EQ(file->writeFrames(1000, samples.data()), 1000);
        ASSERT_TRUE(file->close());
    }
    std::vector<uint8_t> bytes = readFile(looped);
    // The 80 bytes are the RIFF header 12, the "fmt " chunk 24, and the "smpl" header 8 with its
    // fixed part of 36. Two loops of 24, the "data" header 8 and 1000 samples of 2 bytes follow.
    ASSERT_EQ(bytes.size(), 8 + 80 + 24 * 2 + 2000);
    // The pitch fraction of a negative fine tune is clamped to 0.
    EXPECT_EQ(bytes[36 + 8 + 16] | bytes[36 + 8 + 17] | bytes[36 + 8 + 18] | bytes[36 + 8 + 19], 0);
    CmRef<AudioFile> file = openAudio(looped);
    ASSERT_EQ(file->getFormat(), AudioFile::kFormatWave);
    EXPECT_EQ(file->getFrameCount(), 1000);
    // The fine tune of -10 is left out of the comparison, because its stored fraction is 0 and it
    // does not survive the round trip.
    const AudioInstrumentData& d = *file->getInstrumentData();
    EXPECT_EQ(d.rootKey, 62);
    EXPECT_EQ(d.loop1.mode, 1);
    EXPECT_EQ(d.loop1.start, 100);
    EXPECT_EQ(d.loop1.end, 200);
    EXPECT_EQ(d.loop2.mode, 2);
    EXPECT_EQ(d.loop2.end, 400);
}

// A rate whose value or byte rate does not fit the "fmt " chunk's 32-bit
// fields refuses the file instead of writing a wrapped number.
TEST(WaveFileHandler, WriterRefusesRatesTheHeaderCannotHold)
{
    orvtest::TempFolder folder;
    // At 2 bytes a sample the first row has a byte rate of 2893545472 and the row of 600000000 Hz
    // in stereo one of 2400000000. Both are above 2147483647, the largest signed 32-bit number.
    const struct
    {
        float rate;
        int16_t channels;
        bool written;
    } cases[] = {
        {1446772736.0f, 1, false}, {std::nanf(""), 1, false}, {-44100.0f, 1, false}, {1e30f, 2, false},
        {600000000.0f, 2, false},  {384000.0f, 2, true},      {44100.0f, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        const std::string path = folder.at("rate.wav");
        CmRef<AudioFile> file = openAudio(path);
        file->setHandler(new WaveFileHandler(file.get()));
        file->setChannelCount(c.channels);
        file->setBitsPerSample(16);
        // The frame size has its own setter and must agree with the channels and the 16 bits.
        file->setBytesPerFrame(int16_t(2 * c.channels));
        file->setSampleRate(c.rate);
        EXPECT_EQ(file->create(), c.written);
        if (c.written)
        {
            ASSERT_TRUE(file->close());
            CmRef<AudioFile> back = openAudio(path);
            // Both accepted rates are whole numbers that a float holds exactly, so they can be
            // compared for equality.
            EXPECT_EQ(back->getSampleRate(), c.rate);
        }
        else
            file->close();
    }
}

}  // namespace

namespace
{

// A 7-byte "inst" chunk as other programs write it (with the pad byte of the
// RIFF rule) and as older files hold it (without): both layouts give the
// instrument data, the loop that follows and the sample data.
TEST(WaveFileHandler, OddInstrumentChunkReadsPaddedAndUnpadded)
{
    orvtest::TempFolder folder;
    for (bool padded : {true, false})
    {
        SCOPED_TRACE(padded ? "padded" : "unpadded");
        // The size field says 7 in both layouts. Only the byte added below tells them apart, so
        // the reader has to find out from what follows.
        Bytes inst = Bytes().chunk("inst", Bytes().u8(60).u8(0).u8(0).u8(50).u8(70).u8(10).u8(120), false);
        if (padded)
            inst.u8(0);
        Bytes body = Bytes().chunk("fmt ", waveFormat(1, 1, 44100, 2, 16), false);
        body.append(inst).append(smpl(64, 0, {{0, 10, 19}})).append(dataChunk(100 * 2));
        const std::string path = folder.at(padded ? "padded.wav" : "unpadded.wav");
        writeFile(path, riff(body).data);
        CmRef<AudioFile> file = openAudio(path);
        ASSERT_EQ(file->getFormat(), AudioFile::kFormatWave);
        EXPECT_EQ(file->getFrameCount(), 100);
        // The samples are the last 200 bytes of the body, and riff puts 12 bytes in front of it.
        // This gives 128 with the pad byte and 127 without.
        EXPECT_EQ(file->getDataOffset(), int64_t(body.size() + 12 - 100 * 2));
        const AudioInstrumentData& d = *file->getInstrumentData();
        // The 64 comes from "smpl" and the key range from "inst", so both chunks were read at
        // their right places.
        EXPECT_EQ(d.rootKey, 64);
        EXPECT_EQ(d.lowKey, 50);
        EXPECT_EQ(d.highKey, 70);
        EXPECT_EQ(d.highVelocity, 120);
        EXPECT_EQ(d.loop1.mode, 1);
        EXPECT_EQ(d.loop1.start, 10);
        EXPECT_EQ(d.loop1.end, 20);
    }
}

}  // namespace

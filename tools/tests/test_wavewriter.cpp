// The WAVE writer: header fields for each format, rounding and clipping of
// PCM, and the safe save leaving an existing file as it was when the render
// does not complete.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "testsupport/filesystem/fulldisk.h"
#include "testsupport/tempfolder.h"
#include "tools/host/wavewriter.h"

namespace
{

// A path that cannot be opened gives an empty vector rather than an error, so a missing file shows
// up in the callers' size or content checks.
std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Neither reader checks bounds: the caller makes sure that the bytes from at onward exist.
uint32_t little32(const std::vector<uint8_t>& bytes, size_t at)
{
    // The top byte is widened to unsigned before its shift, because a byte promotes to int and
    // 0x80 or more shifted by 24 does not fit a signed int.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
}

uint16_t little16(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

// A signed 24-bit sample.
int32_t little24(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16);
    // Bit 23 is the sign. The bytes 00 00 C0 read as 12582912, and taking off 16777216 gives
    // -4194304, the 24-bit value of -0.5.
    if (value & 0x800000)
        value -= 0x1000000;
    return value;
}

// The clipped samples and the peak the last writeSamples saw.
uint64_t lastClipped = 0;
// Both values are replaced by the next writeSamples call, so a test checks them before it writes
// another file.
float lastPeak = 0.0f;

// Writes the samples (left = right = sample) in blocks of two frames.
std::vector<uint8_t> writeSamples(const std::string& path, WaveSampleFormat format, const std::vector<float>& samples)
{
    WaveWriter writer;
    std::string error;
    // The frame count is announced up front and has to match what the loop below writes, since
    // commit refuses a file that is short of frames.
    EXPECT_TRUE(writer.begin(path.c_str(), format, 48000, 2, samples.size(), 2, error)) << error;
    // An odd number of samples ends in a block of one frame: nine samples go out as 2, 2, 2, 2 and
    // 1.
    for (size_t at = 0; at < samples.size(); at += 2)
    {
        // Both channels point at the same data, so one sample out of range adds two to the clipped
        // count.
        const float* channels[2] = {samples.data() + at, samples.data() + at};
        EXPECT_TRUE(writer.write(channels, uint32_t(std::min<size_t>(2, samples.size() - at))));
    }
    EXPECT_TRUE(writer.commit(error)) << error;
    lastClipped = writer.getClippedCount();
    lastPeak = writer.getPeak();
    return readAll(path);
}

}  // namespace

TEST(WaveWriter, WritesTheHeaderOfEachFormat)
{
    orvtest::TempFolder folder;
    struct Case
    {
        WaveSampleFormat format;
        uint16_t tag;
        uint16_t bits;
        // Where the samples start. For PCM that is 12 bytes of RIFF header, 24 of format chunk and
        // 8 of data chunk header, 44 in all. Float has a format chunk two bytes longer and a
        // 12-byte fact chunk, which makes 58.
        size_t dataOffset;
    } cases[] = {
        {WaveSampleFormat::kPcm16, 1, 16, 44},
        {WaveSampleFormat::kPcm24, 1, 24, 44},
        {WaveSampleFormat::kFloat32, 3, 32, 58},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        const std::vector<uint8_t> bytes = writeSamples(folder.at("h.wav"), c.format, {0.0f, 0.25f, -0.25f});
        const uint32_t frameBytes = 2 * c.bits / 8;
        const uint32_t dataSize = 3 * frameBytes;
        // This has to be an assertion that stops the test, because the checks below index into the
        // bytes. RIFF pads a chunk of odd size with one byte; the sizes here are 12, 18 and 24, so
        // the padding term is zero.
        ASSERT_EQ(bytes.size(), c.dataOffset + dataSize + (dataSize & 1));
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        // The RIFF size leaves out its own tag and size field. The 16-bit file has 56 bytes and
        // stores 48.
        EXPECT_EQ(little32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(little16(bytes, 20), c.tag);
        EXPECT_EQ(little16(bytes, 22), 2);
        EXPECT_EQ(little32(bytes, 24), 48000u);
        EXPECT_EQ(little32(bytes, 28), 48000u * frameBytes);
        EXPECT_EQ(little16(bytes, 32), frameBytes);
        EXPECT_EQ(little16(bytes, 34), c.bits);
        EXPECT_EQ(std::string(bytes.begin() + c.dataOffset - 8, bytes.begin() + c.dataOffset - 4), "data");
        EXPECT_EQ(little32(bytes, c.dataOffset - 4), dataSize);
        if (c.format == WaveSampleFormat::kFloat32)
        {
            EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 42), "fact");
            // The fact chunk counts frames, not single samples: 3 here, not 6 for the two
            // channels.
            EXPECT_EQ(little32(bytes, 46), 3u);
        }
    }
}

TEST(WaveWriter, RoundsAndClipsPcm)
{
    orvtest::TempFolder folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 7.0f, -7.0f, 0.3f, nan};
    const int32_t expected16[] = {0, 16384, -16384, 32767, -32768, 32767, -32768, 9830, 0};
    // 0.3f is really 10066330 / 2^25, so times 2^23 it is 2516582.5, a tie that goes to the even
    // 2516582.
    const int32_t expected24[] = {0, 4194304, -4194304, 8388607, -8388608, 8388607, -8388608, 2516582, 0};

    std::vector<uint8_t> bytes = writeSamples(folder.at("16.wav"), WaveSampleFormat::kPcm16, samples);
    for (size_t index = 0; index < samples.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(int16_t(little16(bytes, 44 + index * 4)), expected16[index]);
        // A 16-bit stereo frame takes four bytes, with the right channel two bytes after the left.
        EXPECT_EQ(int16_t(little16(bytes, 46 + index * 4)), expected16[index]);
    }
    // 1, 7 and -7 in both channels clip (full scale above has no step of
    // its own, below it has); NaN is silence. A float file keeps every
    // value.
    EXPECT_EQ(lastClipped, 6u);
    // The peak is taken before clipping, and the NaN that comes last does not displace it.
    EXPECT_EQ(lastPeak, 7.0f);
    bytes = writeSamples(folder.at("24.wav"), WaveSampleFormat::kPcm24, samples);
    for (size_t index = 0; index < samples.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(little24(bytes, 44 + index * 6), expected24[index]);
    }
    EXPECT_EQ(lastClipped, 6u);
    bytes = writeSamples(folder.at("f.wav"), WaveSampleFormat::kFloat32, {0.3f, -7.0f});
    EXPECT_EQ(lastClipped, 0u);
    // The largest value here is -7, so this shows that the peak is a magnitude.
    EXPECT_EQ(lastPeak, 7.0f);
    float stored;
    // Skips the 58 header bytes and the first frame of two floats. The copy avoids reading a float
    // through a byte pointer that may not be aligned for it.
    std::memcpy(&stored, bytes.data() + 58 + 8, 4);
    EXPECT_EQ(stored, -7.0f);
}

// A sample exactly between two steps takes the even one at either depth,
// and values far past full scale clip as the nearer ones do.
TEST(WaveWriter, HalfStepsRoundToEven)
{
    orvtest::TempFolder folder;
    // A power of two, so the products below are exact in float and the halves are true ties.
    const float step16 = 1.0f / 32768.0f;
    const std::vector<float> samples = {
        2.5f * step16, 3.5f * step16,  -2.5f * step16, -3.5f * step16,
        0.5f * step16, -0.5f * step16, 1e30f,          -std::numeric_limits<float>::infinity()};
    const int32_t expected16[] = {2, 4, -2, -4, 0, 0, 32767, -32768};
    // One 16-bit step is 256 steps at 24 bits, so 2.5 becomes 640 with nothing left to round.
    const int32_t expected24[] = {640, 896, -640, -896, 128, -128, 8388607, -8388608};
    std::vector<uint8_t> bytes = writeSamples(folder.at("16.wav"), WaveSampleFormat::kPcm16, samples);
    for (size_t index = 0; index < samples.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(int16_t(little16(bytes, 44 + index * 4)), expected16[index]);
    }
    // Only 1e30 and minus infinity clip, each in two channels.
    EXPECT_EQ(lastClipped, 4u);
    bytes = writeSamples(folder.at("24.wav"), WaveSampleFormat::kPcm24, samples);
    for (size_t index = 0; index < samples.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(little24(bytes, 44 + index * 6), expected24[index]);
    }
    EXPECT_EQ(lastClipped, 4u);
}

// A file of several output chunks and a part of one holds every sample in
// its place.
TEST(WaveWriter, ALongFileKeepsEverySampleInOrder)
{
    orvtest::TempFolder folder;
    // A frame is four bytes, so the samples fill three chunks and 28 bytes of a fourth.
    const size_t frames = 3 * WaveWriter::kOutputChunkBytes / 4 + 7;
    std::vector<float> samples(frames);
    // 7919 is odd, so the 16-bit pattern does not repeat within 65536 frames and a lost or swapped
    // frame shows. Dividing by 32768 is exact, so each value comes back unchanged.
    for (size_t i = 0; i < frames; ++i)
        samples[i] = float(int16_t(uint16_t(i * 7919u))) / 32768.0f;
    const std::vector<uint8_t> bytes = writeSamples(folder.at("long.wav"), WaveSampleFormat::kPcm16, samples);
    ASSERT_EQ(bytes.size(), 44 + 4 * frames);
    // Mismatches are counted, so a shifted file gives one failure instead of one for each frame.
    size_t wrong = 0;
    for (size_t i = 0; i < frames; ++i)
    {
        const auto expected = uint16_t(i * 7919u);
        wrong += little16(bytes, 44 + 4 * i) != expected || little16(bytes, 46 + 4 * i) != expected;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(WaveWriter, AnUnfinishedFileLeavesTheOldOneAsItWas)
{
    orvtest::TempFolder folder;
    const std::string path = folder.at("keep.wav");
    {
        // The temporary stream closes at the end of the statement, so the old content is in the
        // file before a writer begins.
        std::ofstream(path, std::ios::binary) << "old content";
    }
    const float silence[4] = {};
    const float* channels[2] = {silence, silence};
    std::string error;
    {
        // Fewer frames than announced: the commit refuses.
        WaveWriter writer;
        ASSERT_TRUE(writer.begin(path.c_str(), WaveSampleFormat::kPcm24, 44100, 2, 8, 4, error));
        ASSERT_TRUE(writer.write(channels, 4));
        EXPECT_FALSE(writer.commit(error));
    }
    {
        // Aborted, and a writer that goes away unfinished.
        WaveWriter writer;
        ASSERT_TRUE(writer.begin(path.c_str(), WaveSampleFormat::kPcm24, 44100, 2, 4, 4, error));
        // The arrays hold only four samples, so this relies on the refusal coming before any
        // sample is read.
        EXPECT_FALSE(writer.write(channels, 5));  // more than a block
        writer.abort();
        WaveWriter unfinished;
        // Neither committed nor aborted: the end of the scope destroys it, and the checks below
        // come after that.
        ASSERT_TRUE(unfinished.begin(path.c_str(), WaveSampleFormat::kPcm24, 44100, 2, 4, 4, error));
    }
    const std::vector<uint8_t> bytes = readAll(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old content");
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    WaveWriter tooLarge;
    // 2^30 frames of eight bytes are 8 GiB, more than the 32-bit size fields of the header can
    // hold.
    EXPECT_FALSE(
        tooLarge.begin(folder.at("big.wav").c_str(), WaveSampleFormat::kFloat32, 44100, 2, 1ull << 30, 512, error));
    EXPECT_NE(error.find("4 GB"), std::string::npos);
}

TEST(WaveWriter, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    if (!orvtest::FullDisk::isAvailable())
        GTEST_SKIP() << "no /dev/full";
    orvtest::TempFolder folder;
    const std::string path = folder.at("keep.wav");
    {
        std::ofstream(path, std::ios::binary) << "old content";
    }
    const std::vector<float> silence(4096, 0.0f);
    const float* channels[2] = {silence.data(), silence.data()};
    // A short file fails at the commit's flush, a long one at a block's
    // write; either way the reason is the system's.
    for (const uint64_t frames : {uint64_t(4), uint64_t(4096 * 8)})
    {
        SCOPED_TRACE(frames);
        std::string error;
        // Declared before the writer and so destroyed after it: the writer's own cleanup still
        // runs with the full disk in place.
        orvtest::FullDisk disk;
        WaveWriter writer;
        ASSERT_TRUE(writer.begin(path.c_str(), WaveSampleFormat::kPcm24, 44100, 2, frames, 4096, error)) << error;
        bool written = true;
        // Stops at the first block that fails. With four frames the only block is four long, and
        // 32768 frames make up to eight full blocks.
        for (uint64_t done = 0; done < frames && written; done += 4096)
            written = writer.write(channels, uint32_t(std::min<uint64_t>(4096, frames - done)));
        if (written)
        {
            EXPECT_FALSE(writer.commit(error));
        }
        else
        {
            // write returns only a bool, so the reason comes from the writer, whereas commit fills
            // in the error itself.
            error = writer.failure();
        }
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    }
    const std::vector<uint8_t> bytes = readAll(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old content");
    // Counted after both rounds, so a file left behind by either would make it more than one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

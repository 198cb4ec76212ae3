// AudioFile: sample conversions on files made by sox, format detection by
// extension and by content, a FIFO refused without waiting, the 80-bit
// extended float, the writers checked with soxi, and the waveform overview
// with its ".peak" cache.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/samples/audiofile.h"
#include "engine/samples/wavefilehandler.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "plugin/streams/ivstfilesystem.h"
#include "plugin/streams/vstfilestream.h"
#include "testsupport/tempfolder.h"

using namespace samplefiletest;

namespace
{

// One run of sox: raw samples go in, a file of the wanted kind comes out, and AudioFile must read
// the expected floats from it.
struct ConversionCase
{
    const char* label;
    const char* soxInput;   // raw input format
    const char* soxOutput;  // output options
    // The extension matters, as sox picks the kind of file to write from it.
    const char* name;
    Bytes raw;
    // Interleaved by frame, so the length is frames times channels.
    std::vector<float> expected;
};

TEST(AudioFile, ConvertsSoxMadeFilesToFloats)
{
    if (!haveSox())
        GTEST_SKIP() << "sox is not installed";
    Bytes s16;
    std::vector<float> s16Values;
    // Read as stereo these eight values make four frames. The divisor 32768 is a power of two, so
    // the floats are exact: -32768 gives -1.0 and 32767 stays just below 1.0.
    for (int32_t v : {0, 1, -1, 32767, -32768, 12345, -4321, 256})
    {
        s16.le16(uint32_t(v));
        s16Values.push_back(float(v) / 32768.0f);
    }
    // Input and output have the same bit depth in each row, so sox has nothing to round and the
    // floats can be compared exactly. Unsigned 8-bit samples have their zero at 0x80: 0xFF gives
    // (255 - 128) / 128 = 127/128 and 0 gives -1. The float rows hold the bit patterns of 0.75
    // (0x3F400000) and -0.25 (0xBE800000).
    const ConversionCase cases[] = {
        {"16-bit stereo WAVE", "-e signed -b 16 -c 2 -L", "-b 16", "a.wav", s16, s16Values},
        {"16-bit stereo AIFF", "-e signed -b 16 -c 2 -L", "-b 16", "a.aif", s16, s16Values},
        {"24-bit AIFF",
         "-e signed -b 24 -c 1 -B",
         "-b 24",
         "b.aif",
         Bytes().u8(0x80).u8(0).u8(0).u8(0x7F).u8(0xFF).u8(0xFF).u8(0).u8(0).u8(1),
         {-1.0f, 8388607.0f / 8388608.0f, 1.0f / 8388608.0f}},
        {"24-bit WAVE",
         "-e signed -b 24 -c 1 -B",
         "-b 24",
         "b.wav",
         Bytes().u8(0x80).u8(0).u8(0).u8(0x7F).u8(0xFF).u8(0xFF),
         {-1.0f, 8388607.0f / 8388608.0f}},
        {"unsigned 8-bit WAVE",
         "-e unsigned -b 8 -c 1",
         "-e unsigned -b 8",
         "c.wav",
         Bytes().u8(0x80).u8(0).u8(0xFF),
         {0.0f, -1.0f, 127.0f / 128.0f}},
        {"32-bit integer WAVE",
         "-e signed -b 32 -c 1 -L",
         "-e signed -b 32",
         "d.wav",
         Bytes().le32(0x80000000U).le32(0x40000000U),
         {-1.0f, 0.5f}},
        {"float AIFC",
         "-e floating-point -b 32 -c 1 -L",
         "-e floating-point -b 32",
         "e.aifc",
         Bytes().le32(0x3F400000U).le32(0xBE800000U),
         {0.75f, -0.25f}},
        {"float WAVE",
         "-e floating-point -b 32 -c 1 -L",
         "-e floating-point -b 32",
         "e.wav",
         Bytes().le32(0x3F400000U).le32(0xBE800000U),
         {0.75f, -0.25f}},
    };
    orvtest::TempFolder folder;
    for (const ConversionCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::string raw = folder.at("in.raw");
        std::string out = folder.at(c.name);
        writeFile(raw, c.raw.data);
        ASSERT_TRUE(
            runSox("-t raw -r 44100 " + std::string(c.soxInput) + " '" + raw + "' " + c.soxOutput + " '" + out + "'"));
        CmRef<AudioFile> file = openAudio(out);
        ASSERT_NE(file->getFormat(), AudioFile::kFormatUnknown);
        const int64_t channels = file->getChannelCount();
        // This has to stop the test on a mismatch, because the read below asks for the file's own
        // frame count and writes into a buffer sized from expected.
        ASSERT_EQ(file->getFrameCount() * channels, int64_t(c.expected.size()));
        ASSERT_TRUE(file->open(1));
        ASSERT_EQ(file->seekFrame(0), 0);
        std::vector<float> got(c.expected.size());
        EXPECT_EQ(file->readFloatFrames(file->getFrameCount(), got.data()), file->getFrameCount());
        EXPECT_EQ(got, c.expected);
        if (channels == 2)
        {
            // The read above went through to the last frame, so the position has to go back before
            // the same frames are read again by channel.
            ASSERT_EQ(file->seekFrame(0), 0);
            std::vector<float> right(got.size() / 2);
            EXPECT_EQ(file->readChannelFrames(int64_t(right.size()), right.data(), 1), int64_t(right.size()));
            for (size_t i = 0; i < right.size(); ++i)
                EXPECT_EQ(right[i], c.expected[2 * i + 1]);
            // Channels count from 0, so 2 is out of range in a stereo file. The answer is -1,
            // which a caller can tell from a read of 0 frames.
            EXPECT_EQ(file->readChannelFrames(1, right.data(), 2), -1);
        }
    }
}

// A known sample extension, or none, lets the content decide: a WAVE named .aif is read as WAVE.
// Under an extension that is not one of a sample, here .fxp, even valid WAVE content stays
// unknown.
TEST(AudioFile, DetectsFormatByExtensionThenByContent)
{
    // Both contents hold 8 data bytes at 2 bytes a frame, so one check for 4 frames serves every
    // row that is recognised.
    Bytes wave =
        riff(Bytes().chunk("fmt ", waveFormat(1, 1, 22050, 2, 16), false).chunk("data", Bytes().zeros(8), false));
    Bytes aiff =
        form("AIFF", Bytes().chunk("COMM", comm(1, 4, 16), true).chunk("SSND", ssnd(0, Bytes().zeros(8)), true));
    struct Case
    {
        const char* name;
        // Null stands for a file of no bytes.
        const Bytes* content;
        int32_t format;
    };
    const Case cases[] = {
        {"upper.WAV", &wave, AudioFile::kFormatWave},      {"wave.aif", &wave, AudioFile::kFormatWave},
        {"wave", &wave, AudioFile::kFormatWave},           {"aiff.wav", &aiff, AudioFile::kFormatAiff},
        {"aiff.AIFF", &aiff, AudioFile::kFormatAiff},      {"wave.fxp", &wave, AudioFile::kFormatUnknown},
        {"empty.wav", nullptr, AudioFile::kFormatUnknown},
    };
    orvtest::TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = folder.at(c.name);
        writeFile(path, c.content ? c.content->data : std::vector<uint8_t>());
        CmRef<AudioFile> file = openAudio(path);
        EXPECT_EQ(file->getFormat(), c.format);
        // Detection has read the header by now, yet must not keep the file open.
        EXPECT_FALSE(file->isOpen());
        if (c.format == AudioFile::kFormatUnknown)
        {
            // An unknown file has no handler, so code that calls getHandler() has to allow for
            // null.
            EXPECT_EQ(file->getHandler(), nullptr);
            EXPECT_EQ(file->getChannelCount(), 0);
            EXPECT_EQ(file->getBytesPerFrame(), 2);
            EXPECT_FALSE(file->open(1));
        }
        else
            EXPECT_EQ(file->getFrameCount(), 4);
    }
    // A path with no file is set up for writing, and as AIFF even when its name ends in .wav. To
    // write a WAVE file the tests below therefore install a WaveFileHandler themselves.
    CmRef<AudioFile> missing = openAudio(folder.at("new.wav"));
    EXPECT_EQ(missing->getFormat(), AudioFile::kFormatAiff);
    EXPECT_NE(missing->getHandler(), nullptr);
}

// While it lives, a writer waits at the other end of the FIFO at path, as
// a program that writes a sample into it would, and counts the opens of
// the FIFO that met it. No open waits for ever: each finds the writer.
class FifoOpenCounter
{
public:
    // The thread starts while the object is still being built and uses path, done and count at
    // once. Members are built in the order of their declaration, so writer has to stay the last of
    // them.
    explicit FifoOpenCounter(const std::string& path) : path(path), writer([this] { write(); }) {}
    // The thread holds a pointer to this object, so a copy could not take it over.
    FifoOpenCounter(const FifoOpenCounter&) = delete;
    FifoOpenCounter& operator=(const FifoOpenCounter&) = delete;
    ~FifoOpenCounter()
    {
        // Set before the FIFO is opened below: the writer that this open wakes then sees done and
        // leaves without counting it. The other way round it could count the destructor's own open
        // and go back to waiting.
        done = true;
        // The writer's last open meets this reader, also an open it has not
        // yet begun.
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The reader is kept open until the thread has ended. Closed earlier, it could leave the
        // writer waiting for ever in an open that it had yet to begin.
        writer.join();
        ::close(reader);
    }
    int opens() const { return count; }

private:
    void write()
    {
        for (;;)
        {
            // This blocks until someone opens the FIFO for reading, so coming back with a valid
            // descriptor means that a reader was met.
            const int end = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (end >= 0)
                ::close(end);
            // Checked between the open and the count, so the open made by the destructor is left
            // out. A failed open ends the thread as well, instead of spinning in the loop.
            if (done || end < 0)
                return;
            ++count;
        }
    }

    const std::string path;
    // Atomic, as is count, because the test's thread and the writer both use it without a lock.
    std::atomic<bool> done{false};
    std::atomic<int> count{0};
    std::thread writer;
};

// A FIFO named as a sample (a damaged or hostile program can name one) is
// no sample: it is never opened, so no open waits for a writer that may
// never come, nor ends the wait of one that is there. It exists, but its
// format stays unknown and the file does not open, nor does a stream on it
// for reading.
TEST(AudioFile, AFifoIsRefusedAtOnceWithoutWaitingForAWriter)
{
    orvtest::TempFolder folder;
    const std::string path = folder.at("fifo.wav");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const VstPath fifo(path.c_str());
    // Declared after folder and so destroyed before it, while the FIFO is still there for the
    // destructor to open. The check on mkfifo() comes first, so no thread starts without a FIFO to
    // wait on.
    const FifoOpenCounter counter(path);
    EXPECT_TRUE(getActiveFileSystem()->exists(fifo));
    CmRef<AudioFile> file = openAudio(path);
    EXPECT_EQ(file->getFormat(), AudioFile::kFormatUnknown);
    EXPECT_EQ(file->getHandler(), nullptr);
    EXPECT_FALSE(file->open(1));
    // The cast gives both list entries the same type, which the braces need: kRead alone is not an
    // int32_t, while joining two flags yields an integer.
    for (const int32_t mode : {int32_t(VstFileStream::kRead), VstFileStream::kRead | VstFileStream::kUnbuffered})
    {
        CmRef<VstFileStream> stream = CmRef<VstFileStream>::adopt(new VstFileStream(&fifo));
        EXPECT_FALSE(stream->open(mode)) << mode;
    }
    // Comes after every attempt above, so it covers the format detection, the open of the
    // AudioFile and both streams.
    EXPECT_EQ(counter.opens(), 0);
}

// The first two bytes hold the sign and an exponent biased by 16383: 0x400E is 16398, so 15. The
// mantissa keeps its leading 1 as a stored bit, and 0xAC44 is 44100, whose top bit stands for 2 to
// the 15th.
TEST(AudioFile, ExtendedFloatRoundTrips)
{
    uint8_t bytes[10];
    AudioFile::writeExtended80(44100.0, bytes);
    const uint8_t expected[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 10), 0);
    // The 80-bit format has more exponent and mantissa bits than a double, so each value must come
    // back exactly, not just nearly. 4.9e-324 is the smallest double above zero; it has no implied
    // leading 1 and needs shifting into place.
    for (double value : {0.0, 1.0, -1.0, 8000.0, 96000.0, 0.1, 1e-300, 1e300, 4.9e-324})
    {
        SCOPED_TRACE(value);
        AudioFile::writeExtended80(value, bytes);
        EXPECT_EQ(AudioFile::readExtended80(bytes), value);
    }
    AudioFile::writeExtended80(-INFINITY, bytes);
    EXPECT_EQ(AudioFile::readExtended80(bytes), -INFINITY);
}

struct WriterCase
{
    const char* name;
    int16_t bits;
    int32_t sampleType;
    // True replaces the AIFF handler that a new file starts with by one for WAVE.
    bool wave;
};

TEST(AudioFile, WrittenFilesReadBackAndSatisfySoxi)
{
    const WriterCase cases[] = {
        {"w16.wav", 16, AudioFile::kSignedInteger, true},  {"w24.wav", 24, AudioFile::kSignedInteger, true},
        {"wf.wav", 32, AudioFile::kFloat, true},           {"a16.aif", 16, AudioFile::kSignedInteger, false},
        {"a24.aif", 24, AudioFile::kSignedInteger, false}, {"af.aif", 32, AudioFile::kFloat, false},
    };
    // Eight values, four stereo frames. 1.0 is left out because 1.0 * 32768 = 32768 does not fit
    // in the int16_t made from it below.
    const std::vector<float> values = {0.5f, -0.5f, 0.25f, -1.0f, 0.999f, 0.0f, -0.125f, 0.75f};
    orvtest::TempFolder folder;
    for (const WriterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = folder.at(c.name);
        {
            CmRef<AudioFile> file = openAudio(path);
            // The handler has to be in place before create(), which already writes through it.
            if (c.wave)
                file->setHandler(new WaveFileHandler(file.get()));
            file->setChannelCount(2);
            file->setBitsPerSample(c.bits);
            file->setSampleType(c.sampleType);
            // The size of a whole frame over both channels: 2 * (24 / 8) = 6 for 24 bits.
            file->setBytesPerFrame(int16_t(2 * (c.bits / 8)));
            file->setSampleRate(48000.0f);
            ASSERT_TRUE(file->create());
            std::vector<int16_t> ints;
            for (float v : values)
                ints.push_back(int16_t(v * 32768.0f));
            // The writer takes 16-bit samples as int16_t, but takes floats for 24-bit files as
            // well as for float files and packs the 24 bits itself.
            const void* data = c.bits == 16 ? static_cast<const void*>(ints.data()) : values.data();
            EXPECT_EQ(file->writeFrames(2, data), 2);
            // The second half starts two stereo frames on, which is four samples: 8 bytes for
            // int16_t and 16 for float. Writing in two calls checks that the second goes on where
            // the first stopped.
            EXPECT_EQ(file->writeFrames(2, static_cast<const uint8_t*>(data) + 4 * (c.bits == 16 ? 2 : 4)), 2);
            ASSERT_TRUE(file->close());
        }
        // Without sox this check by another program is skipped, but the read back below still
        // runs.
        if (haveSox())
        {
            EXPECT_EQ(soxi("-r", path), "48000");
            EXPECT_EQ(soxi("-c", path), "2");
            EXPECT_EQ(soxi("-s", path), "4");
            EXPECT_EQ(soxi("-b", path), std::to_string(c.bits));
        }
        CmRef<AudioFile> file = openAudio(path);
        ASSERT_EQ(file->getFormat(), c.wave ? AudioFile::kFormatWave : AudioFile::kFormatAiff);
        EXPECT_EQ(file->getSampleType(), c.sampleType);
        ASSERT_TRUE(file->open(1));
        ASSERT_EQ(file->seekFrame(0), 0);
        std::vector<float> got(values.size());
        ASSERT_EQ(file->readFloatFrames(4, got.data()), 4);
        // One step of the sample format is allowed, because the cast to int16_t cuts off the
        // fraction: 0.999 * 32768 = 32735.2 is stored as 32735.
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(got[i], values[i], c.bits == 16 ? 1.0 / 32768 : 1.0 / 8388608);
    }
}

// Each input has its own edge: 2.0 is held at 0x7FFFFF and -2.0 at 0x800000, NaN becomes 0, and
// 1/8388608 is exactly one step and gives 1. In the file the low byte comes first, so the top
// value reads FF FF 7F.
TEST(AudioFile, WriterClampsAndRoundsTwentyFourBitSamples)
{
    orvtest::TempFolder folder;
    std::string path = folder.at("clamp.wav");
    {
        CmRef<AudioFile> file = openAudio(path);
        file->setHandler(new WaveFileHandler(file.get()));
        file->setBitsPerSample(24);
        file->setBytesPerFrame(3);
        ASSERT_TRUE(file->create());
        const float in[] = {2.0f, -2.0f, NAN, 1.0f / 8388608.0f};
        EXPECT_EQ(file->writeFrames(4, in), 4);
        ASSERT_TRUE(file->close());
    }
    std::vector<uint8_t> bytes = readFile(path);
    // The header takes 44 bytes, followed by four mono samples of 3 bytes.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 44, bytes.end()),
              (std::vector<uint8_t>{0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0, 0, 0, 1, 0, 0}));
}

// A mono 16-bit WAVE of frames frames: a ramp so that every point differs.
std::string makeRamp(const orvtest::TempFolder& folder, const char* name, int32_t frames, int32_t channels)
{
    // Channel 0 climbs from 0 towards 32000 and any other channel is its mirror image below zero,
    // so a swapped channel or a swapped minimum and maximum shows up. The product i * 32000 is an
    // int; the longest ramp here reaches 16383 * 32000 = 524256000, well within range.
    Bytes samples;
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c)
            samples.le16(uint32_t(int16_t((i * 32000 / frames) * (c == 0 ? 1 : -1))));
    std::string path = folder.at(name);
    uint16_t align = uint16_t(2 * channels);
    writeFile(path, riff(Bytes()
                             .chunk("fmt ", waveFormat(1, uint16_t(channels), 44100, align, 16), false)
                             .chunk("data", samples, false))
                        .data);
    return path;
}

// Returns a signed value, so a field of four 0xFF bytes reads as -1.
int32_t le32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return int32_t(uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
                   (uint32_t(bytes[at + 3]) << 24));
}

// With 50 frames for 100 points each frame gives a point of its own, and the points after the last
// frame become 0.
TEST(AudioFile, OverviewOfAShortFileIsDirectAndUncached)
{
    orvtest::TempFolder folder;
    std::string path = makeRamp(folder, "short.wav", 50, 1);
    CmRef<AudioFile> file = openAudio(path);
    // Filled with 9 so that a 0 found later must have been written by the call.
    std::vector<uint8_t> lo(100, 9), hi(100, 9);
    ASSERT_TRUE(file->computeOverview(lo.data(), hi.data(), 100, 0));
    EXPECT_FALSE(std::filesystem::exists(folder.at("Images/short.wav.peak")));
    // Frame 49 is 49 * 32000 / 50 = 31360, which scales to 244 out of 255. The minima in lo hold
    // the depth below zero, so they are 0 for this rising ramp.
    EXPECT_EQ(hi[49], uint8_t(float(49 * 32000 / 50) / 32768.0f * 255.0f));
    EXPECT_EQ(hi[50], 0);
    EXPECT_EQ(lo[10], 0);
    EXPECT_FALSE(file->isOpen());
}

TEST(AudioFile, OverviewCacheIsWrittenUsedAndRenewed)
{
    orvtest::TempFolder folder;
    std::string path = makeRamp(folder, "take.wav", 8000, 2);
    const std::string cache = folder.at("Images/take.wav.peak");
    CmRef<AudioFile> file = openAudio(path);
    // The channels lie one after the other, 100 points each, so channel 1 starts at index 100.
    std::vector<uint8_t> lo(2 * 100), hi(2 * 100);
    // -1 asks for every channel at once, where 0 or a higher number picks one.
    ASSERT_TRUE(file->computeOverview(lo.data(), hi.data(), 100, -1));
    std::vector<uint8_t> bytes = readFile(cache);
    // Behind the 64-byte header each point takes two bytes, minimum then maximum, with the
    // channels one after the other: 64 + 2 * 2 * 100 = 464.
    ASSERT_EQ(bytes.size(), 64u + 2u * 2u * 100u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PIFF");
    EXPECT_EQ(le32At(bytes, 4), 100);
    EXPECT_EQ(le32At(bytes, 8), 64);
    EXPECT_EQ(le32At(bytes, 12), 2);
    EXPECT_EQ(le32At(bytes, 16), 100);
    // 8000 frames over 100 points is 80 frames a point.
    EXPECT_EQ(le32At(bytes, 20), 80);
    EXPECT_EQ(le32At(bytes, 24), -1);
    // Channel 0 rises, channel 1 falls: maxima of the first, minima of the
    // second grow along the points.
    EXPECT_EQ(bytes[64 + 2 * 99 + 1], hi[99]);
    // The last point ends with frame 7999, whose value 31996 scales to 248.
    EXPECT_GT(hi[99], 240);
    EXPECT_EQ(lo[99], 0);
    EXPECT_GT(lo[100 + 99], 240);
    EXPECT_EQ(bytes[64 + 200 + 2 * 99], lo[100 + 99]);

    // A newer cache is used as it stands: marked bytes come back.
    bytes[64 + 2 * 5 + 1] = 77;
    // The date has to be set after this write, since writing the file gives it a new one.
    writeFile(cache, bytes);
    // The dates are set relative to the sample's own, so the result does not hang on the clock or
    // on how fast the test runs.
    auto now = std::filesystem::last_write_time(path);
    std::filesystem::last_write_time(cache, now + std::chrono::seconds(10));
    std::vector<uint8_t> lo2(100), hi2(100);
    ASSERT_TRUE(file->computeOverview(lo2.data(), hi2.data(), 100, 1 | 0x8000));  // bit 15: channel 0
    EXPECT_EQ(hi2[5], 77);

    // An older one is rewritten.
    std::filesystem::last_write_time(cache, now - std::chrono::seconds(10));
    ASSERT_TRUE(file->computeOverview(lo2.data(), hi2.data(), 100, 0));
    // The true value comes from frames 400 to 479 and is 14, so the 77 seen above can have come
    // from nowhere but the cache.
    EXPECT_EQ(hi2[5], hi[5]);
    EXPECT_NE(readFile(cache)[64 + 2 * 5 + 1], 77);
}

TEST(AudioFile, OverviewCacheOfAnotherWidthIsRecomputedAndAFullOneIsRead)
{
    orvtest::TempFolder folder;
    std::string path = makeRamp(folder, "wide.wav", 16384, 2);
    const std::string cache = folder.at("Images/wide.wav.peak");
    CmRef<AudioFile> file = openAudio(path);
    std::vector<uint8_t> lo(2 * 8192), hi(2 * 8192);
    ASSERT_TRUE(file->computeOverview(lo.data(), hi.data(), 100, -1));

    // Asked at another width the 100-point cache is not used for it (its
    // points would fill only the start): the overview is computed anew, up to
    // the ramp's top, and the cache rewritten at the new width.
    const auto now = std::filesystem::last_write_time(path);
    // The cache is made newer than the sample, so its age is no reason to drop it and the width
    // alone decides.
    std::filesystem::last_write_time(cache, now + std::chrono::seconds(10));
    ASSERT_TRUE(file->computeOverview(lo.data(), hi.data(), 8192, -1));
    EXPECT_GT(hi[8191], 240);
    EXPECT_EQ(le32At(readFile(cache), 16), 8192);

    // A cache holding the most points (2 x 8192) is read back, not redone.
    std::vector<uint8_t> bytes = readFile(cache);
    // Channel 1 stays at or below zero, so its true maximum is 0, and the 77 proves that the cache
    // was read.
    bytes[64 + 2 * 8192 + 2 * 7 + 1] = 77;  // channel 1, point 7, maximum
    writeFile(cache, bytes);
    std::filesystem::last_write_time(cache, now + std::chrono::seconds(10));
    ASSERT_TRUE(file->computeOverview(lo.data(), hi.data(), 8192, -1));
    EXPECT_EQ(hi[8192 + 7], 77);
}

TEST(AudioFile, OverviewWithoutWritableCacheFolderIsStillComputed)
{
    orvtest::TempFolder folder;
    std::string path = makeRamp(folder, "ro.wav", 4000, 1);
    // With this name taken by a file the folder cannot be made, so the cache has nowhere to go;
    // the call must succeed all the same.
    writeFile(folder.at("Images"), {1});  // a file where the folder would be
    CmRef<AudioFile> file = openAudio(path);
    std::vector<uint8_t> lo(10), hi(10);
    ASSERT_TRUE(file->computeOverview(lo.data(), hi.data(), 10, 0));
    EXPECT_GT(hi[9], 200);
    // A width of zero points is refused, and so is channel 1 of a mono file on the next line.
    EXPECT_FALSE(file->computeOverview(lo.data(), hi.data(), 0, 0));
    EXPECT_FALSE(file->computeOverview(lo.data(), hi.data(), 10, 1));
}

}  // namespace

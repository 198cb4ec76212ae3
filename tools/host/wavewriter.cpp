/*
 * Converts blocks of float samples, one array per channel, into an interleaved little-endian WAVE
 * file sent through an OutputFile. The header goes out first with its final sizes, worked out from
 * the announced frame count, so nothing is rewritten later and a pipe can take the output. The
 * order is a begin call, write for each block, then commit, which needs exactly the announced
 * frames. A failed write sets a flag that makes later writes and the commit fail too. One buffer,
 * sized at the start, serves the header and the blocks.
 */
#include "tools/host/wavewriter.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// RIFF header (12), "fmt " chunk (8 + 16 or 18), for float a "fact" chunk
// (8 + 4), "data" chunk header (8).
constexpr uint32_t kPcmHeaderSize = 12 + 24 + 8;
// 58 bytes against 44 for PCM: the longer format chunk adds 2 and the fact chunk 12.
constexpr uint32_t kFloatHeaderSize = 12 + 26 + 12 + 8;

// Shifting the bytes out keeps their order independent of the machine's; the caller's pointer
// moves on past them.
void putLittle16(uint8_t*& out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out += 2;
}

void putLittle32(uint8_t*& out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
    out += 4;
}

void putTag(uint8_t*& out, const char* tag)
{
    std::memcpy(out, tag, 4);
    out += 4;
}

// x rounded to the nearest integer, halves to even, as std::nearbyint
// rounds in the default rounding mode, but without the library call, which
// costs more than the rest of a sample's conversion: below 2^51 in size,
// adding and taking away 1.5 x 2^52 leaves the rounded integer (a zero may
// lose its sign, which no caller sees). Larger values and NaN take the call.
double nearestInteger(double x)
{
    constexpr double kShift = 6755399441055744.0;
    // Between 2^52 and 2^53 doubles are spaced exactly 1 apart, so the addition itself rounds: 2.5
    // gives 2 and 3.5 gives 4. A compiler allowed to reorder floating-point sums could cancel the
    // two steps and lose the rounding.
    if (std::fabs(x) < 2251799813685248.0)
        return (x + kShift) - kShift;
    return std::nearbyint(x);
}

// Rounded to the nearest step and clipped, each clipped sample counted in
// clipped; full scale is 2^(bits - 1).
int32_t toPcm(float sample, double fullScale, uint64_t& clipped)
{
    double value = nearestInteger(double(sample) * fullScale);
    if (!(value >= -fullScale))  // NaN counts as silence below
    {
        clipped += std::isnan(value) ? 0 : 1;
        value = std::isnan(value) ? 0.0 : -fullScale;
    }
    // The positive end is one step short: at 16 bits, 1.0 becomes 32768 and is clipped to 32767
    // and counted, while -1.0 fits as -32768.
    if (value > fullScale - 1.0)
    {
        ++clipped;
        value = fullScale - 1.0;
    }
    return int32_t(value);
}

}  // namespace

WaveWriter::WaveWriter() = default;

WaveWriter::~WaveWriter()
{
    abort();
}

uint32_t WaveWriter::bytesPerSample(WaveSampleFormat sampleFormat)
{
    switch (sampleFormat)
    {
        case WaveSampleFormat::kPcm16:
            return 2;
        case WaveSampleFormat::kPcm24:
            return 3;
        case WaveSampleFormat::kFloat32:
            return 4;
    }
    return 4;
}

bool WaveWriter::begin(const char* path, WaveSampleFormat sampleFormat, uint32_t rate, uint16_t channels,
                       uint64_t frames, uint32_t maxBlockFrames, std::string& error)
{
    return start(path, -1, sampleFormat, rate, channels, frames, maxBlockFrames, error);
}

bool WaveWriter::beginOnDescriptor(int given, WaveSampleFormat sampleFormat, uint32_t rate, uint16_t channels,
                                   uint64_t frames, uint32_t maxBlockFrames, std::string& error)
{
    // To start, a negative descriptor means that the path is used, so it is turned away here.
    if (given < 0)
    {
        error = "cannot write the output: no such descriptor";
        return false;
    }
    return start(nullptr, given, sampleFormat, rate, channels, frames, maxBlockFrames, error);
}

bool WaveWriter::start(const char* path, int given, WaveSampleFormat sampleFormat, uint32_t rate, uint16_t channels,
                       uint64_t frames, uint32_t maxBlockFrames, std::string& error)
{
    abort();
    if ((given < 0 && (!path || !path[0])) || channels == 0 || rate == 0 || maxBlockFrames == 0)
    {
        error = "cannot create the output file";
        return false;
    }
    const bool isFloat = sampleFormat == WaveSampleFormat::kFloat32;
    const uint32_t sampleBytes = bytesPerSample(sampleFormat);
    const uint32_t frameBytes = sampleBytes * channels;
    const uint32_t headerSize = isFloat ? kFloatHeaderSize : kPcmHeaderSize;
    // Dividing the room left avoids an overflow in frames * frameBytes and makes the narrowing to
    // 32 bits below lossless; 16-bit stereo allows 1073741812 frames.
    if (frames > (0xFFFFFFFFull - headerSize) / frameBytes)
    {
        error = "the audio would not fit the 4 GB a WAVE file can hold";
        return false;
    }
    const uint32_t dataSize = uint32_t(frames * frameBytes);

    if (!(given >= 0 ? output.beginOnDescriptor(given, error) : output.begin(path, error)))
        return false;
    format = sampleFormat;
    channelCount = channels;
    maxBlock = maxBlockFrames;
    framesAnnounced = frames;
    framesWritten = 0;
    failed = false;
    // The header is built in the sample buffer, so even a one-frame block needs room for the
    // longest header.
    bytes.assign(size_t(maxBlockFrames) * frameBytes > kFloatHeaderSize ? size_t(maxBlockFrames) * frameBytes
                                                                        : kFloatHeaderSize,
                 0);

    uint8_t* out = bytes.data();
    putTag(out, "RIFF");
    // The RIFF size leaves out the first 8 bytes and counts the pad byte: three mono 24-bit frames
    // give 36 + 9 + 1 = 46.
    putLittle32(out, headerSize - 8 + dataSize + (dataSize & 1));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittle32(out, isFloat ? 18 : 16);
    putLittle16(out, isFloat ? kFormatFloat : kFormatPcm);
    putLittle16(out, channels);
    putLittle32(out, rate);
    putLittle32(out, rate * frameBytes);
    putLittle16(out, frameBytes);
    putLittle16(out, sampleBytes * 8);
    if (isFloat)
    {
        putLittle16(out, 0);  // no extension
        putTag(out, "fact");
        putLittle32(out, 4);
        putLittle32(out, uint32_t(frames));
    }
    putTag(out, "data");
    putLittle32(out, dataSize);
    // A failed header write still returns true; the flag makes the next write or the commit report
    // it.
    if (!output.put(bytes.data(), headerSize))
        failed = true;
    return true;
}

std::string WaveWriter::failure() const
{
    return output.failure();
}

bool WaveWriter::write(const float* const* channels, uint32_t frames)
{
    // A block over maxBlock would overrun the buffer, and frames beyond the announced count would
    // contradict the header.
    if (!output.isStarted() || failed || frames > maxBlock || framesWritten + frames > framesAnnounced)
    {
        failed = true;
        return false;
    }
    uint8_t* out = bytes.data();
    for (uint32_t frame = 0; frame < frames; ++frame)
    {
        for (uint16_t channel = 0; channel < channelCount; ++channel)
        {
            const float sample = channels[channel][frame];
            const float size = std::fabs(sample);
            // Taken before clipping, so it can exceed 1.0; a NaN compares false and leaves it
            // alone.
            if (size > peak)
                peak = size;
            switch (format)
            {
                case WaveSampleFormat::kPcm16:
                    putLittle16(out, uint32_t(toPcm(sample, 32768.0, clipped)));
                    break;
                case WaveSampleFormat::kPcm24:
                {
                    // A negative value converts modulo 2^32, so its low three bytes are the 24-bit
                    // two's complement: -1 gives FF FF FF.
                    const uint32_t value = uint32_t(toPcm(sample, 8388608.0, clipped));
                    out[0] = uint8_t(value);
                    out[1] = uint8_t(value >> 8);
                    out[2] = uint8_t(value >> 16);
                    out += 3;
                    break;
                }
                case WaveSampleFormat::kFloat32:
                {
                    uint32_t word;
                    std::memcpy(&word, &sample, 4);
                    putLittle32(out, word);
                    break;
                }
            }
        }
    }
    if (!output.put(bytes.data(), size_t(out - bytes.data())))
    {
        failed = true;
        return false;
    }
    framesWritten += frames;
    return true;
}

bool WaveWriter::commit(std::string& error)
{
    if (!output.isStarted())
    {
        error = "no output file was started";
        return false;
    }
    // Too few frames fail as well, since the header has already gone out with the announced sizes.
    bool ok = !failed && framesWritten == framesAnnounced;
    const uint64_t dataSize = framesAnnounced * bytesPerSample(format) * channelCount;
    // RIFF chunks are padded to an even length; the data chunk's own size leaves this byte out.
    if (ok && (dataSize & 1))
    {
        const uint8_t pad = 0;
        ok = output.put(&pad, 1);
    }
    if (!ok)
    {
        error = output.failure();
        output.abort();
        return false;
    }
    return output.commit(error);
}

void WaveWriter::abort()
{
    output.abort();
}

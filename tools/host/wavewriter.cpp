#include "tools/host/wavewriter.h"

#include <cmath>
#include <cstring>

#include "io/paths/fnpath.h"
#include "io/streams/fstream.h"

namespace
{

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// RIFF header (12), "fmt " chunk (8 + 16 or 18), for float a "fact" chunk
// (8 + 4), "data" chunk header (8).
constexpr uint32_t kPcmHeaderSize = 12 + 24 + 8;
constexpr uint32_t kFloatHeaderSize = 12 + 26 + 12 + 8;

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

// Rounded to the nearest step and clipped; full scale is 2^(bits - 1).
int32_t toPcm(float sample, double fullScale)
{
    double value = std::nearbyint(double(sample) * fullScale);
    if (!(value >= -fullScale))  // NaN counts as silence below
        value = std::isnan(value) ? 0.0 : -fullScale;
    if (value > fullScale - 1.0)
        value = fullScale - 1.0;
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
    abort();
    if (!path || !path[0] || channels == 0 || rate == 0 || maxBlockFrames == 0)
    {
        error = "cannot create the output file";
        return false;
    }
    const bool isFloat = sampleFormat == WaveSampleFormat::kFloat32;
    const uint32_t sampleBytes = bytesPerSample(sampleFormat);
    const uint32_t frameBytes = sampleBytes * channels;
    const uint32_t headerSize = isFloat ? kFloatHeaderSize : kPcmHeaderSize;
    if (frames > (0xFFFFFFFFull - headerSize) / frameBytes)
    {
        error = "the audio would not fit the 4 GB a WAVE file can hold";
        return false;
    }
    const uint32_t dataSize = uint32_t(frames * frameBytes);

    FNPath target = FNPath::FNPathFromNative(path, FPath::kFile);
    int32_t number = 0;
    stream = save.begin(target, &number);
    if (!stream)
    {
        error =
            std::string("cannot create the output file") + (number ? std::string(": ") + std::strerror(number) : "");
        return false;
    }
    format = sampleFormat;
    channelCount = channels;
    maxBlock = maxBlockFrames;
    framesAnnounced = frames;
    framesWritten = 0;
    failed = false;
    bytes.assign(size_t(maxBlockFrames) * frameBytes > kFloatHeaderSize ? size_t(maxBlockFrames) * frameBytes
                                                                        : kFloatHeaderSize,
                 0);

    uint8_t* out = bytes.data();
    putTag(out, "RIFF");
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
    int32_t written = 0;
    if (stream->write(bytes.data(), int32_t(headerSize), &written) != 0 || written != int32_t(headerSize))
        failed = true;
    return true;
}

bool WaveWriter::write(const float* const* channels, uint32_t frames)
{
    if (!stream || failed || frames > maxBlock || framesWritten + frames > framesAnnounced)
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
            switch (format)
            {
                case WaveSampleFormat::kPcm16:
                    putLittle16(out, uint32_t(toPcm(sample, 32768.0)));
                    break;
                case WaveSampleFormat::kPcm24:
                {
                    const uint32_t value = uint32_t(toPcm(sample, 8388608.0));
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
    const int32_t count = int32_t(out - bytes.data());
    int32_t written = 0;
    if (stream->write(bytes.data(), count, &written) != 0 || written != count)
    {
        failed = true;
        return false;
    }
    framesWritten += frames;
    return true;
}

bool WaveWriter::commit(std::string& error)
{
    if (!stream)
    {
        error = "no output file was started";
        return false;
    }
    bool ok = !failed && framesWritten == framesAnnounced;
    const uint64_t dataSize = framesAnnounced * bytesPerSample(format) * channelCount;
    if (ok && (dataSize & 1))
    {
        const uint8_t pad = 0;
        int32_t written = 0;
        ok = stream->write(&pad, 1, &written) == 0 && written == 1;
    }
    stream = nullptr;
    if (!ok)
    {
        save.abort();
        error = "cannot write the output file";
        return false;
    }
    if (!save.commit())
    {
        error = "cannot write the output file";
        return false;
    }
    return true;
}

void WaveWriter::abort()
{
    stream = nullptr;
    if (save.isRunning())
        save.abort();
}

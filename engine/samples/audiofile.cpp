/*
 * Represents one sample file: picks a handler for its format, moves frames between file and
 * memory, and condenses the samples into minimum and maximum curves. The handler holds the stream
 * and deals with the header, whose values are kept here and steer the read and write methods. open
 * or create has to come before a transfer, and close completes the header of a written file. The
 * curves come from a peak cache on disk when one fits and are otherwise computed from the samples.
 */
#include "engine/samples/audiofile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "base/streams/fstream.h"
#include "engine/samples/aifffilehandler.h"
#include "engine/samples/audiofilehandler.h"
#include "engine/samples/wavefilehandler.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "plugin/memory/countedallocators.h"

namespace
{

// Samples converted per pass of the writer's staging buffer.
constexpr int64_t kWriteBlockSamples = 4096;

// Each byte is widened to uint32_t first, as a shift by 24 could otherwise reach the sign bit of
// an int. Bytes 00 00 01 00 give 256 big-endian and 65536 little-endian.
int32_t loadInt32(const uint8_t* bytes, bool bigEndian)
{
    uint32_t value =
        bigEndian
            ? (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3])
            : (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[1]) << 8) | uint32_t(bytes[0]);
    return static_cast<int32_t>(value);
}

// One stored sample of bytes bytes as a float (see readFloatFrames).
float sampleToFloat(const uint8_t* bytes, int32_t size, int32_t sampleType, bool bigEndian)
{
    switch (size)
    {
        case 1:
            // Unsigned bytes centre on 128, so 0 becomes -1.0, 128 becomes 0.0 and 255 becomes 127
            // / 128. With another sample type the byte is read as signed.
            if (sampleType == AudioFile::kUnsigned8)
                return (float(bytes[0]) - 128.0f) / 128.0f;
            return float(int8_t(bytes[0])) / 128.0f;
        case 2:
        {
            uint16_t raw = bigEndian ? uint16_t((bytes[0] << 8) | bytes[1]) : uint16_t((bytes[1] << 8) | bytes[0]);
            return float(int16_t(raw)) / 32768.0f;
        }
        case 3:
        {
            // The three bytes go to the top of the word so that the shift back by 8 copies the
            // sign: ff ff ff becomes 0xffffff00, then -1, not 16777215.
            uint32_t raw = bigEndian
                               ? (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8)
                               : (uint32_t(bytes[2]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[0]) << 8);
            return float(static_cast<int32_t>(raw) >> 8) / 8388608.0f;
        }
        default:
        {
            int32_t raw = loadInt32(bytes, bigEndian);
            if (sampleType == AudioFile::kFloat)
            {
                float value;
                std::memcpy(&value, &raw, sizeof value);
                return value;
            }
            return float(double(raw) / 2147483648.0);
        }
    }
}

void storeBytes(uint8_t* out, uint32_t value, int32_t size, bool bigEndian)
{
    for (int32_t i = 0; i < size; ++i)
    {
        int32_t shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
        out[i] = uint8_t(value >> shift);
    }
}

// A float in -1..1 as the top three bytes of a 32-bit sample.
uint32_t floatTo24(float sample)
{
    double scaled = double(sample) * 2147483648.0;
    int64_t value;
    // NaN is tested first because it fails both comparisons below and would reach an undefined
    // conversion to integer.
    if (std::isnan(scaled))
        value = 0;
    else if (scaled >= 2147483392.0)
        value = 0x7fffff00;
    else if (scaled < -2147483648.0)
        value = INT32_MIN;
    else
        value = int64_t(std::round(scaled));
    return uint32_t(int32_t(value)) >> 8;
}

void putInt32LE(uint8_t* out, int32_t value)
{
    storeBytes(out, uint32_t(value), 4, false);
}

}  // namespace

// Puts both ends on existing frames: with 1000 frames an end of 1000 becomes 999 and a negative
// one 0. With no frames last is -1, and so are both ends afterwards.
void AudioInstrumentData::clampLoops(int64_t frameCount)
{
    int32_t last = int32_t(std::clamp<int64_t>(frameCount - 1, INT32_MIN, INT32_MAX));
    for (AudioLoop* loop : {&loop1, &loop2})
    {
        loop->start = std::max(loop->start, 0);
        loop->end = std::max(loop->end, 0);
        if (loop->start >= frameCount)
            loop->start = last;
        if (loop->end >= frameCount)
            loop->end = last;
    }
}

AudioFile::AudioFile(const VstPath& source)
{
    path.setPath(source.getString());
    detectFormat();
}

AudioFile::~AudioFile()
{
    // close comes first because finishing a written header still needs the handler and its stream.
    close();
    setHandler(nullptr);
}

// The file owns its handler, so a replaced one is deleted here; passing the current one again
// keeps it.
void AudioFile::setHandler(AudioFileHandler* replacement)
{
    if (handler != replacement)
        delete handler;
    handler = replacement;
}

// Takes ownership of candidate: on failure it is deleted and the caller must not touch it again.
// On success the file stays open, and detectFormat closes it.
bool AudioFile::tryReader(AudioFileHandler* candidate)
{
    setHandler(candidate);
    if (open(VstFileStream::kRead))
        return true;
    setHandler(nullptr);
    return false;
}

// The extension decides which reader goes first; the other follows if that one fails, so a WAVE
// file named .aif is still recognised. On success the handler stays in place with the file closed.
bool AudioFile::detectFormat()
{
    format = kFormatUnknown;
    // A file that is not there (or cannot be read) gets the AIFF handler.
    // Asked only when no reader takes the file: the readers' opens fail for
    // it all the same, and a file they take is there.
    const auto missing = [this]
    {
        if (path.exists())
            return false;
        setHandler(new AIFFFileHandler(this));
        format = kFormatAiff;
        return true;
    };
    char name[VstPath::kBufferSize] = {};
    path.getFileName(name);
    std::string extension;
    if (const char* dot = std::strrchr(name, '.'))
        for (const char* c = dot + 1; *c; ++c)
            extension += char(std::tolower(uint8_t(*c)));
    if (extension == "fxp" || extension == "fxb")
    {
        if (missing())
            return true;
        setHandler(nullptr);
        return false;
    }
    bool waveTried = false;
    bool aiffTried = false;
    auto tryAiff = [this, &aiffTried]
    {
        aiffTried = true;
        auto* aiff = new AIFFFileHandler(this);
        // The slice flag is looked at only after a successful open; after a failure aiff points to
        // a deleted handler.
        if (tryReader(aiff))
            format = aiff->getSliceInfo()->hasSlices ? kFormatAiffSlices : kFormatAiff;
    };
    auto tryWave = [this, &waveTried]
    {
        waveTried = true;
        if (tryReader(new WaveFileHandler(this)))
            format = kFormatWave;
    };
    if (extension == "wav")
        tryWave();
    else if (extension == "aif" || extension == "aiff")
        tryAiff();
    if (format == kFormatUnknown && !waveTried)
        tryWave();
    if (format == kFormatUnknown && !aiffTried)
        tryAiff();
    if (format == kFormatUnknown)
    {
        if (missing())
            return true;
        setHandler(nullptr);
        return false;
    }
    close();
    return true;
}

bool AudioFile::open(int32_t mode)
{
    // Keeps close from rewriting the header of a file that is only read.
    writtenFlag = 0;
    if (!handler)
        return false;
    // Set ahead of the open because close does nothing while the flag is 0, and a failed open
    // relies on close to shut the handler.
    openFlag = 1;
    if (handler->openForReading(mode))
        return true;
    close();
    return false;
}

bool AudioFile::create()
{
    if (!handler || openFlag)
        return false;
    if (!handler->openForWriting())
        return false;
    openFlag = 1;
    writtenFlag = 1;
    return true;
}

bool AudioFile::close()
{
    if (!openFlag)
        return false;
    if (writtenFlag && handler && handler->getStream())
        handler->finishHeader();
    if (handler)
        handler->close();
    openFlag = 0;
    writtenFlag = 0;
    return true;
}

int32_t AudioFile::getSampleType() const
{
    return handler ? sampleType : kSignedInteger;
}

int64_t AudioFile::getDataOffset() const
{
    return handler ? dataOffset : 0;
}

int16_t AudioFile::getBytesPerFrame() const
{
    return handler ? bytesPerFrame : 2;
}

int16_t AudioFile::isBigEndian() const
{
    return handler ? bigEndian : 0;
}

int16_t AudioFile::getChannelCount() const
{
    return handler ? channelCount : 0;
}

float AudioFile::getSampleRate() const
{
    return handler ? sampleRate : 0.0f;
}

int64_t AudioFile::getFrameCount() const
{
    return handler ? frameCount : 0;
}

int16_t AudioFile::getBitsPerSample() const
{
    return handler ? bitsPerSample : 0;
}

// Derives the width from the frame size: 6 bytes over 2 channels give 3. Uneven splits, widths
// over 4 and frames over 32 bytes give -1, on which the float readers and writeFrames refuse to
// work.
int32_t AudioFile::bytesPerSample() const
{
    if (channelCount <= 0 || bytesPerFrame < 1 || bytesPerFrame > 32)
        return -1;
    int32_t size = bytesPerFrame / channelCount;
    if (size < 1 || size > 4 || size * channelCount != bytesPerFrame)
        return -1;
    return size;
}

int64_t AudioFile::seekFrame(int64_t frame)
{
    if (!handler || !handler->getStream())
        return -1;
    // With data at 54 and 4 bytes per frame, frame 100 lies at byte 454. The return value is the
    // frame, not the byte position.
    int64_t result = handler->getStream()->seek(dataOffset + frame * bytesPerFrame, 0);
    return result < 0 ? result : frame;
}

int64_t AudioFile::tell()
{
    return handler && handler->getStream() ? handler->getStream()->tell() : -1;
}

// Takes bytes but returns frames: 10 bytes read at 4 per frame count as 2. Zero and negative
// results of the stream are handed on as they are.
int64_t AudioFile::readBytes(int64_t byteCount, void* buffer)
{
    if (byteCount <= 0 || !buffer || bytesPerFrame <= 0 || !handler || !openFlag || !handler->getStream())
        return -1;
    int64_t read = handler->getStream()->read(buffer, byteCount);
    if (read <= 0)
        return read;
    return read / bytesPerFrame;
}

int64_t AudioFile::framesLeft(int64_t frames)
{
    // Reads from inside the sample data stop at its last whole frame, so the
    // bytes after it (other chunks) never read as samples.
    int64_t position = tell();
    if (position < dataOffset || bytesPerFrame <= 0)
        return frames;
    // With 1000 frames of 4 bytes from offset 54, position 3654 leaves 1000 - 900 = 100, so a
    // request for 256 shrinks to 100. Past the end the clamp yields 0.
    int64_t left = frameCount - (position - dataOffset) / bytesPerFrame;
    return std::clamp<int64_t>(left, 0, frames);
}

int64_t AudioFile::readRawFrames(int64_t frames, void* buffer)
{
    if (frames <= 0 || bytesPerFrame <= 0 || frames > INT64_MAX / bytesPerFrame)
        return -1;
    frames = framesLeft(frames);
    // Answered here because readBytes returns -1 for zero bytes, and the end of the data is not an
    // error.
    if (frames == 0)
        return 0;
    int64_t read = readBytes(frames * bytesPerFrame, buffer);
    int32_t size = channelCount > 0 ? bytesPerFrame / channelCount : 0;
    // Samples of 2 and 4 bytes are reversed in place; 3-byte ones keep the order of the file.
    if (read > 0 && bigEndian && (size == 2 || size == 4))
    {
        auto* bytes = static_cast<uint8_t*>(buffer);
        for (int64_t i = 0, n = read * bytesPerFrame / size; i < n; ++i)
            std::reverse(bytes + i * size, bytes + (i + 1) * size);
    }
    return read;
}

// buffer needs room for frames * channelCount floats. When fewer frames are left the rest is
// filled with silence, but a return of 0 or less comes without that filling.
int64_t AudioFile::readFloatFrames(int64_t frames, float* buffer)
{
    int32_t size = bytesPerSample();
    if (size < 0 || frames <= 0 || !buffer)
        return -1;
    const int64_t asked = frames;
    frames = framesLeft(frames);
    int64_t read = frames > 0 ? readBytes(frames * bytesPerFrame, buffer) : 0;
    if (read <= 0)
        return read;
    // The bytes sit at the start of the float buffer; narrower samples are
    // converted from the end backwards so that no unread sample is
    // overwritten.
    auto* bytes = reinterpret_cast<uint8_t*>(buffer);
    int64_t samples = read * channelCount;
    // For 16-bit data float i covers bytes 4i to 4i + 3, where samples 2i and 2i + 1 lay; going
    // downwards, those have been read already.
    for (int64_t i = samples - 1; i >= 0; --i)
        buffer[i] = sampleToFloat(bytes + i * size, size, sampleType, bigEndian != 0);
    std::fill(buffer + samples, buffer + asked * channelCount, 0.0f);
    return read;
}

int64_t AudioFile::readChannelFrames(int64_t frames, float* buffer, int32_t channel)
{
    if (channelCount == 1)
        return readFloatFrames(frames, buffer);
    int32_t size = bytesPerSample();
    if (size < 0 || channel < 0 || channel >= channelCount || frames <= 0 || !buffer)
        return -1;
    const int64_t asked = frames;
    frames = framesLeft(frames);
    if (frames <= 0)
        return 0;
    uint8_t* block = countedNewByteArray(int32_t(std::min<int64_t>(frames * bytesPerFrame, INT32_MAX)));
    if (!block)
        return -1;
    int64_t read = frames * bytesPerFrame <= INT32_MAX ? readBytes(frames * bytesPerFrame, block) : -1;
    if (read > 0)
    {
        // In a 16-bit stereo file frame 3 of channel 1 lies at 3 * 4 + 1 * 2 = 14.
        for (int64_t i = 0; i < read; ++i)
            buffer[i] = sampleToFloat(block + i * bytesPerFrame + channel * size, size, sampleType, bigEndian != 0);
        std::fill(buffer + read, buffer + asked, 0.0f);
    }
    countedDeleteByteArray(block);
    return read;
}

// Expects interleaved samples: floats for a file with 3-byte samples, otherwise values already in
// the file's width and type but in host byte order. The frames written add to frameCount, from
// which AIFFFileHandler::finishHeader takes its sizes.
int64_t AudioFile::writeFrames(int64_t frames, const void* buffer)
{
    if (!handler || !openFlag || !writtenFlag || !handler->getStream() || frames <= 0 || !buffer)
        return -1;
    int32_t size = bytesPerSample();
    if (size < 0)
        return -1;
    VstFileStream* stream = handler->getStream();
    const bool swap = bigEndian != 0;
    uint8_t staging[kWriteBlockSamples * 4];
    int64_t samples = frames * channelCount;
    int64_t written = 0;
    // Blocks count samples, not frames, so a frame may be split between two: 10000 samples go out
    // as 4096, 4096 and 1808.
    for (int64_t first = 0; first < samples; first += kWriteBlockSamples)
    {
        int64_t count = std::min(kWriteBlockSamples, samples - first);
        for (int64_t i = 0; i < count; ++i)
        {
            uint8_t* out = staging + i * size;
            if (size == 3)
            {
                float value = static_cast<const float*>(buffer)[first + i];
                storeBytes(out, floatTo24(value), 3, swap);
            }
            else
            {
                uint32_t value = 0;
                // Copies into the low bytes of value, which relies on a little-endian host.
                std::memcpy(&value, static_cast<const uint8_t*>(buffer) + (first + i) * size, size);
                storeBytes(out, value, size, swap);
            }
        }
        int64_t result = stream->write(staging, count * size);
        if (result > 0)
            written += result;
        if (result != count * size)
            break;
    }
    int64_t framesWritten = written / bytesPerFrame;
    frameCount += framesWritten;
    return framesWritten;
}

double AudioFile::readExtended80(const uint8_t* bytes)
{
    // The 10 bytes hold a sign bit, an exponent biased by 16383 and a 64-bit mantissa with its
    // leading 1 stored. For 44100 the exponent is 0x400e = 16398 and hi is 0xac440000, so ldexp
    // shifts by 16398 - 16383 - 31 = -16 and leaves 0xac44 = 44100.
    int32_t exponent = ((bytes[0] & 0x7f) << 8) | bytes[1];
    bool negative = (bytes[0] & 0x80) != 0;
    uint32_t hi = uint32_t(loadInt32(bytes + 2, true));
    uint32_t lo = uint32_t(loadInt32(bytes + 6, true));
    double value;
    if (exponent == 0 && hi == 0 && lo == 0)
        value = 0.0;
    else if (exponent == 0x7fff)
        value = HUGE_VAL;
    else
        value = std::ldexp(double(hi), exponent - 16383 - 31) + std::ldexp(double(lo), exponent - 16383 - 63);
    return negative ? -value : value;
}

void AudioFile::writeExtended80(double value, uint8_t* bytes)
{
    std::memset(bytes, 0, 10);
    int32_t sign = 0;
    if (value < 0.0)
    {
        sign = 0x8000;
        value = -value;
    }
    if (value == 0.0)
    {
        bytes[0] = uint8_t(sign >> 8);
        return;
    }
    int power = 0;
    // frexp gives a fraction from 0.5 up to 1 where the format has 1 up to 2, hence 16382 below
    // instead of 16383. For 44100 the power is 16 and the exponent 16398.
    double fraction = std::frexp(value, &power);
    int32_t exponent;
    uint32_t hi = 0;
    uint32_t lo = 0;
    if (power > 16384 || !std::isfinite(fraction) || !std::isfinite(value))
        exponent = sign | 0x7fff;
    else
    {
        exponent = power + 16382;
        if (exponent < 0)
        {
            fraction = std::ldexp(fraction, exponent);
            exponent = 0;
        }
        exponent |= sign;
        double top = std::ldexp(fraction, 32);
        double floorTop = std::floor(top);
        hi = uint32_t(floorTop);
        lo = uint32_t(std::floor(std::ldexp(top - floorTop, 32)));
    }
    bytes[0] = uint8_t(exponent >> 8);
    bytes[1] = uint8_t(exponent);
    storeBytes(bytes + 2, hi, 4, true);
    storeBytes(bytes + 6, lo, 4, true);
}

// Folds each run of step frames into one point, for one channel or, with a negative channel, for
// the average of all. Needs an open file and starts at frame 0. If the samples end early the
// remaining points keep their old values and the result is still true, so the arrays have to be
// cleared beforehand.
bool AudioFile::computeDirect(uint8_t* outMin, uint8_t* outMax, int32_t points, int64_t step, int32_t channel)
{
    if (step <= 0 || seekFrame(0) < 0)
        return false;
    const bool mix = channel < 0 && channelCount > 1;
    float* block = countedNewArray(int64_t(kOverviewBlockFrames) * (mix ? channelCount : 1));
    if (!block)
        return false;
    int32_t point = 0;
    PeakRun run;
    run.step = step;
    while (point < points)
    {
        int64_t read = mix ? readFloatFrames(kOverviewBlockFrames, block)
                           : readChannelFrames(kOverviewBlockFrames, block, std::max(channel, 0));
        if (read <= 0)
            break;
        for (int64_t i = 0; i < read && point < points; ++i)
        {
            float value = block[i];
            if (mix)
            {
                value = 0.0f;
                for (int32_t c = 0; c < channelCount; ++c)
                    value += block[i * channelCount + c];
                value /= float(channelCount);
            }
            if (run.add(value, outMin[point], outMax[point]))
                ++point;
        }
    }
    countedDeleteArray(block);
    return true;
}

bool AudioFile::PeakRun::add(float value, uint8_t& lower, uint8_t& upper)
{
    maximum = std::max(maximum, value);
    minimum = std::min(minimum, value);
    if (++inRun < step)
        return false;
    // Each byte is a distance from zero: a maximum of 0.5 gives 127 and a minimum of -0.5 also
    // 127. A run that stays above zero has a lower value of 0.
    upper = maximum <= 0.0f ? 0 : (maximum > 1.0f ? 255 : uint8_t(maximum * 255.0f));
    lower = minimum >= 0.0f ? 0 : (minimum < -1.0f ? 255 : uint8_t(minimum * -255.0f));
    inRun = 0;
    maximum = -1.0f;
    minimum = 1.0f;
    return true;
}

bool AudioFile::computeAllDirect(uint8_t* outMin, uint8_t* outMax, int32_t points, int64_t step, int32_t channel)
{
    if (channel >= 0)
        return computeDirect(outMin, outMax, points, step, channel);
    // The channels lie one after another, channel c from c * points, and each takes its own pass
    // over the file.
    for (int32_t c = 0; c < channelCount; ++c)
        if (!computeDirect(outMin + int64_t(c) * points, outMax + int64_t(c) * points, points, step, c))
            return false;
    return true;
}

bool AudioFile::readPeakCache(const VstPath& cache, uint8_t* outMin, uint8_t* outMax, int32_t points, int32_t channel)
{
    if (!cache.isNewerThan(path))
        return false;
    CmRef<VstFileStream> stream = CmRef<VstFileStream>::adopt(new VstFileStream(&cache));
    if (!stream || !stream->open(VstFileStream::kRead))
        return false;
    uint8_t header[kPeakHeaderSize];
    if (!stream->readExact(header, sizeof header) || std::memcmp(header, "PIFF", 4) != 0)
        return false;
    int32_t storedChannels = loadInt32(header + 12, false);
    int32_t storedPoints = loadInt32(header + 16, false);
    // Only a cache of this file's channels at the asked resolution is used: one
    // written for another width would show the file squeezed or cut off.
    if (storedChannels != channelCount || storedChannels > kPeakMaxChannels || storedPoints != points)
        return false;
    // With one channel asked, base stays 0 and the channels before it are read into the same
    // place, so the last one read is the one asked for.
    const int32_t last = channel < 0 ? channelCount - 1 : channel;
    const int32_t count = points;
    uint8_t* pairs = countedNewByteArray(2 * count);
    if (!pairs)
        return false;
    bool complete = true;
    int64_t total = 0;
    for (int32_t c = 0; c <= last && complete; ++c)
    {
        // A cache claiming more points than any overview asks is not trusted.
        if (total + count > kPeakMaxTotalPoints ||
            stream->seek(kPeakHeaderSize + int64_t(c) * 2 * storedPoints, 0) < 0 ||
            !stream->readExact(pairs, 2 * count))
        {
            complete = false;
            break;
        }
        total += count;
        int64_t base = channel < 0 ? int64_t(c) * points : 0;
        for (int32_t i = 0; i < points; ++i)
        {
            outMin[base + i] = i < count ? pairs[2 * i] : 0;
            outMax[base + i] = i < count ? pairs[2 * i + 1] : 0;
        }
    }
    countedDeleteByteArray(pairs);
    return complete;
}

// Computes the points and stores them in one go, so on success the arrays are filled too. failed
// is set when computeDirect fails; after a mere file error the caller can still compute without a
// cache.
bool AudioFile::writePeakCache(const VstPath& cache, uint8_t* outMin, uint8_t* outMax, int32_t points, int32_t channel,
                               bool* failed)
{
    *failed = false;
    FNPath target = FNPath::FNPathFromNative(cache.getString(), FPath::kFile);
    FSafeSave save;
    FStream* out = save.begin(target);
    if (!out)
        return false;
    int64_t step = frameCount / points;
    uint8_t header[kPeakHeaderSize] = {'P', 'I', 'F', 'F'};
    putInt32LE(header + 4, kPeakVersion);
    putInt32LE(header + 8, kPeakHeaderSize);
    putInt32LE(header + 12, channelCount);
    putInt32LE(header + 16, points);
    putInt32LE(header + 20, int32_t(std::min<int64_t>(step, INT32_MAX)));
    putInt32LE(header + 24, -1);
    bool ok = out->write(header, sizeof header) == int64_t(sizeof header);
    uint8_t* pairs = countedNewByteArray(2 * points);
    ok = ok && pairs;
    // A request for channel c stores channels 0 to c, while the header names them all. A later
    // request beyond c finds the file too short and has it written anew.
    const int32_t last = channel < 0 ? channelCount - 1 : channel;
    for (int32_t c = 0; ok && c <= last; ++c)
    {
        int64_t base = channel < 0 ? int64_t(c) * points : 0;
        if (!computeDirect(outMin + base, outMax + base, points, step, c))
        {
            *failed = true;
            ok = false;
            break;
        }
        for (int32_t i = 0; i < points; ++i)
        {
            pairs[2 * i] = outMin[base + i];
            pairs[2 * i + 1] = outMax[base + i];
        }
        ok = out->write(pairs, 2 * points) == 2 * int64_t(points);
    }
    countedDeleteByteArray(pairs);
    if (!ok)
    {
        save.abort();
        return false;
    }
    // An uncommitted cache only costs the next call a recomputation.
    save.commit();
    return true;
}

// A negative channel asks for all channels, and the arrays then need points * channelCount bytes.
// A file that was open stays open, though its read position may have moved.
bool AudioFile::computeOverview(uint8_t* outMin, uint8_t* outMax, int32_t points, int32_t channel)
{
    if (points <= 0 || !outMin || !outMax || !handler || channelCount <= 0 || writtenFlag)
        return false;
    // A value such as 0xffff is taken as channel 0 before the range check below could refuse it.
    if (channel >= 0 && (channel & 0x8000))
        channel = 0;
    if (channel >= channelCount)
        return false;
    int64_t total = channel < 0 ? int64_t(points) * channelCount : points;
    std::memset(outMin, 0, size_t(total));
    std::memset(outMax, 0, size_t(total));
    const bool wasOpen = openFlag != 0;
    if (!wasOpen && !open(VstFileStream::kRead))
        return false;
    bool result;
    // 300 frames for 600 points fill the first 300, one frame each, without a cache. Otherwise the
    // step is rounded down: 100000 frames give 166 per point, and the last 400 are not used.
    if (frameCount < points)
        result = computeAllDirect(outMin, outMax, points, 1, channel);
    else
    {
        char name[VstPath::kBufferSize] = {};
        path.getFileName(name);
        VstPath cache(path.getString());
        cache.setFileName("");
        bool folder = cache.appendAndCreateFolder("Images");
        cache.append((std::string(name) + ".peak").c_str());
        bool failed = false;
        if (folder && readPeakCache(cache, outMin, outMax, points, channel))
            result = true;
        else if (folder && writePeakCache(cache, outMin, outMax, points, channel, &failed))
            result = true;
        else
            result = !failed && computeAllDirect(outMin, outMax, points, frameCount / points, channel);
    }
    if (!wasOpen)
        close();
    return result;
}

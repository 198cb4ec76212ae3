#include "tools/host/wavewriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/streams/fstream.h"
#include "io/paths/fnpath.h"
#include "io/streams/ffilestream.h"
#include "tools/host/outputchecks.h"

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

// x rounded to the nearest integer, halves to even, as std::nearbyint
// rounds in the default rounding mode, but without the library call, which
// costs more than the rest of a sample's conversion: below 2^51 in size,
// adding and taking away 1.5 x 2^52 leaves the rounded integer (a zero may
// lose its sign, which no caller sees). Larger values and NaN take the call.
double nearestInteger(double x)
{
    constexpr double kShift = 6755399441055744.0;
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
    if (value > fullScale - 1.0)
    {
        ++clipped;
        value = fullScale - 1.0;
    }
    return int32_t(value);
}

// The item path finally names: symbolic links are followed, a dangling one
// to the file it would create. Empty after too many links (a loop).
std::string followLinks(std::string path)
{
    constexpr int kMaxLinks = 40;
    for (int hops = 0; hops < kMaxLinks; ++hops)
    {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::vector<char> text(4096);
        const ssize_t length = ::readlink(path.c_str(), text.data(), text.size() - 1);
        if (length <= 0)
            return path;
        std::string target(text.data(), size_t(length));
        if (target[0] != '/')
            target = path.substr(0, path.rfind('/') + 1) + target;
        path = target;
    }
    return {};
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

    if (!open(path, error))
        return false;
    format = sampleFormat;
    channelCount = channels;
    maxBlock = maxBlockFrames;
    framesAnnounced = frames;
    framesWritten = 0;
    failed = false;
    bytes.assign(size_t(maxBlockFrames) * frameBytes > kFloatHeaderSize ? size_t(maxBlockFrames) * frameBytes
                                                                        : kFloatHeaderSize,
                 0);
    chunkUsed = 0;
    chunk.assign(stream ? kOutputChunkBytes : 0, 0);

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
    if (!put(bytes.data(), headerSize))
        failed = true;
    return true;
}

bool WaveWriter::beginOnDescriptor(int given, WaveSampleFormat sampleFormat, uint32_t rate, uint16_t channels,
                                   uint64_t frames, uint32_t maxBlockFrames, std::string& error)
{
    if (given < 0)
    {
        error = "cannot write the output: no such descriptor";
        return false;
    }
    givenDescriptor = given;
    const bool started = begin("-", sampleFormat, rate, channels, frames, maxBlockFrames, error);
    givenDescriptor = -1;
    return started;
}

bool WaveWriter::open(const std::string& path, std::string& error)
{
    keptMode = -1;
    writeError = 0;
    if (givenDescriptor >= 0)
    {
        descriptor = ::fcntl(givenDescriptor, F_DUPFD_CLOEXEC, 3);
        if (descriptor < 0)
        {
            error = std::string("cannot write the output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
    {
        // A device or a FIFO takes the bytes as they come; a FIFO waits here
        // for its reader. The path itself is opened, so that the system's
        // own links (/dev/stdout) lead where they should.
        descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0)
        {
            error = std::string("cannot open the output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    targetPath = followLinks(path);
    if (targetPath.empty())
    {
        error = std::strerror(ELOOP);
        return false;
    }
    if (::stat(targetPath.c_str(), &info) == 0)
    {
        if (S_ISDIR(info.st_mode))
        {
            error = "is a folder";
            return false;
        }
        // Write protection holds for the superuser too.
        if (const std::string problem = writeProtectionProblem(targetPath); !problem.empty())
        {
            error = problem;
            return false;
        }
        keptMode = int(info.st_mode & 07777);
    }
    else if (errno != ENOENT)
    {
        error = std::strerror(errno);
        return false;
    }
    else
    {
        const std::string folder = targetPath.substr(0, targetPath.rfind('/'));
        struct stat folderInfo;
        if (!folder.empty() && (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)))
        {
            error = "no such folder: " + folder;
            return false;
        }
    }
    // The temporary file is made with the replaced file's permissions, so
    // that its content is never readable by more users than before.
    const mode_t mask = keptMode >= 0 ? ::umask(mode_t(~keptMode & 0777)) : 0;
    FNPath target = FNPath::FNPathFromNative(targetPath.c_str(), FPath::kFile);
    int32_t number = 0;
    stream = save.begin(target, &number);
    if (keptMode >= 0)
        ::umask(mask);
    if (!stream)
    {
        error =
            std::string("cannot create the output file") + (number ? std::string(": ") + std::strerror(number) : "");
        return false;
    }
    return true;
}

bool WaveWriter::putChunk()
{
    if (chunkUsed == 0)
        return true;
    int32_t written = 0;
    const bool ok = stream->write(chunk.data(), int32_t(chunkUsed), &written) == 0 && written == int32_t(chunkUsed);
    chunkUsed = 0;
    if (!ok)
        recordStreamError();
    return ok;
}

bool WaveWriter::put(const uint8_t* data, size_t count)
{
    if (stream)
    {
        while (count > 0)
        {
            if (chunkUsed == chunk.size() && !putChunk())
                return false;
            const size_t part = std::min(count, chunk.size() - chunkUsed);
            std::memcpy(chunk.data() + chunkUsed, data, part);
            chunkUsed += part;
            data += part;
            count -= part;
        }
        return true;
    }
    while (descriptor >= 0 && count > 0)
    {
        const ssize_t written = ::write(descriptor, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            writeError = written < 0 ? errno : EIO;
            return false;
        }
        data += written;
        count -= size_t(written);
    }
    return descriptor >= 0;
}

bool WaveWriter::recordStreamError()
{
    // A file stream keeps the system's reason for its first failure.
    if (!stream || !stream->isKindOf("FFileStream"))
        return false;
    const int32_t number = static_cast<FFileStream*>(stream)->getErrorCode(true);
    if (number != 0 && writeError == 0)
        writeError = number;
    return number != 0;
}

std::string WaveWriter::failure() const
{
    return std::string("cannot write the output file") +
           (writeError ? std::string(": ") + std::strerror(writeError) : std::string());
}

bool WaveWriter::write(const float* const* channels, uint32_t frames)
{
    if ((!stream && descriptor < 0) || failed || frames > maxBlock || framesWritten + frames > framesAnnounced)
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
            if (size > peak)
                peak = size;
            switch (format)
            {
                case WaveSampleFormat::kPcm16:
                    putLittle16(out, uint32_t(toPcm(sample, 32768.0, clipped)));
                    break;
                case WaveSampleFormat::kPcm24:
                {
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
    if (!put(bytes.data(), size_t(out - bytes.data())))
    {
        failed = true;
        return false;
    }
    framesWritten += frames;
    return true;
}

bool WaveWriter::commit(std::string& error)
{
    if (!stream && descriptor < 0)
    {
        error = "no output file was started";
        return false;
    }
    bool ok = !failed && framesWritten == framesAnnounced;
    const uint64_t dataSize = framesAnnounced * bytesPerSample(format) * channelCount;
    if (ok && (dataSize & 1))
    {
        const uint8_t pad = 0;
        ok = put(&pad, 1);
    }
    if (descriptor >= 0)
    {
        ok = ::close(descriptor) == 0 && ok;
        descriptor = -1;
        if (!ok)
            error = failure();
        return ok;
    }
    if (ok)
    {
        // The last buffered bytes go out here: a full disk says so now, with
        // the system's reason, before the safe save's commit.
        ok = putChunk();
        stream->flush();
        ok = !recordStreamError() && ok;
    }
    stream = nullptr;
    if (!ok)
    {
        save.abort();
        error = failure();
        return false;
    }
    if (!save.commit())
    {
        error = failure();
        return false;
    }
    // Bits the creation mask cannot give (execute, set-id) come back here.
    if (keptMode >= 0)
        ::chmod(targetPath.c_str(), mode_t(keptMode));
    return true;
}

void WaveWriter::abort()
{
    stream = nullptr;
    chunkUsed = 0;
    if (save.isRunning())
        save.abort();
    if (descriptor >= 0)
    {
        ::close(descriptor);
        descriptor = -1;
    }
}

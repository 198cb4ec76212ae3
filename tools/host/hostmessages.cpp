#include "tools/host/hostmessages.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/audiounit/audiounittypes.h"

std::string reasonOfError(int number)
{
    switch (number)
    {
        case ENOENT:
            return "no such file";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EISDIR:
            return "is a folder";
        case ENOTDIR:
            return "a part of the path is not a folder";
        default:
            break;
    }
    std::string text = std::strerror(number);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = char(text[0] - 'A' + 'a');
    return text;
}

std::string statusWords(int32_t status)
{
    switch (status)
    {
        case kAudioUnitErr_InvalidPropertyValue:
            return "the value was not accepted";
        case kAudioUnitErr_InvalidProperty:
            return "the instrument does not know this setting";
        case kAudioUnitErr_FormatNotSupported:
            return "the format is not supported";
        case kAudioUnitErr_Uninitialized:
            return "the instrument is not initialised";
        case kAudioUnitErr_TooManyFramesToProcess:
            return "too many frames in one render call";
        case kAudioUnitErr_CannotDoInCurrentContext:
            return "not possible at this moment";
        case kInvalidComponentErr:
            return "the bundle's entry did not answer as an instrument";
        default:
            return "error status " + std::to_string(status);
    }
}

namespace
{

uint32_t bigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

uint32_t littleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// What a file of another kind, given as a sample, is said to be.
constexpr const char* kNotASampleWords = "not a sample file (WAVE, AIFF or AIFC)";

// The first bytes of the file, or fewer when it is shorter.
std::string headOf(const std::string& path, size_t count)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return {};
    std::string bytes(count, '\0');
    bytes.resize(std::fread(bytes.data(), 1, count, file.get()));
    return bytes;
}

// A program or bank file starts with "CcnK", its size and its kind.
bool isChunkOf(const std::string& head, const char* first, const char* second)
{
    if (head.size() < 12 || head.compare(0, 4, "CcnK") != 0)
        return false;
    const std::string kind = head.substr(8, 4);
    return kind == first || kind == second;
}

bool isBank(const std::string& head)
{
    return isChunkOf(head, "FxBk", "FBCh");
}

bool isProgram(const std::string& head)
{
    return isChunkOf(head, "FxCk", "FPCh");
}

// A bank whose chunk (after the 160 bytes of its header) holds the piano's
// state, an XML text; a bank in the engine's own format holds a binary one.
bool isPianoBank(const std::string& head)
{
    return isChunkOf(head, "FxBk", "FBCh") && head.size() > 160 && head[160] == '<';
}

// Why a program or bank file of size bytes whose first bytes are head is cut
// short: its header is not whole, or the state chunk after it, or the
// parameters of a program, is shorter than the header says. "" when it holds
// what its header names (or head is no such file).
std::string cutShortChunkFile(const std::string& head, int64_t size)
{
    const bool bank = isBank(head);
    if (!bank && !isProgram(head))
        return {};
    const auto field = [&head](size_t at)
    { return head.size() >= at + 4 ? int64_t(bigEndian32(reinterpret_cast<const uint8_t*>(head.data()) + at)) : -1; };
    // The header: id, size, kind, version, plug-in id and version, count,
    // then a bank's 128 reserved bytes or a program's 28-byte name; a state
    // chunk's size closes the header of a bank or program that keeps one.
    const bool chunk = head.compare(8, 4, bank ? "FBCh" : "FPCh") == 0;
    const int64_t header = bank ? (chunk ? 160 : 156) : (chunk ? 60 : 56);
    int64_t needed = header;
    if (chunk && field(size_t(header) - 4) >= 0)
        needed += field(size_t(header) - 4);
    else if (!bank && !chunk && field(24) >= 0)
        needed += 4 * field(24);
    if (size >= needed)
        return {};
    return std::string(bank ? "the bank file" : "the program file") + " is cut short: it holds " +
           std::to_string(size) + " of the " + std::to_string(std::max(needed, 8 + field(4))) +
           " bytes its header names";
}

// An XML document starts with '<', after a byte-order mark and blanks.
bool isXml(const std::string& head)
{
    size_t at = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n'))
        ++at;
    return at < head.size() && head[at] == '<';
}

}  // namespace

std::string contentFileProblem(const std::string& path, ContentKind kind)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return reasonOfError(errno);
    if (S_ISDIR(info.st_mode))
        return "is a folder";
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return "cannot be read: " + reasonOfError(errno);
    file.reset();
    const std::string head = headOf(path, 192);
    switch (kind)
    {
        case ContentKind::kBank:
            if (const std::string cut = isBank(head) ? cutShortChunkFile(head, info.st_size) : ""; !cut.empty())
                return cut;
            if (isPianoBank(head))
                return {};
            if (isBank(head))
                return "a bank in the engine's own format, not a piano bank: give its program file with --program "
                       "(orvelune-content writes one beside it), or make a piano bank with orvelune-content "
                       "--piano-bank";
            return isProgram(head) ? "not a bank file (.fxb) but a program file: give it with --program"
                                   : "not a bank file (.fxb)";
        case ContentKind::kProgram:
            if (isProgram(head))
                return cutShortChunkFile(head, info.st_size);
            if (isPianoBank(head))
                return "not a program file (.fxp) but a piano bank: give it with --bank";
            return isBank(head) ? "not a program file (.fxp) but a bank in the engine's own format, which the host "
                                  "does not play: give its program file with --program"
                                : "not a program file (.fxp)";
        case ContentKind::kRegions:
            return isXml(head) ? std::string() : "not a region document (an XML file of region elements)";
    }
    return {};
}

std::string contentRefusal(ContentKind kind)
{
    switch (kind)
    {
        case ContentKind::kBank:
            return "the instrument cannot load this bank: it is damaged, or not a piano bank (a bank in the "
                   "engine's own format holds no piano)";
        case ContentKind::kProgram:
            return "the instrument cannot load this program file: it is damaged or of an unknown version";
        case ContentKind::kRegions:
            return "the instrument cannot build a program from this region document: it is malformed or has "
                   "no region";
    }
    return {};
}

namespace
{

// The name of an encoding that a WAVE format tag or an AIFF-C compression
// type stands for; "" for one the engine plays.
std::string waveEncodingName(uint16_t tag)
{
    switch (tag)
    {
        case 0x0000:  // the sample width from the block size
        case 0x0001:  // PCM
        case 0x0003:  // 32-bit float
        case 0xFFFE:  // extensible
            return {};
        case 0x0002:
            return "Microsoft ADPCM";
        case 0x0006:
            return "A-law";
        case 0x0007:
            return "\u00B5-law";
        case 0x0011:
            return "IMA-ADPCM";
        case 0x0055:
            return "MPEG layer 3";
        default:
            break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "with the format tag 0x%04X", unsigned(tag));
    return text;
}

std::string aiffEncodingName(const uint8_t* type)
{
    const std::string code(reinterpret_cast<const char*>(type), 4);
    if (code == "NONE" || code == "fl32" || code == "FL32")
        return {};
    if (code == "ulaw" || code == "ULAW")
        return "\u00B5-law";
    if (code == "alaw" || code == "ALAW")
        return "A-law";
    if (code == "ima4")
        return "IMA-ADPCM";
    return "\"" + code + "\"";
}

}  // namespace

std::string unopenedSampleReason(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "sample file not found" : reasonOfError(errno);
    if (S_ISDIR(info.st_mode))
        return "is a folder";
    // A FIFO or a device is not opened: reading it could wait for ever.
    if (!S_ISREG(info.st_mode))
        return kNotASampleWords;
    const std::string unopened = "cannot open the sample file";
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return "cannot be read: " + reasonOfError(errno);
    uint8_t head[12];
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    if (got == 0)
        return "is empty";
    const bool wave = got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool aiff = got == sizeof head && std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFF", 4) == 0;
    const bool aifc = got == sizeof head && std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFC", 4) == 0;
    if (!wave && !aiff && !aifc)
        return kNotASampleWords;
    if (aiff)
        return unopened;
    // The chunks after the header, up to the format chunk ("fmt " or
    // "COMM"), whose encoding field is read.
    for (;;)
    {
        uint8_t chunk[8];
        if (std::fread(chunk, 1, sizeof chunk, file.get()) != sizeof chunk)
            return unopened;
        const uint32_t length = wave ? littleEndian32(chunk + 4) : bigEndian32(chunk + 4);
        if (std::memcmp(chunk, wave ? "fmt " : "COMM", 4) == 0)
        {
            // WAVE: the tag opens the chunk; AIFF-C: the compression type
            // follows channels, frames, sample size and the 10-byte rate.
            uint8_t fields[22];
            const size_t need = wave ? 2 : 22;
            if (length < need || std::fread(fields, 1, need, file.get()) != need)
                return unopened;
            const std::string name =
                wave ? waveEncodingName(uint16_t(fields[0] | fields[1] << 8)) : aiffEncodingName(fields + 18);
            return name.empty()
                       ? unopened
                       : "its encoding " + name + " is not supported: the engine plays PCM and 32-bit float samples";
        }
        if (std::fseek(file.get(), long(length + (length & 1)), SEEK_CUR) != 0)
            return unopened;
    }
}

SampleFileFault sampleFileFault(const std::string& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    uint8_t head[12];
    if (!file || std::fread(head, 1, sizeof head, file.get()) != sizeof head)
        return {};
    const bool wave = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool aiff = std::memcmp(head, "FORM", 4) == 0 &&
                      (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0);
    struct stat info;
    if ((!wave && !aiff) || ::fstat(::fileno(file.get()), &info) != 0)
        return {};
    const int64_t size = int64_t(info.st_size);
    // What the format chunk ("fmt " or "COMM") gives: the rate, the bytes of
    // one frame and, in an AIFF file, the frames; and the sound data chunk
    // ("data" or "SSND"): its whole frames present, and what it lacks.
    bool format = false, rateZero = false, data = false;
    int64_t frameBytes = 0, headerFrames = -1, dataBytes = 0, named = 0, present = 0;
    // A chunk's bytes from its start, at most count of them.
    const auto read = [&](int64_t at, uint8_t* bytes, size_t count)
    { return std::fseek(file.get(), long(at), SEEK_SET) == 0 && std::fread(bytes, 1, count, file.get()) == count; };
    for (int64_t at = 12; at + 8 <= size && !(format && data);)
    {
        uint8_t chunk[8];
        if (!read(at, chunk, sizeof chunk))
            break;
        const uint32_t length = wave ? littleEndian32(chunk + 4) : bigEndian32(chunk + 4);
        uint8_t fields[18];
        if (!format && std::memcmp(chunk, wave ? "fmt " : "COMM", 4) == 0 && read(at + 8, fields, sizeof fields))
        {
            // WAVE: tag, channels, rate, bytes per second, block size.
            // AIFF: channels, frames, sample size, an 80-bit float rate that
            // is 0 when its mantissa is.
            format = true;
            if (wave)
            {
                rateZero = littleEndian32(fields + 4) == 0;
                frameBytes = int64_t(fields[12] | fields[13] << 8);
            }
            else
            {
                rateZero = std::all_of(fields + 10, fields + 18, [](uint8_t byte) { return byte == 0; });
                headerFrames = int64_t(bigEndian32(fields + 2));
                frameBytes =
                    int64_t(uint16_t(fields[0] << 8 | fields[1])) * ((uint16_t(fields[6] << 8 | fields[7]) + 7) / 8);
            }
        }
        else if (!data && std::memcmp(chunk, wave ? "data" : "SSND", 4) == 0)
        {
            data = true;
            named = int64_t(length);
            present = size - at - 8;
            // An AIFF file's sound data starts after the chunk's offset and
            // block size fields, and its offset.
            int64_t start = at + 8;
            if (uint8_t offset[4]; !wave && read(at + 8, offset, sizeof offset))
                start = at + 16 + (int64_t(bigEndian32(offset)) > size ? 0 : int64_t(bigEndian32(offset)));
            dataBytes = std::max<int64_t>(0, std::min(size, at + 8 + named) - start);
        }
        at += 8 + int64_t(length) + (length & 1);
    }
    SampleFileFault fault;
    if (format && rateZero)
        fault.error = "the sample rate in its header is 0 Hz: the sample cannot play";
    else if (format && data && frameBytes > 0 &&
             (headerFrames >= 0 ? std::min(headerFrames, dataBytes / frameBytes) : dataBytes / frameBytes) == 0)
        fault.error = kNoSoundWords;
    else if (data && named > present)
        fault.warning = "the sample file is cut short: its sound data holds " + std::to_string(present) + " of the " +
                        std::to_string(named) + " bytes its header names, and plays silence after them";
    return fault;
}

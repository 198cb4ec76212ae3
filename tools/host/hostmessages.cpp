#include "tools/host/hostmessages.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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

std::string notARegularFileWords(unsigned mode)
{
    const char* kind = S_ISFIFO(mode) ? "a FIFO" : S_ISSOCK(mode) ? "a socket" : "a device";
    return std::string("is ") + kind + ", not a regular file";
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
    if (!S_ISREG(info.st_mode))
        return notARegularFileWords(info.st_mode);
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
        case 0xFFFE:  // extensible: its sub-format names the encoding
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

// The encoding that the 16-byte sub-format GUID of an extensible "fmt "
// chunk names: a GUID on the standard base stands for the plain format tag
// in its first two bytes ("" for PCM and 32-bit float, which the engine
// plays); another is named by its text.
std::string subFormatName(const uint8_t* guid)
{
    static constexpr uint8_t kBase[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    char text[64];
    if (std::memcmp(guid + 2, kBase, sizeof kBase) == 0)
    {
        const uint16_t tag = uint16_t(guid[0] | guid[1] << 8);
        if (tag == 0x0001 || tag == 0x0003)
            return {};
        if (std::string name = waveEncodingName(tag); !name.empty())
            return name;
        std::snprintf(text, sizeof text, "with the format tag 0x%04X", unsigned(tag));
        return text;
    }
    std::snprintf(text, sizeof text,
                  "with the sub-format %02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid[3],
                  guid[2], guid[1], guid[0], guid[5], guid[4], guid[7], guid[6], guid[8], guid[9], guid[10], guid[11],
                  guid[12], guid[13], guid[14], guid[15]);
    return text;
}

// An 80-bit extended float (AIFF's sample rate) as the engine reads it.
double extendedValue(const uint8_t* bytes)
{
    const int32_t exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    const uint32_t high = bigEndian32(bytes + 2);
    const uint32_t low = bigEndian32(bytes + 6);
    double value = 0.0;
    if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else if (exponent != 0 || high != 0 || low != 0)
        value = std::ldexp(double(high), exponent - 16383 - 31) + std::ldexp(double(low), exponent - 16383 - 63);
    return (bytes[0] & 0x80) != 0 ? -value : value;
}

// What the header of a WAVE, AIFF or AIFF-C file says, as far as the file
// holds it.
struct SampleHeader
{
    bool wave = false;
    bool aiff = false;  // AIFF or AIFF-C
    // The format chunk ("fmt " or "COMM") was read whole, and the sound data
    // chunk ("data" or "SSND") found.
    bool format = false;
    bool data = false;
    // The file ends before them.
    bool cut = false;
    // The name of an encoding the engine does not play; "" otherwise.
    std::string encoding;
    uint32_t channels = 0;
    uint32_t bits = 0;
    // WAVE: the block size, the bytes of one frame; 0 says none.
    uint32_t blockAlign = 0;
    double rate = 0.0;
    // The bytes of one frame; AIFF: the frames the header names, else -1.
    int64_t frameBytes = 0;
    int64_t headerFrames = -1;
    // The sound data: its bytes present, the bytes the chunk names, and the
    // bytes after its chunk header up to the end of the file.
    int64_t dataBytes = 0;
    int64_t named = 0;
    int64_t present = 0;
};

// Reads the header of the WAVE, AIFF or AIFF-C file at path: the chunks
// after the form's header, up to the format chunk and the sound data chunk.
// Neither kind set for a file of another kind.
SampleHeader readSampleHeader(const std::string& path)
{
    SampleHeader header;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    uint8_t head[12];
    struct stat info;
    if (!file || std::fread(head, 1, sizeof head, file.get()) != sizeof head ||
        ::fstat(::fileno(file.get()), &info) != 0)
        return header;
    header.wave = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    header.aiff = std::memcmp(head, "FORM", 4) == 0 &&
                  (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0);
    const bool aifc = header.aiff && std::memcmp(head + 8, "AIFC", 4) == 0;
    if (!header.wave && !header.aiff)
        return header;
    const int64_t size = int64_t(info.st_size);
    // Up to count of the bytes at at, fewer where the file ends.
    const auto read = [&](int64_t at, uint8_t* bytes, size_t count)
    { return std::fseek(file.get(), long(at), SEEK_SET) == 0 ? std::fread(bytes, 1, count, file.get()) : size_t(0); };
    int64_t at = 12;
    for (; at + 8 <= size && !(header.format && header.data);)
    {
        uint8_t chunk[8];
        if (read(at, chunk, sizeof chunk) != sizeof chunk)
            break;
        const uint32_t length = header.wave ? littleEndian32(chunk + 4) : bigEndian32(chunk + 4);
        if (!header.format && std::memcmp(chunk, header.wave ? "fmt " : "COMM", 4) == 0)
        {
            // WAVE: tag, channels, rate, bytes per second, block size, bits
            // (not with tag 0), then an extensible chunk's extension with its
            // sub-format. AIFF: channels, frames, sample size, an 80-bit float
            // rate, then AIFF-C's compression type.
            uint8_t fields[40] = {};
            const size_t got = read(at + 8, fields, sizeof fields);
            if (header.wave)
            {
                const uint16_t tag = uint16_t(fields[0] | fields[1] << 8);
                if (got < (tag == 0 ? 16u : 18u))
                {
                    header.cut = true;
                    break;
                }
                header.channels = uint16_t(fields[2] | fields[3] << 8);
                header.rate = double(littleEndian32(fields + 4));
                header.blockAlign = uint16_t(fields[12] | fields[13] << 8);
                header.bits = tag == 0 ? (header.channels > 0 ? header.blockAlign / header.channels * 8 : 0)
                                       : uint16_t(fields[14] | fields[15] << 8);
                header.frameBytes = header.blockAlign;
                header.encoding = waveEncodingName(tag);
                if (tag == 0xFFFE)
                    header.encoding = length >= 40 && got >= 40 && uint16_t(fields[16] | fields[17] << 8) >= 22
                                          ? subFormatName(fields + 24)
                                          : "(extensible, with no sub-format)";
            }
            else
            {
                if (got < (aifc ? 22u : 18u))
                {
                    header.cut = true;
                    break;
                }
                header.channels = uint16_t(fields[0] << 8 | fields[1]);
                header.headerFrames = int64_t(bigEndian32(fields + 2));
                header.bits = uint16_t(fields[6] << 8 | fields[7]);
                header.rate = extendedValue(fields + 8);
                if (aifc)
                {
                    header.encoding = aiffEncodingName(fields + 18);
                    if (std::memcmp(fields + 18, "fl32", 4) == 0 || std::memcmp(fields + 18, "FL32", 4) == 0)
                        header.bits = 32;
                }
                header.frameBytes = int64_t(header.channels) * ((header.bits + 7) / 8);
            }
            header.format = true;
        }
        else if (!header.data && std::memcmp(chunk, header.wave ? "data" : "SSND", 4) == 0)
        {
            header.data = true;
            header.named = int64_t(length);
            header.present = size - at - 8;
            // An AIFF file's sound data starts after the chunk's offset and
            // block size fields, and its offset.
            int64_t start = at + 8;
            if (uint8_t offset[4]; !header.wave && read(at + 8, offset, sizeof offset) == sizeof offset)
                start = at + 16 + (int64_t(bigEndian32(offset)) > size ? 0 : int64_t(bigEndian32(offset)));
            header.dataBytes = std::max<int64_t>(0, std::min(size, at + 8 + header.named) - start);
        }
        at += 8 + int64_t(length) + (length & 1);
    }
    if (!(header.format && header.data) && at + 8 > size)
        header.cut = true;
    return header;
}

// Why the engine cannot play what the format chunk of header describes: a
// rate, channel count, sample size or frame size it does not play; "" when
// it can.
std::string formatProblem(const SampleHeader& header)
{
    if (header.rate == 0.0)
        return "the sample rate in its header is 0 Hz: the sample cannot play";
    if (!(header.rate >= 1.0 && header.rate <= double(kHighestSampleRate)))
    {
        // A WAVE rate is a whole number; an AIFF rate need not be, and its
        // largest exponent stands for no number at all.
        const std::string range = ": the engine plays 1 to " + std::to_string(kHighestSampleRate) + " Hz";
        if (!std::isfinite(header.rate))
            return "the sample rate in its header is no number" + range;
        char rate[64];
        std::snprintf(rate, sizeof rate, std::fabs(header.rate) < 1e15 ? "%.15g" : "%g", header.rate);
        return std::string("the sample rate in its header is ") + rate + " Hz" + range;
    }
    if (header.channels != 1 && header.channels != 2)
        return "the sample has " + std::to_string(header.channels) + " channels: the engine plays one or two";
    if (header.bits == 0 || header.bits > 32)
        return "the sample size in its header is " + std::to_string(header.bits) +
               " bits: the engine plays samples of 1 to 32 bits";
    if (header.wave && header.blockAlign == 0)
        return "the frame size in its header is 0 bytes: the sample cannot play";
    return {};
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
        return notARegularFileWords(info.st_mode);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return "cannot be read: " + reasonOfError(errno);
    if (info.st_size == 0)
        return "is empty";
    file.reset();
    const SampleHeader header = readSampleHeader(path);
    if (!header.wave && !header.aiff)
        return kNotASampleWords;
    if (!header.encoding.empty())
        return "its encoding " + header.encoding + " is not supported: the engine plays PCM and 32-bit float samples";
    if (header.format)
        if (std::string problem = formatProblem(header); !problem.empty())
            return problem;
    if (header.cut)
        return header.format ? "the sample file is cut short: it ends before its sound data"
                             : "the sample file is cut short: its header is not whole";
    return "cannot open the sample file";
}

SampleFileFault sampleFileFault(const std::string& path)
{
    const SampleHeader header = readSampleHeader(path);
    SampleFileFault fault;
    if (header.format)
        fault.error = formatProblem(header);
    if (!fault.error.empty())
        return fault;
    if (header.format && header.data && header.frameBytes > 0 &&
        (header.headerFrames >= 0 ? std::min(header.headerFrames, header.dataBytes / header.frameBytes)
                                  : header.dataBytes / header.frameBytes) == 0)
        fault.error = kNoSoundWords;
    else if (header.data && header.named > header.present)
        fault.warning = "the sample file is cut short: its sound data holds " + std::to_string(header.present) +
                        " of the " + std::to_string(header.named) +
                        " bytes its header names, and plays silence after them";
    return fault;
}

#include "tools/host/hostmessages.h"

#include <sys/stat.h>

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
                return {};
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
    const std::string unopened = "cannot open the sample file";
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    uint8_t head[12];
    if (!file || std::fread(head, 1, sizeof head, file.get()) != sizeof head)
        return unopened;
    const bool wave = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool aifc = std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFC", 4) == 0;
    if (!wave && !aifc)
        return unopened;
    // The chunks after the header, up to the format chunk ("fmt " or
    // "COMM"), whose encoding field is read.
    for (;;)
    {
        uint8_t chunk[8];
        if (std::fread(chunk, 1, sizeof chunk, file.get()) != sizeof chunk)
            return unopened;
        const uint32_t length = wave ? uint32_t(chunk[4] | chunk[5] << 8 | chunk[6] << 16 | uint32_t(chunk[7]) << 24)
                                     : uint32_t(uint32_t(chunk[4]) << 24 | chunk[5] << 16 | chunk[6] << 8 | chunk[7]);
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

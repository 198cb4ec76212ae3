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

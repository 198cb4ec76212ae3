#include "platform/fonts/platformtextconverter.h"

#include <cstring>
#include <vector>

#include "platform/text/cfstring.h"

namespace
{

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

void appendCodePoint(uint32_t code, std::string& out)
{
    // Only code points of the basic plane reach here.
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
}

bool isShiftJISLeadByte(uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

bool PlatformTextConverter::appendConverted(const char* text, size_t length, std::string& out) const
{
    const std::string piece(text, length);
    CFStringRef string = CFStringCreateWithCString(
        piece.c_str(), encoding == kShiftJISX0213 ? kCFStringEncodingShiftJIS_X0213 : kCFStringEncodingMacRoman);
    if (!string)
        return false;
    // Each UTF-16 unit needs at most three UTF-8 bytes.
    std::vector<char> buffer(size_t(CFStringGetLength(string)) * 3 + 1);
    const bool converted = CFStringGetCString(string, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8);
    CFRelease(string);
    if (converted)
        out += buffer.data();
    return converted;
}

void PlatformTextConverter::toUTF8(const char* text, bool symbolMapping, std::string& out) const
{
    out.clear();
    if (!text)
        return;
    const size_t length = std::strlen(text);
    if (symbolMapping)
    {
        for (size_t i = 0; i < length; ++i)
            appendCodePoint(0xF000u + uint8_t(text[i]), out);
        return;
    }
    if (appendConverted(text, length, out))
        return;
    // Some bytes have no form: convert character by character and put the
    // replacement character in place of each byte that fails.
    out.clear();
    size_t i = 0;
    while (i < length)
    {
        if (encoding == kShiftJISX0213 && isShiftJISLeadByte(uint8_t(text[i])) && i + 1 < length &&
            appendConverted(text + i, 2, out))
        {
            i += 2;
            continue;
        }
        if (!appendConverted(text + i, 1, out))
            out += kReplacement;
        ++i;
    }
}

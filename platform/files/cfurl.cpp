/*
 * Builds URL objects on the heap and turns their text back into native paths. Both creators end in
 * makeURL, which hands the caller the first reference; CFRetain and CFRelease then move the count,
 * and the last release deletes the object. The text is not changed after creation, so path
 * extraction parses it afresh on each call.
 */
#include "platform/files/cfurl.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "platform/files/platformtrash.h"

struct OrvCFURL
{
    // Mutable because CFURLRef points to a const object, yet retaining and releasing must still
    // change the count.
    mutable std::atomic<int32_t> references{1};
    std::string text;
};

namespace
{

// 0 to 15 for a hexadecimal digit, -1 for anything else. The platform layer
// includes nothing of base/, so it reads its escapes with its own helper.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Length of the scheme before ':' (letters, digits, '+', '-', '.', starting
// with a letter); 0 when there is none.
size_t schemeLength(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Digits and signs count only after the first character, so "a1:" has a scheme of length 2
        // and "1a:" has none.
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            break;
        ++i;
    }
    return i > 0 && i < text.size() && text[i] == ':' ? i : 0;
}

OrvCFURL* makeURL(std::string text)
{
    OrvCFURL* url = new (std::nothrow) OrvCFURL;
    if (url)
        url->text = std::move(text);
    return url;
}

}  // namespace

CFURLRef CFURLCreateFromFSRef(const FSRef* ref)
{
    char path[sizeof(FSRef::path)];
    bool isDirectory = false;
    FSRef checked;
    // The second call is there for isDirectory; the reference it fills is dropped.
    if (!FSRefMakePath(ref, path, sizeof path) || !FSPathMakeRef(path, &checked, &isDirectory))
        return nullptr;
    std::string text = "file://" + PlatformTrash::encodePath(path);
    if (isDirectory && text.back() != '/')
        text += '/';
    return makeURL(std::move(text));
}

CFURLRef CFURLCreateWithText(const char* text)
{
    if (!text || schemeLength(text) == 0)
        return nullptr;
    return makeURL(text);
}

const char* CFURLGetText(CFURLRef url)
{
    return url ? url->text.c_str() : "";
}

bool CFURLGetFileSystemRepresentation(CFURLRef url, bool, uint8_t* buffer, CFIndex maxLength)
{
    if (!url || !buffer || maxLength <= 0)
        return false;
    const std::string& text = url->text;
    size_t start = schemeLength(text) + 1;
    if (text.compare(start, 2, "//") == 0)
    {
        start = text.find('/', start + 2);
        if (start == std::string::npos)
            return false;
    }
    const size_t end = text.find_first_of("?#", start);
    const std::string encoded = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (encoded.empty() || encoded[0] != '/')
        return false;

    std::string decoded;
    for (size_t i = 0; i < encoded.size(); ++i)
    {
        // A '%' without two hexadecimal digits after it stays as plain text. "%41" gives 4 * 16 +
        // 1 = 65, the letter A, while "%4G" is copied unchanged.
        const int high = encoded[i] == '%' && i + 2 < encoded.size() ? hexValue(encoded[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(encoded[i + 2]) : -1;
        if (low >= 0)
        {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        }
        else
        {
            decoded += encoded[i];
        }
    }
    // A zero byte would cut the path short for C callers. The size must stay below maxLength to
    // leave room for the terminator.
    if (decoded.find('\0') != std::string::npos || decoded.size() >= static_cast<size_t>(maxLength))
        return false;
    std::memcpy(buffer, decoded.c_str(), decoded.size() + 1);
    return true;
}

CFURLRef CFRetain(CFURLRef url)
{
    if (url)
        url->references.fetch_add(1, std::memory_order_relaxed);
    return url;
}

void CFRelease(CFURLRef url)
{
    // Release ordering publishes each owner's earlier accesses, and acquire lets the deleting
    // thread see them before it frees the object.
    if (url && url->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete url;
}

/*
 * Adds the user-interface encoding and a binary stream form to the base string. The Core
 * Foundation conversions replace the default encoding code by the encoding of the current language
 * and leave the work to the base class. The stream form reads a length, then that many bytes into
 * a malloc'd block that the string adopts. The archive forms use it on the archive's stream.
 */
#include "base/text/fstring.h"

#include <cstdlib>

#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "base/text/ulanguageinfo.h"

constinit const FString FString::emptyString;

FString FString::FStringFromString(const FTypes::String& text, int32_t length)
{
    // The string constructor copies exactly length bytes; keep it within the text.
    const int32_t available = text.length();
    return FString(text, length < 0 || length > available ? available : length);
}

CFStringEncoding FString::getDefaultEncoding()
{
    return ULanguageInfo::getLanguage() == ULanguageInfo::kJapanese ? kCFStringEncodingShiftJIS_X0213
                                                                    : kCFStringEncodingMacRoman;
}

bool FString::fromCFString(CFStringRef string, CFStringEncoding encoding)
{
    if (encoding == kDefaultEncodingCode)
        encoding = getDefaultEncoding();
    return FTypes::String::fromCFString(string, encoding);
}

CFStringRef FString::toCFString(CFStringEncoding encoding) const
{
    if (encoding == kDefaultEncodingCode)
        encoding = getDefaultEncoding();
    return FTypes::String::toCFString(encoding);
}

bool FString::convertFromUtf8()
{
    if (isEmpty())
        return true;
    CFStringRef string = CFStringCreateWithCString(text(), kCFStringEncodingUTF8);
    if (!string)
        return false;
    // Converted in a separate string, because a failed conversion empties its target.
    FString converted;
    const bool ok = converted.fromCFString(string, kDefaultEncodingCode);
    CFRelease(string);
    if (ok)
        takeFrom(converted);
    return ok;
}

bool FString::readFromStream(FStream& stream)
{
    int32_t length = 0;
    if (!stream.readInt32(length))
        return false;
    if (length > kMaxStreamLength)
    {
        stream.seek(length, 1);
        return false;
    }
    // Emptied before the body is read, so the failures below leave an empty string, not the old
    // text.
    resize(0);
    if (length == 0)
        return true;
    if (length == 1)
    {
        // The NUL of an allocated empty text; the text stays without buffer.
        char terminator;
        return stream.read(&terminator, 1) == 1;
    }
    if (length < 0)
        return false;
    char* text = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
    if (!text)
        return false;
    if (stream.read(text, length) != length)
    {
        std::free(text);
        return false;
    }
    // Forced to zero whatever was read, since length() relies on finding a terminator.
    text[length - 1] = '\0';
    // The string now owns the block; it has to come from malloc because resize() passes it to
    // realloc or free.
    adopt(text);
    return true;
}

bool FString::writeToStream(FStream& stream) const
{
    return stream.writeCString(text());
}

bool FString::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    return stream && readFromStream(*stream);
}

bool FString::writeToArchive(FArchive& archive) const
{
    FStream* stream = archive.getStream();
    return stream && writeToStream(*stream);
}

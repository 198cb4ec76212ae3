#pragma once
// FString: the string value type of fields, arguments and results.
//
// An FTypes::String that adds no field. Its Core Foundation conversions take
// the encoding code 0xFFFF to mean the user-interface language's encoding:
// Shift-JIS X0213 for Japanese, Mac Roman for every other language, asked
// anew at each conversion. Explicit codes are used as they are.

#include <cstdint>

#include "base/text/ftypesstring.h"

class FArchive;
class FStream;

class FString : public FTypes::String
{
public:
    using FTypes::String::String;
    constexpr FString() = default;
    FString(const FString& other) : FTypes::String(other) {}
    FString(const FTypes::String& other) : FTypes::String(other) {}
    FString(FString&& other) noexcept : FTypes::String(static_cast<FTypes::String&&>(other)) {}
    FString(FTypes::String&& other) noexcept : FTypes::String(static_cast<FTypes::String&&>(other)) {}
    ~FString() override = default;

    FString& operator=(const FString& other)
    {
        assignString(other);
        return *this;
    }
    FString& operator=(const FTypes::String& other)
    {
        assignString(other);
        return *this;
    }
    FString& operator=(FString&& other) noexcept
    {
        takeFrom(other);
        return *this;
    }
    FString& operator=(const char* text)
    {
        assignCString(text);
        return *this;
    }

    // Equal texts in case mode 0 (the program-wide default flag); the two
    // empty forms are equal.
    friend bool operator==(const FString& a, const FString& b) { return a.compareString(b, 0) == 0; }

    // The first length characters of text (all when below 0; a length past
    // the end of the text copies the whole text).
    static FString FStringFromString(const FTypes::String& text, int32_t length = -1);

    // The encoding that 0xFFFF stands for at this moment.
    static CFStringEncoding getDefaultEncoding();

    bool fromCFString(CFStringRef string, CFStringEncoding encoding) override;
    CFStringRef toCFString(CFStringEncoding encoding) const override;

    // Reads the text as UTF-8 (a name from the file system) and replaces it
    // by the same characters in the default encoding. False, with the text
    // unchanged, when it is not UTF-8 or a character has no form there; an
    // empty text stays empty (true).
    bool convertFromUtf8();

    // Stream form, through the stream's typed values (its swap flag sets the
    // byte order): a signed 32-bit length L counting the terminator (0 for a
    // string without buffer, 1 for an allocated empty text), then the text
    // and its NUL.
    //
    // Reading accepts L from 0 to kMaxStreamLength. A longer text is skipped
    // in the stream (so that what follows can still be read) and leaves the
    // string as it was, as does a failed length read. Otherwise the text is
    // replaced; the last of the L bytes is always taken as the terminator
    // ("abc" stored with L = 3 reads "ab"). A negative L, a short read or a
    // failed allocation leave the string empty and give false.
    bool readFromStream(FStream& stream);
    // True only when the length and all L bytes were written.
    bool writeToStream(FStream& stream) const;
    // The stream form on the archive's stream; false without a stream.
    bool readFromArchive(FArchive& archive);
    bool writeToArchive(FArchive& archive) const;

    static constexpr int32_t kMaxStreamLength = 50000;

    // The process-wide empty string, constant-initialised so that it exists
    // before any class registers; returned by functions that answer a string
    // reference and have no text of their own. Never modified.
    static const FString emptyString;
};

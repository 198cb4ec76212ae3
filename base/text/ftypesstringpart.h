#pragma once
// FTypes::StringPart: a view of a run of characters inside a string's buffer.
// It owns nothing and is valid only while the owner's buffer is neither
// reallocated nor freed. Its assignments write over the run in place with
// strncpy rules: a source shorter than the count pads with NUL bytes, which
// ends the owner's text there.

#include <cstdint>

namespace FTypes
{

class String;

struct StringPart
{
    char* start = nullptr;    // first character of the run, inside owner's buffer
    int32_t length = 0;       // characters in the run
    String* owner = nullptr;  // the string whose buffer holds the run

    // start = owner's buffer + position. Nothing is checked: the caller passes
    // a run inside the text (an owner without buffer gives a null start).
    StringPart(String& owner, int32_t position, int32_t length);
    StringPart(const StringPart& other) = default;
    StringPart& operator=(const StringPart& other) = default;

    // strncmp (strncasecmp in a case-insensitive mode) over exactly length.
    int32_t compareCString(const char* text, int32_t caseMode = 0) const;
    // Against the string's text ("" when it has no buffer).
    int32_t compareString(const String& string, int32_t caseMode = 0) const;
    int32_t comparePart(const StringPart& other, int32_t caseMode = 0) const;

    // Copies min(length, part length) bytes of the source over the run
    // (length below 0: the whole source); returns the owner.
    String& assignCString(const char* text, int32_t length = -1);
    String& assignString(const String& string, int32_t length = -1);
    // length below 0: the other part's length.
    String& assignPart(const StringPart& other, int32_t length = -1);

private:
    String& copyOver(const char* source, int32_t count);
};

}  // namespace FTypes

// The same three-word view (start, length, owner) under its other name.
using FStringView = FTypes::StringPart;

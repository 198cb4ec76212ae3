#pragma once
// Texts of the command classes as C texts: a string without buffer (never
// set, or set to null) reads as "".

#include "base/text/fstring.h"

inline const char* commandText(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

inline const char* commandText(const char* text)
{
    return text ? text : "";
}

// Order of two texts in the default case mode; an empty text, with or
// without buffer, orders first.
inline int32_t compareCommandTexts(const FTypes::String& text, const char* other)
{
    if (text.isEmpty())
        return commandText(other)[0] == '\0' ? 0 : -1;
    return text.compareCString(commandText(other));
}

inline bool isSameCommandText(const FTypes::String& text, const char* other)
{
    return compareCommandTexts(text, other) == 0;
}

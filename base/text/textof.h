#pragma once
// The C text of a string, for the calls that take one: "" for a string
// without buffer (never set, or set to null) and for a null string object.

#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"

inline const char* textOf(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

inline const char* textOf(const CmString* text)
{
    return text && text->text() ? text->text() : "";
}

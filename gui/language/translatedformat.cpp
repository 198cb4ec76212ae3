#include "gui/language/translatedformat.h"

#include <cstring>

#include "base/text/ulanguageinfo.h"

std::string formatSpecifiers(const char* text)
{
    std::string found;
    if (!text)
        return found;
    for (const char* at = text; *at; at++)
    {
        if (*at != '%')
            continue;
        if (at[1] == '%')
        {
            at++;
            continue;
        }
        const char* end = at + 1;
        while (*end && std::strchr("-+ #0123456789.*hlLqjzt", *end))
            end++;
        // A lone '%' at the end converts nothing.
        if (!*end)
            break;
        found.append(at, end + 1);
        at = end;
    }
    return found;
}

const char* translatedFormat(const char* key)
{
    if (!key)
        return "";
    // A record per call: getTranslatedText replaces a record's text by its
    // translation, and the key must stay at hand for the comparison.
    UTranslatableText record{key};
    const char* translation = getTranslatedText(record);
    if (!translation || formatSpecifiers(translation) != formatSpecifiers(key))
        return key;
    return translation;
}

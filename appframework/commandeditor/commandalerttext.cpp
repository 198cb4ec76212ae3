/*
 * Builds alert texts from a translated pattern and a list of arguments. format() accepts the
 * translation only if conversions() gives the same result for it and for the key, then copies the
 * pattern and fills its places itself.
 */
#include "appframework/commandeditor/commandalerttext.h"

#include "gui/language/utranslator.h"

namespace commandalerttext
{

namespace
{

// The conversion letters of a format in order ("%%" is none).
std::string conversions(const char* text)
{
    std::string found;
    for (const char* p = text; *p; p++)
        if (*p == '%')
        {
            if (p[1] == '%')
            {
                p++;
                continue;
            }
            // Flags, width and precision belong to the conversion.
            const char* q = p + 1;
            while (*q && !((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z')))
                q++;
            // Each conversion is stored whole with a bar after it: "%s uses %5d" gives "%s|%5d|".
            // Order and widths therefore count in the comparison, the words between them do not.
            found.append(p, size_t(q - p + (*q ? 1 : 0)));
            found.push_back('|');
            p = *q ? q : q - 1;
        }
    return found;
}

}  // namespace

std::string format(const char* key, std::initializer_list<const char*> arguments)
{
    const char* text = key ? key : "";
    const char* translation = UTranslator::get().lookup(text);
    if (translation && conversions(translation) == conversions(text))
        text = translation;
    std::string out;
    auto next = arguments.begin();
    for (const char* p = text; *p; p++)
    {
        if (p[0] == '%' && p[1] == '%')
        {
            out.push_back('%');
            p++;
        }
        else if (p[0] == '%' && p[1] == 's')
        {
            // A place without an argument left produces nothing, and surplus arguments are
            // ignored. Other conversions, such as "%d", are copied as plain characters.
            if (next != arguments.end())
            {
                out.append(*next ? *next : "");
                ++next;
            }
            p++;
        }
        else
            out.push_back(*p);
    }
    return out;
}

}  // namespace commandalerttext

/*
 * Derives a locale name from the environment and keeps it in a heap object that the caller frees
 * with CFRelease.
 */
#include "platform/time/cflocale.h"

#include <cstdlib>
#include <cstring>
#include <string>

struct OrvCFLocale
{
    std::string name;
};

namespace
{

const char* environmentLocale()
{
    // The first non-empty variable wins, so LC_ALL overrides the others.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return nullptr;
}

}  // namespace

CFLocaleRef CFLocaleCopyCurrent()
{
    std::string name;
    if (const char* value = environmentLocale())
    {
        name = value;
        // Drops encoding and modifier: "de_DE.UTF-8@euro" becomes "de_DE"; a name with neither
        // stays whole.
        name = name.substr(0, name.find_first_of(".@"));
    }
    if (name.empty() || name == "C" || name == "POSIX")
        name = "en_US_POSIX";
    return new OrvCFLocale{name};
}

void CFRelease(CFLocaleRef locale)
{
    delete locale;
}

const char* OrvCFLocaleGetName(CFLocaleRef locale)
{
    return locale ? locale->name.c_str() : "";
}

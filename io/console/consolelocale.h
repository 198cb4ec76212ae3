#pragma once
// Console formatting runs in the "C" locale, so that numbers print alike
// whatever locale the host has set.

#include <locale.h>

namespace consolelocale
{

// The "C" locale object, made once; null when it could not be made.
inline locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Makes the "C" locale the calling thread's locale for its lifetime.
class Scope
{
public:
    Scope() : locale(cLocale()), previous(locale ? uselocale(locale) : static_cast<locale_t>(nullptr)) {}
    ~Scope()
    {
        if (locale)
            uselocale(previous);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    locale_t locale;
    locale_t previous;
};

}  // namespace consolelocale

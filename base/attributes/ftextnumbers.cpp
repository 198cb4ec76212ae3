/*
 * Parses numbers in a fixed "C" locale, so the decimal point does not follow the user's settings.
 */
#include "base/attributes/ftextnumbers.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace
{

locale_t cLocale()
{
    // Created once, on first use, and kept.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

int64_t textToInt64(const char* text)
{
    if (!text)
        return 0;
    // Stops at the first non-digit: "12abc" gives 12.
    return static_cast<int64_t>(strtoll_l(text, nullptr, 10, cLocale()));
}

bool textToDouble(const char* text, double* value)
{
    if (!text)
        return false;
    char* end = nullptr;
    const double result = strtod_l(text, &end, cLocale());
    // Nothing was parsed; *value stays untouched.
    if (end == text)
        return false;
    *value = result;
    return true;
}

/*
 * Finds attributes by name and converts their texts to and from numbers with the
 * locale-independent charconv functions. A lookup result can go straight into a parser, since a
 * null text simply gives false.
 */
#include "engine/presets/presetattributes.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/values/fittedvalue.h"
#include "engine/presets/ipresetrestorecallback.h"

const char* findPresetAttribute(IPresetRestoreCallback* reader, const char* name)
{
    const int32_t count = reader->getAttributeCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const char* attribute = reader->getAttributeName(i);
        // Attributes without a name are skipped, and with duplicates the first one wins.
        if (attribute && std::strcmp(attribute, name) == 0)
            return reader->getAttributeValue(i);
    }
    return nullptr;
}

namespace
{

const char* skipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    return text;
}

}  // namespace

bool parsePresetReal(const char* text, double* value)
{
    if (!text)
        return false;
    text = skipBlanks(text);
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*text == '+')
        ++text;
    double parsed = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), parsed);
    if (result.ec != std::errc())
        return false;
    *value = parsed;
    return true;
}

bool parsePresetReal(const char* text, double* value, double low, double high)
{
    double parsed = 0;
    // std::from_chars also reads "inf" and "nan" as numbers, so finiteness needs its own test
    // before the range is applied.
    if (!parsePresetReal(text, &parsed) || !std::isfinite(parsed))
        return false;
    *value = fittedValue(parsed, low, high, *value);
    return true;
}

bool parsePresetInteger(const char* text, int32_t* value)
{
    if (!text)
        return false;
    text = skipBlanks(text);
    if (*text == '+')
        ++text;
    int32_t parsed = 0;
    // Parsing stops at the first character that does not fit, so "12abc" gives 12 and "3.7" gives
    // 3. A number too large for 32 bits sets an error and leaves value untouched.
    const auto result = std::from_chars(text, text + std::strlen(text), parsed);
    if (result.ec != std::errc())
        return false;
    *value = parsed;
    return true;
}

const char* formatPresetReal(double value, char* buffer, int32_t size)
{
    // Values too large for the fixed form in the buffer fall back to the
    // exponent form, which the parser reads as well.
    auto result = std::to_chars(buffer, buffer + size - 1, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        result = std::to_chars(buffer, buffer + size - 1, value, std::chars_format::scientific);
    *(result.ec == std::errc() ? result.ptr : buffer) = 0;
    return buffer;
}

const char* formatPresetInteger(int32_t value, char* buffer, int32_t size)
{
    // std::to_chars writes no terminator, so one byte is held back for it; on failure the buffer
    // becomes an empty text.
    const auto result = std::to_chars(buffer, buffer + size - 1, value);
    *(result.ec == std::errc() ? result.ptr : buffer) = 0;
    return buffer;
}

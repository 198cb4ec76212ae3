/*
 * Keeps a kind, a name and a use count, and converts them to a single text and back. toProfileText
 * joins the three with the two long separators; fromProfileText cuts the text at the first
 * separator, then cuts the rest at the second, and assigns the fields once both cuts have
 * succeeded. A count that does not fit an int32_t is read as zero.
 */
#include "appframework/standalone/usageprofile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

// Made only by the application, never by name.
CM_DEFINE_CLASS_RECORD(UsageProfile, CmObject, nullptr, 0)

namespace
{

// The first of the long separator, else of "///": its position (> 0 only is
// usable) and length; npos when neither is there.
size_t findSeparator(const std::string& text, const char* separator, size_t& length)
{
    size_t at = text.find(separator);
    length = std::strlen(separator);
    if (at == std::string::npos)
    {
        at = text.find(UsageProfile::kShortSeparator);
        length = std::strlen(UsageProfile::kShortSeparator);
    }
    return at;
}

}  // namespace

UsageProfile::UsageProfile(const char* kindText, const char* nameText, int32_t count) : count(count)
{
    kind.assignCString(kindText ? kindText : "");
    name.assignCString(nameText ? nameText : "");
}

void UsageProfile::addCount(int32_t amount)
{
    // Compared by subtraction, since the sum itself could overflow: with a count of 2147483640 an
    // amount of 10 is ignored.
    if (amount > 0 && count > std::numeric_limits<int32_t>::max() - amount)
        return;
    count += amount;
}

void UsageProfile::toProfileText(FString& out) const
{
    std::string text = kind.text() ? kind.text() : "";
    text += kKindSeparator;
    text += name.text() ? name.text() : "";
    text += kNameSeparator;
    text += std::to_string(count);
    out.assignCString(text.c_str());
}

bool UsageProfile::fromProfileText(const char* text)
{
    if (!text)
        return false;
    const std::string whole = text;
    size_t length = 0;
    const size_t kindEnd = findSeparator(whole, kKindSeparator, length);
    if (kindEnd == std::string::npos || kindEnd == 0)
        return false;
    // For "a///b///3" kindEnd is 1 and length 3, so rest is "b///3" and number becomes "3".
    const std::string rest = whole.substr(kindEnd + length);
    const size_t nameEnd = findSeparator(rest, kNameSeparator, length);
    if (nameEnd == std::string::npos || nameEnd == 0)
        return false;
    kind.assignCString(whole.substr(0, kindEnd).c_str());
    name.assignCString(rest.substr(0, nameEnd).c_str());
    const std::string number = rest.substr(nameEnd + length);
    char* end = nullptr;
    const long long value = std::strtoll(number.c_str(), &end, 10);
    // Text that does not start with a number gives 0 from strtoll; a negative value or one such as
    // 3000000000 becomes 0 as well.
    count = value < 0 || value > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(value);
    return true;
}

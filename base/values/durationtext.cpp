/*
 * Splits a count of seconds above 60 into hours, minutes and seconds, appending each non-zero part
 * with its translated word to a local string that is assigned to out last.
 */
#include "base/values/durationtext.h"

#include "base/values/cmtime.h"

namespace
{

void appendCount(FString& text, uint64_t count, UTranslatableText& one, UTranslatableText& many)
{
    FString part;
    part.printf("%llu %s", static_cast<unsigned long long>(count), getTranslatedText(count == 1 ? one : many));
    text.appendString(part);
}

}  // namespace

void formatDurationText(FString& out, uint64_t seconds, bool dropSeconds)
{
    FString text;
    // Also keeps 0 from giving an empty text: it reads as 0 with the plural word.
    if (seconds <= 60)
    {
        appendCount(text, seconds, CmTime::secondText, CmTime::secondsText);
        out = text;
        return;
    }
    const uint64_t hours = seconds / 3600;
    const uint64_t minutes = seconds % 3600 / 60;
    uint64_t rest = seconds % 60;
    if (hours != 0)
    {
        // Cleared before the separator tests, so 3605 gives the hour alone with no trailing comma.
        if (dropSeconds)
            rest = 0;
        appendCount(text, hours, CmTime::hourText, CmTime::hoursText);
        if (minutes != 0 || rest != 0)
            text.appendCString(", ");
    }
    if (minutes != 0)
    {
        appendCount(text, minutes, CmTime::minuteText, CmTime::minutesText);
        if (rest != 0)
            text.appendCString(", ");
    }
    if (rest != 0)
        appendCount(text, rest, CmTime::secondText, CmTime::secondsText);
    out = text;
}

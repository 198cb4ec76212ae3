/*
 * Turns a done fraction and a millisecond clock into a line of text and decides when that line
 * changes. Each update checks the fraction and the settle time, lets estimate compute the seconds
 * and accept weigh them against the last ones shown, and only then formats. Elapsed time counts
 * from restart or from the latest fraction of 0.
 */
#include "gui/progress/uremainingtime.h"

#include <algorithm>
#include <cstdio>

#include "base/text/ulanguageinfo.h"

namespace
{

UTranslatableText labelText = {"Estimated Time Remaining:"};
UTranslatableText hourText = {"hour"};
UTranslatableText minutesText = {"minutes"};
UTranslatableText secondsText = {"sec"};

// The line is formatted into a buffer of this many bytes.
constexpr size_t kLineSize = 256;

}  // namespace

void URemainingTime::restart(uint32_t nowMs)
{
    startTime = nowMs;
    lastShown = kNothingShown;
}

uint32_t URemainingTime::estimate(double elapsedSeconds, double fraction)
{
    const double f = std::min(fraction, 1.0);
    // Needs a fraction above 0, which update ensures. The 0.5 makes the cast below round to
    // nearest: 10 s at 0.3 gives 33.33 + 0.5 - 10 = 23.83, so 23.
    const double remaining = std::max(elapsedSeconds / f + 0.5 - elapsedSeconds, 0.0);
    uint32_t seconds = remaining >= 4294967296.0 ? kNothingShown : uint32_t(remaining);
    // Early estimates are unreliable: show them in coarser steps.
    if (seconds > 60)
    {
        if (f < 0.01)
            seconds -= seconds % 10;
        else if (f < 0.03)
            seconds -= seconds % 5;
    }
    return seconds;
}

bool URemainingTime::accept(uint32_t seconds)
{
    if (seconds == lastShown)
        return false;
    // With 100 shown, 105 is held back and 106 passes. After a restart lastShown is the largest
    // value, so a first estimate never counts as rising.
    if (seconds > lastShown && seconds - lastShown <= std::max<uint32_t>(5, seconds / 100))
        return false;
    lastShown = seconds;
    return true;
}

bool URemainingTime::update(double fraction, uint32_t nowMs, FString& out)
{
    // Also catches a NaN fraction: nothing sensible can be estimated from it.
    if (!(fraction > 0))
    {
        if (fraction == 0)
            startTime = nowMs;
        return false;
    }
    // Unsigned subtraction survives a clock wrap: start 4294967000 and now 704 give 1000 ms.
    const uint32_t elapsedMs = nowMs - startTime;
    if (elapsedMs < kSettleTime)
        return false;
    const uint32_t seconds = estimate(elapsedMs / 1000.0, fraction);
    if (!accept(seconds))
        return false;
    format(seconds, out);
    return true;
}

void URemainingTime::format(uint32_t seconds, FString& out)
{
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = (seconds % 3600) / 60;
    const uint32_t rest = seconds % 60;
    const char* label = getTranslatedText(labelText);
    char line[kLineSize];
    if (hours > 0)
        std::snprintf(line, sizeof(line), "%s %u%s %02u%s", label, hours, getTranslatedText(hourText), minutes,
                      getTranslatedText(minutesText));
    else if (minutes > 0)
        std::snprintf(line, sizeof(line), "%s %u%s %02u%s", label, minutes, getTranslatedText(minutesText), rest,
                      getTranslatedText(secondsText));
    else
        std::snprintf(line, sizeof(line), "%s %u%s", label, rest, getTranslatedText(secondsText));
    out = line;
}

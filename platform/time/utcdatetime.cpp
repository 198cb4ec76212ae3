/*
 * Joins or splits the record's seconds and shifts them between the 1904 and 2001 epochs by one
 * constant, so 3061152000 in the low part alone is absolute time 0.
 */
#include "platform/time/utcdatetime.h"

#include <cmath>

namespace
{

constexpr double kFractionUnits = 65536.0;
constexpr double kSecondsIn48Bits = 281474976710656.0;

}  // namespace

OSStatus UCConvertUTCDateTimeToCFAbsoluteTime(const UTCDateTime* dateTime, CFAbsoluteTime* time)
{
    if (!dateTime || !time)
        return paramErr;
    // Widened before the shift, so that a high part of 1 counts 4294967296 seconds.
    const int64_t seconds = (int64_t(dateTime->highSeconds) << 32) | dateTime->lowSeconds;
    *time = double(seconds - kUTCDateTimeIntervalTo2001) + dateTime->fraction / kFractionUnits;
    return noErr;
}

OSStatus UCConvertCFAbsoluteTimeToUTCDateTime(CFAbsoluteTime time, UTCDateTime* dateTime)
{
    if (!dateTime || !std::isfinite(time))
        return paramErr;
    const double since1904 = time + double(kUTCDateTimeIntervalTo2001);
    // The upper bound is 2 to the power 48, which keeps the high part below within 16 bits.
    if (since1904 < 0 || since1904 >= kSecondsIn48Bits)
        return paramErr;
    const double whole = std::floor(since1904);
    const uint64_t seconds = uint64_t(whole);
    dateTime->highSeconds = uint16_t(seconds >> 32);
    dateTime->lowSeconds = uint32_t(seconds);
    const double fraction = std::floor((since1904 - whole) * kFractionUnits);
    dateTime->fraction = uint16_t(fraction < kFractionUnits ? fraction : kFractionUnits - 1);
    return noErr;
}

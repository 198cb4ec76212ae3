#pragma once
// URemainingTime: the estimate behind a progress dialog's "Estimated Time
// Remaining:" line. It is fed the done fraction f (0..1) after every
// position change and says when, and with what text, the line changes.
//
// The estimate assumes a steady rate: remaining = elapsed / f - elapsed,
// rounded to whole seconds. To keep the line from flickering:
// - nothing shows in the first half second after the start;
// - early estimates above a minute are coarsened: to a multiple of 10 s
//   below 1 % done, to a multiple of 5 s below 3 %;
// - a rising estimate shows only when it grew by more than
//   max(5, s / 100) seconds over the last one shown; a falling one always
//   shows.
// A fraction of exactly 0 restarts the clock instead of dividing by zero.
//
// Times are milliseconds on the platform controller's clock (32-bit,
// wrapping).

#include <cstdint>

#include "base/text/fstring.h"

class URemainingTime
{
public:
    // The "last shown" of an estimate that has shown nothing yet.
    static constexpr uint32_t kNothingShown = 0xFFFFFFFFu;
    // Milliseconds after the start before anything shows.
    static constexpr uint32_t kSettleTime = 500;

    // Starts the estimate at nowMs; nothing is shown yet.
    void restart(uint32_t nowMs);
    // Feeds the fraction at nowMs; true and the line in out when the line
    // is to change.
    bool update(double fraction, uint32_t nowMs, FString& out);

    uint32_t getStartTime() const { return startTime; }
    uint32_t getLastShown() const { return lastShown; }

    // Seconds remaining after elapsed seconds at fraction (clamped to 1),
    // coarsened; 4294967295 for 2^32 seconds or more.
    static uint32_t estimate(double elapsedSeconds, double fraction);
    // The line for seconds with the translated label and units: hours and
    // minutes from an hour up, else minutes and seconds from a minute up,
    // else seconds ("Estimated Time Remaining: 2minutes 05sec").
    static void format(uint32_t seconds, FString& out);

private:
    // The hysteresis; records seconds as shown when they are to show.
    bool accept(uint32_t seconds);

    uint32_t startTime = 0;
    uint32_t lastShown = kNothingShown;
};

#pragma once

#include <cstdint>

#include "base/text/fstring.h"

// A count of seconds as words, in the user-interface language: up to 60 s
// "45 seconds" (singular for 1); beyond that hours (days count as 24 hours),
// minutes and seconds, each left out when 0 and joined by ", " ("1 hour, 1
// minute, 1 second"). With dropSeconds the seconds are left out whenever
// there are hours. The unit words are CmTime's translatable records; numbers
// are written in the "C" locale.
void formatDurationText(FString& out, uint64_t seconds, bool dropSeconds);

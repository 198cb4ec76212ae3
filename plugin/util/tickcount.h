#pragma once
// The system tick in milliseconds, at the tick's resolution of 1/60 s, from
// the monotonic clock (it never jumps with the wall clock). It wraps after
// about 49 days; callers compare differences.

#include <cstdint>

uint32_t getTickMilliseconds();

#pragma once
// UTextMetrics: the vertical measures of a draw device's current font, in
// pixels, all non-negative: height = ascent + descent.

#include <cstdint>

struct UTextMetrics
{
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t leading = 0;
};

/*
 * Sizes and zeroes the line's memory: a changed total swaps in a fresh vector, while an unchanged
 * one is cleared in place.
 */
#include "effects/fx/fxdelayline.h"

#include <algorithm>

void FXDelayLine::prepare(int32_t length, int32_t guard)
{
    cellCount = std::max<int32_t>(length, 1);
    const size_t size = static_cast<size_t>(cellCount) + static_cast<size_t>(std::max<int32_t>(guard, 0));
    if (cells.size() != size)
        std::vector<float>(size, 0.0f).swap(cells);
    else
        clear();
}

void FXDelayLine::clear()
{
    std::fill(cells.begin(), cells.end(), 0.0f);
}

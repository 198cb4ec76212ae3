#pragma once
// FXDelayLine: the sample memory of an algorithm's delay line, with the tap
// and position rules the algorithms share. Positions move down by one cell per
// sample and wrap from -1 to the last index; a tap d cells away reads
// position + d, reduced once by the length when it passes the last index.
//
// Lines are sized in setSampleRate only: prepare keeps the memory when the
// size is unchanged, so a repeated set-up at the same rate allocates nothing.

#include <cstdint>
#include <vector>

class FXDelayLine
{
public:
    // length cells (at least 1) plus guard cells past the end, all cleared.
    // Reallocates only when the total size changes.
    void prepare(int32_t length, int32_t guard = 0);
    // Zeroes every cell, guard cells included.
    void clear();

    bool empty() const { return cells.empty(); }
    int32_t length() const { return cellCount; }
    float* data() { return cells.data(); }
    const float* data() const { return cells.data(); }

private:
    std::vector<float> cells;
    int32_t cellCount = 0;
};

// The cell d cells away from position on a line of length cells
// (0 <= position < length, 0 <= distance < length).
inline int32_t fxTap(int32_t position, int32_t distance, int32_t length)
{
    const int32_t p = position + distance;
    return p >= length ? p - length : p;
}

// One cell down, from 0 to the last index.
inline int32_t fxStepDown(int32_t position, int32_t length)
{
    return position > 0 ? position - 1 : length - 1;
}

// A tap distance kept inside a line of length cells: 0 ... length - 1 (0
// while the line has no cells).
inline int32_t fxClampDistance(int32_t distance, int32_t length)
{
    if (distance < 0)
        return 0;
    if (distance < length)
        return distance;
    return length > 0 ? length - 1 : 0;
}

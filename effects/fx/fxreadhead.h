#pragma once
// FXReadHead: the moving read head of the choruses and the flanger. A head
// has an integer cell position and a fraction towards the older neighbour; at
// each control update its distance from the write position glides, over one
// control period, towards a target. The step per sample is clamped to 0 or
// below, so the head never moves against the write position and its distance
// grows by at most one sample per sample.
//
// stride is 1 for a mono line and 2 for interleaved stereo frames (the
// position then names the left cell, the right cell sits one below it). The
// line carries stride guard cells past its end, a copy of its first frame, so
// the interpolation never wraps.

#include <cstdint>

struct FXReadHead
{
    int32_t position = 0;
    float fraction = 0.0f;
    float step = 0.0f;

    void reset(int32_t start = 0)
    {
        position = start;
        fraction = 0.0f;
        step = 0.0f;
    }

    // target in frames; cells is the line length in cells.
    void aim(float target, int32_t writePosition, int32_t cells, int32_t period, int32_t stride = 1)
    {
        int32_t distance = position - writePosition;
        if (distance <= -1)
            distance += cells;
        distance /= stride;
        // A target past the line would let the head meet the write position.
        const float farthest = static_cast<float>(cells / stride - 1);
        if (target > farthest)
            target = farthest;
        step = (target - fraction - static_cast<float>(distance)) / static_cast<float>(period) - 1.0f;
        if (step > 0.0f)
            step = 0.0f;
    }

    // The interpolated value; channelOffset 1 reads the right cell of a frame.
    float read(const float* line, int32_t stride = 1, int32_t channelOffset = 0) const
    {
        const float* cell = line + position - channelOffset;
        return cell[0] + (cell[stride] - cell[0]) * fraction;
    }

    void advance(int32_t cells, int32_t stride = 1)
    {
        fraction += step;
        while (fraction < 0.0f)
        {
            fraction += 1.0f;
            position -= stride;
            if (position < 0)
                position += cells;
        }
    }
};

// Moves a write position down by one frame; on wrapping, the guard frame past
// the end receives a copy of frame 0 and the position goes to the last frame
// (its left cell for stride 2).
inline int32_t fxWriteDown(float* line, int32_t writePosition, int32_t cells, int32_t stride = 1)
{
    writePosition -= stride;
    if (writePosition < 0)
    {
        for (int32_t i = 0; i < stride; ++i)
            line[cells + i] = line[i];
        writePosition = cells - 1;
    }
    return writePosition;
}

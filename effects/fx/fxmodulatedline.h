#pragma once
// FXModulatedLine: the delay line of the choruses and the flanger with its
// write position and its moving read heads. Each sample the signal is written
// at the write position, which then moves down one frame (fxWriteDown keeps
// the guard frame); each head reads, interpolated, at its own distance behind
// it and glides towards the target distance given at each control update
// (FXReadHead).
//
// Stride 1 is a mono line. Stride 2 holds interleaved stereo frames: cells 2f
// (right) and 2f + 1 (left) hold frame f, positions name the left cell and
// channel 1 is the right cell.
//
// The memory is sized in prepare only (FXDelayLine), so the render path
// allocates nothing.

#include <cstdint>

#include "effects/fx/fxdelayline.h"
#include "effects/fx/fxreadhead.h"

template<int32_t HeadCount, int32_t Stride = 1>
class FXModulatedLine
{
public:
    // Sizes the line to frames frames (at least 1) plus a guard frame, all
    // cleared, and puts the write position and every head on frame 0.
    void prepare(int32_t frames)
    {
        writePos = Stride - 1;
        for (FXReadHead& head : heads)
            head.reset(Stride - 1);
        line.prepare(Stride * (frames > 0 ? frames : 1), Stride);
    }

    // True until the first prepare.
    bool empty() const { return line.empty(); }

    // Lets head glide to target frames behind the write position over period
    // samples.
    void aim(int32_t head, float target, int32_t period)
    {
        heads[head].aim(target, writePos, line.length(), period, Stride);
    }

    // The interpolated value under head.
    float read(int32_t head, int32_t channel = 0) const { return heads[head].read(line.data(), Stride, channel); }

    // Moves head by its step of one sample.
    void advance(int32_t head) { heads[head].advance(line.length(), Stride); }

    // Stores value in the current frame.
    void write(float value, int32_t channel = 0) { line.data()[writePos - channel] = value; }

    // Goes on to the next frame (one down).
    void moveDown() { writePos = fxWriteDown(line.data(), writePos, line.length(), Stride); }

    const FXReadHead& head(int32_t index) const { return heads[index]; }

private:
    FXDelayLine line;
    int32_t writePos = Stride - 1;
    FXReadHead heads[HeadCount];
};

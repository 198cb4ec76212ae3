/*
 * Generates a low-frequency signal by stepping a phase through waveform tables that all instances
 * share. setRate turns a frequency or a tempo factor into a phase increment per sample, and
 * trigger restarts the phase and prepares the fade ramp. renderBlock then takes one of three
 * paths: ramped output while the countdown runs, silence when the fade setting is below 0.5, or
 * the plain table.
 */
#include "engine/modulation/vslfo.h"

#include <cmath>
#include <cstdint>
#include <mutex>

float lfoWaveTables[VsLFO::kWaveformCount][VsLFO::kTableSize];

const double lfoSyncFactors[VsLFO::kSyncFactorCount] = {0.125,
                                                        0.1666666666666,
                                                        0.25,
                                                        0.3333333333333,
                                                        0.375,
                                                        0.5,
                                                        0.6666666666666,
                                                        0.75,
                                                        1.0,
                                                        1.333333333333,
                                                        1.5,
                                                        2.0,
                                                        3.0,
                                                        4.0};

namespace
{

std::once_flag waveTablesBuilt;

}  // namespace

void VsLFO::buildWaveformTables()
{
    // Carried from entry to entry: it is 0 at entry 820 and reaches about 0.999 at entry 4095.
    double sawPulse = 0;
    for (int32_t i = 0; i < kTableSize; ++i)
    {
        const double d = i * 0.000244140625;
        const double a = i * 0.0015339807880859375;
        // The cosine is flipped and shifted, so the wave starts at 0 and peaks at 1 half way
        // through.
        lfoWaveTables[0][i] = float((std::cos(a) + 1) * -0.5 + 1);
        // The second half mirrors the first, which the rising index has already filled: entry 2048
        // reads entry 2047.
        lfoWaveTables[1][i] = i < 2048 ? float(2 * d) : lfoWaveTables[1][4095 - i];
        lfoWaveTables[2][i] = i < 2048 ? 0.0f : 1.0f;
        lfoWaveTables[3][i] = float(d);
        if (i >= 820)
        {
            lfoWaveTables[4][i] = float(sawPulse);
            sawPulse += 0.00030517578125;
        }
        else
            lfoWaveTables[4][i] = 0.0f;
        lfoWaveTables[5][i] = i <= 614 ? 0.0f : 1.0f;
        lfoWaveTables[6][i] = i <= 1228 ? 0.0f : 1.0f;
        const double a2 = a + a;
        const double a3 = a * 3;
        lfoWaveTables[7][i] =
            float(((std::cos(a) * 0.333333 + std::cos(a2) * 0.333333) + std::cos(a3) * 0.333333 + 1) * -0.5 + 1);
        lfoWaveTables[8][i] = float(d * d * d);
    }
    // A loop of its own, because it reads table 8 from the end backwards and so needs that table
    // complete.
    for (int32_t i = 0; i < kTableSize; ++i)
        lfoWaveTables[9][i] = 1.0f - lfoWaveTables[8][4095 - i];
}

VsLFO::VsLFO()
{
    std::call_once(waveTablesBuilt, &VsLFO::buildWaveformTables);
    for (int32_t i = 0; i < kWaveformCount; ++i)
        waveTables[i] = lfoWaveTables[i];
    waveTable = waveTables[0];
    // The stored sample rate is still 0, so this call also sets phaseScale; the increment becomes
    // 3 x 4096 / 44100, about 0.279.
    setRate(3.0, 0.0, 44100.0);
    fade = 0.5;
}

void VsLFO::setRate(double newRate, double newTempo, double newSampleRate)
{
    if (newTempo >= 0)
        tempo = newTempo;
    if (newSampleRate != 0 && newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        phaseScale = kTableSize / newSampleRate;
    }
    rate = newRate;
    if (tempo > 0)
    {
        const double selector = rate * kSyncFactorCount;
        // A selector below 0 (or not a number) takes the slowest factor.
        const int32_t k =
            selector >= 0 ? (selector < kSyncFactorCount - 1 ? int32_t(selector) : kSyncFactorCount - 1) : 0;
        // Rate 0.5 gives selector 7 and factor 0.75, so tempo 120 runs at 2 x 0.75 = 1.5 cycles
        // per second. Rate 1.0 gives 14 and is held at the last factor, 4.0.
        increment = tempo / 60 * phaseScale * lfoSyncFactors[k];
    }
    else
        increment = rate * phaseScale;
}

void VsLFO::setWaveform(int32_t index)
{
    if (index < 0 || index >= kWaveformCount)
        return;
    waveform = index;
    // The phase is kept, so the new shape continues from the same place in the cycle.
    waveTable = waveTables[index];
}

void VsLFO::trigger()
{
    if (retrigger)
        phase = 0;
    const double v = fade;
    // The negated comparisons also send a fade that is not a number down this branch without a
    // ramp.
    if (!(v < 0.48) && !(v > 0.52))
    {
        fadeCountdown = 0;
        fadeGain = 1.0;
        return;
    }
    const double seconds = v < 0.5 ? (0.5 - v) * 2 : (v - 0.5) * 2;
    // Fade 0.2 gives 0.6 x 3 = 1.8 seconds, or 79380 samples at 44100 Hz, with the gain falling
    // from 1 to 0.
    const double length = seconds * sampleRate * 3;
    // The limit keeps the conversion to int32 defined for very long ramps.
    const int32_t samples = length < 2147483647.0 ? int32_t(length) : 2147483647;
    fadeGain = v < 0.5 ? 1.0 : 0.0;
    fadeCountdown = samples;
    fadeStep = samples > 0 ? (v < 0.5 ? -1.0 : 1.0) / samples : 0.0;
}

void VsLFO::renderBlock(float* out, int32_t count)
{
    if (count <= 0)
        return;
    if (fadeCountdown != 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The mask wraps the ever-growing phase into the table: 4097.6 reads entry 1, without
            // interpolation.
            out[i] = float(double(waveTable[int64_t(phase) & (kTableSize - 1)]) * fadeGain);
            phase += increment;
            // When the ramp ends inside a block, the remaining samples keep the final gain and the
            // next block takes one of the paths below.
            if (fadeCountdown != 0)
            {
                fadeGain += fadeStep;
                fadeCountdown -= 1;
            }
        }
        return;
    }
    // This tests the fade setting itself, so it also silences 0.48 up to 0.5, where no ramp ran.
    // The phase stands still meanwhile.
    if (fade < 0.5)
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = 0.0f;
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        out[i] = waveTable[int64_t(phase) & (kTableSize - 1)];
        phase += increment;
    }
}

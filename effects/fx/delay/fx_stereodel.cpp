/*
 * Runs two interleaved delay channels through one line and leaves the tap times and the other
 * parameters to FX_Delay. setSampleRate sizes the line and then reapplies the parameters, which
 * refresh the values process reads. The sign of feedbackGain selects straight or crossed taps, its
 * magnitude the amount fed back.
 */
#include "effects/fx/delay/fx_stereodel.h"

#include <cmath>
#include <cstdio>

FX_StereoDel::FX_StereoDel()
{
    maxSeconds = 1.5f;
    paramValue[3] = 0.75f;
}

void FX_StereoDel::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    dampLeft = 0.0f;
    dampRight = 0.0f;
    writePos = 0;
    timeFraction = 0.0f;
    lineLength = static_cast<int32_t>(1.5f * rate);
    // Frames of two samples: left at 2 x position, right beside it.
    delayLine.prepare(2 * (lineLength > 0 ? lineLength : 1));
    // Counts frames from the length the line really has, so that positions wrap inside it; the
    // parameters applied next need this value.
    lineLength = delayLine.length() / 2;
    applyAllParameters();
}

void FX_StereoDel::setParameter(int32_t slot, float value)
{
    FX_Delay::setParameter(slot, value);
    // Set after the base call so that this two-sided law wins: 0.75 gives 0.495, 0.25 gives
    // -0.495.
    if (slot == 3)
        feedbackGain = 1.98f * value - 0.99f;
}

void FX_StereoDel::process(float** io, int32_t frames, double)
{
    if (delayLine.empty())
        return;
    float* line = delayLine.data();
    const float m = mixLevel;
    // At a mix of 0.5 both gains are 0.75, so the middle setting loses little level on either
    // side.
    const float dry = 1.0f - m * m;
    const float wet = 2.0f * m - m * m;
    const bool straight = feedbackGain > 0.0f;
    const float gain = std::fabs(feedbackGain);
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        const float inLeft = left[i];
        const float inRight = right[i];
        const float tapL = line[2 * fxTap(writePos, tapLeft, lineLength)];
        const float tapR = line[2 * fxTap(writePos, tapRight, lineLength) + 1];
        const float pL = straight ? tapL : tapR;
        const float pR = straight ? tapR : tapL;
        // Both taps were read before either channel is written, so crossed feedback uses delayed
        // samples on both sides.
        dampLeft = dampLeft + dampCoeff * (gain * pL + inLeft - dampLeft);
        dampRight = dampRight + dampCoeff * (gain * pR + inRight - dampRight);
        line[2 * writePos] = dampLeft + denormalOffset;
        line[2 * writePos + 1] = dampRight + denormalOffset;
        left[i] = dry * inLeft + wet * pL;
        right[i] = dry * inRight + wet * pR;
        writePos = fxStepDown(writePos, lineLength);
    }
    denormalOffset = -denormalOffset;
}

void FX_StereoDel::getParameterName(int32_t slot, char* text)
{
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Stereo Delay");
    else if (slot == 5)
        std::snprintf(text, kTextSize, "%s", "HF Damp");
    else
        FX_Delay::getParameterName(slot, text);
}

void FX_StereoDel::getParameterDisplay(int32_t slot, char* text)
{
    const float v = paramValue[3];
    // A slot value of 0.25 reads "R/L 50%", the crossed side.
    if (slot == 3 && v < 0.5f)
        std::snprintf(text, kTextSize, "R/L %.0f%%", (0.5 - v) * 200.0);
    else if (slot == 3)
        std::snprintf(text, kTextSize, "L/R %.0f%%", (v - 0.5) * 200.0);
    else
        FX_Delay::getParameterDisplay(slot, text);
}

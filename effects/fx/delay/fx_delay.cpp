/*
 * Stereo delay whose two outputs read a single mono feedback line at separate distances.
 * setSampleRate sizes the line and reapplies the parameters; setParameter turns the values into
 * gains, a damping coefficient and tap distances, which process then uses without recomputing
 * them. The delay time comes either from a fraction of the line or from a note length at the
 * current tempo, so a tempo change also recomputes the taps.
 */
#include "effects/fx/delay/fx_delay.h"

#include <cmath>
#include <cstdio>

#include "effects/fx/fxtempo.h"
#include "effects/fx/syncnote.h"

FX_Delay::FX_Delay()
{
    paramKind[3] = kFXKindFeedback;
    paramKind[5] = kFXKindHFDamp;
    // The centre: both taps get the full delay time.
    paramValue[4] = 0.5f;
    paramValue[5] = 1.0f;
}

void FX_Delay::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    writePos = 0;
    dampState = 0.0f;
    samplesPerBeat = 0.0f;
    timeFraction = 0.0f;
    lineLength = static_cast<int32_t>(maxSeconds * rate);
    delayLine.prepare(lineLength);
    // Taps and wrapping must use the length the line reports after prepare, and applyAllParameters
    // below already depends on it.
    lineLength = delayLine.length();
    applyAllParameters();
}

void FX_Delay::setTempo(float, float beatsPerSample)
{
    // Sets the delay slot to its own value again, just to recompute the taps for the new tempo.
    if (fxTakeTempo(beatsPerSample, samplesPerBeat))
        setParameter(2, paramValue[2]);
}

void FX_Delay::computeTaps()
{
    float b = 0.0f;
    const float last = static_cast<float>(lineLength - 1);
    if (paramValue[1] > 0.5f)
    {
        // A note too long for the line is halved until it fits, which keeps it in time with the
        // beat: with last = 44099, 100000 samples become 50000, then 25000.
        b = samplesPerBeat / syncNoteFactor(1.0f - paramValue[2]);
        // Before the line exists (lineLength 0) there is nothing to fit.
        while (b > last && lineLength > 0)
            b *= 0.5f;
    }
    else
    {
        const float v = paramValue[2];
        // Squaring gives finer steps at short times: 0.5 selects 0.25075 of the line, and 0 still
        // selects 0.001.
        timeFraction = 0.999f * v * v + 0.001f;
        b = last * timeFraction;
    }
    const float u = paramValue[4];
    // One side keeps the full time and the other shrinks to no less than half: 0.75 gives the
    // right tap 0.75 * b, 0.25 gives the left tap 0.75 * b.
    if (u > 0.5f)
    {
        tapLeft = static_cast<int32_t>(b);
        tapRight = static_cast<int32_t>(b * (1.5f - u));
    }
    else
    {
        tapRight = static_cast<int32_t>(b);
        tapLeft = static_cast<int32_t>(b * (0.5f + u));
    }
    // Balance values outside 0 ... 1 could stretch a tap past the line.
    tapLeft = fxClampDistance(tapLeft, lineLength);
    tapRight = fxClampDistance(tapRight, lineLength);
}

void FX_Delay::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    // Must come before the switch, because computeTaps reads paramValue and not the argument.
    FX::setParameter(slot, value);
    switch (slot)
    {
        case 0:
            mixLevel = value;
            break;
        case 1:
        case 2:
        case 4:
            computeTaps();
            break;
        case 3:
            // Keeps the loop gain below 1 even at full feedback, so the echoes die away.
            feedbackGain = 0.995f * value;
            break;
        case 5:
            // One-pole low-pass coefficient: at 44100 Hz a value of 0.5 gives 1 - exp(-16875 /
            // 44100), about 0.32. From 0.98 up it is exactly 1, which turns the damping off.
            dampCoeff =
                value >= 0.98f ? 1.0f : 1.0f - std::exp(-(95000.0f * value * value * value + 5000.0f) / sampleRate);
            break;
        default:
            break;
    }
}

void FX_Delay::process(float** io, int32_t frames, double)
{
    if (delayLine.empty())
        return;
    float* line = delayLine.data();
    const float m = mixLevel;
    // The gains run from dry 1, wet 0 at m = 0 to dry 0, wet 1 at m = 1; at 0.5 both are 0.75.
    const float dry = 1.0f - m * m;
    const float wet = 2.0f * m - m * m;
    // Feedback comes from the longer tap, so the pattern repeats at the full delay time and the
    // shorter tap falls in between.
    const bool leftIsLonger = tapLeft > tapRight;
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        const float inLeft = left[i];
        const float inRight = right[i];
        const float tapL = line[fxTap(writePos, tapLeft, lineLength)];
        const float tapR = line[fxTap(writePos, tapRight, lineLength)];
        left[i] = wet * tapL + dry * inLeft;
        right[i] = wet * tapR + dry * inRight;
        const float source = leftIsLonger ? tapL : tapR;
        // The filter sits inside the loop, so each repeat is damped once more than the one before.
        dampState = dampState + dampCoeff * ((inLeft + inRight) * 0.5f + feedbackGain * source - dampState);
        line[writePos] = dampState + denormalOffset;
        writePos = fxStepDown(writePos, lineLength);
    }
    // Changing the sign every block keeps the small offset from building up as a constant level in
    // the feedback loop.
    denormalOffset = -denormalOffset;
}

void FX_Delay::getParameterName(int32_t slot, char* text)
{
    if (slot == -1 || slot == 2)
        std::snprintf(text, kTextSize, "%s", "Delay");
    else if (slot == 4)
        std::snprintf(text, kTextSize, "%s", "Balance");
    else
        FX::getParameterName(slot, text);
}

void FX_Delay::displayBalance(char* text) const
{
    // Shows the factor computeTaps applies to the shortened side: 0.25 reads "L x 0.75".
    const float v = paramValue[4];
    if (v < 0.5f)
        std::snprintf(text, kTextSize, "L x %.2f", v + 0.5);
    else
        std::snprintf(text, kTextSize, "R x %.2f", 1.5 - v);
}

void FX_Delay::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 2)
    {
        // Inverted in the same way as in computeTaps, so the text names the note that is actually
        // used.
        if (paramValue[1] > 0.5f)
            syncNoteText(text, 1.0f - paramValue[2]);
        else
            std::snprintf(text, kTextSize, "%.3f s", maxSeconds * timeFraction);
    }
    else if (slot == 4)
    {
        displayBalance(text);
    }
    else
    {
        FX::getParameterDisplay(slot, text);
    }
}

#include "effects/fx/filter/fx_paraeq.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Frequency coefficient by width row and frequency column (20 F / sr).
// Rows 1 ... 4 serve boosts and rows 4 ... 7 cuts; row 0 is never read.
constexpr float kPeakTable[8][9] = {
    {0.0f, 0.314f, 0.612f, 0.907f, 1.169f, 1.416f, 1.621f, 1.777f, 1.898f},
    {0.0f, 0.312f, 0.609f, 0.892f, 1.151f, 1.388f, 1.583f, 1.73f, 1.849f},
    {0.0f, 0.31f, 0.603f, 0.885f, 1.132f, 1.355f, 1.545f, 1.686f, 1.795f},
    {0.0f, 0.308f, 0.591f, 0.86f, 1.092f, 1.301f, 1.472f, 1.597f, 1.691f},
    {0.0f, 0.3f, 0.568f, 0.817f, 1.016f, 1.192f, 1.327f, 1.426f, 1.508f},
    {0.0f, 0.292f, 0.527f, 0.727f, 0.878f, 1.003f, 1.095f, 1.158f, 1.201f},
    {0.0f, 0.269f, 0.455f, 0.587f, 0.672f, 0.734f, 0.772f, 0.8f, 0.81f},
    {0.0f, 0.23f, 0.343f, 0.402f, 0.433f, 0.45f, 0.459f, 0.465f, 0.46f},
};

float bandGain(float x)
{
    return std::exp(4.6052f * x - 2.3026f);
}

float bandFrequency(float x)
{
    return std::exp(6.2383f * x + 3.442f);
}

// 10 % of the way per block, snapping when close.
float approach(float smoothed, float target)
{
    smoothed += 0.1f * (target - smoothed);
    return std::fabs(target - smoothed) < 0.001f ? target : smoothed;
}
}  // namespace

FX_ParaEQ::FX_ParaEQ()
{
    paramKind[1] = kFXKindNone;
}

void FX_ParaEQ::clearStates()
{
    for (Band& band : bands)
    {
        band.smoothedPeak = 0.0f;
        for (int32_t c = 0; c < 2; ++c)
            band.s1[c] = band.s2[c] = band.previous[c] = 0.0f;
    }
}

void FX_ParaEQ::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    clearStates();
    changeCount = 1;
    seenChangeCount = 0;
    applyAllParameters();
    updateCoefficients();
}

void FX_ParaEQ::setParameter(int32_t slot, float value)
{
    // Slot 1 is unused: a write to it changes nothing.
    if (!isSlot(slot) || slot == 1)
        return;
    FX::setParameter(slot, value);
    if (slot == 0)
        outputGain = bandGain(value);
    if (slot <= 7)
        ++changeCount;
}

void FX_ParaEQ::deriveBand(Band& band, int32_t firstSlot) const
{
    const float gain = bandGain(paramValue[firstSlot]);
    const float width = paramValue[firstSlot + 2];
    band.peak = -0.5f * (gain - 1.0f);
    const bool boost = band.peak < 0.0f;

    const float d = std::clamp(20.0f * bandFrequency(paramValue[firstSlot + 1]) * sampleTime, 0.0f, 8.0f);
    const int32_t column = static_cast<int32_t>(d);
    const float columnFraction = d - static_cast<float>(column);
    const float rowPosition = std::clamp(3.0f * width, 0.0f, 3.0f);
    const int32_t rowOffset = static_cast<int32_t>(rowPosition);
    const int32_t row = (boost ? 1 : 4) + rowOffset;
    const float rowFraction = rowPosition - static_cast<float>(rowOffset);
    // A zero fraction reads nothing from the next row or column, so the
    // neighbour index stays inside the table.
    const int32_t nextRow = std::min(row + 1, 7);
    const int32_t nextColumn = std::min(column + 1, 8);
    const float here =
        kPeakTable[row][column] + (kPeakTable[row][nextColumn] - kPeakTable[row][column]) * columnFraction;
    const float next =
        kPeakTable[nextRow][column] + (kPeakTable[nextRow][nextColumn] - kPeakTable[nextRow][column]) * columnFraction;
    band.freq = rowFraction == 0.0f ? here : here + (next - here) * rowFraction;
    band.damping = std::exp(2.07944f * width - (boost ? 2.7726f : 0.69315f));
}

void FX_ParaEQ::updateCoefficients()
{
    seenChangeCount = changeCount;
    const int32_t previousMode = mode;
    mode = 0;

    deriveBand(bands[0], 2);
    if (std::fabs(bands[0].peak) > 0.01f)
        mode = 1;

    deriveBand(bands[1], 5);
    if (std::fabs(bands[1].peak) > 0.01f)
    {
        if (mode == 1)
        {
            mode = 2;
        }
        else
        {
            mode = 1;
            bands[0].peak = bands[1].peak;
            bands[0].damping = bands[1].damping;
            bands[0].freq = bands[1].freq;
        }
    }
    if (mode == 0 && std::fabs(outputGain - 1.0f) > 0.01f)
        mode = 1;

    // A different number of bands: start from clear states. The update that
    // setSampleRate runs finds the mode unchanged and stops there.
    if (mode != previousMode)
        setSampleRate(sampleRate);
}

void FX_ParaEQ::process(float** io, int32_t frames, double)
{
    if (changeCount != seenChangeCount)
        updateCoefficients();
    if (mode == 0)
        return;

    Band& b1 = bands[0];
    Band& b2 = bands[1];
    b1.smoothedPeak = approach(b1.smoothedPeak, b1.peak);
    if (mode == 1)
        b2.smoothedPeak = b2.peak;
    else
        b2.smoothedPeak = approach(b2.smoothedPeak, b2.peak);

    const float dn = denormalOffset;
    const float g = outputGain;
    for (int32_t c = 0; c < 2; ++c)
    {
        float* x = io[c];
        float s1 = b1.s1[c];
        float s2 = b1.s2[c];
        float vPrev = b1.previous[c];
        const float q1 = b1.damping;
        const float k1 = b1.freq;
        const float c1 = b1.smoothedPeak;
        if (mode == 1)
        {
            for (int32_t i = 0; i < frames; ++i)
            {
                const float v = x[i] + dn;
                s1 -= ((v + s1 + vPrev) * q1 + s2) * k1;
                s2 += s1 * k1;
                vPrev = v;
                x[i] = (v + c1 * s1) * g;
            }
        }
        else
        {
            float s3 = b2.s1[c];
            float s4 = b2.s2[c];
            float uPrev = b2.previous[c];
            const float q2 = b2.damping;
            const float k2 = b2.freq;
            const float c2 = b2.smoothedPeak;
            for (int32_t i = 0; i < frames; ++i)
            {
                const float v = x[i] + dn;
                s1 -= ((v + s1 + vPrev) * q1 + s2) * k1;
                s2 += s1 * k1;
                vPrev = v;
                const float u = v + c1 * s1;
                s3 -= ((u + s3 + uPrev) * q2 + s4) * k2;
                s4 += s3 * k2;
                uPrev = u;
                x[i] = (u + c2 * s3) * g;
            }
            b2.s1[c] = s3;
            b2.s2[c] = s4;
            b2.previous[c] = uPrev;
        }
        b1.s1[c] = s1;
        b1.s2[c] = s2;
        b1.previous[c] = vPrev;
    }
    denormalOffset = -denormalOffset;
}

void FX_ParaEQ::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Output", "", "Gain 1", "Freq 1", "Width 1", "Gain 2", "Freq 2", "Width 2"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Parametric EQ");
    else if (slot >= 0 && slot <= 7)
        std::snprintf(text, kTextSize, "%s", names[slot]);
    else
        FX::getParameterName(slot, text);
}

void FX_ParaEQ::getParameterDisplay(int32_t slot, char* text)
{
    switch (slot)
    {
        case 0:
        case 2:
        case 5:
            std::snprintf(text, kTextSize, "%+.1f dB", 40.0 * paramValue[slot] - 20.0);
            break;
        case 3:
        case 6:
        {
            const double f = bandFrequency(paramValue[slot]);
            if (f > 1000.0)
                std::snprintf(text, kTextSize, "%.2f kHz", f / 1000.0);
            else
                std::snprintf(text, kTextSize, "%.0f Hz", f);
            break;
        }
        case 4:
        case 7:
            std::snprintf(text, kTextSize, "%.2f oct", std::exp(2.0794 * paramValue[slot] - 1.3863));
            break;
        default:
            FX::getParameterDisplay(slot, text);
            break;
    }
}

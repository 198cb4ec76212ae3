/*
 * Diffuses a filtered mono sum and sends it into four delay lines that feed each other through
 * sums and differences, which makes the echoes multiply quickly. The diffuser and the network keep
 * separate write positions, while the four network lines share one. The line outputs are carried
 * in outputs from block to block because the next sample still needs them. setSampleRate prepares
 * the lines before the parameters, as the taps are clamped to their lengths.
 */
#include "effects/fx/reverb/fx_reverb.h"

#include <cmath>
#include <cstdio>

#include "effects/fx/reverb/fxreverbparts.h"

FX_Reverb::FX_Reverb()
{
    paramKind[1] = kFXKindNone;
    paramKind[4] = kFXKindHFDamp;
    paramValue[4] = 0.75f;
}

void FX_Reverb::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    diffuserWritePos = 0;
    networkWritePos = 0;
    lowPass = 0.0f;
    highPass = 0.0f;
    for (float& o : outputs)
        o = 0.0f;
    diffuserLine.prepare(static_cast<int32_t>(0.5f * rate));
    for (FXDelayLine& line : networkLines)
        line.prepare(static_cast<int32_t>(0.2f * rate));
    applyAllParameters();
}

void FX_Reverb::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    const float v = value;
    switch (slot)
    {
        case 0:
            mix = v;
            break;
        case 2:
            // Gives 0.16 at 0, 0.535 at 0.5 and 0.66 at 1. The cross-feeding in process raises the
            // level by the square root of 2 per pass, so the gain has to stay below about 0.707;
            // 0.66 makes a loop gain of about 0.93.
            feedbackGain = 0.66f - 0.5f * (1.0f - v) * (1.0f - v);
            break;
        case 3:
            highPassCoeff = 2000.0f * v / sampleRate;
            break;
        case 4:
            lowPassCoeff = fxReverbHFCoeff(v, sampleRate);
            break;
        default:
            break;
    }
    // These distances depend on the sample rate alone, so any slot yields the same values. At
    // 48000 Hz the network taps are 7358, 5812, 4592 and 3627 samples, within lines of 9600.
    diffuserBase = static_cast<int32_t>(std::floor(0.05209f * sampleRate));
    networkBase = static_cast<int32_t>(std::floor(0.15331f * sampleRate));
    const float l0 = static_cast<float>(diffuserBase);
    const float r = 0.787f;
    const float segments[4] = {l0, l0 * r, l0 * r * r, l0 * r * r * r};
    fxDiffuserTaps(segments, diffuserLine.length(), diffuserTaps);
    const float m0 = static_cast<float>(networkBase);
    const float distances[kNetworkLines] = {m0, m0 * 0.79f, m0 * 0.79f * 0.79f, m0 * 0.79f * 0.79f * 0.79f};
    for (int32_t k = 0; k < kNetworkLines; ++k)
        networkTaps[k] = fxClampDistance(static_cast<int32_t>(distances[k]), networkLines[k].length());
}

void FX_Reverb::process(float** io, int32_t frames, double)
{
    if (networkLines[kNetworkLines - 1].empty())
        return;
    float* diffuser = diffuserLine.data();
    const int32_t diffuserLength = diffuserLine.length();
    float* f1 = networkLines[0].data();
    float* f2 = networkLines[1].data();
    float* f3 = networkLines[2].data();
    float* f4 = networkLines[3].data();
    const int32_t length = networkLines[0].length();
    static constexpr float kGains[4] = {0.6f, 0.6f, 0.6f, 0.6f};
    const auto plain = [](float value) { return value; };
    const float g = feedbackGain;
    const float dry = 1.0f - mix * mix;
    // A longer tail builds up more energy, so the wet level falls as g rises: at a mix of 0.5 it
    // is about 0.19 for g = 0.16 and 0.11 for g = 0.66.
    const float wet = 0.25f * mix / (0.5f + g);
    float o1 = outputs[0];
    float o2 = outputs[1];
    float o3 = outputs[2];
    float o4 = outputs[3];
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        const float inLeft = left[i];
        const float inRight = right[i];
        lowPass = lowPass + (inLeft + inRight + denormalOffset - lowPass) * lowPassCoeff;
        const float x = lowPass - highPass;
        highPass = highPass + x * highPassCoeff;

        const float a4 = fxDiffuse(diffuser, diffuserLength, diffuserWritePos, diffuserTaps, kGains, x, plain);
        diffuserWritePos = fxStepDown(diffuserWritePos, diffuserLength);

        const int32_t w = networkWritePos = fxStepDown(networkWritePos, length);
        const float o1New = a4 + g * f1[fxTap(w, networkTaps[0], length)];
        // Here o2 and o3 are still the values of the previous sample, as is o4 in the next two
        // writes. Updating them earlier would alter the loop timing.
        f1[w] = o2 + o3;
        const float o2New = a4 + g * f2[fxTap(w, networkTaps[1], length)];
        f2[w] = o1New + o4;
        const float t3 = f3[fxTap(w, networkTaps[2], length)];
        const float o3New = a4 + g * t3;
        f3[w] = o1New - o4;
        const float t4 = f4[fxTap(w, networkTaps[3], length)];
        const float o4New = a4 + g * t4;
        // Each line gets a sum or difference of two outputs, and the four combinations are
        // mutually orthogonal, so energy is spread between the lines without favouring one.
        f4[w] = o2New - o3New;
        o1 = o1New;
        o2 = o2New;
        o3 = o3New;
        o4 = o4New;

        left[i] = dry * inLeft + wet * (o2 + t3);
        // The right side uses the other two lines and is subtracted, so the diffuser signal a4
        // reaches the channels in opposite polarity.
        right[i] = dry * inRight - wet * (o1 + t4);
    }
    outputs[0] = o1;
    outputs[1] = o2;
    outputs[2] = o3;
    outputs[3] = o4;
    denormalOffset = -denormalOffset;
}

void FX_Reverb::getParameterName(int32_t slot, char* text)
{
    const char* name = slot == -1 ? "Reverb" : fxReverbSlotName(slot);
    if (name)
        std::snprintf(text, kTextSize, "%s", name);
    else
        FX::getParameterName(slot, text);
}

void FX_Reverb::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 2)
    {
        const float v = paramValue[2];
        // The cube gives short times more of the range: 0, 0.5 and 1 read 0.50, 1.69 and 10.00 s.
        std::snprintf(text, kTextSize, "%.2f s", 9.5 * v * v * v + 0.5);
    }
    else
    {
        FX::getParameterDisplay(slot, text);
    }
}

/*
 * Lets the left channel shape the right one in one of four modes and adds the same result to both
 * outputs. process reads mode and routing once per block, then handles each sample in a switch;
 * the vocoder mode hands its samples to vocode. The field e is shared by all modes but means
 * something different in each: the smoothed left signal, an envelope, a ducking gain or the
 * previous right sample. It is therefore cleared whenever the mode changes.
 */
#include "effects/fx/distortion/fx_mod_l_r.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FX_Mod_L_R::FX_Mod_L_R()
{
    paramKind[1] = kFXKindNone;
    for (int32_t slot = 4; slot <= 7; ++slot)
        paramValue[slot] = 0.5f;
    clearBands();
}

int32_t FX_Mod_L_R::mode() const
{
    // The factor 3.9 makes value 1 truncate to 3, and 0.5 gives 1.95, so mode 1. The clamp keeps
    // the result a valid index for the name table.
    return std::clamp(static_cast<int32_t>(3.9f * paramValue[2]), 0, 3);
}

int32_t FX_Mod_L_R::routing() const
{
    // The constructor's 0.5 gives 1.45, so routing 1, which leaves the dry channels in place.
    return std::clamp(static_cast<int32_t>(2.9f * paramValue[5]), 0, 2);
}

void FX_Mod_L_R::clearBands()
{
    for (BandRecord& b : bands)
        b = BandRecord{};
}

void FX_Mod_L_R::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    filterK = 32000.0f * sampleTime;
    e = 0.0f;
    bandCounter = 0;
    clearBands();
    // Everything has just been cleared, so the current mode is recorded to spare process a second
    // reset.
    seenMode = mode();
    applyAllParameters();
}

void FX_Mod_L_R::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    if (slot == 0)
    {
        mix = value;
    }
    else if (slot == 3)
    {
        // A higher slot value means slower smoothing in all three rates; smoothCoeff's rate falls
        // from 200200 to 200 per second.
        const float u = 1.0f - value;
        smoothCoeff = 1.0f - std::exp(-(200000.0f * u * u * u + 200.0f) * sampleTime);
        attack = 1.0f - std::exp(-(600.0f * u * u + 2.0f) * sampleTime);
        bandCoeff = 1.0f - std::exp(-std::exp(8.0f * u + 0.6f) * sampleTime);
    }
    else if (slot == 4)
    {
        // The gain runs from 1 to 100, with 10 at the centre, which the display shows as 0 dB.
        drive = std::exp(4.6052f * value);
    }
}

// Advances the vocoder by one sample. Band k runs once in 2^k calls, and the counter counts down
// modulo 128, so the first call after a reset wraps to 127 and runs all eight bands.
float FX_Mod_L_R::vocode(float l, float r)
{
    bandCounter = (bandCounter - 1) & 127;
    bands[0].modIn = l;
    bands[0].carIn = r;
    const float kl = filterK;
    const float km = 0.805f * kl;
    const float kv = bandCoeff;
    for (int32_t k = 0; k < kBands; ++k)
    {
        const int32_t due = (1 << k) - 1;
        if ((bandCounter & due) != due)
            break;  // a band that is not due leaves every coarser band idle too
        const BandRecord& in = bands[k];
        // The modIn and carIn of this record are filter states of band k and, at the same time,
        // the input of band k + 1.
        BandRecord& s = bands[k + 1];
        // Each stage inverts its input: a2 settles at -modIn of the input record, and the second
        // stage inverts it back. The carrier runs through an identical pair, so both signals are
        // split alike.
        s.a1 -= km * (s.a2 + in.modIn + 0.2f * s.a1);
        s.a2 += km * s.a1;
        s.b1 -= kl * (s.a2 + s.modIn + 0.2f * s.b1);
        s.modIn += kl * s.b1;
        s.c1 -= km * (s.c2 + in.carIn + 0.2f * s.c1);
        s.c2 += km * s.c1;
        s.d1 -= kl * (s.c2 + s.carIn + 0.2f * s.d1);
        s.carIn += kl * s.d1;
        s.env += kv * (std::fabs(s.b1) - s.env);

        // The carrier band is scaled by the modulator's envelope and joined by the coarser band's
        // last output. For the last band this reads record 9, which is only ever cleared, so it
        // contributes 0.
        const float z = s.env * s.d1 - 0.5f * bands[k + 2].synth;
        // For slow signals synth settles near -2z, so the factor -0.5 above passes the coarser
        // bands on at unity gain with their sign kept.
        s.p1 -= km * (z + s.zPrevious + s.synth + s.p1);
        s.synth += km * s.p1;
        s.zPrevious = z;
    }
    const float g = drive;
    // bands[1].synth already holds the sum of all bands. The second term adds the treble, the
    // difference between successive right samples, scaled by the top band's envelope.
    const float y = mix * g * 0.03f * bands[1].synth + 0.5f * g * bands[1].env * (r - e);
    e = r;
    return y;
}

void FX_Mod_L_R::process(float** io, int32_t frames, double)
{
    const int32_t current = mode();
    if (current != seenMode)
    {
        seenMode = current;
        e = 0.0f;
        // The band states do not advance in the other modes, so old contents would sound on return
        // to the vocoder.
        if (current == kVocoder)
            clearBands();
    }
    const int32_t thru = routing();
    const float m = mix;
    // The dry part falls with the square: a mix of 0.5 leaves 0.75 of it.
    const float dry = 1.0f - m * m;
    const float g = drive;
    const float ka = attack;
    const float dn = denormalOffset;
    float* left = io[0];
    float* right = io[1];
    for (int32_t i = 0; i < frames; ++i)
    {
        float l = left[i];
        float r = right[i];
        float y;
        switch (current)
        {
            case kRingMod:
                e += smoothCoeff * (l + dn - e);
                y = m * g * e * r;
                break;
            case kEnvMod:
            {
                const float level = std::fabs(l);
                // The envelope rises ten times faster than it falls.
                e += (level > e ? ka : 0.1f * ka) * (level - e);
                y = m * g * e * r;
                break;
            }
            case kEnvDuck:
            {
                // Silence on the left gives 4, a driven level of 1 gives 1, and 2 or more gives 0,
                // which mutes the product.
                float d = 2.0f - std::fabs(g * l);
                d = d < 0.0f ? 0.0f : d * d;
                e += (d > e ? ka : 0.1f * ka) * (d - e);
                y = m * e * r;
                break;
            }
            default:
                l += dn;
                r += dn;
                y = vocode(l, r);
                break;
        }
        // Routing 0 sends the dry left to both outputs, 2 the dry right, and 1 keeps them apart.
        const float dL = thru == 2 ? r : l;
        const float dR = thru == 0 ? l : r;
        left[i] = dry * dL + y;
        right[i] = y + dry * dR;
    }
    denormalOffset = -denormalOffset;
}

void FX_Mod_L_R::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Mode", "Smooth", "Drive", "Thru"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Modulate L->R");
    else if (slot >= 2 && slot <= 5)
        std::snprintf(text, kTextSize, "%s", names[slot - 2]);
    else
        FX::getParameterName(slot, text);
}

void FX_Mod_L_R::getParameterDisplay(int32_t slot, char* text)
{
    static const char* const modes[] = {"Ring Mod", "Env Mod", "Env Duck", "Vocoder"};
    static const char* const routes[] = {"Left", "Stereo", "Right"};
    if (slot == 2)
        std::snprintf(text, kTextSize, "%s", modes[mode()]);
    else if (slot == 4)
        std::snprintf(text, kTextSize, "%+.1f dB", 40.0 * paramValue[4] - 20.0);
    else if (slot == 5)
        std::snprintf(text, kTextSize, "%s", routes[routing()]);
    else
        FX::getParameterDisplay(slot, text);
}

/*
 * Translates slot values and tempo into the fields that the shifter inherited from FX_Detune runs
 * on: a rate per channel, window, extra offset, feedback and routing. The offset depends on
 * several inputs at once, so computeOffset reads the stored slots, and whatever changes one of its
 * inputs has to call it again. Name and display texts follow the same mappings.
 */
#include "effects/fx/modulation/fx_pitch.h"

#include <cmath>
#include <cstdio>

#include "effects/fx/fxtempo.h"
#include "effects/fx/syncnote.h"

FX_Pitch::FX_Pitch()
{
    // Slots 0, 1 and 6 show by kind; the others have texts of their own.
    for (int32_t i = 0; i < kFXParamCount; ++i)
        paramKind[i] = kFXKindNone;
    paramKind[0] = kFXKindMix;
    paramKind[1] = kFXKindSync;
    paramKind[6] = kFXKindFeedback;
    paramValue[0] = 0.5f;
    paramValue[1] = 0.0f;
    paramValue[2] = 0.5f;  // no shift
    paramValue[3] = 0.5f;
    paramValue[4] = 0.5f;  // 22.5 ms window
    paramValue[5] = 0.0f;
    paramValue[6] = 0.0f;   // no feedback
    paramValue[7] = 0.25f;  // "L>L, R>R"
}

void FX_Pitch::setTempo(float, float beatsPerSample)
{
    // Sending slot 5 its own stored value again recomputes the offset, so a synchronised delay
    // follows the new tempo.
    if (fxTakeTempo(beatsPerSample, samplesPerBeat))
        setParameter(5, paramValue[5]);
}

void FX_Pitch::computeOffset()
{
    const float x = paramValue[5];
    float b = 0.0f;
    if (paramValue[1] > 0.5f)
    {
        b = samplesPerBeat / syncNoteFactor(1.0f - x);
        // Halving brings long notes down to one second or less while keeping a power-of-two
        // relation to the beat: 100000 samples at 44100 Hz become 50000, then 25000.
        while (b > sampleRate)
            b *= 0.5f;
    }
    else
    {
        b = (0.999f * x * x + 0.001f) * sampleRate;
    }
    const int32_t whole = static_cast<int32_t>(b);
    // Half a window is taken off the requested delay. With a window of 1000, a delay of 11058
    // gives 10558, while one of 900 is shorter than the window and gives 0.
    offset = whole < window ? 0 : whole - window / 2;
    // Values outside 0 ... 1 must not push the taps past the line.
    offset = fxClampDistance(offset, lineLength);
}

void FX_Pitch::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    const float x = value;
    switch (slot)
    {
        case 0:
            mix = x;
            break;
        // The increment is one minus the pitch ratio: about 0 at slot value 0.5, 0.5 for an octave
        // down at 0 and about -1 for an octave up at 1.
        case 2:
        case 3:
            // 2^(2x - 1): an octave down to an octave up.
            increment[slot - 2] = 1.0f - std::exp(1.38629f * x - 0.693147f);
            break;
        case 4:
            // The window comes first because computeOffset compares against it and subtracts half
            // of it.
            setWindow(x);
            computeOffset();
            break;
        case 1:
        case 5:
            computeOffset();
            break;
        case 6:
            feedback = -0.999f * x;
            break;
        case 7:
            // Truncation yields 0 to 4 for values within 0 ... 1; the default 0.25 gives 1.225,
            // hence kStraight.
            routing = static_cast<int32_t>(4.9f * x);
            break;
        default:
            break;
    }
}

void FX_Pitch::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {nullptr, "Sync", "Left", "Right", "Latency", "Delay", "Feedback", "Routing:"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Pitch Shift");
    else if (slot >= 1 && slot <= 7)
        std::snprintf(text, kTextSize, "%s", names[slot]);
    else
        FX::getParameterName(slot, text);
}

void FX_Pitch::getParameterDisplay(int32_t slot, char* text)
{
    static const char* const routings[] = {"L>L, L>R", "L>L, R>R", "No Delay", "R>L, L>R", "R>L, R>R"};
    const float x = isSlot(slot) ? paramValue[slot] : 0.0f;
    switch (slot)
    {
        case 2:
        case 3:
            std::snprintf(text, kTextSize, "%4.2f", 24.0 * x - 12.0);
            break;
        case 4:
            std::snprintf(text, kTextSize, "%4.0f ms", 35.0 * x + 5.0);
            break;
        case 5:
            if (paramValue[1] > 0.5f)
                syncNoteText(text, 1.0f - x);
            else
                std::snprintf(text, kTextSize, "%.3f s", static_cast<double>(x) * x);
            break;
        case 7:
        {
            // A slot value outside 0 ... 1 can push routing past the table, so such a value shows
            // as kStraight.
            const int32_t r = routing >= kFromLeft && routing <= kFromRight ? routing : kStraight;
            std::snprintf(text, kTextSize, "%s", routings[r]);
            break;
        }
        default:
            FX::getParameterDisplay(slot, text);
            break;
    }
}

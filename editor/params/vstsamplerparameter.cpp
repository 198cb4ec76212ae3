#include "editor/params/vstsamplerparameter.h"

#include <cmath>
#include <cstdio>

#include "base/text/fstring.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"

CM_DEFINE_CLASS_RECORD(VstSamplerParameter, VSTParameterProxy, nullptr, 0)

namespace
{

const char* const kSamplerParameterWaveforms[] = {"Sine",     "Triangle", "Pulse",   "Sawtooth",
                                                  "SawPulse", "Pulse15",  "Pulse30", "SineComplex",
                                                  "Log Pos",  "Log Neg",  nullptr};

const char* const kSamplerParameterReleaseModes[] = {"No Mode",
                                                     "NoteOff Env. at current Pos.",
                                                     "NoteOn Env. at Sustain",
                                                     "NoteOff Velocity",
                                                     "Current Amplitude",
                                                     "Decay",
                                                     nullptr};

// One row of the range table: tags first..last take steps and default (in
// steps), or the choice texts.
struct SamplerParameterRange
{
    int32_t first;
    int32_t last;
    int32_t steps;
    int32_t defaultSteps;
    bool wheelSteps;
    const char* const* choices;
};

constexpr SamplerParameterRange kSamplerParameterRanges[] = {
    {0, 0, 32768, 16384, false, nullptr},                    // M. Volume
    {2, 2, 32768, 0, false, nullptr},                        // Volume Sensitivity
    {128, 128, 32768, 16384, true, nullptr},                 // Volume
    {129, 129, 128, 64, false, nullptr},                     // Pan
    {130, 130, 100, 100, false, nullptr},                    // DCA Amount
    {131, 131, 100, 50, false, nullptr},                     // Velocity Amount
    {132, 132, 100, 0, false, nullptr},                      // Spread
    {135, 135, 100, 100, false, nullptr},                    // Cutoff
    {136, 136, 100, 0, false, nullptr},                      // Resonance
    {137, 137, 200, 100, true, nullptr},                     // DCF Amount
    {138, 138, 100, 50, false, nullptr},                     // DCF Velocity
    {142, 142, 100, 0, false, nullptr},                      // Fatness
    {143, 143, 10, 5, false, nullptr},                       // Octave
    {144, 144, 22, 11, false, nullptr},                      // Tune Coarse
    {145, 145, 200, 100, true, nullptr},                     // Tune Fine
    {146, 146, 300, 0, true, nullptr},                       // Glide
    {147, 147, 127, 36, false, nullptr},                     // Root Key
    {148, 148, 16, 1, false, nullptr},                       // Voice Group
    {149, 149, 127, 15, false, nullptr},                     // Voices
    {152, 152, 3000, 750, false, nullptr},                   // Lfo1 Frequency
    {153, 153, 600, 300, false, nullptr},                    // Lfo1 Delay
    {155, 155, 0, 0, false, kSamplerParameterWaveforms},     // Lfo1 Waveform
    {156, 156, 1000, 250, false, nullptr},                   // Lfo2 Frequency
    {157, 157, 600, 300, false, nullptr},                    // Lfo2 Delay
    {159, 159, 0, 0, false, kSamplerParameterWaveforms},     // Lfo2 Waveform
    {160, 171, 20000, 10000, false, nullptr},                // Mod Value1 .. 12
    {172, 183, 100, 0, false, nullptr},                      // Mod Value Lo (offset)
    {184, 195, 100, 100, false, nullptr},                    // Mod Value Hi (range)
    {202, 202, 127, 0, false, nullptr},                      // Velocity Low
    {203, 203, 127, 127, false, nullptr},                    // Velocity High
    {204, 204, 127, 36, false, nullptr},                     // Note Low
    {205, 205, 127, 36, false, nullptr},                     // Note High
    {356, 356, 1000, 0, false, nullptr},                     // Key Off Decay
    {359, 359, 100, 100, false, nullptr},                    // Release Amount
    {360, 360, 0, 0, false, kSamplerParameterReleaseModes},  // Release Mode
};

}  // namespace

VstSamplerParameter::VstSamplerParameter(VstSampler* sampler, int32_t tag) : VSTParameterProxy(sampler, tag)
{
    for (const SamplerParameterRange& range : kSamplerParameterRanges)
    {
        if (tag < range.first || tag > range.last)
            continue;
        if (range.choices)
        {
            // Each text makes one more state; the default is the middle one.
            for (int32_t i = 0; range.choices[i]; ++i)
            {
                addChoice(i, range.choices[i]);
                setMax(getChoiceCount() - 1);
            }
        }
        else
        {
            setMax(range.steps);
            setDefault(range.defaultSteps);
        }
        setUnitStepping(range.wheelSteps);
        break;
    }
}

VstSamplerParameter* VstSamplerParameter::make(VstSampler* sampler, int32_t tag)
{
    if (tag >= kFirstAmountTag && tag <= kLastAmountTag)
        return new VstAmountParameter(sampler, tag);
    return new VstSamplerParameter(sampler, tag);
}

VstSampler* VstSamplerParameter::getSampler() const
{
    return static_cast<VstSampler*>(getPlugIn());
}

int32_t VstSamplerParameter::getZoneParameter()
{
    const int32_t tag = getTag();
    return tag >= kFirstZoneTag ? tag - kFirstZoneTag : -1;
}

float VstSamplerParameter::getNormalized()
{
    const int32_t id = getZoneParameter();
    if (id < 0)
        return VSTParameterProxy::getNormalized();
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getEditSampleParameter(id) : 0.0f;
}

void VstSamplerParameter::increment()
{
    beginEdit();
    VSTParameterProxy::increment();
    endEdit();
}

void VstSamplerParameter::decrement()
{
    beginEdit();
    VSTParameterProxy::decrement();
    endEdit();
}

void VstSamplerParameter::fromString(const char* text)
{
    keepUndoCopyOfRange();
    if (!applyText(text))
        return;
    VstSampler* sampler = getSampler();
    if (IVsEditor* editor = sampler ? sampler->getEditorInterface() : nullptr)
        editor->parameterEdited(getTag(), getNormalized());
}

void VstSamplerParameter::keepUndoCopyOfRange()
{
    const int32_t tag = getTag();
    VstSampler* sampler = getSampler();
    if (tag < kFirstRangeTag || tag > kLastRangeTag || !sampler)
        return;
    if (VstSamplerClipboard* clipboard = sampler->getClipboard())
        clipboard->copyProgram(sampler->getCurrentPatch());
}

void VstSamplerParameter::writeParameter(float value)
{
    VstSampler* sampler = getSampler();
    const int32_t tag = getTag();
    sampler->setParameterAutomated(tag, value);
    const int32_t id = getZoneParameter();
    if (id < 0)
    {
        sampler->setParameter(tag, value);
        return;
    }
    // Higher tags have no zone parameter behind them: the host heard it.
    if (id > kLastZoneParameter)
        return;
    keepUndoCopyOfRange();
    sampler->setEditSampleParameter(id, value, false);
    if (IVsEditor* editor = sampler->getEditorInterface())
        editor->parameterEdited(tag, value);
}

VstAmountParameter::VstAmountParameter(VstSampler* sampler, int32_t tag) : VstSamplerParameter(sampler, tag) {}

void VstAmountParameter::toString(FString& out)
{
    if (!showAsAmount)
    {
        VstSamplerParameter::toString(out);
        return;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", double(getNormalized()) * 2.0 * kSemitoneRange - double(kSemitoneRange));
    out.assignCString(text);
}

void VstAmountParameter::fromString(const char* text)
{
    if (!showAsAmount)
    {
        VstSamplerParameter::fromString(text);
        return;
    }
    float semitones = 0.0f;
    if (!text || std::sscanf(text, "%f", &semitones) != 1 || std::isnan(semitones))
        return;
    if (semitones < -kSemitoneRange)
        semitones = -kSemitoneRange;
    if (semitones > kSemitoneRange)
        semitones = kSemitoneRange;
    const int32_t id = getZoneParameter();
    VstSampler* sampler = getSampler();
    if (sampler && id >= 0 && id <= kLastZoneParameter)
        sampler->setEditSampleParameter(id, (semitones + kSemitoneRange) / (2.0f * kSemitoneRange), false);
    readBack();
}

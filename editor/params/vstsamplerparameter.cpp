/*
 * Looks a tag up in the zone parameter table or a small local table, and lets the row found shape
 * the proxy's range, its class and its undo handling. Reads go to the sampler for zone tags and
 * through the base for global ones. Value changes arrive in writeParameter, while typed text takes
 * its own route: through applyText, or straight into the zones for amounts shown in semitones.
 */
#include "editor/params/vstsamplerparameter.h"

#include <cmath>
#include <cstdio>

#include "base/text/fstring.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/zoneparametertable.h"

CM_DEFINE_CLASS_RECORD(VstSamplerParameter, VSTParameterProxy, nullptr, 0)

namespace
{

// The knobs of the plug-in's global parameters in use: the master volume
// and the volume sensitivity (the master tune keeps the proxy's range).
struct GlobalParameterKnob
{
    int32_t tag;
    zoneparam::Knob knob;
};

constexpr GlobalParameterKnob kGlobalParameterKnobs[] = {
    {0, {32768, 16384}},  // M. Volume
    {2, {32768, 0}},      // Volume Sensitivity
};

// Tags below the offset look up kNoId, so callers can read a row's kind for global tags too
// without a branch of their own.
const zoneparam::Row& proxyZoneRow(int32_t tag)
{
    return zoneparam::row(tag >= zoneparam::kHostIndexOffset ? uint32_t(tag - zoneparam::kHostIndexOffset)
                                                             : zoneparam::kNoId);
}

const zoneparam::Knob* proxyKnob(int32_t tag)
{
    if (tag >= zoneparam::kHostIndexOffset)
    {
        const zoneparam::Knob& knob = proxyZoneRow(tag).knob;
        // A row with neither steps nor choices gives null, and the constructor then leaves the
        // range the base has set.
        return knob.steps > 0 || knob.choices ? &knob : nullptr;
    }
    for (const GlobalParameterKnob& global : kGlobalParameterKnobs)
        if (global.tag == tag)
            return &global.knob;
    return nullptr;
}

}  // namespace

VstSamplerParameter::VstSamplerParameter(VstSampler* sampler, int32_t tag) : VSTParameterProxy(sampler, tag)
{
    const zoneparam::Knob* knob = proxyKnob(tag);
    if (!knob)
        return;
    if (knob->choices)
    {
        // Each text makes one more state; the default is the middle one.
        for (int32_t i = 0; i < knob->choices->count; ++i)
        {
            addChoice(i, knob->choices->at(i));
            // The maximum is the index of the last text added, so three texts end with states 0 to
            // 2.
            setMax(getChoiceCount() - 1);
        }
    }
    else
    {
        setMax(knob->steps);
        setDefault(knob->defaultSteps);
    }
    setUnitStepping(knob->wheelSteps);
}

VstSamplerParameter* VstSamplerParameter::make(VstSampler* sampler, int32_t tag)
{
    // The kind in the table row picks the class, so a new modulation amount needs only its row and
    // no change here.
    if (proxyZoneRow(tag).kind == zoneparam::Kind::kModValue)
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
    return tag >= zoneparam::kHostIndexOffset ? tag - zoneparam::kHostIndexOffset : -1;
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
    // This must come before applyText, because the copy has to hold the range as it was before the
    // text is applied. Text that is then refused still leaves a new copy behind.
    keepUndoCopyOfRange();
    if (!applyText(text))
        return;
    VstSampler* sampler = getSampler();
    if (IVsEditor* editor = sampler ? sampler->getEditorInterface() : nullptr)
        editor->parameterEdited(getTag(), getNormalized());
}

void VstSamplerParameter::keepUndoCopyOfRange()
{
    const zoneparam::Kind kind = proxyZoneRow(getTag()).kind;
    VstSampler* sampler = getSampler();
    if ((kind != zoneparam::Kind::kKeyRange && kind != zoneparam::Kind::kVelocityRange) || !sampler)
        return;
    // Without a clipboard the copy is skipped and the caller's edit still goes ahead.
    if (VstSamplerClipboard* clipboard = sampler->getClipboard())
        clipboard->copyProgram(sampler->getCurrentPatch());
}

void VstSamplerParameter::writeParameter(float value)
{
    VstSampler* sampler = getSampler();
    const int32_t tag = getTag();
    sampler->setParameterAutomated(tag, value);
    // A global tag gives -1 here and ends with setParameter, so neither the undo copy nor
    // parameterEdited follows.
    const int32_t id = getZoneParameter();
    if (id < 0)
    {
        sampler->setParameter(tag, value);
        return;
    }
    // Higher tags have no zone parameter behind them: the host heard it.
    if (id > zoneparam::kHostParameterCount)
        return;
    // Copying after the zone write would store the new range and leave nothing to go back to.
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
    // A normalised 0.75 shows as 0.75 x 24 - 12 = 6.0, and the middle 0.5 shows as 0.0.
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
    // sscanf accepts "nan", which would slip through both clamps below since its comparisons are
    // false. Infinity is clamped to an end, and characters after the number are ignored.
    if (!text || std::sscanf(text, "%f", &semitones) != 1 || std::isnan(semitones))
        return;
    if (semitones < -kSemitoneRange)
        semitones = -kSemitoneRange;
    if (semitones > kSemitoneRange)
        semitones = kSemitoneRange;
    const int32_t id = getZoneParameter();
    VstSampler* sampler = getSampler();
    // Typing -3 writes (-3 + 12) / 24 = 0.375. An id outside the zone range writes nothing.
    if (sampler && id >= 0 && id <= zoneparam::kHostParameterCount)
        sampler->setEditSampleParameter(id, (semitones + kSemitoneRange) / (2.0f * kSemitoneRange), false);
    // Runs even when the write was skipped, so the proxy ends with the engine's value and not the
    // typed one.
    readBack();
}

// The program effect parameters of VstSamplerPatch (ids 355..411 on the
// insert rack) and the effect-send queries of the subtree.
//
// Ids: 355..402 parameter (id - 355) mod 12 of insert slot (id - 355) / 12;
// 403 unused; 404..407 the rack's send levels 1..4; 408..411 on/off of
// slots 0..3 (on at 0.5 and above).

#include <cstdio>

#include "effects/base/vseffect.h"
#include "effects/racks/vseffectslots.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"

// Works without division by hand: id 380 gives 380 - 355 = 25, so slot 25 / 12 = 2 and parameter
// 25 % 12 = 1, both counted from 0. For an id outside the slot range both outputs become -1, so a
// caller must test the result before using them as indices.
bool VstSamplerPatch::decodeEffectParameterId(int32_t id, int32_t& slot, int32_t& parameter) const
{
    if (id < kFirstEffectParameter || id > kLastSlotParameter)
    {
        slot = parameter = -1;
        return false;
    }
    slot = (id - kFirstEffectParameter) / kParametersPerSlot;
    parameter = (id - kFirstEffectParameter) % kParametersPerSlot;
    return true;
}

// The branches test the id in ascending order, so each one needs only its upper bound. A missing
// rack, the unused id and ids outside the range are dropped silently, as is a value for an empty
// slot.
void VstSamplerPatch::setEffectParameter(int32_t id, float value)
{
    VsEffectSlots* rack = insertEffects.get();
    if (!rack || id < kFirstEffectParameter || id > kLastEffectParameter || id == kUnusedEffectParameter)
        return;
    int32_t slot = 0;
    int32_t parameter = 0;
    if (decodeEffectParameterId(id, slot, parameter))
    {
        if (VsEffect* effect = rack->getSlot(slot))
            effect->setParameter(parameter, value);
    }
    else if (id < kFirstActiveParameter)
        rack->setSendLevel(id - kFirstSendLevelParameter, value);
    else if (VsEffect* effect = rack->getSlot(id - kFirstActiveParameter))
    {
        effect->setActive(value >= 0.5f);
        // The switch was set on the effect directly, not through the rack, so the rack has to be
        // told to update its own state afterwards.
        rack->updateAnyActive();
    }
}

// The caller's buffer must hold kEffectNameSize bytes. With a null buffer or a foreign id nothing
// is written, so the old text stays.
void VstSamplerPatch::getEffectParameterName(int32_t id, char* out, bool withNames)
{
    if (!out || id < kFirstEffectParameter || id > kLastEffectParameter)
        return;
    // Texts are cut to the caller's buffer: an effect name and a parameter
    // name may each take most of it.
    const size_t size = kEffectNameSize;
    int32_t slot = 0;
    int32_t parameter = 0;
    if (decodeEffectParameterId(id, slot, parameter))
    {
        VsEffect* effect = insertEffects ? insertEffects->getSlot(slot) : nullptr;
        // The real names need an effect in the slot that has this parameter; otherwise the generic
        // text is used, such as "3:FX Param2" for id 380.
        if (withNames && effect && parameter < effect->getParameterCount())
        {
            char text[kEffectNameSize] = {};
            effect->getParameterName(parameter, text);
            // Ends the text even if the effect filled the whole buffer, since snprintf reads it up
            // to a 0 byte.
            text[kEffectNameSize - 1] = 0;
            std::snprintf(out, size, "%d:%s-%s", slot + 1, effect->getName(), text);
        }
        else
            std::snprintf(out, size, "%d:FX Param%d", slot + 1, parameter + 1);
        return;
    }
    // Subtracting the unused id makes the send numbers start at 1: id 404 gives 404 - 403 = 1.
    if (id == kUnusedEffectParameter)
        std::snprintf(out, size, "unused");
    else if (id < kFirstActiveParameter)
        std::snprintf(out, size, "FX SendLevel%d", id - kUnusedEffectParameter);
    else
    {
        slot = id - kFirstActiveParameter;
        VsEffect* effect = insertEffects ? insertEffects->getSlot(slot) : nullptr;
        if (withNames && effect)
            std::snprintf(out, size, "%d:%s Active", slot + 1, effect->getName());
        else
            std::snprintf(out, size, "%d:FX Active", slot + 1);
    }
}

// Searches the child patches first, then the own zones, and stops at the first level above zero.
bool VstSamplerPatch::hasEffectSends() const
{
    for (int32_t k = 0; k < childCount; ++k)
        if (children[k]->hasEffectSends())
            return true;
    for (int32_t k = 0; k < sampleCount; ++k)
        for (float level : samples[k]->sendLevel)
            if (level > 0.0f)
                return true;
    return false;
}

// A negative outputIndex is what marks a zone as routed to the rack; an index of 0 or more does
// not count.
bool VstSamplerPatch::hasRackRoutedSamples() const
{
    for (int32_t k = 0; k < childCount; ++k)
        if (children[k]->hasRackRoutedSamples())
            return true;
    for (int32_t k = 0; k < sampleCount; ++k)
        if (samples[k]->outputIndex < 0)
            return true;
    return false;
}

// The selection is tested zone by zone, so a selected zone inside an unselected folder is still
// changed.
void VstSamplerPatch::setEffectSendRecursive(int32_t index, float value, bool selectedOnly)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setEffectSendRecursive(index, value, selectedOnly);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        if (!selectedOnly || (zone->zoneFlags & VstSampleParameters::kSelected) != 0)
            zone->setSendLevel(index, value);
    }
}

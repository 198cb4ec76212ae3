/*
 * Gives effects neutral defaults and implements reference counting, activation and preset exchange
 * on top of the virtual parameter calls. A subclass that overrides the count, getter and setter
 * can therefore be stored, matched and restored without further code. The registry entry supplies
 * the name that ties presets to an effect, so applyPreset refuses until that entry is set.
 */
#include "effects/base/vseffect.h"

#include <cstdio>
#include <cstring>

#include "base/values/fittedvalue.h"
#include "effects/base/ivseffecteditor.h"
#include "effects/base/ivspresettable.h"
#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectpresetiterator.h"
#include "io/console/consolelocale.h"

VsEffect::~VsEffect() = default;

int32_t VsEffect::getParameterCount()
{
    return 0;
}

float VsEffect::getParameter(int32_t)
{
    return 0.0f;
}

void VsEffect::setParameter(int32_t, float) {}

void VsEffect::getParameterName(int32_t index, char* text)
{
    if (index < 0 || index >= getParameterCount())
        return;
    std::snprintf(text, kTextSize, "Parameter %d", static_cast<int>(index + 1));
}

void VsEffect::getParameterText(int32_t index, char* text)
{
    if (index < 0 || index >= getParameterCount())
        return;
    // Percent in single precision, as shown by every effect that keeps the
    // base text.
    const float percent = getParameter(index) * 100.0f;
    const consolelocale::Scope cLocale;
    // Rounds to the nearest whole percent: 0.256 becomes 25.6 and shows as "26".
    std::snprintf(text, kTextSize, "%.0f", static_cast<double>(percent));
}

bool VsEffect::setParameterFromText(int32_t, const char*)
{
    return false;
}

void VsEffect::setSampleRate(float rate, int32_t maximumBlockSize)
{
    sampleRate = rate;
    blockSize = maximumBlockSize;
}

bool VsEffect::setActive(bool on)
{
    // An unchanged state returns before setSampleRate, so a repeated switch-on does not prepare
    // buffers again while the audio thread may be using them.
    if (on == active.load(std::memory_order_acquire))
        return on;
    if (on)
        setSampleRate(sampleRate, blockSize);
    // Stored after the preparation and with release order: a thread that sees true through
    // isActive's acquire load also sees what setSampleRate wrote.
    active.store(on, std::memory_order_release);
    return on;
}

bool VsEffect::setChannelLayout(int32_t, int32_t)
{
    return false;
}

VsEffect* VsEffect::addRef()
{
    ++refCount;
    return this;
}

void VsEffect::release()
{
    // The count starts at 1 for the creator, so without any addRef the first release deletes the
    // effect and the pointer is dead afterwards.
    if (--refCount == 0)
        delete this;
}

const char* VsEffect::getName() const
{
    return registryEntry ? registryEntry->name : "";
}

bool VsEffect::applyPreset(const VsEffectPreset& preset)
{
    const int32_t parameterCount = getParameterCount();
    // All checks come before the first setParameter, so a refused preset leaves no half-applied
    // values.
    if (!registryEntry || std::strncmp(preset.name, registryEntry->name, VsEffectPreset::kNameSize) != 0 ||
        preset.count != parameterCount || parameterCount > VsEffectPreset::kMaxValues)
        return false;
    for (int32_t index = 0; index < parameterCount; ++index)
        setParameter(index, fittedValue(preset.values[index], 0.0f, 1.0f, 0.0f));
    // Told once after the loop, so the page reads the complete new set rather than a mixture.
    if (editor)
        editor->onEffectChanged(this, IVsEffectEditor::kPresetApplied);
    return true;
}

bool VsEffect::storePreset(VsEffectPreset& preset)
{
    const int32_t parameterCount = getParameterCount();
    preset = VsEffectPreset(getName(), parameterCount);
    // The constructor has already limited the count: an effect with 40 parameters stores 32 values
    // here and the final comparison gives false.
    const int32_t stored = preset.getUsedCount();
    for (int32_t index = 0; index < stored; ++index)
        preset.values[index] = getParameter(index);
    return stored == parameterCount;
}

int32_t VsEffect::findMatchingPreset(const VsEffectRegistry& registry)
{
    VsEffectPreset current;
    storePreset(current);
    VsEffectPresetIterator iterator(getName(), registry);
    int32_t match = 0;
    while (const IVsPresetEntry* entry = iterator.next())
    {
        // The iterator lets entries without a preset object through for whatever effect it walks,
        // so this case does occur and ends the search.
        const VsEffectPreset* preset = entry->getEffectPreset();
        if (!preset)
            return -1;
        if (preset->equals(current))
            return match;
        ++match;
    }
    return -1;
}

/*
 * Filters one preset category down to the entries of a single effect type. All walking goes
 * through next(), which asks the registry for table and category on each call and resumes behind
 * the stored position. The counting and indexed lookups rerun that walk from the start, then put
 * the position back, so they can be used in the middle of an iteration.
 */
#include "effects/base/vseffectpresetiterator.h"

#include <cstring>

#include "effects/base/ivspresettable.h"
#include "effects/base/vseffectpreset.h"

VsEffectPresetIterator::VsEffectPresetIterator(const char* effectName, const VsEffectRegistry& registry)
    : effectName(effectName), position(-1), registry(registry)
{
}

bool VsEffectPresetIterator::matches(const IVsPresetEntry* entry) const
{
    if (!entry)
        return false;
    const VsEffectPreset* preset = entry->getEffectPreset();
    // Such an entry takes up a match index for every effect name; with a null name it is the only
    // kind that matches.
    if (!preset)
        return true;
    return effectName && std::strncmp(preset->name, effectName, VsEffectPreset::kNameSize) == 0;
}

const IVsPresetEntry* VsEffectPresetIterator::next()
{
    const IVsPresetTable* table = registry.getPresetTable();
    if (!table)
        return nullptr;
    const int32_t category = registry.getPresetCategory();
    const int32_t entryCount = table->getEntryCount(category);
    while (position + 1 < entryCount)
    {
        ++position;
        const IVsPresetEntry* entry = table->getEntry(category, position);
        if (matches(entry))
            return entry;
    }
    // Parks the position one past the end: with 5 entries it becomes 5, and further calls return
    // null until reset().
    if (position < entryCount)
        position = entryCount;
    return nullptr;
}

const VsEffectPreset* VsEffectPresetIterator::nextPreset()
{
    const IVsPresetEntry* entry = next();
    return entry ? entry->getEffectPreset() : nullptr;
}

const IVsPresetEntry* VsEffectPresetIterator::seek(int32_t n)
{
    reset();
    if (n < 0)
        return nullptr;
    const IVsPresetEntry* entry = next();
    // One next() has already run, so n = 2 makes three calls in total; a null entry ends the loop
    // early.
    for (int32_t match = 0; entry && match < n; ++match)
        entry = next();
    return entry;
}

int32_t VsEffectPresetIterator::count()
{
    const int32_t saved = position;
    reset();
    int32_t matches = 0;
    while (next())
        ++matches;
    position = saved;
    return matches;
}

const IVsPresetEntry* VsEffectPresetIterator::entryAt(int32_t n)
{
    const int32_t saved = position;
    const IVsPresetEntry* entry = seek(n);
    position = saved;
    return entry;
}

const VsEffectPreset* VsEffectPresetIterator::presetAt(int32_t n)
{
    const IVsPresetEntry* entry = entryAt(n);
    // Null has two meanings here: no n-th match, or a match without a preset object.
    return entry ? entry->getEffectPreset() : nullptr;
}

int32_t VsEffectPresetIterator::indexOfPosition(int32_t n)
{
    const int32_t saved = position;
    // The position must be read between seek, which leaves it on the match, and the restore below.
    const int32_t index = seek(n) ? position : -1;
    position = saved;
    return index;
}

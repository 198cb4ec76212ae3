/*
 * Presents the entries of one table row that belong to one effect as a list of their own, numbered
 * from 0. Nothing is cached: each call walks the row again, so table changes show at once, and an
 * index holds only until the row changes.
 */
#include "editor/effects/vseffectpresetlist.h"

#include <cstring>

#include "effects/base/vseffectpreset.h"
#include "product/presets/presettable.h"

VsEffectPresetList::VsEffectPresetList(const char* effectName, PresetTable& table, int32_t row)
    : effectName(effectName ? effectName : ""), table(table), row(row)
{
}

bool VsEffectPresetList::matches(const PresetEntry* entry) const
{
    // An entry without an effect preset never matches, which keeps foreign or still empty entries
    // out of the count.
    const VsEffectPreset* preset = entry ? entry->getEffectPreset() : nullptr;
    return preset && std::strcmp(preset->name, effectName) == 0;
}

int32_t VsEffectPresetList::rowIndexOf(int32_t n) const
{
    if (n < 0)
        return -1;
    const int32_t total = table.getPresetCount(row);
    // The count drops only on a match, as the left test comes first. With a row of own, foreign,
    // own and n = 1, row 0 lowers n to 0, row 1 is skipped and row 2 is returned.
    for (int32_t i = 0; i < total; ++i)
        if (matches(table.getPreset(row, i)) && n-- == 0)
            return i;
    return -1;
}

int32_t VsEffectPresetList::getCount() const
{
    int32_t count = 0;
    const int32_t total = table.getPresetCount(row);
    for (int32_t i = 0; i < total; ++i)
        if (matches(table.getPreset(row, i)))
            ++count;
    return count;
}

PresetEntry* VsEffectPresetList::getPreset(int32_t index) const
{
    const int32_t at = rowIndexOf(index);
    return at < 0 ? nullptr : table.getPreset(row, at);
}

int32_t VsEffectPresetList::findPreset(const char* name) const
{
    if (!name)
        return -1;
    int32_t ordinal = 0;
    const int32_t total = table.getPresetCount(row);
    for (int32_t i = 0; i < total; ++i)
    {
        const PresetEntry* entry = table.getPreset(row, i);
        if (!matches(entry))
            continue;
        // The result is the place among matching entries, as getPreset expects, not the row index.
        if (std::strcmp(entry->getName(), name) == 0)
            return ordinal;
        ++ordinal;
    }
    return -1;
}

PresetEntry* VsEffectPresetList::addPreset(const char* name, CPresetObject* object)
{
    return table.addPreset(row, name, object);
}

void VsEffectPresetList::removePreset(int32_t index)
{
    const int32_t at = rowIndexOf(index);
    if (at >= 0)
        table.removePreset(row, at);
}

void VsEffectPresetList::setModified()
{
    table.setModified(true);
}

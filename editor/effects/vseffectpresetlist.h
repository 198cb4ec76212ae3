#pragma once
// VsEffectPresetList: the presets of one effect type as a preset list
// controller sees them. It walks one category row of a preset table (the
// row that holds the effect presets) and counts an entry as its own when the
// entry's preset object is an effect preset carrying the effect's name
// (exact comparison). Appending adds to the row without a filter: the new
// entry counts once its object carries the name (the effect page stores it
// right after). Main thread only.

#include <cstdint>

#include "product/presets/presetlist.h"

class VsEffectPresetList final : public IPresetList
{
public:
    // effectName is not owned (the effect's registry name outlives the
    // list); the table is not owned and must outlive the list.
    VsEffectPresetList(const char* effectName, PresetTable& table, int32_t row);

    int32_t getCount() const override;
    PresetEntry* getPreset(int32_t index) const override;
    int32_t findPreset(const char* name) const override;
    PresetEntry* addPreset(const char* name, CPresetObject* object) override;
    void removePreset(int32_t index) override;
    void setModified() override;

private:
    bool matches(const PresetEntry* entry) const;
    // The row index of the n-th matching entry, or -1.
    int32_t rowIndexOf(int32_t n) const;

    const char* effectName;
    PresetTable& table;
    int32_t row;
};

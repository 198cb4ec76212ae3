#pragma once
// IVsPresetTable: what the effects read of the product's preset table, a table
// of preset categories whose entries carry a display name and, in the effects
// category, an effect preset. The product implements it; the effect registry
// holds it (VsEffectRegistry::setPresetPool) without owning it.

#include <cstdint>

class VsEffectPreset;

// One entry of a preset category.
class IVsPresetEntry
{
public:
    // The name shown in the preset menus; never null.
    virtual const char* getDisplayName() const = 0;
    // The entry's preset object; null when the entry has none.
    virtual const VsEffectPreset* getEffectPreset() const = 0;

protected:
    ~IVsPresetEntry() = default;
};

class IVsPresetTable
{
public:
    // Entries in the category; 0 for a category the table does not have.
    virtual int32_t getEntryCount(int32_t category) const = 0;
    // The entry, or null for an unknown category or an index outside
    // 0 ... getEntryCount - 1.
    virtual const IVsPresetEntry* getEntry(int32_t category, int32_t index) const = 0;

protected:
    ~IVsPresetTable() = default;
};

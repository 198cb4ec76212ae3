#pragma once
// VsEffectRegistry: the process-wide table of effect types that can be put into
// a rack or created by name. Each entry names one type and carries the function
// that creates an effect of it; the table has room for 100 entries and never
// gives one up. It also knows the preset category that holds the effect
// presets, so that effects can walk and apply theirs.
//
// The table is filled on the main thread during start-up and read without
// locks afterwards.

#include <cstdint>

class IVsPresetTable;
class VsEffect;

class VsEffectRegistry
{
public:
    static constexpr int32_t kCapacity = 100;
    static constexpr int32_t kNameSize = 128;

    struct Entry;
    // Makes a new effect of the entry's type holding one reference (the
    // caller's), or null. One creator may serve many entries by reading the
    // entry's id.
    using Creator = VsEffect* (*)(const Entry* entry);

    struct Entry
    {
        char name[kNameSize];  // type name, at most kNameSize - 1 characters
        Creator creator;
        int32_t group;  // orders and separates the effect menus; -1 for the built-in reverb
        int32_t id;     // type id the creator may read
    };

    // Empty: no entries, no preset table, category -1. The process-wide table
    // is instance(); other tables serve tests.
    VsEffectRegistry();
    VsEffectRegistry(const VsEffectRegistry&) = delete;
    VsEffectRegistry& operator=(const VsEffectRegistry&) = delete;

    // The process-wide table, made empty on first use.
    static VsEffectRegistry& instance();

    // Where the effect presets live: a category of the product's preset table
    // (not owned; it outlives the registry's use of it).
    void setPresetPool(const IVsPresetTable* table, int32_t category);
    const IVsPresetTable* getPresetTable() const { return presetTable; }
    int32_t getPresetCategory() const { return presetCategory; }

    // Appends an entry; a null name is taken as empty and a longer name is cut
    // to kNameSize - 1 characters. Duplicate names are accepted: lookups by
    // name find the first. False, nothing changed, for a null creator or a
    // full table.
    bool registerEffect(const char* name, Creator creator, int32_t id, int32_t group);

    int32_t getCount() const { return count; }
    // The entry's name; "" for an index outside 0 ... count - 1.
    const char* getName(int32_t index) const;
    // The entry's group; -1 for an index outside 0 ... count - 1.
    int32_t getGroup(int32_t index) const;

    // A new effect made by the entry's creator, its registryEntry set to the
    // entry, with one reference for the caller. Null for an index out of range
    // or when the creator fails.
    VsEffect* createEffect(int32_t index) const;
    // As createEffect for the first entry whose name equals name exactly
    // (case-sensitive); null for a null or empty name or a name no entry has.
    VsEffect* createEffectByName(const char* name) const;

private:
    int32_t count;
    Entry entries[kCapacity];
    const IVsPresetTable* presetTable;
    int32_t presetCategory;
};

using VsEffectCreator = VsEffectRegistry::Creator;

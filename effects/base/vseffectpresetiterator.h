#pragma once
// VsEffectPresetIterator: walks the presets of one effect type in the preset
// category of a registry (the process-wide one unless given). An entry matches
// when its preset object carries the effect's name (exact, case-sensitive) or
// when it has no preset object at all. The position is the category index of
// the last entry returned; -1 before the first.

#include <cstdint>

#include "effects/base/vseffectregistry.h"

class IVsPresetEntry;
class VsEffectPreset;

class VsEffectPresetIterator
{
public:
    // effectName is not owned: the effect's registry name, which outlives the
    // iterator.
    explicit VsEffectPresetIterator(const char* effectName,
                                    const VsEffectRegistry& registry = VsEffectRegistry::instance());

    // Back to before the first entry.
    void reset() { position = -1; }

    // The next matching entry after the position, which moves onto it; null
    // (the position then past the last entry) when the category is exhausted
    // or the registry has no preset table.
    const IVsPresetEntry* next();
    // The preset object of the entry next() returns; null at the end or for
    // an entry without one.
    const VsEffectPreset* nextPreset();

    // These count matches from 0 over the whole category and leave the
    // position as it was.
    int32_t count();
    const IVsPresetEntry* entryAt(int32_t n);
    const VsEffectPreset* presetAt(int32_t n);
    // The category index of the n-th match; -1 when there are fewer than
    // n + 1 matches.
    int32_t indexOfPosition(int32_t n);

private:
    bool matches(const IVsPresetEntry* entry) const;
    // Moves onto the n-th match from the start; null when there is none.
    const IVsPresetEntry* seek(int32_t n);

    const char* effectName;
    int32_t position;
    const VsEffectRegistry& registry;
};

#pragma once
// VsMegatriggPreset: a zone's trigger rules as a preset object: three note
// conditions (kind, lower and upper bound), four play-if rules, three
// Boolean links and the logic mode. The megatrigger page fills it and reads
// it back; the object does not check the ranges.
//
// Stored as three "Condition" elements ("cond", "min", "max"), "PlayIf"
// ("playif0".."playif3"), "Bool" ("bool0".."bool2") and "Logic" ("value"),
// all decimal integers. A missing or unreadable attribute leaves its field.

#include <cstdint>

#include "engine/presets/cpresetobject.h"

class VsMegatriggPreset final : public CPresetObject
{
public:
    static constexpr int32_t kConditionCount = 3;
    static constexpr int32_t kPlayIfCount = 4;
    static constexpr int32_t kBoolCount = 3;

    struct Condition
    {
        int32_t kind = 0;
        int32_t low = 0;
        int32_t high = 127;
    };

    // Conditions 0, 0, 127; play-if 1, 0, 0, 0; links and logic 0.
    VsMegatriggPreset() = default;

    // A new default object; the element name is not used.
    static CPresetObject* create(const char* elementName);

    const char* getTypeName() const override { return "VsMegatriggPreset"; }
    // "Condition" at child index 0..2, "PlayIf", "Bool" and "Logic": true.
    // Anything else: false, nothing changed.
    bool restore(IPresetRestoreCallback* reader) override;
    bool store(IPresetStoreCallback* writer) override;

    Condition conditions[kConditionCount];
    int32_t playIf[kPlayIfCount] = {1, 0, 0, 0};
    int32_t links[kBoolCount] = {};
    int32_t logic = 0;
};

#pragma once
// VsEffectPreset: the stored form of an effect's parameter values, the name of
// the effect type (its registry name) and up to 32 normalised values. Value i
// belongs to parameter i; values at and above count are not part of the
// preset.
//
// In the product's preset table it is a preset object of type
// "VsEffectPreset": an element "Effect" with the attribute "name", then one
// element "Param" per value with the attribute "value" ("%f" in the C
// locale, six decimals).

#include <cstdint>

#include "engine/presets/cpresetobject.h"

class VstFileStream;

class VsEffectPreset : public CPresetObject
{
public:
    static constexpr int32_t kNameSize = 128;
    static constexpr int32_t kMaxValues = 32;

    // Copies the name (empty for null, at most kNameSize - 1 characters) and
    // the count, kept within 0 ... kMaxValues; every value is 0.
    explicit VsEffectPreset(const char* effectName = nullptr, int32_t valueCount = 0);

    // A new empty preset (no name, count 0), owned by the caller: the creator
    // of the effect presets in the product's preset table.
    static VsEffectPreset* create();

    // Same name (exact), same count and every value of the count equal as a
    // float.
    bool equals(const VsEffectPreset& other) const;

    // The count kept within 0 ... kMaxValues, for readers of a count set from
    // outside.
    int32_t getUsedCount() const;

    // "VsEffectPreset".
    const char* getTypeName() const override;
    // One element of a stored preset; the element at position 0 first resets
    // the count. "Param" at position p stores value p - 1 (a missing or
    // unreadable "value" stores 0.0) and counts it; positions outside
    // 1 ... 31 are refused (false). "Effect" takes "name" (at most
    // kNameSize - 1 characters). Other elements are ignored.
    bool restore(IPresetRestoreCallback* reader) override;
    // "Effect", then one "Param" per value of the count.
    bool store(IPresetStoreCallback* writer) override;

    // The binary record inside effect rack states: tag 'Prst', the name as a
    // zero-terminated text, the count, then count floats; in the stream's
    // byte order. False when any write fails.
    bool writeRecord(VstFileStream* stream) const;
    // Reads a record without passing end (< 0: the stream's size). False for
    // another tag or a record cut short; a stored count above kMaxValues
    // keeps kMaxValues values and consumes the rest, a negative one reads as
    // 0.
    bool readRecord(VstFileStream* stream, int64_t end = -1);

    int32_t count;
    char name[kNameSize];
    float values[kMaxValues];
};

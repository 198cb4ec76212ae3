#pragma once
// VsEffectPreset: the stored form of an effect's parameter values, the name of
// the effect type (its registry name) and up to 32 normalised values. Value i
// belongs to parameter i; values at and above count are not part of the
// preset.

#include <cstdint>

class VstFileStream;

class VsEffectPreset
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

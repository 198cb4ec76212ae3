#pragma once
// KeyVelocityRange: the keyboard rectangle a zone answers to, a key range and
// a velocity range, both inclusive. A plain value copied freely between the
// zone, the key-zone views, the region reader and the key map builder.
//
// Keys -1..-1 mean "no keys assigned yet"; such a record overlaps nothing.

#include <cstdint>

struct KeyVelocityRange
{
    int32_t lowKey = -1;
    int32_t highKey = -1;
    int32_t lowVelocity = 0;
    int32_t highVelocity = 127;

    // Key stepping modes of shiftKeys.
    enum ShiftMode : int32_t
    {
        kSemitones = 0,  // add delta to both bounds, each kept inside 0..127
        kNextWhite = 1,  // collapse onto the next white key above lowKey
        kNextBlack = 2,  // collapse onto the next black key above lowKey
    };

    KeyVelocityRange() = default;
    // Stores the values as given: no reordering, no clamping.
    KeyVelocityRange(int32_t lowKey, int32_t highKey, int32_t lowVelocity, int32_t highVelocity)
        : lowKey(lowKey), highKey(highKey), lowVelocity(lowVelocity), highVelocity(highVelocity)
    {
    }

    void setAll(int32_t lowKey, int32_t highKey, int32_t lowVelocity, int32_t highVelocity);
    void setKey(int32_t key);
    // Modes 1 and 2 ignore delta and do not clamp: they step a cursor over
    // white or black keys and the caller stops at its own upper key.
    void shiftKeys(int32_t delta, int32_t mode);
    void shiftVelocity(int32_t delta);
    // True when both the key intervals and the velocity intervals intersect;
    // touching bounds count.
    bool overlaps(const KeyVelocityRange& other) const;

    bool operator==(const KeyVelocityRange&) const = default;
};

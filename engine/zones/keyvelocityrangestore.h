#pragma once
// KeyVelocityRangeStore: the form in which a zone's key and velocity range is
// handed between the zone and the program-level editing code. Holds the same
// four values as KeyVelocityRange with the same rules and converts to and
// from it without loss. An empty store holds the record's defaults: keys
// -1..-1 (unassigned), velocities 0..127.

#include <cstdint>

#include "engine/zones/keyvelocityrange.h"

class VstSampleParameters;

class KeyVelocityRangeStore
{
public:
    KeyVelocityRangeStore() = default;
    KeyVelocityRangeStore(int32_t lowKey, int32_t highKey, int32_t lowVelocity, int32_t highVelocity)
        : range(lowKey, highKey, lowVelocity, highVelocity)
    {
    }
    // A key pair (low, high) and a velocity pair (low, high).
    KeyVelocityRangeStore(const int32_t keys[2], const int32_t velocities[2])
        : range(keys[0], keys[1], velocities[0], velocities[1])
    {
    }
    explicit KeyVelocityRangeStore(const KeyVelocityRange& other) : range(other) {}
    // The zone's current four values; the empty store for a null zone.
    explicit KeyVelocityRangeStore(const VstSampleParameters* zone);

    void assign(const KeyVelocityRange& other) { range = other; }
    void copyFrom(const KeyVelocityRangeStore& other) { range = other.range; }
    KeyVelocityRange toKeyVelocityRange() const { return range; }

    void setKey(int32_t key) { range.setKey(key); }
    void shiftKeys(int32_t delta, int32_t mode) { range.shiftKeys(delta, mode); }
    void shiftVelocity(int32_t delta) { range.shiftVelocity(delta); }
    bool overlaps(const KeyVelocityRange& other) const { return range.overlaps(other); }
    // The overlap test against the zone's current range; false for a null
    // zone.
    bool overlapsZone(const VstSampleParameters* zone) const;

    int32_t lowKey() const { return range.lowKey; }
    int32_t highKey() const { return range.highKey; }
    int32_t lowVelocity() const { return range.lowVelocity; }
    int32_t highVelocity() const { return range.highVelocity; }

private:
    KeyVelocityRange range;
};

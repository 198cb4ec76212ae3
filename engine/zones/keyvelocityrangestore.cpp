/*
 * Copies a zone's four bounds as they stand, so each overlap test sees the values the zone has at
 * that moment.
 */
#include "engine/zones/keyvelocityrangestore.h"

#include "engine/zones/vstsampleparameters.h"

KeyVelocityRangeStore::KeyVelocityRangeStore(const VstSampleParameters* zone)
{
    if (zone != nullptr)
        range.setAll(zone->lowKey, zone->highKey, zone->lowVelocity, zone->highVelocity);
}

bool KeyVelocityRangeStore::overlapsZone(const VstSampleParameters* zone) const
{
    return zone != nullptr && range.overlaps(KeyVelocityRangeStore(zone).toKeyVelocityRange());
}

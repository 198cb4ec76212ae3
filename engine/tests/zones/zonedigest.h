#pragma once
// A digest of everything a zone's parameters hold, for tests that record
// zones: one short text that changes when any value, stored field or
// derived field of the zone changes.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/zones/vstsampleparameters.h"

namespace zonetest
{

// FNV-1a over the bytes of what a zone holds.
class ZoneDigest
{
public:
    template<typename T>
    void add(const T& value)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    void addText(const std::string& text)
    {
        for (const char c : text)
            add(c);
        add('\0');
    }
    void addEnvelope(const MultiPointEnvelope& envelope)
    {
        add(envelope.pointCount);
        add(envelope.sustainIndex);
        add(envelope.loopStart);
        add(envelope.loopEnd);
        add(envelope.mode);
        for (const EnvelopePoint& point : envelope.points)
        {
            add(point.duration);
            add(point.level);
            add(point.delta);
            add(point.bend);
        }
    }
    // Every parameter's value and every field the parameters store or
    // derive, including raw values the ids read back only as switches.
    void addZone(const VstSampleParameters& zone)
    {
        for (uint32_t id = 0; id < VstSampleParameters::kParameterCount; ++id)
            add(zone.getParameter(id));
        add(zone.gain);
        add(zone.pan);
        add(zone.outputIndex);
        add(zone.filterSlope);
        add(zone.fatness);
        add(zone.lfoSync);
        add(zone.glide);
        add(zone.derivedGain);
        add(zone.featureFlags);
        add(zone.filterActive);
        add(zone.filterEnvelopeNeeded);
        add(zone.amplifierEnvelopeActive);
        add(zone.activeRowCount);
        add(zone.activeSources);
        add(zone.activeAmountSources);
        add(zone.activeDestinations);
        add(zone.usedModValueCount);
        add(zone.usedModValues);
        add(zone.zoneFlags);
        add(zone.flags2);
        add(zone.muteWord);
        addEnvelope(zone.env1);
        addEnvelope(zone.env2);
        const float* shaper = zone.getShaperTable();
        add(shaper != nullptr);
        for (int32_t i = 0; shaper && i < VstSampleParameters::kShaperTableSize; ++i)
            add(shaper[i]);
    }
    std::string text() const
    {
        char out[24];
        std::snprintf(out, sizeof out, "%016" PRIx64, hash);
        return out;
    }

private:
    uint64_t hash = 1469598103934665603ull;
};

}  // namespace zonetest

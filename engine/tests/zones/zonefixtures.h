#pragma once
// Zones for the zone, chunk and pool tests: a sample pool without a
// sampler, 16-bit WAVE files of a known length, optionally with an
// instrument chunk.

#include <cstdint>
#include <string>

#include "base/object/cmref.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "engine/tests/streaming/streamfixtures.h"
#include "engine/zones/vstsample.h"
#include "plugin/streams/vstpath.h"

namespace zonetest
{

struct Instrument
{
    uint8_t root, fineTune, lowKey, highKey, lowVelocity, highVelocity;
};

// frames of channels, with an "inst" chunk when instrument is given.
inline void writeWave(const std::string& path, int64_t frames, uint16_t channels,
                      const Instrument* instrument = nullptr)
{
    using namespace samplefiletest;
    Bytes samples;
    for (int64_t f = 0; f < frames * channels; ++f)
        samples.le16(uint16_t(f & 0x7FFF));
    Bytes chunks;
    chunks.chunk("fmt ", waveFormat(1, channels, 44100, uint16_t(channels * 2), 16), false);
    if (instrument)
    {
        Bytes inst;
        inst.u8(instrument->root).u8(instrument->fineTune).u8(0).u8(instrument->lowKey).u8(instrument->highKey);
        inst.u8(instrument->lowVelocity).u8(instrument->highVelocity).u8(0);
        chunks.chunk("inst", inst, false);
    }
    chunks.chunk("data", samples, false);
    writeFile(path, riff(chunks).data);
}

inline CmRef<VstSamplesPool> makePool()
{
    return CmRef<VstSamplesPool>::adopt(new VstSamplesPool(nullptr, nullptr));
}

// A zone of pool bound to the file at path (not opened).
inline VstSample* zoneOn(VstSamplesPool* pool, const std::string& path)
{
    VstSample* zone = pool->createSample(nullptr);
    const VstPath file(path.c_str());
    zone->setSampleFile(&file);
    return zone;
}

}  // namespace zonetest

// fuzz-sources: tools/content/soundfontreader.cpp
// The content converter's sound-font reader: any bytes as an SF2 file, the
// preset at bank 0, program 0 resolved. A preset it accepts must be safe to
// convert: the converter copies and sizes every sample by its header.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/content/soundfontreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SoundFontReader reader;
    if (!reader.parse(std::vector<uint8_t>(data, data + size), 0, 0))
        return 0;
    const std::vector<SoundFontSample>& samples = reader.getSamples();
    const size_t points = reader.getData().size();
    for (const SoundFontZone& zone : reader.getZones())
    {
        for (const int32_t index : {zone.sample, zone.partner})
            if (index >= 0 && (size_t(index) >= samples.size() ||
                               !SoundFontReader::sampleFault(samples[size_t(index)], points).empty()))
                std::abort();
        const SoundFontSample& sample = samples[size_t(zone.sample)];
        if (zone.start >= zone.end || zone.start < sample.start || zone.end > sample.end ||
            zone.loopStart > zone.loopEnd || zone.loopStart < zone.start || zone.loopEnd > zone.end)
            std::abort();
    }
    return 0;
}

// fuzz-links: orv_engine
// fuzz-sources: editor/wave/wavepeakcache.cpp
// The sound page's waveform cache filled from a sample file (its header
// and the frames it promises) and drawn at scales that reach past its last
// point and between single points.

#include <cstdint>
#include <string>

#include "editor/wave/wavepeakcache.h"
#include "fuzz/fuzzinput.h"
#include "plugin/adapters/coffscreencontext.h"
#include "plugin/adapters/crect.h"
#include "plugin/streams/vstpath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::scratchFolder() + "/peaksample";
    if (!fuzzinput::writeFile(path, data, size))
        return 0;
    WavePeakCache cache;
    cache.loadFromPath(VstPath(path.c_str()), 0, 1);
    COffscreenContext context(nullptr, 64, 32, CRgbaColor{0, 0, 0, 255});
    for (double framesPerPixel : {0.5, 1.0, 7.3, 1000.0})
        cache.draw(&context, CRect(0, 0, 64, 32), 3, framesPerPixel);
    for (int32_t start : {-2, 0, cache.getPointCount() - 1, cache.getPointCount() + 3})
        cache.averagePeak(start, 4.0, &WavePeakCache::lowerPeak);
    return 0;
}

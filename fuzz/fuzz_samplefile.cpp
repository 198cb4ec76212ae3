// fuzz-links: orv_engine
// Sample files as the engine opens them: AIFF, AIFC (sliced ones too) and
// WAVE headers, then the frames they promise, read as raw bytes, floats and
// one channel, and the overview drawn from them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/samples/audiofile.h"
#include "fuzz/fuzzinput.h"
#include "plugin/streams/vstpath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::scratchFolder() + "/sample";
    if (!fuzzinput::writeFile(path, data, size))
        return 0;
    CmRef<AudioFile> file = CmRef<AudioFile>::adopt(new AudioFile(VstPath(path.c_str())));
    if (!file->open(1))
        return 0;
    std::vector<float> frames(size_t(256) * 8);
    const int32_t channels = file->getChannelCount();
    if (channels > 0 && channels <= 8)
    {
        file->readFloatFrames(256, frames.data());
        file->seekFrame(0);
        file->readChannelFrames(256, frames.data(), channels - 1);
        uint8_t low[16] = {};
        uint8_t high[16] = {};
        file->computeOverview(low, high, 16, 0);
    }
    file->seekFrame(0);
    file->readRawFrames(16, frames.data());
    file->close();
    return 0;
}

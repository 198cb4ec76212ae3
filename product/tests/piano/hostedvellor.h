#pragma once
// The piano as a host holds it, for the piano's tests: no bundle folder (so
// no default bank), the host's output format and block size set before the
// first initialisation, rendering offline.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "platform/audiounit/audiounittypes.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/vellor.h"

namespace pianotest
{

class HostedVellor : public Vellor
{
public:
    HostedVellor() : Vellor(nullptr) {}
    bool getPluginFolder(VstPath&) override { return false; }
};

// The host's output format and block size, as before an initialisation.
inline void setHostFormat(Vellor& piano, float rate, int32_t block)
{
    AUStreamFormat format;
    format.sampleRate = rate;
    EXPECT_EQ(piano.SetProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof format),
              noErr);
    piano.setSampleRate(rate);
    piano.setBlockSize(block);
}

// A first-initialised instance rendering offline; what it printed (the
// default sound's note when no content is found) goes to log when given.
template<class Piano = HostedVellor>
std::unique_ptr<Piano> openHostedVellor(float rate, int32_t block, std::string* log = nullptr)
{
    auto piano = std::make_unique<Piano>();
    setHostFormat(*piano, rate, block);
    testing::internal::CaptureStderr();
    piano->onInitialize();
    const std::string printed = testing::internal::GetCapturedStderr();
    if (log)
        *log = printed;
    piano->processLevel = VstSampler::kOfflineLevel;
    return piano;
}

// A zone over the whole keyboard on the sample at root key 69, added to
// patch; null when the pool makes none.
inline VstSample* addKeyboardZone(Vellor& piano, VstSamplerPatch* patch, const VstPath& sample)
{
    VstSample* zone = piano.getSamplesPool() ? piano.getSamplesPool()->createSample(patch) : nullptr;
    if (!zone)
        return nullptr;
    zone->setSampleFile(&sample);
    zone->setRange(KeyVelocityRange(0, 127, 0, 127));
    zone->rootKey = 69;
    patch->addSample(zone);
    return zone;
}

}  // namespace pianotest

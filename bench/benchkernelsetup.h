#pragma once
// The kernel benchmarks' voice pool: one zone on a noise file in a pool of
// its own (no sampler around it), with the kernel layout, filter and
// modulation rows a benchmark asks for, and kKernelVoices notes started on
// the kernel wanted. Shared by the kernel and the whole-render benchmarks.

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchwave.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/voices/voicegroup.h"
#include "engine/voices/voicegroupnodepool.h"
#include "engine/zones/vstsample.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/streams/vstpath.h"

namespace orvbench
{

constexpr int kKernelVoices = 16;

// Rows with constant sources, the voice's output and Mod Values, on
// filter, gain, pan, pitch and Amount destinations.
constexpr uint8_t kKernelRows[12][3] = {
    {5, 22, 1},   {3, 23, 3}, {11, 24, 2}, {24, 3, 4},  {14, 25, 5}, {22, 26, 8},
    {11, 27, 18}, {3, 28, 1}, {29, 5, 3},  {14, 30, 2}, {31, 3, 6},  {11, 32, 3},
};

struct KernelSetup : IVstSampler
{
    CPlugIn plugIn{nullptr, 0, 0};
    IVoiceHost host;
    VoiceGroupNodePool nodes;
    VstSamplesPool* samples = new VstSamplesPool(nullptr, nullptr);
    VstSamplerPatch* program = new VstSamplerPatch(this, nullptr, "Bench");
    VstSample* zone = nullptr;
    std::unique_ptr<VstSamplerVoices> voices;
    IVstSampleStore* getSampleStore() const override { return samples; }
    VoiceGroupNodePool* getVoiceGroupNodePool() const override { return const_cast<VoiceGroupNodePool*>(&nodes); }
    int32_t getTotalOutputCount() const override { return 2; }

    // layout: the kernel layout value 0..6 (3 to 6 two-channel).
    KernelSetup(int layout, int rows, int sampleRate = 44100)
    {
        const bool stereo = layout >= 3 && layout <= 6;
        plugIn.setNumOutputs(2);
        samples->setActivePatch(program);
        const VstPath file(
            orvbench::writeNoiseWave(stereo ? "kernels2.wav" : "kernels.wav", 16, stereo ? 2 : 1, 44100 * 4, false)
                .c_str());
        zone = samples->createSample(nullptr);
        zone->setSampleFile(&file);
        zone->setRange(KeyVelocityRange(0, 127, 0, 127));
        zone->openSampleFile(false);
        program->addSample(zone);
        zone->cutoff = 0.5f;
        zone->resonance = 0.4f;
        zone->filterSlope = layout == 2 || layout == 5 ? 1.0f : 0.0f;
        zone->filterVendor = layout == 6 || layout == 7 ? 1 : 0;
        if (layout == 3)
        {
            zone->filterActive = false;
            zone->zoneFlags |= VstSampleParameters::kFilterBypass;
        }
        zone->zoneFlags |= VstSampleParameters::kNoTranspose;
        for (int r = 0; r < rows; ++r)
            zone->setRow(uint32_t(r), kKernelRows[r][0], 0.6f, kKernelRows[r][1], 0.55f, kKernelRows[r][2]);
        zone->updateFeatureFlags();
        voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, samples, 2 * kKernelVoices);
        voices->setSampleRateAndBlockSize(sampleRate, VstSamplerVoice::kBlockFrames);
        voices->setChannelPatch(false, program, true);
        if (zone->getVoiceGroup() != nullptr)
            zone->getVoiceGroup()->maxVoices = kKernelVoices;
    }
    ~KernelSetup()
    {
        voices.reset();
        program->release();
        samples->release();
    }

    // kKernelVoices fresh notes, each on the kernel of layout and rows, or on the
    // special kernel the voice start chose for the zone.
    void start(int layout, int rows, bool special = false)
    {
        voices->stopAllVoices();
        voices->render(nullptr, nullptr, 0);
        for (int k = 0; k < kKernelVoices; ++k)
        {
            voices->noteOn(0, int16_t(40 + k), 100, 0);
            auto* voice = static_cast<VstSamplerVoice*>(voices->lastStartedVoice);
            if (voice != nullptr && !special)
                voice->kernel = voice->renderKernelTable.cells[kernelTableRow(layout)][rows];
        }
    }
};

}  // namespace orvbench

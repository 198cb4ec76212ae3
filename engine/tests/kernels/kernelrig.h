#pragma once
// A sampler voice playing a one-channel 16-bit WAVE zone (frame f holds
// (f & 0x7FFF) / 32768) through a chosen table kernel, for the kernel tests. The amplitude envelope is off unless a test
// turns it on, so the kernels play at the zone's plain gains.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/kernels/ivoicehost.h"
#include "engine/kernels/renderkernel.h"
#include "engine/kernels/vstsamplervoice.h"
#include "engine/kernels/vstsamplervoices.h"
#include "engine/tests/kernels/voicefixtures.h"
#include "plugin/adaptor/cplugin.h"
#include "testsupport/tempfolder.h"

namespace voicetest
{

struct KernelRig
{
    orvtest::TempFolder folder;
    Program program;
    VstSample* zone = nullptr;
    CPlugIn plugIn{nullptr, 0, 0};
    IVoiceHost host;
    std::unique_ptr<VstSamplerVoices> voices;
    std::vector<float> left, right;
    float* buses[2] = {};

    explicit KernelRig(int64_t frames = 4000)
    {
        zonetest::writeWave(folder.at("mono.wav"), frames, 1);
        zone = program.add(0, 127, folder.at("mono.wav"));
        EXPECT_TRUE(zone->openSampleFile(false));
        zone->cutoff = 0.5f;
        zone->resonance = 0.4f;
    }

    // Builds the pool (128-frame blocks at 44.1 kHz) with the zone's
    // current settings; amplitude envelope off unless ampEnvelope.
    void open(int voiceCount = 4, bool ampEnvelope = false)
    {
        zone->amplifierEnvelopeActive = ampEnvelope;
        plugIn.setNumOutputs(2);
        voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, program.pool.get(), voiceCount);
        voices->setSampleRateAndBlockSize(44100, VstSamplerVoice::kBlockFrames);
        voices->setChannelPatch(false, program.program.get(), true);
    }

    // Starts key and plays it with the kernel of layout 0..2 and rows.
    VstSamplerVoice* play(int key, int layout, int rows)
    {
        voices->noteOn(0, int16_t(key), 100, 0);
        auto* voice = static_cast<VstSamplerVoice*>(voices->lastStartedVoice);
        if (voice == nullptr)
            return nullptr;
        voice->kernel = voice->renderKernelTable.cells[kernelTableRow(layout)][rows];
        return voice;
    }

    // One kernel call of frames frames into fresh buses.
    void render(VstSamplerVoice* voice, int frames)
    {
        left.assign(size_t(frames), 0.0f);
        right.assign(size_t(frames), 0.0f);
        buses[0] = left.data();
        buses[1] = right.data();
        voice->renderBlock(nullptr, buses, frames, 0);
    }
};

}  // namespace voicetest

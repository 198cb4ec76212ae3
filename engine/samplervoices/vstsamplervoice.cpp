#include "engine/samplervoices/vstsamplervoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <chrono>
#include "engine/samplervoices/engineconstants.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/modulation/stepenvelopeprocessor.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afsaccessor.h"
#include "engine/streaming/afsloop.h"
#include "engine/streaming/afsstream.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/vstsample.h"

namespace
{

// Waiting for a running kernel in releaseResources ends after this long.
constexpr int64_t kKernelWaitMs = 2000;
// Mapping function 0..15 -> LFO wave table.
constexpr int32_t kCurveTableOfFunction[16] = {3, 8, 9, 0, 1, 2, 4, 5, 6, 7, 3, 3, 3, 3, 3, 3};

}  // namespace

VstSamplerVoice::VstSamplerVoice(IVoiceHost* host, VstSamplerVoices* pool)
    : Voice(nullptr, 0), filterTap(&svfState[6]), filterTap2(&svfState[7]), host(host), pool(pool)
{
    lfo2.setRetrigger(false);
    blockFrames = kBlockFrames;
    readBuffer = new float[kReadBufferFrames * 2]();
    filterEnvelope = new MPEProcessor(44100.0);
    ampEnvelope = new MPEProcessor(44100.0);
    stepEnvelope = new StepEnvelopeProcessor(nullptr, 44100.0, 120.0);
    volume = 1.0;
    setGainOptions(false, true, true);
    for (int32_t s = 0; s < 22; ++s)
        sourceTable[s] = &sources[s];
    for (int32_t s = 22; s < 34; ++s)
        sourceTable[s] = &amounts[s - 22];
    sourceTable[34] = &stepEnvelopeValue;
    float* destinations[22] = {&sources[0], &cutoffMod, &resonanceMod, &volumeMod, &panMod, &pitchMod};
    for (int32_t d = 0; d < 6; ++d)
        destinationTable[d] = destinations[d];
    for (int32_t d = 6; d < 18; ++d)
        destinationTable[d] = &amounts[d - 6];
    destinationTable[18] = &volume2Mod;
    destinationTable[19] = &attackMod;
    destinationTable[20] = &releaseMod;
    destinationTable[21] = &sampleStartMod;
    for (int32_t r = 0; r < 12; ++r)
        rowSource[r] = rowAmount[r] = rowDestination[r] = &sources[0];
    for (int32_t k = 0; k < 6; ++k)
        svfUpperTap[k] = &svfUpperState[k][3];
    filterBank[0] = &filter;
    for (int32_t k = 1; k < 8; ++k)
        filterBank[k] = &upperFilters[k - 1];
    renderKernelTable = defaultRenderKernelTable();
    kernel = renderKernelTable.special[int32_t(SpecialKernel::renderRaw)];
}

VstSamplerVoice::~VstSamplerVoice()
{
    dropZone();
    delete filterEnvelope;
    delete ampEnvelope;
    delete stepEnvelope;
    delete[] readBuffer;
}

void VstSamplerVoice::renderBlock(float** /*inputs*/, float** buses, int frames, int /*offset*/)
{
    if (accessor == nullptr || zone == nullptr)
    {
        finish();
        return;
    }
    beginKernelBlock();
    (this->*kernel)(buses, frames);
    endKernelBlock(frames);
}

void VstSamplerVoice::beginKernelBlock()
{
    voiceFlags.fetch_or(kRendered | kKernelRunning);
    if (host != nullptr)
        host->markChannelSounding(channel);
    level = 0.0;
}

void VstSamplerVoice::endKernelBlock(int frames)
{
    framesRendered += frames;
    antiDenormal = -antiDenormal;
    voiceFlags.fetch_and(~kKernelRunning);
    if (pool != nullptr)
        pool->markOutputUsed(outputBus, outputBus2);
}

namespace
{

// The zone option with per-sample pitch modulation (the kernels' own bit).
constexpr int32_t kStreamBoundPitchOption = 0x8;
// The raw kernel's pitch bend, octaves per unit (at least its 1/6 in
// single precision).
constexpr double kStreamBoundBendOctaves = 0.1667;
// Headroom over 2^octaves: the pitch tables round down by one step of
// 12/65536 octaves, and the kernels form the pitch in single precision.
constexpr double kStreamBoundOctaveMargin = 0.01;
constexpr double kStreamBoundFactorMargin = 1.001;

}  // namespace

void VstSamplerVoice::markStreamBlockEnd(int frames)
{
    AFsAccessor* reader = accessor != nullptr ? accessor->accessor : nullptr;
    if (reader == nullptr)
        return;
    reader->blockEnd = AFsAccessor::kBlockEndUnknown;
    if (stream == nullptr || zone == nullptr || pool == nullptr || stream->isReverse() || frames <= 0)
        return;
    // The kernels advance at most blockFrames - 4 frames per sample and
    // refill their ring at most once per sample, blockFrames frames at a
    // time. A block's increment is fixed unless the pitch is modulated per
    // sample (or glides): then only that limit holds.
    const double limit = double(blockFrames - 4);
    double increment = limit;
    if ((zoneOptions & kStreamBoundPitchOption) == 0 && glideStep == 0.0f)
    {
        // The pitch a part of the block plays: the voice's, the pool's
        // offset and the loop tuning the stream may switch to.
        double tuning = std::max(0.0, stream->getPitchOffset(accessor));
        for (int32_t slot = 0; slot < AFileStream::kLoopCount; ++slot)
        {
            const AFsLoop* loop = stream->getLoop(slot);
            if (loop != nullptr && loop->active)
                tuning = std::max(tuning, loop->tuning);
        }
        // Below -12 octaves the tables give their last, larger entry.
        double octaves = std::max(double(basePitch) + pool->pitchOffset + tuning, -12.0);
        if ((voiceFlags.load() & kRawPlay) != 0)
            octaves += kStreamBoundBendOctaves * std::fabs(pitchBend);
        // With the rate buffers, fewer samples play at a higher increment:
        // the block's advance stays frames x the unscaled increment.
        const double factor =
            std::exp2(octaves + kStreamBoundOctaveMargin) * zone->getRateRatio() * kStreamBoundFactorMargin;
        if (factor < limit)
            increment = factor;
    }
    // Refills: one per blockFrames of the advance from the ring position,
    // one more for a position that ends a block on the boundary.
    const double advance = double(readPosition) + double(frames) * increment;
    if (std::isnan(advance))
        return;
    const double bound = std::clamp(advance / double(blockFrames) + 1.0, 0.0, double(frames));
    const int64_t refills = int64_t(bound);
    // The next refill reads from streamStart + blockFrames.
    reader->blockEnd = streamStart + (refills + 1) * int64_t(blockFrames);
}

bool VstSamplerVoice::isStreamAtEnd() const
{
    return stream != nullptr && accessor != nullptr && stream->isEnded(accessor);
}

float VstSamplerVoice::mapSource(float value, int32_t slot) const
{
    const VstSampleParameters::ModifierSlot& m = zone->modifiers[slot];
    return mapModulation(value, m.function, m.offset, m.range, zone->getModifierCurveTable(uint32_t(slot)));
}

float VstSamplerVoice::mapModulation(float x, int32_t function, float offset, float range,
                                     const uint16_t* userCurve) const
{
    const double bias = 2.0 * double(offset) - 1.0;
    if (userCurve != nullptr)
        return float(double(range) * userCurve[int32_t(x * 127.0f) & 127] / 65535.0 + bias);
    const float* table = lfoWaveTables[kCurveTableOfFunction[function & 15]];
    const float y = x * range;
    double v;
    if (y >= 1.0f)
        v = range;
    else if (y >= 0.0f)
        v = table[int32_t(y * 4096.0f) & 4095];
    else if (y > -1.0f)
        v = -table[int32_t(-y * 4096.0f) & 4095];
    else
        v = -range;
    return float(v + bias);
}

void VstSamplerVoice::finish()
{
    state = 2;
    voiceFlags.fetch_and(~(kRendered | kStopping | kKernelRunning));
    handBack();
}

void VstSamplerVoice::handBack()
{
    if (stream != nullptr && accessor != nullptr)
        stream->closeAccessor(accessor);
    accessor = nullptr;
    if (voiceGroup != nullptr && voiceGroupNode != nullptr)
        voiceGroup->removeNode(voiceGroupNode);
    voiceGroupNode = nullptr;
}

void VstSamplerVoice::releaseResources()
{
    // The edit gate keeps the render thread out while the main thread frees
    // voices, so this wait ends at once in practice; it stays bounded.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kKernelWaitMs);
    while ((voiceFlags.load() & kKernelRunning) != 0 && std::chrono::steady_clock::now() < until)
    {
    }
    handBack();
    dropZone();
}

void VstSamplerVoice::dropZone()
{
    stream = nullptr;
    if (zone != nullptr && countedKey >= 0)
        zone->endKeyPlay(countedKey);
    countedKey = -1;
    zone = nullptr;
    // The pool stops a zone's voices before the zone is deleted, so this is
    // never the last reference on the audio thread.
    zoneReference = nullptr;
}

bool VstSamplerVoice::release()
{
    if (zone == nullptr)
        return false;
    const bool ampEnvelopeUsed = (voiceFlags.load() & kAmpEnvelope) != 0;
    if (loopMode == 3 || (loopMode == 4 && !ampEnvelopeUsed))
        return true;
    sources[15] = mapSource(float(releaseVelocity), VstSamplerVoices::kSlotNoteOff);
    if (!ampEnvelopeUsed)
        ampEnvelope->release(true);
    if ((voiceFlags.load() & kStopping) != 0)
        return true;
    if ((voiceFlags.load() & kRawPlay) == 0)
        filterEnvelope->release(false);
    if (ampEnvelopeUsed)
        voiceFlags.fetch_or(kAmpEnvelope | kReleasePending);
    if (loopMode != 4 && stream != nullptr && accessor != nullptr)
        stream->release(accessor);
    fadeStep = float(1.0 / (0.005 * (pool != nullptr ? pool->sampleRate : 44100.0)));
    return true;
}

bool VstSamplerVoice::stop()
{
    if ((voiceFlags.load() & kStopping) != 0)
        return true;
    voiceFlags.fetch_or(kStopping);
    if ((voiceFlags.load() & kRendered) != 0)
    {
        voiceFlags.fetch_or(kReleasePending | kAmpEnvelope);
        ampEnvelope->release(true);
    }
    else
    {
        state = 2;
        voiceFlags.fetch_and(~kStopping);
    }
    if (pool != nullptr)
        pool->forgetSustainedNote(this);
    return true;
}

void VstSamplerVoice::setPitchBend(double value)
{
    pitchBend = value;
    if (zone == nullptr || (releasing && (zone->zoneFlags & VstSampleParameters::kControllersInRelease) == 0))
        return;
    sources[4] = mapSource(float(value), VstSamplerVoices::kSlotPitchWheel1);
    sources[20] = mapSource(float(value), VstSamplerVoices::kSlotPitchWheel2);
}

void VstSamplerVoice::setModWheel(double value)
{
    modWheel = value;
    if (zone == nullptr || (releasing && (zone->zoneFlags & VstSampleParameters::kControllersInRelease) == 0))
        return;
    sources[5] = mapSource(float(value), VstSamplerVoices::kSlotModWheel1);
    sources[21] = mapSource(float(value), VstSamplerVoices::kSlotModWheel2);
}

void VstSamplerVoice::setController(int number, int value)
{
    if (zone == nullptr || (releasing && (zone->zoneFlags & VstSampleParameters::kControllersInRelease) == 0))
        return;
    for (int32_t k = 0; k < 4; ++k)
        if (zone->controllerNumber[k] == number)
            sources[7 + k] = mapSource(float(value) / 128.0f, VstSamplerVoices::kSlotController1 + k);
}

void VstSamplerVoice::setAftertouch(double value)
{
    sources[6] = float(value);
}

void VstSamplerVoice::setVolume(double x)
{
    double p = pan;
    if (zone != nullptr && spread >= 1e-5 && (zone->zoneFlags & VstSampleParameters::kAmplifierBypass) == 0)
        p += (pan <= 0.5 ? pan : 1.0 - pan) * spread * spreadRandom;
    volume = (host != nullptr ? host->getChannelVolume(channel) : 1.0) * x;
    gainLeft = 2.0 * (1.0 - p) * volume;
    gainRight = 2.0 * p * volume;
    panGainLeft = float(resonanceGain * gainLeft);
    panGainRight = float(resonanceGain * gainRight);
}

void VstSamplerVoice::setPan(double p)
{
    const double channelPan = host != nullptr ? host->getChannelPan(channel) : 0.5;
    pan = channelPan == 0.5 ? p : channelPan;
    setVolume(voicer != nullptr && channel < 16 ? voicer->channelVolumes[channel] : 0.0);
}

void VstSamplerVoice::updatePitch()
{
    if (zone == nullptr)
        return;
    double p = 0.0;
    if ((zone->zoneFlags & VstSampleParameters::kNoTranspose) == 0)
        p = ((double(pitchKey) - zone->rootKey) + detune) / 12.0 +
            (host != nullptr ? host->getTuningValue(pitchKey) : 0.0);
    p += ((double(zone->tuneFine) - 0.5) * 2.0 + zone->tuneCoarse) / 12.0 + (zone->octave - 5);
    basePitch = float(std::clamp(p, -10.0, 10.0));
}

void VstSamplerVoice::aimFilterTaps()
{
    // svfState and each svfUpperState row hold notch, high, band and low:
    // the outputs of types 3, 1, 2 and 0.
    const int32_t ft = zone->filterType;
    const int32_t value = ft == 3 ? 0 : ft == 1 ? 1 : ft == 2 ? 2 : 3;
    filterTap = &svfState[value * 2];
    filterTap2 = &svfState[value * 2 + 1];
    for (int32_t k = 0; k < 6; ++k)
        svfUpperTap[k] = &svfUpperState[k][value];
}

void VstSamplerVoice::updateFilter()
{
    if (zone == nullptr)
        return;
    const int32_t flags = voiceFlags.load();
    const int32_t ch = zone->getChannelCount();
    const int32_t ft = zone->filterType;
    aimFilterTaps();
    if (ch <= 2 && (flags & kFilterOn) == 0)
        return;
    resonance = zone->resonance;
    resonanceGain = 1.0f;
    const double k = zone->cutoff;
    double kp = 0.0;
    if (k != 0.0)
    {
        const double lo = zone->lowVelocity;
        const double hi = zone->highVelocity;
        kp = k - zone->filterVelocity * (1.0 - 128.0 * (velocity - lo / 128.0) / (hi - lo + 1.0)) / k;
    }
    if ((flags & kMultiMode) != 0)
        cutoff = float(std::max(kp, 0.0));
    else
    {
        if (ft == 0 && kp > 0.99999)
            cutoff = 1.0f;
        else
        {
            const float e = float(kp * 7.8 + engineconstants::kVoiceCutoffOctaves);
            const double sampleRateFactor = pool != nullptr ? pool->halfPiOverSampleRate : 1.570796327 / 44100.0;
            cutoff =
                float((pool != nullptr ? pool->pitchPower(e) : std::exp2(double(e))) * 8.1757982601 * sampleRateFactor);
        }
        if ((flags & kLadder) == 0)
        {
            double r = resonance;
            if (r > 0.66)
                r = (r - 0.66) * 3.0 * 0.04075 + 0.66;
            resonance = float(2.0 * r * r);
            if (ft != 3 && zone->resonance >= 0.5f)
                resonanceGain = float(8.0 * std::pow(double(zone->resonance), 3.0));
        }
    }
    panGainLeft = float(resonanceGain * gainLeft);
    panGainRight = float(resonanceGain * gainRight);
}

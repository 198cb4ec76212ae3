// The start of a sampler voice (seventeen steps) and its kernel choice.

#include <algorithm>
#include <cmath>

#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/modulation/stepenvelopeprocessor.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/streaming/afilestream.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/vstsample.h"

namespace
{

// Zone option bits the kernel choice tests.
constexpr int32_t kLightMask = 0x56;
// Holds all the bits of kLightMask plus 0x21, which includes the filter bit. A zone with its
// filter option set can therefore never take the volume-row kernels, while the compact kernels
// require that option.
constexpr int32_t kVolumeRowMask = 0x77;
constexpr int32_t kOptionFilter = 0x20;
constexpr int32_t kOptionSends = 0x800;
// Makes the start run the modulation rows once, because the first frame must be known before the
// stream is read.
constexpr int32_t kOptionSampleStart = 0x400;
constexpr int32_t kOptionStepEnvelope = 0x80;

// The C++ remainder takes the sign of the dividend, so -1 modulo 8 gives -1 and is corrected to 7.
// The divisor must be positive.
int32_t nonNegativeModulo(int32_t value, int32_t n)
{
    const int32_t r = value % n;
    return r < 0 ? r + n : r;
}

}  // namespace

// Prepares the state that the render kernel reads. Order matters: the loop mode precedes the bus
// choice, the rows precede the first read, and the kernel comes last since it depends on flags,
// rows and gains. Refusals return through finish(), so callers have to test the voice's state
// afterwards, as the note dispatch does.
void VstSamplerVoice::start(int key, double startVelocity)
{
    // 1. A voice reused without being freed gives back its counted zone.
    dropZone();
    level = 1.0;
    levelScale = 1.0f;
    framesRendered = 0;
    streamDrained = false;
    voiceFlags.store((voiceFlags.load() & ~(kRendered | kStopping | kReleasePending)) | kFirstBlock);
    // Cleared before the first possible refusal, so a voice that stops early does not hold on to
    // the previous note's stream, accessor or zone.
    stream = nullptr;
    accessor = nullptr;
    zone = nullptr;
    // 2. No voice starts while the disk streamer is overloaded.
    if (pool != nullptr && pool->getSamplesPool() != nullptr && pool->getSamplesPool()->getFreeStreamCount() != 0)
        return finish();
    // 3.
    const ZoneListNode* node = pool != nullptr ? pool->currentZoneNode : nullptr;
    // The note dispatch sets the pool's current node around each start; without one there is no
    // zone to play.
    if (node == nullptr || readBuffer == nullptr || node->zone == nullptr)
        return finish();
    const double s = host != nullptr ? host->getVelocitySensitivity() : 1.0;
    // The sensitivity blends between the node's weight alone at 0 and full velocity scaling at 1.
    // With 0.5 and a velocity of 0.4 the weight is multiplied by 0.7.
    noteLevel = float(double(node->weight) * (1.0 - s + s * startVelocity));
    zone = node->zone;
    zoneReference = CmRef<VstSample>::retain(zone);
    // Kept apart from pitchKey, which a glide sets to the previous note, so that the count can be
    // given back under the key it was taken for.
    countedKey = key & 127;
    // Counted before the refusals below. If nothing gives the count back sooner, dropZone at the
    // top of the next start does.
    const int32_t alreadyPlaying = zone->beginKeyPlay(countedKey);
    // 4. Zones of more than two channels, or none, are refused: the read
    // buffer and the kernels serve one or two channels.
    const int32_t channelCount = zone->getChannelCount();
    if ((zone->muteWord & 1u) != 0 || zone->getStream() == nullptr || channelCount < 1 || channelCount > 2)
        return finish();
    stream = zone->getStream();
    accessor = stream->openAccessor();
    if (accessor == nullptr)
        return finish();
    // 5.
    if (alreadyPlaying > 0 && alreadyPlaying > zone->voicesPerKey && pool != nullptr)
        pool->releaseQuietestZoneVoice(zone, channel, key);
    // 6.
    voiceGroup = zone->getVoiceGroup();
    voiceGroupNode = nullptr;
    if (voiceGroup != nullptr)
    {
        voiceGroupNode = voiceGroup->addVoice(this);
        // Joining the group can leave this very voice finished, so the state is tested before
        // anything more is prepared.
        if (state == 2)
            return finish();
    }
    // 7.
    int32_t flags = voiceFlags.load() & ~(kLadder | kMultiMode | kRawPlay | kFilterOn | kFilterEnvelope | kAmpEnvelope);
    const bool rawPlay = (zone->zoneFlags & VstSampleParameters::kRawPlay) != 0;
    if (zone->filterEnvelopeNeeded)
        flags |= kFilterEnvelope;
    if (zone->amplifierEnvelopeActive)
        flags |= kAmpEnvelope;
    if (rawPlay)
        flags |= kRawPlay;
    // The same filter kind as the zone's kernel row.
    const VstSample::FilterKind filterKind = zone->getFilterKind();
    // Raw play leaves the filter bits clear even for a zone with an active filter, and step 13
    // with its filter setup is skipped as well.
    if (zone->filterActive && !rawPlay)
    {
        flags |= kFilterOn;
        // A kind that is neither of these two sets no extra bit, which the setup below and
        // chooseKernel take as the state-variable filter.
        if (filterKind == VstSample::FilterKind::multiMode)
            flags |= kMultiMode;
        else if (filterKind == VstSample::FilterKind::ladder)
            flags |= kLadder;
    }
    // Written back here because chooseKernel loads the flags again instead of receiving the local
    // copy.
    voiceFlags.store(flags);
    // The zone's loop mode, which the choice of the buses reads.
    const VstSampleLoop* loop = zone->getLoop(2 * zone->getLoopSet());
    // A zone without a loop gets mode 0.
    loopMode = loop != nullptr ? loop->mode : 0;
    // 8.
    chooseOutputBuses();
    // 9.
    pitchMod = volumeMod = volume2Mod = panMod = cutoffMod = resonanceMod = attackMod = releaseMod = 0;
    // The rows clear just the destinations they use. Clearing the cells here keeps a value from
    // the previous note out of a zone that has no row for it.
    sampleStartMod = sources[17] = sources[1] = sources[2] = sources[12] = stepEnvelopeValue = 0;
    slewedGainLeft = slewedGainRight = 0;
    sources[13] = 1.0f;
    // 10.
    spread = zone->spread;
    double p = pan;
    if (spread >= 1e-5 && (zone->zoneFlags & VstSampleParameters::kAmplifierBypass) == 0)
    {
        const double r = randomReader.next();
        spreadRandom = 2.0 * r - 1.0;
        // The random shift is scaled by the distance to the nearer side, so a spread of up to 1
        // cannot push the pan out of 0 to 1. A pan of 0.25 with spread 1 lands between 0 and 0.5.
        p += (pan <= 0.5 ? pan : 1.0 - pan) * spread * spreadRandom;
    }
    // 11.
    resonanceGain = 1.0f;
    // The factor 2 makes the centre neutral: at p = 0.5 both sides get the plain volume, at p = 0
    // the left gets twice the volume and the right nothing.
    gainLeft = 2.0 * (1.0 - p) * volume;
    gainRight = 2.0 * p * volume;
    panGainLeft = float(gainLeft);
    panGainRight = float(gainRight);
    // 12.
    endPosition = float(zone->getSampleEnd());
    pitchKey = uint8_t(key);
    zoneOptions = int32_t(zone->featureFlags);
    double startFrame = zone->getSampleStart();
    const double rate = pool != nullptr ? pool->sampleRate : 44100.0;
    // 13.
    if (!rawPlay)
    {
        velocityPower = float(std::pow(startVelocity, 4.0));
        // rowCount also picks the column of the kernel table, so this clamp bounds that lookup
        // along with the row arrays.
        rowCount = uint8_t(std::clamp(zone->activeRowCount, 0, 12));
        modValueCount = uint8_t(std::clamp(zone->usedModValueCount, 0, 24));
        for (int32_t i = 0; i < rowCount; ++i)
        {
            // Rows are turned into pointers to the voice's own cells, so they can be evaluated
            // without consulting the zone. An index past the end uses the table's last entry, as
            // 40 becomes 34. The destination is zeroed because rows add to it.
            rowSource[i] = sourceTable[std::min<int32_t>(zone->activeSources[i], 34)];
            rowAmount[i] = sourceTable[std::min<int32_t>(zone->activeAmountSources[i], 34)];
            rowDestination[i] = destinationTable[std::min<int32_t>(zone->activeDestinations[i], 21)];
            *rowDestination[i] = 0.0f;
        }
        std::copy(zone->usedModValues, zone->usedModValues + 24, modValueList);
        for (int32_t k = 0; k < 4; ++k)
        {
            const int32_t number = zone->controllerNumber[k];
            // A controller number of 128 or more reads as 0. Otherwise the value is divided by
            // 128, so 64 becomes 0.5 and 127 stays just below 1.
            const int32_t value = pool != nullptr && number < 128 ? pool->controllerValues[channel][number] : 0;
            sources[7 + k] = mapSource(float(value) / 128.0f, VstSamplerVoices::kSlotController1 + k);
        }
        if ((flags & kFilterOn) != 0)
        {
            if ((flags & kMultiMode) != 0)
            {
                filter.setSampleRate(float(rate), float(1.0 / rate));
                // Maps filter types 0 to 3 to the same mode numbers: type 1 gives 0.33 and mode 1,
                // type 2 gives 0.67 and mode 2, type 3 gives 1 and mode 3.
                const double mode = double(zone->filterType) / 3.0;
                filter.setMode(mode < 0.25 ? 0 : mode < 0.5 ? 1 : mode < 0.75 ? 2 : 3);
                // A NaN "Filter dB" is not 0.5 or more.
                filter.setTwoStage(zone->filterSlope >= 0.5f ? 1 : 0);
            }
            else if ((flags & kLadder) != 0)
            {
                // Filter memory left from the previous note would sound at the start of this one.
                // The second channel is cleared only if the sample has one.
                std::fill(ladderState[0], ladderState[0] + 8, 0.0f);
                ladderClip[0] = 1.0f / 3.0f;
                if (channelCount == 2)
                {
                    std::fill(ladderState[1], ladderState[1] + 8, 0.0f);
                    ladderClip[1] = 1.0f / 3.0f;
                }
            }
            else
                for (int32_t i = 0; i < 8; i += 2)
                {
                    // The two channels are interleaved in this array: even entries belong to the
                    // first and odd ones to the second.
                    svfState[i] = 0.0f;
                    if (channelCount == 2)
                        svfState[i + 1] = 0.0f;
                }
            updateFilter();
        }
        // A loop of mode 1 plays on without reaching the sample's end, so the end moves out to 2
        // to the power of 31. An empty loop keeps the real end.
        if (loopMode == 1 && loop != nullptr && loop->end > loop->start)
            endPosition = 2147483648.0f;
        sources[6] = 0;
        pitchMod = 0;
        sources[15] = float(releaseVelocity);
        sources[14] = mapSource(float(key) / 128.0f, VstSamplerVoices::kSlotNoteOn1);
        sources[18] = mapSource(float(key) / 128.0f, VstSamplerVoices::kSlotNoteOn2);
        sources[3] = mapSource(float(startVelocity), VstSamplerVoices::kSlotVelocity);
        sources[19] = mapSource(velocityPower, VstSamplerVoices::kSlotVelocitySquared);
        sources[4] = mapSource(float(pitchBend), VstSamplerVoices::kSlotPitchWheel1);
        sources[20] = mapSource(float(pitchBend), VstSamplerVoices::kSlotPitchWheel2);
        sources[5] = mapSource(float(modWheel), VstSamplerVoices::kSlotModWheel1);
        sources[21] = mapSource(float(modWheel), VstSamplerVoices::kSlotModWheel2);
        // Glide from the previous note while the portamento switch is on.
        glideDirection = 0;
        sources[16] = 0;
        glideDistance = glideStep = 0;
        // Still the previous note here, since noteOn stores the new key after its voices have
        // started. Without a pool it equals the key, which rules out a glide.
        const int32_t last = pool != nullptr ? pool->lastNoteKey[channel] : key;
        if (zone->glide != 0 && last != key && pool != nullptr && pool->portamentoOn[channel])
        {
            // The distance is in octaves and the pitch starts at the old key. From 60 to 72 it is
            // 1, upwards; with glide 0.5 at 44100 Hz the step is 1/66150, so the glide takes 1.5
            // seconds, and a wider interval takes just as long.
            const float d = float(key - last) / 12.0f;
            pitchKey = uint8_t(last);
            glideDistance = std::fabs(d);
            glideDirection = d < 0 ? -1.0f : 1.0f;
            glideStep = float(double(glideDistance) / (double(zone->glide) * rate * 3.0));
        }
        lfo1.setWaveform(zone->lfoWaveform[0]);
        lfo1.setFade(zone->lfoDelay[0]);
        lfo2.setWaveform(zone->lfoWaveform[1]);
        lfo2.setFade(zone->lfoDelay[1]);
        lfo1.trigger();
        lfo2.trigger();
        // The zone's envelope is set even when it is not triggered, so the voice does not keep
        // pointing at that of its previous zone.
        filterEnvelope->setEnvelope(&zone->env1);
        if ((flags & kFilterEnvelope) != 0)
            filterEnvelope->trigger(0);
        if ((zoneOptions & kOptionStepEnvelope) != 0)
        {
            stepEnvelope->loadEnvelope(&zone->getStepEnvelope());
            stepEnvelope->restart();
        }
        if ((zoneOptions & kOptionSampleStart) != 0 && rowCount > 0)
        {
            // An amount of 0.5 has no effect, 1 adds the source in full and 0 subtracts it.
            for (int32_t i = 0; i < rowCount; ++i)
                *rowDestination[i] += (2.0f * *rowAmount[i] - 1.0f) * *rowSource[i];
            float sm = sampleStartMod;
            // A negative modulation counts back from the end of the start range: -0.25 becomes
            // 0.75, so a range of 1000 frames moves the start by 750. At -1 or below the start
            // stays where it was.
            if (sm < 0)
                sm += 1.0f;
            const double o = double(zone->getStartRange()) * sm;
            if (o > 0)
                startFrame += o;
        }
        else if (pool != nullptr && pool->legatoStart && zone->legato == 2)
            startFrame += zone->getStartRange();
    }
    else
        rowCount = 0;
    // 14.
    ampEnvelope->setEnvelope(&zone->env2);
    if (rawPlay || (flags & kAmpEnvelope) == 0)
        ampEnvelope->trigger(0);
    // 15.
    readPosition = 0;
    const int32_t history = pool != nullptr ? pool->interpolationHistory : 2;
    // Leaves at least two frames before the end, however far the start was moved. For a very short
    // sample the result can be negative, which the read below raises to 0.
    const int32_t first = int32_t(std::min(startFrame, double(endPosition) - 2.0));
    // The interpolation needs some frames before the current one, so the read begins that much
    // earlier: from frame 1000 with a history of 2, streamStart is 1002.
    streamStart = first + history;
    updatePitch();
    // Fetches the first block now, together with its history frames, and never more than the read
    // buffer holds.
    stream->read(accessor, readBuffer, std::max(first, 0), std::min(blockFrames + history, kReadBufferFrames));
    // 16.
    voiceFlags.fetch_and(~kStopping);
    std::fill(shaperState, shaperState + 8, 0.0f);
    // The change per frame that completes a fade in the pool's fade time: 0.05 seconds at 44100 Hz
    // is 2205 frames.
    fadeStep = float(1.0 / ((pool != nullptr ? pool->fadeTime : 0.05f) * rate));
    // 17.
    chooseKernel(startVelocity);
}

// Picks the left and right bus, from an output number if the zone's index is zero or more and from
// an effect bus if it is negative. It also multiplies the program's volume into noteLevel, so it
// must run exactly once per start and before setFixedGains uses that level.
void VstSamplerVoice::chooseOutputBuses()
{
    // At least 1, because the count is the divisor when bus numbers are wrapped.
    const int32_t n = std::max(host != nullptr ? host->getOutputBusCount() : 2, 1);
    int32_t c = host != nullptr ? host->getChannelOutput(channel) : -1;
    // An output set for the channel in the host takes precedence; a negative one means the zone's
    // own applies.
    if (c < 0)
        c = zone->outputIndex;
    VstSamplerPatch* owner = zone->getOwnerPatch();
    VstSamplerPatch* program = owner != nullptr ? owner->getProgram() : nullptr;
    if (program != nullptr && host != nullptr)
        noteLevel = float(double(noteLevel) * host->getProgramVolume(program));
    const auto mono = [this](int32_t bus) { return host != nullptr && host->isMonoOutput(bus); };
    if (zone->outputIndex >= 0)
    {
        // Numbers beyond the last bus wrap round: with 8 buses, output 9 gives buses 1 and 2, and
        // output 7 gives 7 and 0. A mono output receives both sides.
        outputBus = nonNegativeModulo(c, n);
        outputBus2 = mono(outputBus) ? outputBus : nonNegativeModulo(c + 1, n);
        return;
    }
    // The first two buses stay in use when the host reports no bus for the effect. With a single
    // bus both sides go to it.
    outputBus = 0;
    outputBus2 = nonNegativeModulo(1, n);
    const bool rawPlay = (zone->zoneFlags & VstSampleParameters::kRawPlay) != 0;
    // Negative indexes count effects from -1 downwards, so -1 asks for effect 0 and -2 for effect
    // 1.
    const int32_t bus =
        host != nullptr && program != nullptr
            ? host->getEffectOutputBus(program, -zone->outputIndex - 1, rawPlay && loopMode != 3, channel)
            : -1;
    if (bus < 0)
        return;
    outputBus = nonNegativeModulo(bus, n);
    outputBus2 = mono(outputBus) ? outputBus : nonNegativeModulo(outputBus + 1, n);
}

// Computes the gains once, for the raw and volume-row kernels. The velocity part is 1 - amount x
// (1 - v x v): with amount 1 and velocity 0.5 it is 0.25, and with amount 0 velocity has no
// effect.
void VstSamplerVoice::setFixedGains(double startVelocity)
{
    const float g = float(double(noteLevel) * (host != nullptr ? host->getMasterVolume() : 1.0) * zone->derivedGain) *
                    levelScale * float(1.0 - double(zone->velocityAmount) * (1.0 - startVelocity * startVelocity));
    // The zone's own pan comes on top of the voice's pan gains and has no factor 2, so a centred
    // zone halves both sides.
    slewedGainLeft = g * panGainLeft * float(1.0 - zone->pan);
    slewedGainRight = g * panGainRight * float(zone->pan);
}

// Tries the cases from most to least specialised and takes the first that fits: raw play, compact
// filter, a single volume row, then the general table. The order matters, since a raw voice has no
// rows and would otherwise fall through to the later tests.
void VstSamplerVoice::chooseKernel(double startVelocity)
{
    const int32_t flags = voiceFlags.load();
    const auto special = [this](SpecialKernel which)
    {
        kernel = renderKernelTable.special[int32_t(which)];
        // Special kernels are numbered from -1 downwards, so they cannot collide with the table
        // cells, which count from 0.
        kernelChoice = -1 - int32_t(which);
    };
    if ((flags & kRawPlay) != 0)
    {
        setFixedGains(startVelocity);
        special(loopMode == 3 && (zoneOptions & kOptionSends) != 0 ? SpecialKernel::renderRawDrumSends
                                                                   : SpecialKernel::renderRaw);
        return;
    }
    // The compact kernels take at most two rows and need the filter option, with none of the light
    // mask's bits set.
    if (rowCount <= 2 && (zoneOptions & kOptionFilter) != 0 && (zoneOptions & kLightMask) == 0)
    {
        // The filter kind follows what the start prepared: the ladder exactly
        // when it set the ladder bit, so a "Filter dB" that is not a number
        // plays the state-variable filter whose state was cleared for it.
        if ((flags & kMultiMode) != 0)
            special(SpecialKernel::renderCompactMultiMode);
        else if ((flags & kLadder) != 0)
            special(SpecialKernel::renderCompactLadder);
        else
            special((zoneOptions & kOptionSends) != 0 ? SpecialKernel::renderCompactStateVariableSends
                                                      : SpecialKernel::renderCompactStateVariable);
        return;
    }
    // The volume-row kernels refresh only the first listed Amount slot and
    // keep the step envelope and "Output" stale: a row reading those, or two
    // different Amount slots, plays from the table.
    const auto amountSlot = [this](const float* cell) { return cell >= amounts && cell < amounts + 12; };
    // Row 0 is inspected only when there is exactly one row. With none, its pointers would be
    // leftovers from an earlier note.
    const bool staleSources =
        rowCount == 1 && (rowSource[0] == &stepEnvelopeValue || rowAmount[0] == &stepEnvelopeValue ||
                          rowSource[0] == &sources[11] || rowAmount[0] == &sources[11] ||
                          (amountSlot(rowSource[0]) && amountSlot(rowAmount[0]) && rowSource[0] != rowAmount[0]));
    // Only a single row that drives one of the two volume cells qualifies, with no filter envelope
    // and none of the masked options.
    if (rowCount == 1 && (rowDestination[0] == &volumeMod || rowDestination[0] == &volume2Mod) &&
        (flags & kFilterEnvelope) == 0 && (zoneOptions & kVolumeRowMask) == 0 && !staleSources)
    {
        setFixedGains(startVelocity);
        // Step 14 triggers the amplitude envelope only for raw play or when its flag is clear, so
        // a zone with an active envelope gets its trigger here.
        ampEnvelope->trigger(0);
        special((zoneOptions & kOptionSends) != 0 ? SpecialKernel::renderVolumeRowSends
                                                  : SpecialKernel::renderVolumeRow);
        return;
    }
    const int32_t row = kernelTableRow(zone->getKernelRow());
    if (row < 0)
        return;
    kernel = renderKernelTable.cells[row][rowCount];
    // Numbers the table cells row by row, so row 2 with 3 modulation rows is 2 x kKernelColumns +
    // 3.
    kernelChoice = row * kKernelColumns + rowCount;
}

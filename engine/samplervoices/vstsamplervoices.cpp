/*
 * Runs the sampler's pool of voices: MIDI events become notes, zone edits reach the voices that
 * play, and the active voices are mixed into the host's outputs. An edit holds a recursive mutex;
 * the event and render calls only try it, keep their events and stay silent for a block when it is
 * taken. A rendered block first plays kept events, then applies queued zone requests, then goes
 * out in slices at the host's rate or at a lower internal rate that is interpolated back up.
 * Voices that play similar loops render side by side, cut where a voice's own 4096-frame period
 * ends.
 */
#include "engine/samplervoices/vstsamplervoices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/threads/sync/fmutex.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/programs/alternate.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/util/numericroutines.h"

namespace
{

constexpr int kPlaying = 1;
// The host's process level of offline rendering.
constexpr int32_t kOfflineLevel = 4;

}  // namespace

// The mutex is initialised as recursive, so a thread that already holds it may lock it again. Each
// lock needs its own unlock before another thread can enter.
void VstSamplerVoices::lockZoneEdits()
{
    lockMutex(&editMutex);
}

void VstSamplerVoices::unlockZoneEdits()
{
    unlockMutex(&editMutex);
}

// Returns at once, with whether the lock was obtained, so a caller that must not wait can go on
// without it.
bool VstSamplerVoices::tryLockZoneEdits()
{
    return tryLockMutex(&editMutex);
}

VstSamplerVoices::VstSamplerVoices(CPlugIn* plugIn, IVoiceHost* host, VstSamplesPool* samplesPool, int voiceCount)
    : Voicer(plugIn, 0), plugIn(plugIn), host(host), samplesPool(samplesPool)
{
    // Must come before setSampleRateAndBlockSize at the end of the constructor, which already
    // takes the gate.
    initRecursiveMutex(&editMutex, "VstSamplerVoices");
    channelFromStatus = 0;
    if (plugIn != nullptr)
        sampleRate = double(plugIn->getSampleRate());
    inverseSampleRate = 1.0 / sampleRate;
    halfPiOverSampleRate = 1.570796327 / sampleRate;
    // Both tables share one allocation, so the down table is never deleted by itself.
    pitchUpTable = new float[2 * kPitchTableSize];
    pitchDownTable = pitchUpTable + kPitchTableSize;
    double exponent = 0.0;
    for (int32_t i = 0; i < kPitchTableSize; ++i)
    {
        const double p = std::exp2(exponent);
        pitchUpTable[i] = float(p);
        pitchDownTable[i] = float(1.0 / p);
        // The step is 3/16384 octave, the inverse of the index factor in pitchPower; change both
        // together. As a multiple of a power of two it adds up in a double without rounding error.
        exponent += 0.00018310546875;
    }
    stealMode = 1;
    // The voices are made before the channel, so their constructor cannot reach the pool's channel
    // yet.
    for (int v = 0; v < voiceCount; ++v)
        attachVoice(new VstSamplerVoice(host, this));
    // The one channel object of the pool. It must exist before setChannelMidiChannel below, which
    // writes through it.
    channels[0] = new VstSamplerChannel(0, 0, samplesPool);
    for (int c = 0; c < kChannels; ++c)
    {
        lastNoteKey[c] = 36;
        currentKeySwitch[c] = 0;
        channelVolumes[c] = 1.0;
        sustainEnabled[c] = sostenutoEnabled[c] = softEnabled[c] = 1;
    }
    setChannelMidiChannel(0, 0);
    // At least one output, and no more than the per-output arrays can hold.
    outputCount = std::clamp(plugIn != nullptr ? plugIn->getNumOutputs() : 2, 1, int32_t(kMaxOutputs));
    setPolyphony(256);
    keepRestruckVoices = 1;
    setSampleRateAndBlockSize(sampleRate, plugIn != nullptr ? plugIn->getBlockSize() : 1024);
}

VstSamplerVoices::~VstSamplerVoices()
{
    // The voices' modulation buffers and the rate buffers are separate allocations: freeBuffers
    // covers the first only.
    freeBuffers();
    delete[] rateBufferBlock;
    channels[0]->release();
    delete[] pitchUpTable;
    destroyMutex(&editMutex);
}

// The buffers set to null here are slices of modulationArea, so one delete frees them and none of
// the pointers is left dangling.
void VstSamplerVoices::freeBuffers()
{
    delete[] modulationArea;
    modulationArea = nullptr;
    envelopeBufferA = envelopeBufferB = unityBuffer = zeroBuffer = scratchBufferA = scratchBufferB = nullptr;
    groupEnvelopeBuffers = nullptr;
}

// Gives 2 to the power of octaves by table lookup, without interpolation: the index is cut down to
// a step of 3/16384 octave, about 0.22 cents. One octave gives index 5461 and, where the table
// reaches that far, about 1.99992. Negative pitches read the table of reciprocals; pitches past
// the end of a table hold its last entry.
float VstSamplerVoices::pitchPower(float octaves) const
{
    if (octaves >= 0.0f)
        return pitchUpTable[std::min(int32_t(octaves * (16384.0f / 3.0f)), kPitchTableSize - 1)];
    return pitchDownTable[std::min(int32_t(-octaves * (16384.0f / 3.0f)), kPitchTableSize - 1)];
}

// Rebuilds what depends on the sample rate or the block size. A block size of zero or less becomes
// 1024, a rate of zero or less keeps the present one. Render needs the same gate, so it cannot run
// while the buffers are replaced.
void VstSamplerVoices::setSampleRateAndBlockSize(double rate, int frames)
{
    ZoneEditGuard gate(*this);
    blockSize = frames > 0 ? frames : 1024;
    if (rate > 0)
        sampleRate = rate;
    inverseSampleRate = 1.0 / sampleRate;
    halfPiOverSampleRate = 1.570796327 / sampleRate;
    freeBuffers();
    // Blocks of blockSize floats: the first eight positions are shared by the pool, and two more
    // per group voice follow from groupEnvelopeBuffers on. The trailing parentheses clear the
    // memory, which is what makes zeroBuffer zero.
    modulationArea = new float[(8 + 2 * size_t(kGroupVoices)) * size_t(blockSize)]();
    envelopeBufferA = modulationArea;
    envelopeBufferB = modulationArea + blockSize;
    unityBuffer = modulationArea + 2 * blockSize;
    zeroBuffer = modulationArea + 3 * blockSize;
    scratchBufferA = modulationArea + 4 * blockSize;
    scratchBufferB = modulationArea + 5 * blockSize;
    groupEnvelopeBuffers = modulationArea + 8 * blockSize;
    std::fill(unityBuffer, unityBuffer + blockSize, 1.0f);
    // The rate buffers are made on first need by setInternalRateRatio. Where they exist, their
    // length follows blockSize, so they have to be made anew.
    if (rateBufferBlock != nullptr)
    {
        delete[] rateBufferBlock;
        rateBufferBlock = nullptr;
        allocateRateBuffers();
    }
    // Voices that are sounding go on at the new rate: the LFOs get their own rate back together
    // with the new sample rate, so their speed in Hz stays.
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
    {
        VstSamplerVoice* v = samplerVoice(voice);
        v->lfo1.setRate(v->lfo1.getRate(), -1.0, sampleRate);
        v->lfo2.setRate(v->lfo2.getRate(), -1.0, sampleRate);
        v->filterEnvelope->sampleRate = sampleRate;
        v->ampEnvelope->sampleRate = sampleRate;
    }
}

void VstSamplerVoices::allocateRateBuffers()
{
    // One extra float per output: entry 0 carries the previous block's
    // last sample.
    rateBufferBlock = new float[size_t(outputCount) * size_t(blockSize + 1)]();
    for (int32_t i = 0; i < outputCount; ++i)
    {
        // With a block size of 512, output 1 begins at float 513 and is written from float 514 on.
        rateBuffers[i] = rateBufferBlock + size_t(i) * size_t(blockSize + 1);
        rateBufferWrite[i] = rateBuffers[i] + 1;
    }
}

// Limits the ratio of internal to host rate to 0.05 and up, and treats 0.95 and above as 1, which
// means no resampling: 0.97 becomes 1, 0.5 stays. The render takes the new value over at the start
// of its next block.
void VstSamplerVoices::setInternalRateRatio(double ratio)
{
    ZoneEditGuard gate(*this);
    requestedRateRatio = ratio;
    double x = ratio;
    // Written as a negated comparison so that a NaN also ends up at 0.05.
    if (!(x >= 0.05))
        x = 0.05;
    if (x >= 0.95)
        x = 1.0;
    // Allocated here, under the gate, so that the render itself has nothing to allocate when the
    // ratio drops below 1.
    if (x < 1.0 && rateBufferBlock == nullptr)
        allocateRateBuffers();
    effectiveRateRatio = x;
    effectiveRateInverse = 1.0 / x;
}

// A voice chooses its kernel at its start and reads with the history that belongs to the mode, so
// the voices are ended before the mode changes.
void VstSamplerVoices::setInterpolation(int mode)
{
    ZoneEditGuard gate(*this);
    stopAllVoices();
    // Frames of history by mode, from -1 to 4: mode -1 needs none, mode 1 needs two, modes 2 to 4
    // need three, the largest history the voices' read buffer has room for.
    static constexpr int32_t kHistory[6] = {0, 1, 2, 3, 3, 3};
    if (mode < -1 || mode > 4)
        return;
    interpolationMode = mode;
    interpolationHistory = kHistory[mode + 1];
}

void VstSamplerVoices::stopAllVoices()
{
    Voicer::stopAllVoices();
    allNotesOff();
}

// Puts the block counter back to its start value and ends all notes.
void VstSamplerVoices::reset()
{
    sampleCounter = 1000;
    // renderGroup knows a cut by the counter's value. Once the counter starts over, an old value
    // can come round again, so the waiting list must be emptied here.
    splitCount = 0;
    allNotesOff();
}

// The per-key counts and sustain marks describe notes that end here; left standing, they would be
// charged to later notes on the same keys.
void VstSamplerVoices::allNotesOff()
{
    Voicer::allNotesOff();
    std::fill(std::begin(keyNoteCount), std::end(keyNoteCount), 0);
    std::fill(std::begin(releasingSustain), std::end(releasingSustain), uint8_t(0));
    if (host != nullptr)
        host->displayAllNotesOff();
}

// Exactly one entry of the map leads to channel 0 and the rest are -1, which handleEvent drops.
// Notes end first, because their note-offs may no longer get through the new map.
void VstSamplerVoices::setChannelMidiChannel(int index, int midiChannel)
{
    if (index != 0 || midiChannel < 0 || midiChannel >= kChannels)
        return;
    allNotesOff();
    channels[0]->midiChannel = int16_t(midiChannel);
    std::fill(std::begin(midiChannelMap), std::end(midiChannelMap), int16_t(-1));
    midiChannelMap[midiChannel] = 0;
}

void VstSamplerVoices::setChannelKeyRange(int channel, int16_t low, int16_t high)
{
    if (channel != 0)
        return;
    allNotesOff();
    channels[0]->keyLow = low;
    channels[0]->keyHigh = high;
}

void VstSamplerVoices::setChannelTranspose(int channel, int16_t semitones)
{
    if (channel != 0)
        return;
    allNotesOff();
    channels[0]->transpose = semitones;
}

// Each of the setters shown here ends all notes itself, so a reset also silences held notes.
void VstSamplerVoices::resetChannel(int channel)
{
    if (channel != 0)
        return;
    setChannelKeyRange(0, 0, 127);
    setChannelTranspose(0, 0);
    setChannelMidiChannel(0, 0);
    setChannelVelocityCurve(0, 0, nullptr);
}

void VstSamplerVoices::setNoteOffVelocityToNoteOn(bool on)
{
    noteOffVelocityToNoteOn = on ? 1 : 0;
    if (host != nullptr)
        host->noteOffVelocityToNoteOnChanged(on);
}

void VstSamplerVoices::setChannelVelocityRange(int channel, int16_t low, int16_t high)
{
    if (channel != 0)
        return;
    allNotesOff();
    channels[0]->velocityLow = low;
    channels[0]->velocityHigh = high;
}

bool VstSamplerVoices::isLayerSelected(int /*index*/) const
{
    // Only index 1 could be selected, and the pool has no second channel.
    return false;
}

void VstSamplerVoices::selectLayer(int index, bool /*toggle*/)
{
    if (index != 0)
        return;
    allNotesOff();
    channels[0]->disabled = false;
}

// Feeds one event to the byte parser. The status byte goes first, with the event's frame offset,
// and settles currentChannel, which is then mapped to the pool's channel before the data bytes
// complete the message.
void VstSamplerVoices::handleEvent(const MidiEvent* event, int statusHigh)
{
    // Multi-channel reception reads the channel from the status byte;
    // without it every MIDI channel is channel 0 (omni).
    channelFromStatus = multiChannel ? 1 : 0;
    parseMidiByte(int8_t(event->midiData[0]), event->deltaFrames);
    // Nothing but the status byte has been parsed at this point, so the message of an unmapped
    // channel stays incomplete and has no effect.
    if (midiChannelMap[currentChannel & 15] < 0)
        return;
    currentChannel = uint8_t(midiChannelMap[currentChannel & 15]);
    parseMidiByte(int8_t(event->midiData[1]), 0);
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte; a further byte would
    // not belong to the message.
    if (statusHigh != 0xC0 && statusHigh != 0xD0)
        parseMidiByte(int8_t(event->midiData[2]), 0);
}

// Lends the host's mixer values to the channel for the length of the base call, then puts the
// stored ones back. With a stored volume of 0.8 and a host volume of 0.5 the note starts at 0.4;
// without the restore the next one would start at 0.2.
Voice* VstSamplerVoices::startVoice(int16_t channel, int16_t key, int16_t velocity, int sampleOffset, bool atHead)
{
    const double savedVolume = channelVolumes[channel & 15];
    const double savedPan = channelPans[channel & 15];
    if (host != nullptr && channel >= 0 && channel < kChannels)
    {
        channelVolumes[channel] = host->getChannelVolume(channel) * savedVolume;
        const double hostPan = host->getChannelPan(channel);
        // A host pan of 0.5 leaves the channel's own pan in force; other values replace it.
        if (hostPan != 0.5)
            channelPans[channel] = hostPan;
    }
    Voice* voice = Voicer::startVoice(channel, key, velocity, sampleOffset, atHead);
    channelVolumes[channel & 15] = savedVolume;
    channelPans[channel & 15] = savedPan;
    return voice;
}

void VstSamplerVoices::channelVolume(int16_t channel, int16_t value)
{
    Voicer::channelVolume(channel, value);
    controllerChanged = 0;
}

void VstSamplerVoices::channelPan(int16_t channel, int16_t value)
{
    Voicer::channelPan(channel, value);
    controllerChanged = 0;
}

// The pedal goes to channel 0, the pool's one channel, whatever channel it came in on. Values from
// 64 up mean down, as MIDI defines it.
void VstSamplerVoices::sostenutoPedal(int16_t /*channel*/, int16_t value, int offset)
{
    if (host != nullptr)
        host->displayPedal(1, value >= 64);
    Voicer::sostenutoPedal(0, value, offset);
}

void VstSamplerVoices::softPedal(int16_t /*channel*/, int16_t value, int offset)
{
    if (host != nullptr)
        host->displayPedal(2, value >= 64);
    Voicer::softPedal(0, value, offset);
}

// The two 7-bit halves form a value from 0 to 16383. The display runs the other way round: 8192,
// the centre, shows as 0.5, 0 as 1.0 and 16383 as almost 0.
void VstSamplerVoices::pitchBend(int16_t channel, int16_t lsb, int16_t msb)
{
    Voicer::pitchBend(0, lsb, msb);
    if (host != nullptr)
        host->displayPitchBend(channel, 1.0 - (msb * 128 + lsb) / 16384.0);
}

void VstSamplerVoices::modWheel(int16_t channel, int16_t value)
{
    Voicer::modWheel(0, value);
    // The check keeps an out-of-range value from indexing past the table's 128 MIDI values.
    if (host != nullptr && value >= 0 && value <= 127)
        host->displayModWheel(channel, unitTable[value]);
}

// The voices get the controller in any case; the host gets it only when number and value are
// within 0 to 127 and it receives controllers. While MIDI learn is on, the controller is offered
// for assignment and does not move what it is mapped to.
void VstSamplerVoices::controllerChange(int16_t /*channel*/, int16_t controller, int16_t value, int offset)
{
    Voicer::controllerChange(0, controller, value, offset);
    if (host == nullptr || controller < 0 || controller > 127 || value < 0 || value > 127 ||
        !host->receivesMidiControllers())
        return;
    const float normalized = rangeToNormalized(value, 0, 127);
    if (host->isMidiLearnOn())
        host->learnMidiController(controller, normalized);
    else
        host->applyMappedController(controller, normalized);
}

// A program equal to the present one is ignored, so it neither reaches the base class nor raises
// programChanged.
void VstSamplerVoices::programChange(int16_t channel, int16_t program)
{
    if (ignoreProgramChange || program == channelProgram[0])
        return;
    Voicer::programChange(channel, program);
    programChanged = 1;
}

// Setting the patch already in place does nothing unless forced. patchChanged forces it, because
// there the pointer is the same but the contents are new.
void VstSamplerVoices::setChannelPatch(bool skip, VstSamplerPatch* patch, bool force)
{
    if (skip || (!force && channels[0]->getPatch() == patch))
        return;
    ZoneEditGuard gate(*this);
    // The patch has to be set before updateKeySwitchKeys, which returns at once for any patch
    // other than the channel's. With a null patch it returns too, so the key switch is cleared
    // here as well.
    channels[0]->setPatch(patch);
    currentKeySwitch[0] = 0;
    updateKeySwitchKeys(patch);
}

void VstSamplerVoices::patchChanged(VstSamplerPatch* patch)
{
    if (patch != nullptr && patch == channels[0]->getPatch())
        setChannelPatch(false, patch, true);
}

namespace
{

// Walks the patch and its children depth first and gathers the keys of all zones into one array.
// It does not clear the array: the caller does that before the first call.
void collectKeys(VstSamplerPatch* patch, uint8_t keys[128])
{
    for (int32_t c = 0; c < patch->getChildCount(); ++c)
        collectKeys(patch->getChild(c), keys);
    for (int32_t s = 0; s < patch->getSampleCount(); ++s)
        if (VstSample* zone = patch->getSample(s))
            zone->collectKeySwitchKeys(keys);
}

}  // namespace

void VstSamplerVoices::updateKeySwitchKeys(VstSamplerPatch* patch)
{
    if (patch == nullptr || patch != channels[0]->getPatch())
        return;
    std::fill(std::begin(keySwitchKeys), std::end(keySwitchKeys), uint8_t(0));
    collectKeys(patch, keySwitchKeys);
    currentKeySwitch[0] = 0;
    // The lowest key switch becomes the active one: with switches at 24 and 26 it is 24. Without
    // any it stays 0.
    for (int32_t k = 0; k < 128; ++k)
        if (keySwitchKeys[k])
        {
            currentKeySwitch[0] = k;
            break;
        }
}

void VstSamplerVoices::releaseZoneLists(bool keep)
{
    if (keep)
        return;
    ZoneEditGuard gate(*this);
    channels[0]->releaseLists();
}

void VstSamplerVoices::dropZoneListsOf(VstSamplerPatch* patch)
{
    if (patch != nullptr && patch == channels[0]->getPatch())
        releaseZoneLists(false);
}

VstSamplerPatch* VstSamplerVoices::getChannelPatch(bool none) const
{
    return none ? nullptr : channels[0]->getPatch();
}

// A call during a running recording empties the used list and starts over; otherwise the list is
// kept and added to.
bool VstSamplerVoices::beginRecordingPlayedZones()
{
    ZoneEditGuard gate(*this);
    if (recordPlayedZones)
        channels[0]->clearUsedList();
    recordPlayedZones = 1;
    return true;
}

int VstSamplerVoices::endRecordingPlayedZones()
{
    recordPlayedZones = 0;
    return channels[0]->countUsedList();
}

void VstSamplerVoices::clearPlayedZones()
{
    ZoneEditGuard gate(*this);
    channels[0]->clearUsedList();
}

// Voices whose zone is not in the used list are freed first, so that none is still playing a
// sample when the unused ones are closed.
bool VstSamplerVoices::applyPlayedZones()
{
    ZoneEditGuard gate(*this);
    freeZoneVoices(nullptr, true);
    channels[0]->closeUnusedSamples();
    return true;
}

void VstSamplerVoices::stopVoicesOfZone(VstSample* zone)
{
    if (zone == nullptr)
        return;
    ZoneEditGuard gate(*this);
    freeZoneVoices(zone, false);
}

// Frees the active voices that play the given zone or, with unplayed set, those whose zone is
// missing from the used list. Both callers hold the gate, which keeps the render off the list
// meanwhile.
void VstSamplerVoices::freeZoneVoices(const VstSample* zone, bool unplayed)
{
    for (Voice* voice = activeHead; voice != nullptr;)
    {
        // Read before the voice is freed, since freeing takes it out of the list being walked.
        Voice* next = voice->next;
        const VstSample* played = samplerVoice(voice)->zone;
        if (played != nullptr && (unplayed ? !channels[0]->isInUsedList(played) : played == zone))
            freeVoice(voice);
        voice = next;
    }
}

// The zone must not be null: applyZoneRequests takes a null zone as the end of the queue.
void VstSamplerVoices::postZoneRequest(VstSample* zone, bool filter)
{
    // Never waits: the audio thread posts too (zone edits of mapped MIDI
    // controllers). A request that finds another producer posting, or the
    // queue full, refreshes every voice at the next block instead.
    std::unique_lock<std::mutex> producers(zoneRequestProducers, std::try_to_lock);
    // The order of the two tests matters: the push is tried only with the producer lock held, so
    // producers never push at the same time.
    if (!producers.owns_lock() || !zoneRequests.push(ZoneRequest{zone, filter}))
        zoneRequestOverflow.store(true);
}

// Asks for new pitch values in the voices of the zone; refreshVoicesOfZone below asks for new
// filter values.
void VstSamplerVoices::updateVoicesOfZone(VstSample* zone)
{
    postZoneRequest(zone, false);
}

void VstSamplerVoices::refreshVoicesOfZone(VstSample* zone)
{
    postZoneRequest(zone, true);
}

// Runs in the render call with the gate held. The zone of a request is only compared with those of
// the voices, not read through, so a request may outlast its zone.
void VstSamplerVoices::applyZoneRequests()
{
    // Reads and clears the flag in one step, so that a request which overflows while the queue is
    // being emptied sets it again for the next block.
    const bool all = zoneRequestOverflow.exchange(false);
    for (ZoneRequest request = zoneRequests.pop(); request.zone != nullptr; request = zoneRequests.pop())
        for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        {
            VstSamplerVoice* v = samplerVoice(voice);
            if (v->state != kPlaying || v->zone != request.zone)
                continue;
            if (request.filter)
                v->updateFilter();
            else
                v->updatePitch();
        }
    if (all)
        for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
            if (voice->state == kPlaying)
            {
                samplerVoice(voice)->updatePitch();
                samplerVoice(voice)->updateFilter();
            }
}

// Picks the voice of this zone, channel and key with the lowest level among those still held.
// Voices already releasing are passed over, so a second call takes the next one. On equal levels
// the voice nearest the list's tail wins.
void VstSamplerVoices::releaseQuietestZoneVoice(VstSample* zone, int channel, int key)
{
    VstSamplerVoice* quietest = nullptr;
    double lowest = 100000.0;
    for (Voice* voice = activeTail; voice != nullptr; voice = voice->prev)
    {
        VstSamplerVoice* v = samplerVoice(voice);
        if (v->state == kPlaying && v->channel == channel && v->key == key && v->zone == zone && !v->releasing &&
            !v->noteOffReceived && v->level < lowest)
        {
            lowest = v->level;
            quietest = v;
        }
    }
    if (quietest == nullptr)
        return;
    // A false result means there is no release phase to wait for, so the voice is freed at once.
    if (!quietest->release())
        freeVoice(quietest);
    else
    {
        quietest->setReleasing(true);
        quietest->setSustained(false);
    }
}

// Takes one note off the key's count while the channel's sustain pedal is down. The test for a
// positive count keeps it from going below zero.
void VstSamplerVoices::forgetSustainedNote(Voice* voice)
{
    if (voice != nullptr && sustainDown[voice->channel & 15] && keyNoteCount[voice->key & 127] > 0)
        --keyNoteCount[voice->key & 127];
}

// Marks the outputs that renderUngated has to interpolate back to the host rate; unmarked ones are
// skipped there. Indices outside the range, such as -1, are ignored.
void VstSamplerVoices::markOutputUsed(int32_t left, int32_t right)
{
    if (left >= 0 && left < kMaxOutputs)
        outputUsed[left] = 1;
    if (right >= 0 && right < kMaxOutputs)
        outputUsed[right] = 1;
}

// Renders a run of voices from first on side by side and returns how many it played, with
// following set to the voice to go on with. A result of 0 means nothing was rendered and following
// was not set. Example: two voices at frame 3840 in a block of 512 play 256 frames up to their
// period's end at 4096; following then points back to the first, and the next call plays the other
// 256.
int VstSamplerVoices::renderGroup(Voice* first, float** inputs, float** outputs, int frames, Voice*& following)
{
    if (kernelPath == KernelPath::scalar || outputs == nullptr)
        return 0;
    constexpr uint32_t period = VstSamplerVoice::kAntiDenormalFrames;
    // A voice whose block crosses the end of a sign period of its own plays
    // it in two pieces: the first ends a group (with the other voices cut at
    // the same frame, the group's last ones), the second starts the next
    // group, so that each bus value still receives the voices' outputs in
    // list order. Cut voices wait for their second piece in splitVoices,
    // for the block that cut them only.
    if (splitBlock != sampleCounter)
        splitCount = 0;
    const auto wasCut = [this](const VstSamplerVoice* v)
    { return std::find(splitVoices, splitVoices + splitCount, v) != splitVoices + splitCount; };
    // The run of voices that may share a group, looked at up to two groups
    // ahead, so that a run a little longer than a group splits into two of
    // about the same size rather than a full one and a few voices.
    VstSamplerVoice* group[2 * kGroupVoices];
    // found counts the voices collected, resumed those at the front that play a second piece.
    // cutFrom is the index of the first voice cut in this block, -1 while there is none, and cutAt
    // the frame where it is cut.
    int found = 0;
    int resumed = 0;
    int cutFrom = -1;
    int cutAt = frames;
    int32_t kind = SteadyGroupKind::kNone;
    for (Voice* voice = first; voice != nullptr && found < 2 * kGroupVoices; voice = voice->next)
    {
        VstSamplerVoice* v = samplerVoice(voice);
        int begin = 0;
        if (wasCut(v))
        {
            // A voice that ended with its first piece plays no second one.
            if (v->state != kPlaying && found == resumed)
                continue;
            // Second pieces stand only at the front of a group: once a voice that starts at frame
            // 0 is in, a cut voice ends the run.
            if (v->state != kPlaying || found > resumed)
                break;
            begin = splitFrame;
        }
        else if (!renderableWhole(voice))
            break;
        // Frames until the voice's sign period ends: a voice that has played 4000 frames has 96
        // left, so in a block of 512 its first piece ends at frame 96.
        const int left = int(period - uint32_t(v->framesRendered) % period);
        const int end = begin + std::min(frames - begin, left);
        const int32_t k = v->steadyGroupKind(end - begin);
        // Voices cut in one group share the frame, and a second piece is
        // cut no more: one that crosses another period's end (a block
        // longer than a period) shares no group.
        if (k == SteadyGroupKind::kNone || (found > 0 && k != kind) || (begin > 0 && end < frames) ||
            (cutFrom >= 0 && end != cutAt))
        {
            // A second piece that shares no group still renders now, alone
            // and from its cut: never again from the block's first frame.
            if (begin > 0 && found == 0)
            {
                group[found++] = v;
                resumed = 1;
            }
            break;
        }
        kind = k;
        if (begin > 0)
            ++resumed;
        // The first cut voice fixes the frame. The test above then admits only voices that end at
        // the same frame, so the cut ones are always the last of the group.
        if (end < frames && cutFrom < 0)
        {
            cutFrom = found;
            cutAt = end;
        }
        group[found++] = v;
    }
    const int most = found > 0 ? std::min(steadyGroupVoices(kernelPath, kind), int(kGroupVoices)) : 0;
    // With room for 8 voices, 8 play together, 9 are split into 5 now and 4 in a later call, and
    // more than 16 give a full group of 8 first.
    const int count = found <= most ? found : found <= 2 * most ? (found + 1) / 2 : most;
    // Without a partner a whole voice is left to the caller. A second piece may not be, as the
    // caller would begin at frame 0 again.
    if (count < 2 && resumed == 0)
        return 0;
    // Past the cut voices that ended with their first piece.
    const auto passFinished = [&](Voice* voice)
    {
        while (voice != nullptr && voice->state != kPlaying && wasCut(samplerVoice(voice)))
            voice = voice->next;
        return voice;
    };
    // What waits for a second piece after count voices of the group played:
    // the cut voices not played now that still play, then the group's own.
    const auto keepWaiting = [&](int played, int from)
    {
        // Packs the list in place; kept never passes i, so no entry is overwritten before it was
        // looked at.
        int kept = 0;
        for (int i = 0; i < splitCount; ++i)
            if (splitVoices[i]->state == kPlaying && std::find(group, group + played, splitVoices[i]) == group + played)
                splitVoices[kept++] = splitVoices[i];
        splitCount = kept;
        for (int i = from; i < played; ++i)
            if (group[i]->state == kPlaying)
                splitVoices[splitCount++] = group[i];
    };
    if (count < 2)
    {
        // A second piece always renders now: alone where it has no partner.
        renderPart(group[0], inputs, outputs, frames - splitFrame, splitFrame);
        following = passFinished(group[0]->next);
        keepWaiting(1, 1);
        return 1;
    }
    // The split into smaller groups may leave the cut voices outside this one. They have played
    // nothing yet and are cut anew when their turn comes.
    if (cutFrom < 0 || cutFrom >= count)
        cutFrom = count;
    float* in[kMaxBuffers];
    float* out[kMaxBuffers];
    float* firstOut[kMaxBuffers];
    partBuffers(inputs, outputs, 0, in, out);
    // Second pieces write from splitFrame on, the other voices from frame 0.
    partBuffers(inputs, outputs, resumed > 0 ? splitFrame : 0, in, firstOut);
    for (int i = 0; i < count; ++i)
        beginPiece(group[i]);
    VstSamplerVoice::renderSteadyGroup(
        group, count, SteadyGroupBlock{out, frames, firstOut, splitFrame, std::min(resumed, count), cutAt, cutFrom});
    for (int i = 0; i < count; ++i)
        endPiece(group[i]);
    following = passFinished(group[count - 1]->next);
    keepWaiting(count, cutFrom);
    if (cutFrom < count)
    {
        // One frame is enough for all waiting voices: second pieces come first and are not cut
        // again, so a new cut is made only when none waits at the old frame any more.
        splitFrame = cutAt;
        splitBlock = sampleCounter;
        // The first cut voice that still plays comes next.
        for (int i = cutFrom; i < count; ++i)
            if (group[i]->state == kPlaying)
            {
                // Steps back in the list, so that the second pieces lead the next group.
                following = group[i];
                break;
            }
    }
    return count;
}

// Plays count frames of one voice in pieces that do not cross a period's end: at frame 4000, a
// part of 512 becomes 96 and 416 frames.
void VstSamplerVoices::renderPart(Voice* voice, float** inputs, float** outputs, int count, int offset)
{
    // The sign follows the frames the voice has played since its start, not
    // the calls it was played in, and so does the level the allocator
    // compares: a host's block size, and the calls split at events, leave
    // both unchanged. A piece that finishes the voice ends its part.
    VstSamplerVoice* v = samplerVoice(voice);
    constexpr uint32_t period = VstSamplerVoice::kAntiDenormalFrames;
    for (int done = 0; done < count && voice->state == kPlaying;)
    {
        // Unsigned, so that a voice whose 32-bit frame count wraps keeps its place in the period:
        // 4096 divides 2^32 evenly. It is read again for each piece, as the piece before moved it
        // on.
        const uint32_t rendered = uint32_t(v->framesRendered);
        const int n = std::min(count - done, int(period - rendered % period));
        beginPiece(v);
        Voicer::renderPart(voice, inputs, outputs, n, offset + done);
        endPiece(v);
        done += n;
    }
}

// At a period's start the level gathered so far becomes that of the previous period. A voice at
// frame 0 takes 0 instead, so the note it played before does not count. Within a period only the
// sign is set: positive for frames 0 to 4095, negative for 4096 to 8191, and so on.
void VstSamplerVoices::beginPiece(VstSamplerVoice* v)
{
    constexpr uint32_t period = VstSamplerVoice::kAntiDenormalFrames;
    const uint32_t rendered = uint32_t(v->framesRendered);
    if (rendered % period == 0)
    {
        v->lastCellLevel = rendered == 0 ? 0.0 : v->cellLevel;
        v->cellLevel = 0.0;
    }
    v->antiDenormal = (rendered / period) % 2 == 0 ? VstSamplerVoice::kAntiDenormal : -VstSamplerVoice::kAntiDenormal;
}

// Takes the level the piece left and replaces it with the highest of both periods: after 0.6 in
// the last period, a piece at 0.2 still shows 0.6. The first line must run first, as the second
// overwrites the level it reads.
void VstSamplerVoices::endPiece(VstSamplerVoice* v)
{
    v->cellLevel = std::max(v->cellLevel, v->level);
    v->level = std::max(v->lastCellLevel, v->cellLevel);
}

VstSamplerVoice* VstSamplerVoices::samplerVoice(Voice* voice) const
{
    // Every voice of this pool is a sampler voice (attached by the
    // constructor only).
    return static_cast<VstSamplerVoice*>(voice);
}

// Stores an event that came while an edit held the gate. Its offset belongs to a block that has
// passed, so it is set to 0 and the event plays at the start of a later one.
void VstSamplerVoices::keepEvent(const MidiEvent& event)
{
    if (keptCount < kEventRingSize)
    {
        keptEvents[keptCount] = event;
        keptEvents[keptCount++].deltaFrames = 0;
        return;
    }
    // Full: a note-on makes room first (the newest one), else the event is
    // lost.
    for (int32_t i = keptCount - 1; i >= 0; --i)
        if ((keptEvents[i].midiData[0] & 0xF0) == 0x90 && keptEvents[i].midiData[2] != 0)
        {
            // Closes the gap and appends the new event, so the order stays. Giving up a note-on
            // costs one note, while a lost note-off could leave a note hanging; a note-on with
            // velocity 0 is a note-off and is therefore not chosen.
            std::move(keptEvents + i + 1, keptEvents + keptCount, keptEvents + i);
            keptEvents[keptCount - 1] = event;
            keptEvents[keptCount - 1].deltaFrames = 0;
            return;
        }
}

void VstSamplerVoices::dispatchEvent(const MidiEvent* event)
{
    const int statusHigh = event->midiData[0] & 0xF0;
    // Scales the event's detune by a hundredth, so 50 becomes 0.5. Other events set it to 0, so
    // that no note's detune lasts beyond its own event.
    noteOnDetune = statusHigh == 0x90 ? event->detune * 0.01 : 0.0;
    handleEvent(event, statusHigh);
}

// Kept events go before the new ones, as they arrived earlier. If the gate is taken, the new ones
// join them, and the next call that gets the gate plays them all.
void VstSamplerVoices::processEvents(const MidiEventList* events)
{
    const ZoneEditGuard gate(*this, std::try_to_lock);
    if (!gate.holds())
    {
        if (events != nullptr && events->events != nullptr)
            for (int32_t i = 0; i < events->numEvents; ++i)
                if (events->events[i] != nullptr && events->events[i]->type == kMidiEventType)
                    keepEvent(*events->events[i]);
        return;
    }
    for (int32_t i = 0; i < keptCount; ++i)
        dispatchEvent(&keptEvents[i]);
    keptCount = 0;
    if (events != nullptr && events->events != nullptr)
        for (int32_t i = 0; i < events->numEvents; ++i)
        {
            const MidiEvent* event = events->events[i];
            if (event != nullptr && event->type == kMidiEventType)
                dispatchEvent(event);
        }
}

void VstSamplerVoices::render(float** inputs, float** outputs, int frames)
{
    const ZoneEditGuard gate(*this, std::try_to_lock);
    if (!gate.holds())
    {
        // The audio thread does not wait for an edit: the block is counted and goes out silent.
        ++gatedBlocks;
        if (outputs != nullptr)
            for (int32_t i = 0; i < outputCount; ++i)
                if (outputs[i] != nullptr)
                    std::fill(outputs[i], outputs[i] + frames, 0.0f);
        return;
    }
    // Events kept while the gate was held sound from this block on.
    for (int32_t i = 0; i < keptCount; ++i)
        dispatchEvent(&keptEvents[i]);
    keptCount = 0;
    applyZoneRequests();
    // Longer calls than the buffers were made for render in slices.
    float* in[kMaxBuffers];
    float* out[kMaxBuffers];
    for (int done = 0; done < frames;)
    {
        // With a block size of 512, a call of 1200 frames renders 512, 512 and 176. The gate is
        // held throughout, so the block size cannot change between slices.
        const int n = std::min(frames - done, int(blockSize));
        // The host's input array ends at its first null entry and may be
        // shorter than the outputs (an instrument has no inputs): nothing
        // past that entry is read.
        bool inputsEnded = inputs == nullptr;
        for (int32_t i = 0; i < kMaxBuffers; ++i)
        {
            inputsEnded = inputsEnded || i >= outputCount || inputs[i] == nullptr;
            in[i] = inputsEnded ? nullptr : inputs[i] + done;
            out[i] = outputs != nullptr && i < outputCount && outputs[i] != nullptr ? outputs[i] + done : nullptr;
        }
        renderUngated(inputs != nullptr ? in : nullptr, outputs != nullptr ? out : nullptr, n);
        done += n;
    }
}

// Renders one slice in one of three ways: at the full rate for an offline export in full quality,
// at the internal rate with interpolation, or straight into the host's buffers.
void VstSamplerVoices::renderUngated(float** inputs, float** outputs, int frames)
{
    if (effectiveRateRatio != currentRateRatio)
    {
        currentRateRatio = effectiveRateRatio;
        currentRateInverse = effectiveRateInverse;
        // The carried sample belongs to the old rate; cleared, it cannot leak into the first
        // interpolated value.
        if (currentRateRatio < 1.0)
            for (int32_t i = 0; i < outputCount; ++i)
                if (rateBuffers[i] != nullptr)
                    rateBuffers[i][0] = 0.0f;
    }
    if (processLevel == kOfflineLevel)
    {
        // Offline the disk streamer may take as long as it needs: let it
        // fill every stream with what its voice can read in this block first.
        if (samplesPool != nullptr)
        {
            // The voices are marked before the wait, which needs to know how far each of them will
            // read.
            for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
                if (voice->state == kPlaying)
                    samplerVoice(voice)->markStreamBlockEnd(frames);
            // The slice's length in milliseconds, rounded down, plus one: 512 frames at 44.1 kHz
            // give 12.
            samplesPool->waitForStreaming(int32_t(1000.0 * inverseSampleRate * frames) + 1);
        }
        if (host != nullptr && host->isFullQualityExport())
        {
            // effectiveRateRatio is left alone, so the first block after the export sees the
            // difference and goes back to the chosen ratio.
            currentRateRatio = currentRateInverse = 1.0;
            if (appliedRateRatio != 1.0)
            {
                host->setEffectRackRate(sampleRate);
                appliedRateRatio = 1.0;
            }
            Voicer::render(inputs, outputs, frames);
            return;
        }
    }
    if (currentRateRatio != appliedRateRatio)
    {
        // The racks are retuned to the new rate; this block stays silent.
        if (host != nullptr)
            host->setEffectRackRate(currentRateRatio * sampleRate);
        appliedRateRatio = currentRateRatio;
        return;
    }
    const int n = int(currentRateRatio * frames);
    // Very short slices, and those where both lengths nearly agree, skip the resampling: 8 frames
    // at ratio 0.5 give n = 4 and render directly.
    if (currentRateRatio < 1.0 && n > 4 && n < frames - 4 && rateBufferBlock != nullptr)
    {
        for (int32_t i = 0; i < outputCount; ++i)
        {
            // Clears from the write position only; the entry before it still holds the last sample
            // of the previous block.
            std::fill(rateBufferWrite[i], rateBufferWrite[i] + n, 0.0f);
            outputUsed[i] = 0;
        }
        // Taken from the whole number n and not from the ratio, so that the n samples cover the
        // slice exactly: 100 frames at 0.333 give n = 33 and a step of 0.33.
        const double step = double(n) / double(frames);
        blockRateScale = 1.0 / step;
        for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
            if (voice->state == kPlaying)
            {
                // Delays are counted in host frames but now run in internal ones: with a step of
                // 0.5, a start 100 frames away becomes 50.
                if (voice->startDelay != 0)
                    voice->setStartDelay(int(voice->startDelay * step));
                if (voice->releaseDelay != 0)
                    voice->setReleaseDelay(int(voice->releaseDelay * step));
            }
        Voicer::render(inputs, rateBufferWrite, n);
        blockRateScale = 1.0;
        for (int32_t i = 0; i < outputCount; ++i)
        {
            if (!outputUsed[i] || outputs == nullptr || outputs[i] == nullptr)
                continue;
            const float* b = rateBuffers[i];
            for (int k = 0; k < frames; ++k)
            {
                // The position stays below n, so j + 1 is at most n, the last sample written. With
                // n = 256 and 512 frames the last position is 255.5, between entries 255 and 256.
                const double p = k * step;
                const int j = int(p);
                const double value = double(b[j]) + (p - j) * (double(b[j + 1]) - double(b[j]));
                // Adds to what the host's buffer holds instead of replacing it.
                outputs[i][k] += float(value);
            }
            // Becomes the left neighbour of the next block's first sample, which joins the blocks
            // without a step and delays the output by one internal sample.
            rateBuffers[i][0] = rateBuffers[i][n];
        }
        return;
    }
    Voicer::render(inputs, outputs, frames);
}

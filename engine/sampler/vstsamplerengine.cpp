// VstSampler's engine: creation and destruction, the audio thread's block
// and event roads, the editor's event queue, host tempo, suspend, resume,
// rate and block size, and its answers as the voices' host.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "io/settings/defaults/fdefaultpool.h"
#include "base/runtime/staticthreadlocal.h"
#include "effects/racks/vseffectslots.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/vslfo.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/voices/voicegroupnodepool.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "plugin/memory/countedallocators.h"

namespace
{

constexpr const char* kDefaultBankName = "Orvelune";
constexpr const char* kGeneralGroup = "General";
constexpr const char* kVolumeCurveKey = "Midi Volume Curve";
constexpr const char* kIgnoreProgramChangeKey = "Ignore Midi Program Change";
constexpr int32_t kDefaultVolumeCurve = 3;

int32_t clampTo(int32_t value, int32_t low, int32_t high)
{
    return std::min(std::max(value, low), high);
}

// The process-wide MIDI controller map and the number of engines that use
// it. Only engine creation and destruction change them.
std::mutex controllerMapMutex;
VsMidiControllerMap* sharedControllerMap = nullptr;
int32_t controllerMapUsers = 0;

VsMidiControllerMap* acquireControllerMap()
{
    std::lock_guard<std::mutex> lock(controllerMapMutex);
    if (controllerMapUsers++ == 0)
    {
        sharedControllerMap = new VsMidiControllerMap();
        sharedControllerMap->applyDefaults();
    }
    return sharedControllerMap;
}

void releaseControllerMap()
{
    std::lock_guard<std::mutex> lock(controllerMapMutex);
    if (controllerMapUsers > 0 && --controllerMapUsers == 0)
    {
        delete sharedControllerMap;
        sharedControllerMap = nullptr;
    }
}

// The engine's sample pool: a zone freed through it first leaves the
// channel's zone table (which is rebuilt from the program on demand) and
// loses its voices, so no note finds it and no voice keeps playing it.
class EngineSamplesPool : public VstSamplesPool
{
public:
    EngineSamplesPool(VstSamplerPatch* root, VstSampler* sampler) : VstSamplesPool(root, sampler), sampler(sampler) {}
    void destroySample(VstSample* zone) override
    {
        if (VstSamplerVoices* voices = zone ? sampler->getVoices() : nullptr)
        {
            ZoneEditGuard gate(*voices);
            if (VstSamplerPatch* owner = zone->getOwnerPatch())
                voices->dropZoneListsOf(owner->getProgram());
            voices->stopVoicesOfZone(zone);
        }
        VstSamplesPool::destroySample(zone);
    }

private:
    VstSampler* sampler;
};

// The sampler whose destroyEngine runs on this thread: what its voices
// report then reaches no editor, which may already be gone.
ORV_STATIC_THREAD_LOCAL const VstSampler* closingSampler = nullptr;

class ClosingScope
{
public:
    explicit ClosingScope(const VstSampler* sampler) : previous(closingSampler) { closingSampler = sampler; }
    ~ClosingScope() { closingSampler = previous; }
    ClosingScope(const ClosingScope&) = delete;
    ClosingScope& operator=(const ClosingScope&) = delete;

private:
    const VstSampler* previous;
};

}  // namespace

// --- Creation and destruction.

void VstSampler::createEngine()
{
    // 1. Options and flags.
    editorOption = true;
    keyActivatesSample = false;
    fullQualityExport = true;
    receiveMidiController = true;
    moveOnlyWithShift = false;
    noteOffVelocityToNoteOn = false;
    ignoreProgramChange = false;
    controllerOption = false;
    relativeEditMode = false;
    selectedZonesOnly = true;
    relativeEdit = false;
    editBegun = false;
    envelopeEdit = false;
    loadingPatch = false;
    loadingBank = false;
    forceInternalTempo = 0;
    internalTempo = 120.0f;
    pendingPedal.store(0);
    masterGain = 1.0f;
    globalParam2 = 0.0f;
    hostTime = nullptr;
    editorEvents.clear();
    setChunkStateMode(true);
    VsLFO::buildWaveformTables();

    // 2.
    currentPatch = nullptr;
    selectedZone = nullptr;
    selectedChannel = 0;
    notifyingChannel = -1;

    // 3. The node pool is the set-up's (program voice groups need it from
    // construction on); the snapshot, the tree's root and the sample pool.
    if (!voiceGroupNodes)
    {
        ownedVoiceGroupNodes.reset(new VoiceGroupNodePool());
        voiceGroupNodes = ownedVoiceGroupNodes.get();
    }
    envelopeSnapshot = std::make_unique<MultiPointEnvelope>(MultiPointEnvelope::kCapacity);
    rootPatch = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(this, nullptr, "ROOT PATCH"));
    samplesPool = CmRef<VstSamplesPool>::adopt(new EngineSamplesPool(rootPatch.get(), this));
    samplePool = samplesPool.get();
    samplesPool->setSampleRate(getSampleRate());
    samplesPool->setBlockSize(getBlockSize());

    // 4. The program slots, children of the root.
    for (int32_t i = 0; i < kProgramCount; ++i)
    {
        VstSamplerPatch* program = rootPatch->addChildFolder();
        programs[i] = program;
        if (!program)
            continue;
        program->setRoot(rootPatch.get());
        char name[kNameSize];
        std::snprintf(name, sizeof name, "Program %d", i + 1);
        program->setName(name);
    }
    currentPatch = programs[0];

    // 5.
    spareSample = samplesPool->createSample(nullptr);
    // The spare zone names, labels and parses the channel parameters.
    defaultZone = spareSample;
    std::memset(bankName, 0, sizeof bankName);
    std::memcpy(bankName, kDefaultBankName, std::strlen(kDefaultBankName));
    voiceGroupCount = kVoiceGroupsPerProgram;

    // 6. The global rack: four empty slots, no outputs.
    globalRack = std::make_unique<VsEffectSlots>(kGlobalRackSlots, 0);
    for (int32_t slot = 0; slot < kGlobalRackSlots; ++slot)
        globalRack->setSlot(slot, nullptr);

    // 7.
    previewBuffer.store(nullptr);
    preparedPreviewBuffer = nullptr;
    preparedPreviewLength = 0;
    previewPosition.store(0);
    previewLength.store(0);
    previewLoopStart.store(0);
    previewLoopEnd.store(0);
    previewLooping.store(0);
    previewChannels.store(0);
    channelProgram[0] = 0;
    channelVolume[0] = 1.0f;
    channelPan[0] = 0.5f;
    channelOutput[0] = -1;
    lastReportedProgram = -1;
    std::memset(cachedProgramName, 0, sizeof cachedProgramName);
    programNameReported = false;

    // 8.
    voices = std::make_unique<VstSamplerVoices>(this, this, samplesPool.get(), kVoiceCount);
    // The controllers the voices receive look their targets up here.
    controllerMap = acquireControllerMap();
    applyingMappedController.store(false);
    zoneTablesStale.store(false);

    // 9.
    if (FDefaultPool* defaults = FDefaultPool::get())
    {
        int32_t curve = kDefaultVolumeCurve;
        if (!defaults->getInt(kGeneralGroup, kVolumeCurveKey, &curve))
            curve = kDefaultVolumeCurve;
        voices->setMidiVolumeCurve(curve);
        int32_t ignore = 0;
        if (!defaults->getInt(kGeneralGroup, kIgnoreProgramChangeKey, &ignore))
            ignore = 0;
        ignoreProgramChange = ignore != 0;
        voices->ignoreProgramChange = ignoreProgramChange ? 1 : 0;
    }

    // 10.
    resetToCurrentPrograms();
    takeNameChangedFlag();
}

void VstSampler::destroyEngine()
{
    if (!rootPatch)
        return;
    // The tree reports its own teardown (zones freed, selection cleared):
    // nothing may rebuild tables or reopen files meanwhile.
    loadingPatch = true;
    loadingBank = true;
    // Nor does the editor hear of it (the voices' all notes off): it may
    // already be gone.
    const ClosingScope closing(this);
    if (voices)
    {
        ZoneEditGuard gate(*voices);
        voices->stopAllVoices();
        voices->releaseZoneLists(false);
    }
    if (spareSample)
    {
        samplesPool->destroySample(spareSample);
        spareSample = nullptr;
    }
    defaultZone = nullptr;
    dropPreviewBuffer();
    previewPosition.store(0);
    envelopeSnapshot.reset();
    editStartValues.clear();
    std::fill(std::begin(programs), std::end(programs), nullptr);
    currentPatch = nullptr;
    selectedZone = nullptr;
    rootPatch = CmRef<VstSamplerPatch>();
    samplePool = nullptr;
    samplesPool = CmRef<VstSamplesPool>();
    voices.reset();
    // No voice pool is left to apply a controller through the map.
    if (controllerMap)
    {
        controllerMap = nullptr;
        releaseControllerMap();
    }
    globalRack.reset();
    if (preparedPreviewBuffer)
    {
        countedDeleteArray(preparedPreviewBuffer);
        preparedPreviewBuffer = nullptr;
        preparedPreviewLength = 0;
    }
    loadingPatch = false;
    loadingBank = false;
}

// --- Options.

uint8_t VstSampler::getOptionBits() const
{
    uint8_t bits = 0;
    bits |= editorOption ? kOptionEditor : 0;
    bits |= keyActivatesSample ? kOptionKeyActivatesSample : 0;
    bits |= fullQualityExport ? kOptionFullQualityExport : 0;
    bits |= receiveMidiController ? kOptionReceiveMidiController : 0;
    bits |= moveOnlyWithShift ? kOptionMoveOnlyWithShift : 0;
    bits |= noteOffVelocityToNoteOn ? kOptionNoteOffVelocityToNoteOn : 0;
    bits |= ignoreProgramChange ? kOptionIgnoreProgramChange : 0;
    return bits;
}

void VstSampler::setOptionBits(uint8_t bits)
{
    editorOption = (bits & kOptionEditor) != 0;
    keyActivatesSample = (bits & kOptionKeyActivatesSample) != 0;
    fullQualityExport = (bits & kOptionFullQualityExport) != 0;
    receiveMidiController = (bits & kOptionReceiveMidiController) != 0;
    moveOnlyWithShift = (bits & kOptionMoveOnlyWithShift) != 0;
    noteOffVelocityToNoteOn = (bits & kOptionNoteOffVelocityToNoteOn) != 0;
    // The ignore-program-change bit is only written: the defaults store
    // decides it at creation.
    if (voices)
        voices->setNoteOffVelocityToNoteOn(noteOffVelocityToNoteOn);
}

// --- The block road (audio thread).

void VstSampler::process(float** inputs, float** outputs, int32_t frames)
{
    if (!voices || frames <= 0)
        return;
    loadMeter.sampleRate = double(getSampleRate());
    meterBegin(loadMeter, frames);
    // 1.
    const int32_t level = getCallingThreadLevel();
    voices->processLevel = level;
    AFileStreamer* streamer = samplesPool ? samplesPool->getStreamer() : nullptr;
    const bool raiseBusy = level != kOfflineLevel && streamer != nullptr;
    if (raiseBusy)
        streamer->setBusy(true);
    {
        // 2. and 5. go to the voices behind the same edit gate as the host's
        // events; while an edit holds it, the pedal and the queue wait for a
        // later block.
        const ZoneEditGuard gate(*voices, std::try_to_lock);
        if (gate.holds())
            playPendingPedal();
        // 3.
        activeChannelMask.store(0, std::memory_order_relaxed);
        renderedVoiceCount = 0;
        // 4.
        mixPreview(outputs, frames);
        if (gate.holds())
            playEditorEvents();
    }
    // 6. The instrument has no inputs.
    (void)inputs;
    voices->render(nullptr, outputs, frames);
    // 7.
    if (raiseBusy)
        streamer->setBusy(false);
    const double load = meterEnd(loadMeter);
    double peak = performancePeak.load(std::memory_order_relaxed);
    while (load > peak && !performancePeak.compare_exchange_weak(peak, load, std::memory_order_relaxed))
    {
    }
}

double VstSampler::takePerformancePeak()
{
    return std::clamp(performancePeak.exchange(0.0, std::memory_order_relaxed), 0.0, 1.0);
}

void VstSampler::processReplacing(float** inputs, float** outputs, int32_t frames)
{
    const int32_t count = std::clamp(numOutputs, 0, kMaxOutputChannelCount);
    if (outputs && frames > 0)
        for (int32_t i = 0; i < count; ++i)
            if (outputs[i])
                std::fill(outputs[i], outputs[i] + frames, 0.0f);
    // The voices' work buffers, and those of the effects after them, hold
    // the block size they were made for: a host that calls with more frames
    // gets the same samples from pieces of at most that many. The instrument
    // reads no inputs; the outputs move on with each piece.
    const int32_t most = voices ? std::max(voices->blockSize, 1) : frames;
    if (!outputs || frames <= most)
    {
        process(inputs, outputs, frames);
        return;
    }
    float* piece[kMaxOutputChannelCount + 1];
    piece[count] = nullptr;
    for (int32_t done = 0; done < frames; done += most)
    {
        for (int32_t i = 0; i < count; ++i)
            piece[i] = outputs[i] ? outputs[i] + done : nullptr;
        process(nullptr, piece, std::min(most, frames - done));
    }
}

int32_t VstSampler::processEvents(MidiEventList* events)
{
    if (!voices)
        return 1;
    AFileStreamer* streamer = samplesPool ? samplesPool->getStreamer() : nullptr;
    if (streamer)
        streamer->setBusy(true);
    hostTime = getHostTiming(kHostTimeTempoValid);
    voices->processEvents(events);
    if (streamer)
        streamer->setBusy(false);
    return 1;
}

// The pedal goes straight to its slot: a pedal button is no controller, so
// MIDI learn and the controller map never see it.
void VstSampler::playPendingPedal()
{
    const uint32_t word = pendingPedal.exchange(0, std::memory_order_acq_rel);
    if ((word & kPedalPending) == 0)
        return;
    const int16_t channel = int16_t((word >> 16) & 0x0F);
    const int16_t value = (word & (1u << 8)) ? 127 : 0;
    switch (word & 0xFF)
    {
        case kSustainPedal:
            voices->sustainPedal(channel, value, 0);
            break;
        case kSostenutoPedal:
            voices->sostenutoPedal(channel, value, 0);
            break;
        case kSoftPedal:
            voices->softPedal(channel, value, 0);
            break;
        default:
            break;
    }
}

// Notes go straight to the note slots with the velocity the editor played:
// the velocity curve and the soft pedal shape only MIDI input. A controller
// goes to the controller slot alone: the MIDI parser would also take
// controllers 7 and 10 as the channel's volume and pan. The wheel goes to its
// slot; a bend is parsed as MIDI, as the host's are.
void VstSampler::playEditorEvents()
{
    if (dropEditorEvents.exchange(false, std::memory_order_acq_rel))
    {
        editorEvents.clear();
        return;
    }
    editorEvents.drain(
        [this](const EditorEvent& queued)
        {
            const int16_t channel = int16_t(queued.channel & 0x0F);
            MidiEvent event;
            switch (queued.kind)
            {
                case EditorEvent::kNoteOn:
                    voices->noteOnDetune = 0.0;
                    voices->noteOn(channel, queued.data1, queued.data2, 0);
                    return;
                case EditorEvent::kNoteOff:
                    voices->setReleaseVelocity(double(queued.data2) / 127.0);
                    voices->noteOff(channel, queued.data1, 0, false);
                    return;
                case EditorEvent::kController:
                    voices->controllerChange(channel, queued.data1, queued.data2, 0);
                    return;
                case EditorEvent::kModWheel:
                    voices->modWheel(channel, queued.data2);
                    return;
                case EditorEvent::kPitchBend:
                    event.midiData[0] = uint8_t(0xE0 | channel);
                    break;
                default:
                    return;
            }
            event.midiData[1] = uint8_t(queued.data1);
            event.midiData[2] = uint8_t(queued.data2);
            voices->handleEvent(&event, event.midiData[0] & 0xF0);
        });
}

// --- The editor's queue (main thread).

void VstSampler::queueNote(int32_t channel, int32_t key, int32_t velocity, bool noteOn)
{
    EditorEvent event;
    event.kind = noteOn ? EditorEvent::kNoteOn : EditorEvent::kNoteOff;
    event.channel = int16_t(clampTo(channel, 0, 15));
    event.data1 = int16_t(clampTo(key, 0, 127));
    event.data2 = int16_t(clampTo(velocity, 1, 127));
    editorEvents.push(event);
}

void VstSampler::queueController(int32_t channel, int32_t controller, int32_t value)
{
    EditorEvent event;
    event.kind = EditorEvent::kController;
    event.channel = int16_t(clampTo(channel, 0, 15));
    event.data1 = int16_t(clampTo(controller, 0, 127));
    event.data2 = int16_t(clampTo(value, 0, 127));
    editorEvents.push(event);
}

void VstSampler::queuePitchBend(int32_t channel, int32_t bend)
{
    const int32_t value = clampTo(bend, 0, 16383);
    EditorEvent event;
    event.kind = EditorEvent::kPitchBend;
    event.channel = int16_t(clampTo(channel, 0, 15));
    event.data1 = int16_t(value & 0x7F);
    event.data2 = int16_t(value >> 7);
    editorEvents.push(event);
}

void VstSampler::queueModWheel(int32_t channel, int32_t value)
{
    EditorEvent event;
    event.kind = EditorEvent::kModWheel;
    event.channel = int16_t(clampTo(channel, 0, 15));
    event.data2 = int16_t(clampTo(value, 0, 127));
    editorEvents.push(event);
}

void VstSampler::queuePedal(int32_t channel, int32_t kind, bool down)
{
    const uint32_t word =
        kPedalPending | (uint32_t(clampTo(channel, 0, 15)) << 16) | (down ? 1u << 8 : 0u) | (uint32_t(kind) & 0xFF);
    pendingPedal.store(word, std::memory_order_release);
}

// --- Host tempo, levels and rates.

double VstSampler::getTempo(double* ppqPosition) const
{
    if (!forceInternalTempo && hostTime && hostTime->tempo > 0.0)
    {
        if (ppqPosition)
            *ppqPosition = hostTime->ppqPos;
        return hostTime->tempo;
    }
    if (ppqPosition)
        *ppqPosition = 0.0;
    return internalTempo;
}

void VstSampler::setParameterAutomated(int32_t index, float value)
{
    automatingParameter = index;
    CPlugIn::setParameterAutomated(index, value);
    automatingParameter = -1;
}

void VstSampler::suspend()
{
    if (voices)
    {
        ZoneEditGuard gate(*voices);
        voices->stopAllVoices();
    }
    notifyEditor(IVsEditor::kEngineReset);
    if (AFileStreamer* streamer = samplesPool ? samplesPool->getStreamer() : nullptr)
    {
        streamer->stopAll();
        streamer->start();
    }
}

void VstSampler::resume()
{
    requestEvents(1);
    if (voices)
    {
        ZoneEditGuard gate(*voices);
        voices->stopAllVoices();
        if (voiceGroupNodes)
            voiceGroupNodes->reset();
        voices->reset();
    }
    // The audio thread owns the reading side of the queue: it drops the
    // waiting records at its next block.
    dropEditorEvents.store(true, std::memory_order_release);
    updateEffectRates(double(getInternalSampleRate()));
    notifyEditor(IVsEditor::kEngineReset);
}

void VstSampler::setSampleRate(float rate)
{
    CPlugIn::setSampleRate(rate);
    if (!voices)
        return;
    ZoneEditGuard gate(*voices);
    voices->setSampleRateAndBlockSize(double(rate), getBlockSize());
    if (samplesPool)
        samplesPool->setSampleRate(double(rate));
    updateEffectRates(double(rate));
}

void VstSampler::setBlockSize(int32_t frames)
{
    CPlugIn::setBlockSize(frames);
    if (frames <= 0 || !voices)
        return;
    ZoneEditGuard gate(*voices);
    voices->setSampleRateAndBlockSize(double(getSampleRate()), frames);
    if (samplesPool)
        samplesPool->setBlockSize(frames);
    const float rate = getSampleRate();
    for (VstSamplerPatch* program : programs)
    {
        if (!program)
            continue;
        if (VsEffectSlots* inserts = program->getInsertEffectSlots(false, true))
            inserts->setSampleRate(rate, frames);
        if (VsEffectSlots* sends = program->getSendEffectSlots(false))
            sends->setSampleRate(rate, frames);
    }
    if (globalRack)
        globalRack->setSampleRate(rate, frames);
}

void VstSampler::updateEffectRates(double rate)
{
    const double used = rate > 0.0 ? rate : double(getSampleRate());
    const int32_t frames = getBlockSize();
    for (VstSamplerPatch* program : programs)
    {
        if (!program)
            continue;
        if (VsEffectSlots* inserts = program->getInsertEffectSlots(false, true))
            inserts->setSampleRate(float(used), frames);
        if (VsEffectSlots* sends = program->getSendEffectSlots(false))
            sends->setSampleRate(float(used), frames);
    }
    if (globalRack)
        globalRack->setSampleRate(float(used), frames);
}

float VstSampler::getInternalSampleRate()
{
    return float(double(getSampleRate()) * (voices ? voices->effectiveRateRatio : 1.0));
}

double VstSampler::getInternalRateRatio() const
{
    return voices ? voices->requestedRateRatio : 1.0;
}

void VstSampler::setInternalRateRatio(double ratio)
{
    if (voices)
        voices->setInternalRateRatio(ratio);
}

int32_t VstSampler::getInterpolation() const
{
    return voices ? voices->interpolationMode : 1;
}

void VstSampler::setInterpolation(int32_t mode)
{
    if (voices)
        voices->setInterpolation(mode);
}

void VstSampler::notifyEditor(int32_t code)
{
    if (IVsEditor* editorInterface = editorToNotify())
        editorInterface->update(code);
}

// --- IVoiceHost.

int32_t VstSampler::getChannelOutput(int32_t channel) const
{
    return channel == 0 ? channelOutput[0] : -1;
}

double VstSampler::getChannelVolume(int32_t channel) const
{
    return channel == 0 ? double(channelVolume[0]) : 1.0;
}

double VstSampler::getChannelPan(int32_t channel) const
{
    return channel == 0 ? double(channelPan[0]) : 0.5;
}

void VstSampler::setChannelVolume(int32_t channel, double volume)
{
    if (channel == 0)
        channelVolume[0] = float(std::clamp(volume, 0.0, 2.0));
}

void VstSampler::setChannelPan(int32_t channel, double pan)
{
    if (channel == 0)
        channelPan[0] = float(std::clamp(pan, 0.0, 1.0));
}

void VstSampler::markChannelSounding(int32_t channel)
{
    activeChannelMask.fetch_or(1u << (uint32_t(channel) & 31u), std::memory_order_relaxed);
    ++renderedVoiceCount;
}

void VstSampler::learnMidiController(int32_t controller, float value)
{
    if (IVsEditor* editorInterface = editorToNotify())
        editorInterface->midiLearnController(0, controller, value);
}

void VstSampler::displayNoteOn(int32_t key, int32_t velocity)
{
    if (IVsEditor* editorInterface = editorToNotify())
        editorInterface->keyPressed(0, key, velocity, true);
}

void VstSampler::displayNoteOff(int32_t key)
{
    if (IVsEditor* editorInterface = editorToNotify())
        editorInterface->keyReleased(0, key, 0, false);
}

void VstSampler::displayPitchBend(int32_t channel, double position)
{
    if (IVsEditor* editorInterface = editorToNotify())
        editorInterface->pitchBendChanged(channel, position);
}

void VstSampler::displayModWheel(int32_t channel, double value)
{
    if (IVsEditor* editorInterface = editorToNotify())
        editorInterface->modWheelChanged(channel, value);
}

void VstSampler::displayPedal(int32_t pedal, bool down)
{
    if (IVsEditor* editorInterface = editorToNotify())
        editorInterface->pedalChanged(0, pedal, down);
}

void VstSampler::displayAllNotesOff()
{
    if (closingSampler == this)
        return;
    if (IVsEditor* editorInterface = editorToNotify())
        editorInterface->allNotesOff();
}

void VstSampler::applyMappedController(int32_t controller, float value)
{
    if (!controllerMap || applyingMappedController.load(std::memory_order_relaxed))
        return;
    const int32_t target = controllerMap->getTarget(controller);
    if (!IMidiControllerReceiver::isValidTarget(target))
        return;
    applyingMappedController.store(true, std::memory_order_relaxed);
    VsMidiControllerReceiver receiver(this);
    const bool applied = receiver.setTargetValue(0, target, value);
    applyingMappedController.store(false, std::memory_order_relaxed);
    // Quick controls tell the editor themselves.
    if (applied && target <= IMidiControllerReceiver::kLastChannelTarget && selectedChannel == 0)
        if (IVsEditor* editorInterface = editorToNotify())
            editorInterface->parameterChanged(zoneparam::kHostIndexOffset + target, value, value, false);
}

VsMidiControllerMap* VstSampler::getControllerMap()
{
    std::lock_guard<std::mutex> lock(controllerMapMutex);
    return sharedControllerMap;
}

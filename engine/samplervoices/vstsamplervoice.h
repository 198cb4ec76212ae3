#pragma once
// VstSamplerVoice: plays one zone for one note. The start takes the zone
// the pool prepared (its currentZoneNode), an accessor on the zone's disk
// stream, resolves buses, modulation rows, glide, LFOs, envelopes and
// filter, reads the first block and chooses the RenderKernel that renders
// every later block. Made once with all its objects: start, render and the
// note events allocate nothing.
//
// Pitches are in octaves; gains linear; the read buffer holds blockFrames
// + 3 frames of two interleaved floats (one- and two-channel zones only:
// the N-channel kernels play from a buffer of the zone's channel count of
// floats per frame, which the voice does not own).

#include <atomic>
#include <cstdint>

#include "base/object/cmref.h"
#include "engine/filters/multimodefilter.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/modulation/randomtablereader.h"
#include "engine/modulation/vslfo.h"
#include "engine/voices/voice.h"

class AFileStream;
class AFsStream;
class IVoiceHost;
class MPEProcessor;
class StepEnvelopeProcessor;
class VstSample;
class VoiceGroup;
struct SteadyGroupBlock;
class VstSamplerVoices;
struct VoiceGroupNode;

class VstSamplerVoice : public Voice
{
public:
    // voiceFlags.
    enum Flag : int32_t
    {
        kRendered = 0x1,
        kStopping = 0x2,
        kKernelRunning = 0x4,
        kLadder = 0x8,
        kMultiMode = 0x10,
        kRawPlay = 0x20,
        kFilterOn = 0x40,
        kFilterEnvelope = 0x80,
        kAmpEnvelope = 0x100,
        kFirstBlock = 0x200,
        kReleasePending = 0x400,
    };
    static constexpr int32_t kBlockFrames = 128;
    // The offset added to every interpolated sample against denormal
    // numbers in the filters. Its sign alternates, so that it adds no lasting
    // offset: after every call of renderBlock, and, where the pool renders
    // the voice (VstSamplerVoices::renderPart), every kAntiDenormalFrames
    // frames of the voice's own time, whatever calls the host makes.
    static constexpr float kAntiDenormal = 1e-9f;
    static constexpr int32_t kAntiDenormalFrames = 4096;
    // Two-float frames of the read buffer: a block plus the largest history.
    static constexpr int32_t kReadBufferFrames = kBlockFrames + 3;

    VstSamplerVoice(IVoiceHost* host, VstSamplerVoices* pool);
    ~VstSamplerVoice() override;
    VstSamplerVoice(const VstSamplerVoice&) = delete;
    VstSamplerVoice& operator=(const VstSamplerVoice&) = delete;

    void renderBlock(float** inputs, float** buses, int frames, int offset) override;
    void start(int key, double velocity) override;
    bool release() override;
    bool stop() override;
    void releaseResources() override;
    void setVolume(double value) override;
    void setPan(double value) override;
    void setPitchBend(double value) override;
    void setModWheel(double value) override;
    void setController(int controller, int value) override;
    void setAftertouch(double value) override;

    // Ends the voice: state finished, the accessor handed back, the voice
    // group left. Kernels call it last.
    void finish();
    float mapModulation(float value, int32_t function, float offset, float range, const uint16_t* userCurve) const;
    void updatePitch();
    void updateFilter();
    // Points the state-variable tap of every channel (filterTap, filterTap2,
    // svfUpperTap) at the value the zone's "Filter Type" plays, whatever the
    // filter kind, so that a state-variable kernel never plays another
    // channel's or an earlier note's value. Needs the zone.
    void aimFilterTaps();
    bool isStreamAtEnd() const;
    // Offline render, before a block of `frames`: records on the stream's
    // accessor the voice position up to which the voice can read in that
    // block (AFsAccessor::blockEnd), so that the block waits for no more.
    void markStreamBlockEnd(int frames);

    // The table kernels of one-channel zones, by filter kind and the number
    // of modulation rows they evaluate (rows 0, 1 and 2 of the kernel table).
    void renderMonoPlain0(float** buses, int frames);
    void renderMonoPlain1(float** buses, int frames);
    void renderMonoPlain2(float** buses, int frames);
    void renderMonoPlain3(float** buses, int frames);
    void renderMonoPlain4(float** buses, int frames);
    void renderMonoPlain5(float** buses, int frames);
    void renderMonoPlain6(float** buses, int frames);
    void renderMonoPlain7(float** buses, int frames);
    void renderMonoPlain8(float** buses, int frames);
    void renderMonoPlain9(float** buses, int frames);
    void renderMonoPlain10(float** buses, int frames);
    void renderMonoPlain11(float** buses, int frames);
    void renderMonoPlain12(float** buses, int frames);
    void renderMonoStateVariable0(float** buses, int frames);
    void renderMonoStateVariable1(float** buses, int frames);
    void renderMonoStateVariable2(float** buses, int frames);
    void renderMonoStateVariable3(float** buses, int frames);
    void renderMonoStateVariable4(float** buses, int frames);
    void renderMonoStateVariable5(float** buses, int frames);
    void renderMonoStateVariable6(float** buses, int frames);
    void renderMonoStateVariable7(float** buses, int frames);
    void renderMonoStateVariable8(float** buses, int frames);
    void renderMonoStateVariable9(float** buses, int frames);
    void renderMonoStateVariable10(float** buses, int frames);
    void renderMonoStateVariable11(float** buses, int frames);
    void renderMonoStateVariable12(float** buses, int frames);
    void renderMonoLadder0(float** buses, int frames);
    void renderMonoLadder1(float** buses, int frames);
    void renderMonoLadder2(float** buses, int frames);
    void renderMonoLadder3(float** buses, int frames);
    void renderMonoLadder4(float** buses, int frames);
    void renderMonoLadder5(float** buses, int frames);
    void renderMonoLadder6(float** buses, int frames);
    void renderMonoLadder7(float** buses, int frames);
    void renderMonoLadder8(float** buses, int frames);
    void renderMonoLadder9(float** buses, int frames);
    void renderMonoLadder10(float** buses, int frames);
    void renderMonoLadder11(float** buses, int frames);
    void renderMonoLadder12(float** buses, int frames);
    // The table kernels of two-channel zones (rows 3 to 6 of the kernel
    // table): no filter, state-variable, ladder and multi-mode.
    void renderStereoPlain0(float** buses, int frames);
    void renderStereoPlain1(float** buses, int frames);
    void renderStereoPlain2(float** buses, int frames);
    void renderStereoPlain3(float** buses, int frames);
    void renderStereoPlain4(float** buses, int frames);
    void renderStereoPlain5(float** buses, int frames);
    void renderStereoPlain6(float** buses, int frames);
    void renderStereoPlain7(float** buses, int frames);
    void renderStereoPlain8(float** buses, int frames);
    void renderStereoPlain9(float** buses, int frames);
    void renderStereoPlain10(float** buses, int frames);
    void renderStereoPlain11(float** buses, int frames);
    void renderStereoPlain12(float** buses, int frames);
    void renderStereoStateVariable0(float** buses, int frames);
    void renderStereoStateVariable1(float** buses, int frames);
    void renderStereoStateVariable2(float** buses, int frames);
    void renderStereoStateVariable3(float** buses, int frames);
    void renderStereoStateVariable4(float** buses, int frames);
    void renderStereoStateVariable5(float** buses, int frames);
    void renderStereoStateVariable6(float** buses, int frames);
    void renderStereoStateVariable7(float** buses, int frames);
    void renderStereoStateVariable8(float** buses, int frames);
    void renderStereoStateVariable9(float** buses, int frames);
    void renderStereoStateVariable10(float** buses, int frames);
    void renderStereoStateVariable11(float** buses, int frames);
    void renderStereoStateVariable12(float** buses, int frames);
    void renderStereoLadder0(float** buses, int frames);
    void renderStereoLadder1(float** buses, int frames);
    void renderStereoLadder2(float** buses, int frames);
    void renderStereoLadder3(float** buses, int frames);
    void renderStereoLadder4(float** buses, int frames);
    void renderStereoLadder5(float** buses, int frames);
    void renderStereoLadder6(float** buses, int frames);
    void renderStereoLadder7(float** buses, int frames);
    void renderStereoLadder8(float** buses, int frames);
    void renderStereoLadder9(float** buses, int frames);
    void renderStereoLadder10(float** buses, int frames);
    void renderStereoLadder11(float** buses, int frames);
    void renderStereoLadder12(float** buses, int frames);
    void renderStereoMultiMode0(float** buses, int frames);
    void renderStereoMultiMode1(float** buses, int frames);
    void renderStereoMultiMode2(float** buses, int frames);
    void renderStereoMultiMode3(float** buses, int frames);
    void renderStereoMultiMode4(float** buses, int frames);
    void renderStereoMultiMode5(float** buses, int frames);
    void renderStereoMultiMode6(float** buses, int frames);
    void renderStereoMultiMode7(float** buses, int frames);
    void renderStereoMultiMode8(float** buses, int frames);
    void renderStereoMultiMode9(float** buses, int frames);
    void renderStereoMultiMode10(float** buses, int frames);
    void renderStereoMultiMode11(float** buses, int frames);
    void renderStereoMultiMode12(float** buses, int frames);
    // The table kernels of one-channel multi-mode zones (row 7).
    void renderMonoMultiMode0(float** buses, int frames);
    void renderMonoMultiMode1(float** buses, int frames);
    void renderMonoMultiMode2(float** buses, int frames);
    void renderMonoMultiMode3(float** buses, int frames);
    void renderMonoMultiMode4(float** buses, int frames);
    void renderMonoMultiMode5(float** buses, int frames);
    void renderMonoMultiMode6(float** buses, int frames);
    void renderMonoMultiMode7(float** buses, int frames);
    void renderMonoMultiMode8(float** buses, int frames);
    void renderMonoMultiMode9(float** buses, int frames);
    void renderMonoMultiMode10(float** buses, int frames);
    void renderMonoMultiMode11(float** buses, int frames);
    void renderMonoMultiMode12(float** buses, int frames);
    // The kernels of zones of up to eight interleaved channels without
    // filter, by the number of modulation rows they evaluate. No table row
    // selects them (the start refuses zones of more than two channels).
    void renderNChannelPlain0(float** buses, int frames);
    void renderNChannelPlain1(float** buses, int frames);
    void renderNChannelPlain2(float** buses, int frames);
    void renderNChannelPlain3(float** buses, int frames);
    void renderNChannelPlain4(float** buses, int frames);
    void renderNChannelPlain5(float** buses, int frames);
    void renderNChannelPlain6(float** buses, int frames);
    void renderNChannelPlain7(float** buses, int frames);
    void renderNChannelPlain8(float** buses, int frames);
    void renderNChannelPlain9(float** buses, int frames);
    void renderNChannelPlain10(float** buses, int frames);
    void renderNChannelPlain11(float** buses, int frames);
    void renderNChannelPlain12(float** buses, int frames);
    // The N-channel kernels with a filter on every channel: state-variable,
    // ladder and multi-mode, by the number of modulation rows they evaluate.
    // Nothing selects them either.
    void renderNChannelStateVariable0(float** buses, int frames);
    void renderNChannelStateVariable1(float** buses, int frames);
    void renderNChannelStateVariable2(float** buses, int frames);
    void renderNChannelStateVariable3(float** buses, int frames);
    void renderNChannelStateVariable4(float** buses, int frames);
    void renderNChannelStateVariable5(float** buses, int frames);
    void renderNChannelStateVariable6(float** buses, int frames);
    void renderNChannelStateVariable7(float** buses, int frames);
    void renderNChannelStateVariable8(float** buses, int frames);
    void renderNChannelStateVariable9(float** buses, int frames);
    void renderNChannelStateVariable10(float** buses, int frames);
    void renderNChannelStateVariable11(float** buses, int frames);
    void renderNChannelStateVariable12(float** buses, int frames);
    void renderNChannelLadder0(float** buses, int frames);
    void renderNChannelLadder1(float** buses, int frames);
    void renderNChannelLadder2(float** buses, int frames);
    void renderNChannelLadder3(float** buses, int frames);
    void renderNChannelLadder4(float** buses, int frames);
    void renderNChannelLadder5(float** buses, int frames);
    void renderNChannelLadder6(float** buses, int frames);
    void renderNChannelLadder7(float** buses, int frames);
    void renderNChannelLadder8(float** buses, int frames);
    void renderNChannelLadder9(float** buses, int frames);
    void renderNChannelLadder10(float** buses, int frames);
    void renderNChannelLadder11(float** buses, int frames);
    void renderNChannelLadder12(float** buses, int frames);
    void renderNChannelMultiMode0(float** buses, int frames);
    void renderNChannelMultiMode1(float** buses, int frames);
    void renderNChannelMultiMode2(float** buses, int frames);
    void renderNChannelMultiMode3(float** buses, int frames);
    void renderNChannelMultiMode4(float** buses, int frames);
    void renderNChannelMultiMode5(float** buses, int frames);
    void renderNChannelMultiMode6(float** buses, int frames);
    void renderNChannelMultiMode7(float** buses, int frames);
    void renderNChannelMultiMode8(float** buses, int frames);
    void renderNChannelMultiMode9(float** buses, int frames);
    void renderNChannelMultiMode10(float** buses, int frames);
    void renderNChannelMultiMode11(float** buses, int frames);
    void renderNChannelMultiMode12(float** buses, int frames);
    // The raw-play kernels (both layouts); the two differ only in how the
    // voice start tells them apart.
    void renderRaw(float** buses, int frames);
    void renderRawDrumSends(float** buses, int frames);
    // The single volume-row kernels (one row to "Volume" or "Volume (2)").
    void renderVolumeRow(float** buses, int frames);
    void renderVolumeRowSends(float** buses, int frames);
    // The compact kernels (filter on, at most two rows, either layout).
    void renderCompactMultiMode(float** buses, int frames);
    void renderCompactStateVariable(float** buses, int frames);
    void renderCompactStateVariableSends(float** buses, int frames);
    void renderCompactLadder(float** buses, int frames);
    // The kind (SteadyGroupKind, steadygroup.h) with which the voice's next
    // block of frames plays a steady loop that several voices of that kind
    // may render side by side, or -1 where that block takes another loop.
    int32_t steadyGroupKind(int frames) const;
    // Renders the next block of count voices side by side (2 up to
    // steadyGroupVoices of the pool's path and their kind), as renderBlock
    // would one after the other: each voice's steadyGroupKind of the frames
    // it plays is the same kind, and the buses are those the voices'
    // renderBlock would receive. The block's first voices may play a piece
    // that starts later, its last ones one that ends earlier
    // (SteadyGroupBlock).
    static void renderSteadyGroup(VstSamplerVoice* const* voices, int count, const SteadyGroupBlock& block);
    // renderSteadyGroup for the compact multi-mode kernel's kinds, compiled
    // on its own.
    static void renderMultiModeSteadyGroup(VstSamplerVoice* const* voices, int count, const SteadyGroupBlock& block,
                                           int32_t kind);
    // What renderBlock does before and after the kernel.
    void beginKernelBlock();
    void endKernelBlock(int frames);

    // Which kernel the start chose: a special kernel (negative: -1 - its
    // SpecialKernel value) or table row x kKernelColumns + column.
    int32_t kernelChoice = -1;

    MultiModeFilter filter;
    float endPosition = 0;
    float readPosition = 0;
    float basePitch = 0;
    float levelScale = 1.0f;
    float panGainLeft = 0;
    float panGainRight = 0;
    float noteLevel = 1.0f;
    float svfState[8] = {};
    float cutoff = 0;
    float resonance = 0;
    float resonanceGain = 1.0f;
    float velocityPower = 0.5f;
    // Per channel; entries 0 and 1 serve the one- and two-channel kernels,
    // the N-channel kernels use one entry per channel of the zone.
    float ladderState[8][8] = {};
    float ladderClip[8] = {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f,
                           1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
    // Per channel; entries 0 and 1 serve the one- and two-channel kernels.
    float shaperState[8] = {};
    float fadeStep = 0;
    // Kernel working state. Block values: pitch (octaves), rate ratio and
    // increment (frames per sample), block length (frames), base gains and
    // the shaper gains. Per sample: fraction, sampleValue, gains, volume
    // factor. controlCounter paces the level check and the filter control
    // updates (every 33rd sample) across blocks.
    float pitch = 0;
    float rateRatio = 1.0f;
    float blockIncrement = 1.0f;
    float blockLength = float(kBlockFrames);
    float fraction = 0;
    float sampleValue = 0;
    float shaperFeedbackGain = 0;
    float shaperWet = 0;
    float shaperDry = 1.0f;
    float shaperDirectGain = 0;
    float baseGainLeft = 0;
    float baseGainRight = 0;
    float targetGainLeft = 0;
    float targetGainRight = 0;
    float volumeFactor = 1.0f;
    uint8_t controlCounter = 0;
    // Filter control values shared by the channels of a zone: envelope
    // depth (2 x "DCF Amount" - 1) and the cutoff scale of the internal
    // rate, per block; the state-variable frequency and damping and the
    // ladder's clamped cutoff and resonance, its coefficients (pole p, gain
    // q, feedback k) and the values they were computed from, per control
    // update. ladderState[channel] holds the stage outputs y1..y4, the
    // previous filter input and the previous outputs of stages 1..3.
    float envelopeDepth = 0;
    float cutoffScale = 1.0f;
    float svfFrequency = 0;
    float svfDamping = 1.0f;
    float ladderCutoff = 0;
    float ladderResonance = 0;
    float lastLadderCutoff = -1.0f;
    float lastLadderResonance = -1.0f;
    float ladderPole = 1.0f;
    float ladderGain = 0;
    float ladderFeedback = 0;
    // The multi-mode filter's cutoff (Hz) and resonance as last handed to
    // it by the table kernels.
    float multiModeCutoff = 0;
    float multiModeResonance = 0;
    VsLFO lfo1;
    VsLFO lfo2;
    RandomTableReader randomReader;
    float amounts[12] = {};
    float sources[22] = {};
    float stepEnvelopeValue = 0;
    float pitchMod = 0, cutoffMod = 0, resonanceMod = 0, volumeMod = 0, volume2Mod = 0, panMod = 0, attackMod = 0,
          releaseMod = 0, sampleStartMod = 0;
    float glideDistance = 0;
    float glideStep = 0;
    float glideDirection = 0;
    float slewedGainLeft = 0;
    float slewedGainRight = 0;
    float* filterTap;
    float* filterTap2;
    // The state-variable values of channels 2..7 of the N-channel kernels
    // (notch, high, band, low of each) and the value each channel plays;
    // channels 0 and 1 keep theirs in svfState, filterTap and filterTap2.
    float svfUpperState[6][4] = {};
    float* svfUpperTap[6];
    // The multi-mode bank of the N-channel kernels: element k filters
    // channel k with its first channel state; element 0 is filter, the
    // others lie in upperFilters.
    MultiModeFilter upperFilters[7];
    MultiModeFilter* filterBank[8];
    float antiDenormal = kAntiDenormal;
    // Set by the refill that found the ended stream's ring silent: the
    // kernel finishes the voice after the frames before it (refillRing).
    bool streamDrained = false;
    float* readBuffer;
    // The zone the voice plays and the voice's counts on it (zoneReference,
    // and one play on countedKey; -1: none), held from its start until the
    // pool frees the voice.
    VstSample* zone = nullptr;
    CmRef<VstSample> zoneReference;
    int32_t countedKey = -1;
    IVoiceHost* host;
    VstSamplerVoices* pool;
    AFileStream* stream = nullptr;
    AFsStream* accessor = nullptr;
    MPEProcessor* filterEnvelope;
    MPEProcessor* ampEnvelope;
    StepEnvelopeProcessor* stepEnvelope;
    VoiceGroup* voiceGroup = nullptr;
    VoiceGroupNode* voiceGroupNode = nullptr;
    float* rowSource[12];
    float* rowAmount[12];
    float* rowDestination[12];
    float* sourceTable[35];
    float* destinationTable[22];
    RenderKernel kernel;
    RenderKernelTable renderKernelTable;
    int32_t outputBus = 0;
    int32_t outputBus2 = 1;
    int32_t blockFrames = kBlockFrames;
    // The stream frame the ring's first frame after the history holds: it
    // counts on for as long as the voice plays (a held loop passes 2^31
    // frames after about 13.5 hours at 44.1 kHz).
    int64_t streamStart = 0;
    int32_t framesRendered = 0;
    // Where the pool renders the voice, its level (what the voice allocator
    // compares to choose a voice to steal) is the highest of the frames of
    // the voice's current kAntiDenormalFrames period so far and of the whole
    // period before it, not of the last call: cellLevel and lastCellLevel.
    double cellLevel = 0.0;
    double lastCellLevel = 0.0;
    int32_t zoneOptions = 0;
    int32_t loopMode = 0;
    uint8_t modValueList[24] = {};
    uint8_t modValueCount = 0;
    uint8_t rowCount = 0;
    uint8_t pitchKey = 36;
    std::atomic<int32_t> voiceFlags{kStopping};

private:
    void chooseKernel(double startVelocity);
    void setFixedGains(double startVelocity);
    void chooseOutputBuses();
    float mapSource(float value, int32_t slot) const;
    void handBack();
    // Gives back the counted zone reference and key play.
    void dropZone();
};

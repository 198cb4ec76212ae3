#pragma once
// Ambience: the built-in algorithmic room reverb, a VST 2 effect with two
// inputs and up to four outputs, 24 parameters and 64 programs, its state
// kept as text (AmbienceChunk).
//
// Threads. Parameter, program, chunk and arrangement operations come from the
// editing side; the block processing runs on the audio thread. A parameter
// change crosses between them at a block boundary: setParameter stores the
// value at once (getParameter and the display texts read it back at once,
// through the same curves as the processing) and marks the parameter pending;
// the processing objects (room planner, followers, shelves, gains, pre-delays)
// take it when the audio thread next calls applyPendingParameters, which the
// block processing does at the start of every block. Thus a change between
// two blocks takes effect from the next block, and the editing side never
// reads what the audio thread writes. resume, setSampleRate,
// setChannelArrangement and setStateBlock rebuild or replace state that the
// block processing reads: callers keep them away from a running block.
//
// resume is the one place where the processing objects are made (the room
// renderer, its planner and the two pre-delays); it allocates when it
// rebuilds, nothing else here allocates on the audio thread.
//
// The block processing (processReplace with its stereo and surround
// routines) begins every block with applyPendingParameters, then runs the
// routine that routine() names.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "effects/ambience/parameters/ambienceprogram.h"
#include "effects/ambience/clickfreeplanner.h"
#include "effects/ambience/envfollower.h"
#include "effects/ambience/ffxmutex.h"
#include "effects/ambience/ffxtolvaronepoleonezerocoeffs.h"
#include "effects/ambience/ffxtolvaronepoleonezerocoeffssmoother.h"
#include "effects/ambience/ffxtolvaronepoleonezerostate.h"
#include "effects/ambience/predelay.h"
#include "effects/ambience/silencethreshold.h"
#include "effects/ambience/smoothedfloat.h"
#include "effects/ambience/workerfpu.h"
#include "effects/vst/audioeffectx.h"

class Ambience : public AudioEffectX
{
public:
    static constexpr int32_t kProgramCount = kAmbienceProgramCount;
    static constexpr int32_t kParameterCount = AmbienceProgram::kValueCount;
    static constexpr int32_t kUniqueId = 0x6D626E63;  // 'mbnc'

    // The block routine the arrangement selects: two outputs, or four
    // (front left, front right, rear left, rear right).
    enum class Routine
    {
        stereo,
        surround,
    };

    // Loads the factory programs, selects program 0 and the stereo routine,
    // and makes the processing objects at 44100 Hz (resume).
    explicit Ambience(AudioEffectHostCallback hostCallback);
    ~Ambience() override;

    // Applies the parameters changed since the last block, then runs the
    // selected routine in chunks of at most 64 frames: two inputs, and two
    // outputs (stereo) or four (surround: front left, front right, rear left,
    // rear right), all overwritten. The outputs may be the inputs. frames 0
    // only applies the parameters. Allocates nothing and takes no lock.
    void processReplace(float** inputs, float** outputs, int32_t frames) override;

    void suspend() override;
    // Rebuilds the processing objects when the sample rate changed or one is
    // missing, applies parameters 0 ... 23 of the current program (clearing
    // their pending marks) and resets the running state: the room empties,
    // the shelves, gains and followers stand on their targets, and the
    // silence detector starts in the silent state.
    void resume() override;
    // rate > 0 (other rates are ignored). A new rate takes effect at the next
    // resume.
    void setSampleRate(float rate) override;

    // Indexes other than 0 ... 23 are ignored. x in 0 ... 1.
    void setParameter(int32_t index, float x) override;
    // 0 for indexes other than 0 ... 23.
    float getParameter(int32_t index) override;
    // Programs other than 0 ... 63 are ignored; else the program's values
    // become the parameters.
    void setProgram(int32_t program) override;
    // An empty or null name is ignored; a longer name is cut to 23
    // characters.
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameAt(int32_t category, int32_t index, char* text) override;

    void getParameterUnit(int32_t index, char* text) override;
    // Writes nothing for indexes other than 0 ... 23.
    void getParameterText(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    // True for a null text (nothing changes); see
    // AmbienceParameterText::valueFromText.
    bool setParameterFromText(int32_t index, const char* text) override;

    // The bank, or with programOnly the current program, as text. data points
    // into the effect until the next call or the effect's end; the size
    // counts the terminating zero.
    int32_t getStateBlock(void** data, bool programOnly) override;
    // Reads size bytes of text and answers 1. A bank selects its current
    // program when the text names one of the programs it holds, else the
    // current program is applied again.
    int32_t setStateBlock(void* data, int32_t size, bool programOnly) override;

    // Stereo in and out, mono in and out, or an output of the types 0 to 6
    // and 8: the stereo routine (true, but false for mono). Any other
    // output: the surround routine with four outputs (false). A null record
    // answers false and changes nothing.
    bool setChannelArrangement(AudioEffectArrangement* input, AudioEffectArrangement* output) override;
    // Points both at the effect's records (valid while the effect lives):
    // stereo "Left" and "Right" in; out the same, or in surround four
    // speakers with "Left Surround" and "Right Surround".
    bool getChannelArrangement(AudioEffectArrangement** input, AudioEffectArrangement** output) override;

    // Offline (process level 4) with Full Quality In Export on: the room runs
    // with all 64 head pairs (Efficiency/Cpu 0) until stopProcessing gives
    // the user's value back. Both answer 1.
    int32_t startProcessing() override;
    int32_t stopProcessing() override;

    bool getEffectTitle(char* text) override;
    bool getVendorName(char* text) override;
    bool getProductName(char* text) override;
    int32_t answersCapability(const char* capability) override;

    // The output peaks since the last call, which starts them again at 0.
    void readPeaks(float& left, float& right);
    // A program's stored value; 0 outside 0 ... 63 and 0 ... 23.
    float programParameter(int32_t program, int32_t index) const;

    Routine routine() const { return selectedRoutine; }
    bool isSurroundMode() const { return surroundMode; }
    // The bank's wet-only flag: Mix then gives wet 1 and dry 0.
    bool isWetOnly() const { return wetOnly; }

protected:
    // The block processing's first step on the audio thread: gives the
    // parameters changed since the last call to the processing objects.
    // Allocates nothing; nothing while the objects are missing.
    void applyPendingParameters();

    static constexpr int32_t kChunkFrames = 64;

    void processStereo(const float* inputL, const float* inputR, float* const* outputs, int32_t frames);
    void processSurround(const float* inputL, const float* inputR, float* const* outputs, int32_t frames);
    // The chunk's first steps: the sanitised inputs into inL and inR, the
    // silence detector, and either the skipped chunk (true: every output
    // gets n zeros) or the room's n frames into w0 ... w3.
    bool beginChunk(const float* inputL, const float* inputR, float* const* outputs, int32_t outputCount, int32_t n);
    // The two shelves' coefficient glides, one sample.
    void stepShelves();

    // Parameter index's action on the processing objects, with value x.
    void applyParameter(int32_t index, float x);
    bool hasProcessingObjects() const;

    // Wet and width gains after Mix or Width.
    void recalcWidthGains();
    // The low or high shelf's coefficients from their frequency and gain,
    // reached by the smoother over 23 ms.
    void recalcLowShelf();
    void recalcHighShelf();
    // The silence detector's hold times from the room's times.
    void recalcHoldTimes();
    // Pre-delay x and the surround distance give the front (and rear) delay.
    void recalcPredelays(float x);

    Routine selectedRoutine = Routine::stereo;
    std::string chunkText;
    // Never locked: see the threads note above.
    FFXMutex mutex;
    bool needsRebuild = false;

    // Processing state, owned by the audio thread once made.
    // The chunk's sanitised inputs and the room's four outputs.
    float inL[kChunkFrames] = {};
    float inR[kChunkFrames] = {};
    float w0[kChunkFrames] = {};
    float w1[kChunkFrames] = {};
    float w2[kChunkFrames] = {};
    float w3[kChunkFrames] = {};
    SilenceThreshold silence;
    SmoothedFloat dryGain;
    SmoothedFloat directGain;
    SmoothedFloat crossGain;
    float wetGain = 0.0f;
    float width = 0.0f;
    float lowShelfHz = 0.0f;
    float lowShelfDb = 0.0f;
    float highShelfHz = 0.0f;
    float highShelfDb = 0.0f;
    float predelayValue = 0.0f;  // Pre-delay's normalised value
    float surroundBalance = 0.5f;
    float surroundDistance = 0.5f;
    bool surroundRotate = false;
    std::atomic<float> peakL{0.0f};
    std::atomic<float> peakR{0.0f};
    // The planner holds the renderer: it is destroyed first.
    std::unique_ptr<WorkerFpu> worker;
    std::unique_ptr<ClickFreePlanner> planner;
    std::unique_ptr<Predelay> frontPredelay;
    std::unique_ptr<Predelay> rearPredelay;
    EnvFollower followerL;
    EnvFollower followerR;
    FFXTolvarOnePoleOneZeroCoeffs lowShelf;
    FFXTolvarOnePoleOneZeroCoeffs highShelf;
    FFXTolvarOnePoleOneZeroCoeffsSmoother lowShelfSmoother;
    FFXTolvarOnePoleOneZeroCoeffsSmoother highShelfSmoother;
    // Low shelf left, right, rear left, rear right, then the high shelf's.
    FFXTolvarOnePoleOneZeroState shelfStates[8];

    AudioEffectArrangement inputArrangement{};
    AudioEffectArrangement outputArrangement{};
    bool surroundMode = false;
    bool wetOnly = false;
    float savedCpuValue = -1.0f;
    int32_t outputArrangementType = -1;

    // The programs, read and written by the editing side only. The current
    // program's values are the parameters; liveValues mirrors them for the
    // audio thread and for getParameter from any thread.
    AmbienceProgram programs[kProgramCount];
    std::atomic<float> liveValues[kParameterCount];
    // Bit i: parameter i changed since the audio thread last applied it.
    std::atomic<uint32_t> pendingParameters{0};
};

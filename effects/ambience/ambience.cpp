/*
 * Implements the host-facing side of a reverb effect: programs, parameters, saved state, speaker
 * layouts and the objects that process audio. A parameter change is written to the current program
 * and to an atomic live value, and a bit marks it as pending. applyPendingParameters later
 * collects those bits and passes each value to applyParameter, which maps it to a setting of the
 * planner, predelays, shelves, gains or followers. setSampleRate only records the rate and asks
 * for a rebuild. The next resume then builds the objects anew, applies the whole current program
 * and clears the running state.
 */
#include "effects/ambience/ambience.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "effects/ambience/parameters/ambiencechunk.h"
#include "effects/ambience/parameters/ambiencemappings.h"
#include "effects/ambience/parameters/ambienceparametertext.h"
#include "effects/ambience/timeconstant.h"
#include "effects/ambience/workerfpuwithsseprefetch.h"

namespace
{

using P = AmbienceParameterText;
namespace maps = ambiencemappings;

// Arrangement and speaker types of the VST 2 standard.
constexpr int32_t kArrangementUserDefined = -2;
constexpr int32_t kArrangementMono = 0;
constexpr int32_t kArrangementStereo = 1;
constexpr int32_t kArrangementQuadro = 11;
constexpr int32_t kSpeakerL = 1;
constexpr int32_t kSpeakerR = 2;
constexpr int32_t kSpeakerLs = 5;
constexpr int32_t kSpeakerRs = 6;
constexpr int32_t kSpeakerS = 9;

// The host's process level while it renders offline.
constexpr int32_t kProcessLevelOffline = 4;

// Gains below this magnitude are 0 (no denormals in the mix).
constexpr float kGainFloor = 1e-20f;
// The shelves glide to new coefficients over 23 ms.
constexpr float kShelfGlideSeconds = 0.023f;
// The mix gains follow their targets with a 10 ms time constant.
constexpr float kGainSmoothingMs = 10.0f;

// Applied to gain targets, so a gain glides towards a true 0 instead of a vanishingly small
// number.
float flushed(float gain)
{
    return std::fabs(gain) < kGainFloor ? 0.0f : gain;
}

bool isProgram(int32_t program)
{
    return program >= 0 && program < kAmbienceProgramCount;
}

// Copies a name field (at most 23 characters) into text.
void copyName(char* text, const char* name)
{
    const size_t length = strnlen(name, AmbienceProgram::kNameSize - 1);
    std::memcpy(text, name, length);
    text[length] = '\0';
}

bool writeTitle(char* text, const char* title)
{
    if (text == nullptr)
        return false;
    std::memcpy(text, title, std::strlen(title) + 1);
    return true;
}

// An arrangement of two or four speakers, records zeroed first.
void setStereo(AudioEffectArrangement& arrangement)
{
    arrangement = AudioEffectArrangement{};
    arrangement.type = kArrangementStereo;
    arrangement.channelCount = 2;
    setSpeakerTypeAndName(&arrangement, 0, kSpeakerL, "Left");
    setSpeakerTypeAndName(&arrangement, 1, kSpeakerR, "Right");
}

}  // namespace

Ambience::Ambience(AudioEffectHostCallback hostCallback) : AudioEffectX(hostCallback, kProgramCount, kParameterCount)
{
    for (auto& value : liveValues)
        value.store(0.0f, std::memory_order_relaxed);
    Ambience::setSampleRate(44100.0f);

    currentProgram = 0;
    for (int32_t i = 0; i < kProgramCount; ++i)
        programs[i] = ambienceFactoryProgram(i);
    // Copies program 0 into the live values, so the programs must be filled before this.
    Ambience::setProgram(0);

    setInputCount(2);
    setOutputCount(4);
    setUniqueId(kUniqueId);
    setMonoCapable(true);
    setReplaceCapable(true);
    setStateIsBlock(true);

    selectedRoutine = Routine::stereo;
    // Builds the processing objects from the rate and the program set above, so it comes last.
    Ambience::resume();
}

Ambience::~Ambience()
{
    // The planner was given a raw pointer to the worker, so it is destroyed first.
    planner.reset();
    worker.reset();
    frontPredelay.reset();
    rearPredelay.reset();
}

void Ambience::suspend() {}

// Rebuilds the processing objects only if the rate changed or one of them is missing; the rest
// runs on every call. Parameters are applied directly here rather than through the pending bits.
void Ambience::resume()
{
    if (needsRebuild || !hasProcessingObjects())
    {
        needsRebuild = false;
        // Same order as in the destructor: the planner must not outlive the worker it points to.
        planner.reset();
        worker.reset();
        frontPredelay.reset();
        rearPredelay.reset();
        if (WorkerFpuWithSsePrefetch::isSupported())
            worker = std::make_unique<WorkerFpuWithSsePrefetch>();
        else
            worker = std::make_unique<WorkerFpu>();
        // Needs the worker to exist already, as it takes its address.
        planner = std::make_unique<ClickFreePlanner>(sampleRate, worker.get());
        frontPredelay = std::make_unique<Predelay>(sampleRate);
        rearPredelay = std::make_unique<Predelay>(sampleRate);
        followerL.setSampleRate(sampleRate);
        followerR.setSampleRate(sampleRate);
        silence.setSampleRate(sampleRate);
        // The coefficient depends on the sample rate, so it is worked out again with each rebuild.
        // All three mix gains share it and so move at the same pace.
        const float speed = timeConstantCoef(kGainSmoothingMs, sampleRate);
        dryGain.setSpeed(speed);
        directGain.setSpeed(speed);
        crossGain.setSpeed(speed);
    }

    // The loop below applies every parameter anyway, so bits still waiting would only repeat the
    // work.
    pendingParameters.store(0, std::memory_order_relaxed);
    const AmbienceProgram& program = programs[currentProgram];
    for (int32_t i = 0; i < kParameterCount; ++i)
    {
        liveValues[i].store(program.values[i], std::memory_order_relaxed);
        applyParameter(i, program.values[i]);
    }

    // The running state starts afresh.
    lowShelfSmoother.setTarget(lowShelf, 1);
    // A glide length of one lets this single step reach the new coefficients at once, replacing
    // the 23 ms glide that applyParameter has just set up. The high shelf is treated the same way.
    lowShelfSmoother.step(lowShelf);
    highShelfSmoother.setTarget(highShelf, 1);
    highShelfSmoother.step(highShelf);
    planner->finishFade();
    planner->reset();
    frontPredelay->clear();
    rearPredelay->clear();
    for (auto& state : shelfStates)
        state.reset();
    dryGain.reset();
    directGain.reset();
    crossGain.reset();
    followerL.reset();
    followerR.reset();
    silence.reset();
    peakL.store(0.0f, std::memory_order_relaxed);
    peakR.store(0.0f, std::memory_order_relaxed);
}

void Ambience::setSampleRate(float rate)
{
    // The negated comparison turns away zero, negative and NaN rates. An unchanged rate returns
    // too, which spares a rebuild.
    if (!(rate > 0.0f) || rate == sampleRate)
        return;
    sampleRate = rate;
    needsRebuild = true;
}

// Leaves the processing objects untouched. The value is stored before its bit is set with release
// order, so whoever takes the bit with acquire order also sees the value. Several changes before
// the next collection merge into one, and the last value wins. The 32-bit mask limits the
// parameters to 32; index 5, for example, sets the bit worth 32.
void Ambience::setParameter(int32_t index, float x)
{
    if (!P::isParameter(index))
        return;
    programs[currentProgram].values[index] = x;
    liveValues[index].store(x, std::memory_order_relaxed);
    pendingParameters.fetch_or(1u << index, std::memory_order_release);
}

float Ambience::getParameter(int32_t index)
{
    return P::isParameter(index) ? liveValues[index].load(std::memory_order_relaxed) : 0.0f;
}

void Ambience::setProgram(int32_t program)
{
    if (!isProgram(program))
        return;
    // Must change before the loop: setParameter writes into programs[currentProgram], so otherwise
    // the new values would overwrite the program being left. This way each value is written back
    // onto itself and marked pending.
    currentProgram = program;
    for (int32_t i = 0; i < kParameterCount; ++i)
        setParameter(i, programs[program].values[i]);
}

void Ambience::setProgramName(const char* name)
{
    // An empty name is ignored and the old one stays.
    if (name == nullptr || name[0] == '\0' || !isProgram(currentProgram))
        return;
    char* field = programs[currentProgram].name;
    // Clearing the whole field leaves no tail of a longer old name, and it supplies the
    // terminator, since at most 23 characters are copied.
    std::memset(field, 0, AmbienceProgram::kNameSize);
    std::memcpy(field, name, strnlen(name, AmbienceProgram::kNameSize - 1));
}

void Ambience::getProgramName(char* name)
{
    if (name == nullptr)
        return;
    if (isProgram(currentProgram))
        copyName(name, programs[currentProgram].name);
    else
        name[0] = '\0';
}

bool Ambience::getProgramNameAt(int32_t, int32_t index, char* text)
{
    if (text == nullptr)
        return false;
    // An index outside the programs still leaves the caller a valid, empty string.
    if (!isProgram(index))
    {
        text[0] = '\0';
        return false;
    }
    copyName(text, programs[index].name);
    return true;
}

void Ambience::getParameterUnit(int32_t index, char* text)
{
    // The unit is looked up with the current value as well as the index, so it may change as the
    // parameter moves.
    if (text != nullptr)
        std::strcpy(text, P::unit(index, getParameter(index)));
}

void Ambience::getParameterText(int32_t index, char* text)
{
    if (text != nullptr)
        P::display(index, getParameter(index), text);
}

void Ambience::getParameterName(int32_t index, char* text)
{
    if (text != nullptr)
        std::strcpy(text, P::name(index));
}

bool Ambience::setParameterFromText(int32_t index, const char* text)
{
    // In VST 2 a host may pass null text to ask whether text entry is supported; true says it is,
    // and nothing changes.
    if (text == nullptr)
        return true;
    float x = 0.0f;
    // Text that cannot be read as a value leaves the parameter as it was.
    if (!P::valueFromText(index, text, x))
        return false;
    setParameter(index, x);
    return true;
}

int32_t Ambience::getStateBlock(void** data, bool programOnly)
{
    if (data == nullptr)
        return 0;
    // The text is kept in a member because the host receives a pointer to it, not a copy. The
    // pointer holds until the next call replaces the text, and the host must not free it.
    chunkText = programOnly ? AmbienceChunk::programText(programs[currentProgram])
                            : AmbienceChunk::bankText(programs, currentProgram, wetOnly);
    *data = chunkText.data();
    // The extra byte counts the terminating zero: 100 characters are reported as 101 bytes.
    return static_cast<int32_t>(chunkText.size()) + 1;
}

int32_t Ambience::setStateBlock(void* data, int32_t size, bool programOnly)
{
    const auto* text = static_cast<const char*>(data);
    // Null data or a size of zero or less is read as an empty text.
    const size_t length = text != nullptr && size > 0 ? static_cast<size_t>(size) : 0;
    if (programOnly)
    {
        AmbienceChunk::readProgram(text, length, programs[currentProgram]);
        // readProgram changes only the stored program; selecting it again carries the values to
        // the live parameters and marks them pending.
        setProgram(currentProgram);
        return 1;
    }
    const AmbienceChunk::BankHeader header = AmbienceChunk::readBank(text, length, programs);
    // The mix gains read wetOnly when the mix parameter is applied. The setProgram below marks
    // that parameter pending with the others, so a changed flag takes effect even if the mix value
    // is the same.
    if (header.hasWetOnly)
        wetOnly = header.wetOnly;
    // The records may have rewritten the current program: without a program
    // to select, it is applied again so that the parameters match it.
    if (header.hasCurrent && header.current >= 0 && header.current < header.count)
        setProgram(header.current);
    else
        setProgram(currentProgram);
    return 1;
}

bool Ambience::setChannelArrangement(AudioEffectArrangement* input, AudioEffectArrangement* output)
{
    if (input == nullptr || output == nullptr)
        return false;
    // Stored, with the stereo routine as the default, before any test, so a refused layout also
    // replaces the previous choice.
    outputArrangementType = output->type;
    surroundMode = false;
    selectedRoutine = Routine::stereo;
    if (input->type == kArrangementStereo && output->type == kArrangementStereo)
        return true;
    // Mono in and out is refused, and the stereo routine stays selected.
    if (input->type == kArrangementMono && output->type == kArrangementMono)
        return false;
    if (!speakerArrangementNeedsSurround(output->type))
        return true;
    // Answers false even though surround is now selected: the requested layout is not taken as it
    // stands, and getChannelArrangement describes the four-channel one used in its place.
    surroundMode = true;
    selectedRoutine = Routine::surround;
    return false;
}

// Fills two members on each call and hands out pointers to them, so the plug-in keeps ownership
// and the next call overwrites what they show. Either argument may be null and is then skipped.
bool Ambience::getChannelArrangement(AudioEffectArrangement** input, AudioEffectArrangement** output)
{
    setStereo(inputArrangement);
    if (surroundMode)
    {
        // The layouts with a single surround channel get it on the left.
        const int32_t t = outputArrangementType;
        // These types are reported as user-defined, with a plain surround speaker in the third
        // channel; every other surround type is reported as quadro.
        const bool singleSurround = t == 7 || t == 9 || t == 10 || t == 12;
        outputArrangement = AudioEffectArrangement{};
        outputArrangement.type = singleSurround ? kArrangementUserDefined : kArrangementQuadro;
        outputArrangement.channelCount = 4;
        setSpeakerTypeAndName(&outputArrangement, 0, kSpeakerL, "Left");
        setSpeakerTypeAndName(&outputArrangement, 1, kSpeakerR, "Right");
        setSpeakerTypeAndName(&outputArrangement, 2, singleSurround ? kSpeakerS : kSpeakerLs, "Left Surround");
        setSpeakerTypeAndName(&outputArrangement, 3, kSpeakerRs, "Right Surround");
    }
    else
    {
        setStereo(outputArrangement);
    }
    if (input != nullptr)
        *input = &inputArrangement;
    if (output != nullptr)
        *output = &outputArrangement;
    return true;
}

int32_t Ambience::startProcessing()
{
    // A value already saved stays saved: a second start before the stop
    // must not take the full-quality 0 for the user's value.
    if (savedCpuValue >= 0.0f)
        return 1;
    const float cpu = getParameter(P::kEfficiency);
    // With the export option on, an offline render and efficiency at 0.3, 0.3 is saved and the
    // parameter goes to 0, which means 64 head pairs. An efficiency already at 0 needs no saving.
    if (getParameter(P::kFullQualityInExport) >= 0.5f && getProcessLevel() == kProcessLevelOffline && cpu > 0.0f)
    {
        savedCpuValue = cpu;
        setParameter(P::kEfficiency, 0.0f);
    }
    else
    {
        // Parameter values start at 0, so a negative number can stand for nothing saved.
        savedCpuValue = -1.0f;
    }
    return 1;
}

int32_t Ambience::stopProcessing()
{
    if (savedCpuValue >= 0.0f)
    {
        // setParameter also wrote the temporary 0 into the current program, so the saved value
        // goes back the same way and reaches both the program and the live value.
        setParameter(P::kEfficiency, savedCpuValue);
        savedCpuValue = -1.0f;
    }
    return 1;
}

bool Ambience::getEffectTitle(char* text)
{
    return writeTitle(text, "Ambience");
}

bool Ambience::getVendorName(char* text)
{
    return writeTitle(text, "Morvalden");
}

bool Ambience::getProductName(char* text)
{
    return writeTitle(text, "Ambience");
}

int32_t Ambience::answersCapability(const char* capability)
{
    if (capability == nullptr)
        return -1;
    const std::string_view text(capability);
    // The comparison is exact, including case. Anything not listed gets -1, which in VST 2 means
    // no, rather than 0 for unknown.
    for (std::string_view yes : {"plugAsChannelInsert", "plugAsSend", "mixDryWet", "1in2out", "2in2out"})
        if (text == yes)
            return 1;
    return -1;
}

// Each peak is taken and zeroed in one atomic step, so a peak stored between two calls is neither
// lost nor reported twice.
void Ambience::readPeaks(float& left, float& right)
{
    left = peakL.exchange(0.0f, std::memory_order_relaxed);
    right = peakR.exchange(0.0f, std::memory_order_relaxed);
}

float Ambience::programParameter(int32_t program, int32_t index) const
{
    return isProgram(program) && P::isParameter(index) ? programs[program].values[index] : 0.0f;
}

void Ambience::applyPendingParameters()
{
    // Returns before the bits are taken, so changes stay pending until there are objects to
    // receive them.
    if (!hasProcessingObjects())
        return;
    // The bits are cleared before the values are read. A change arriving during the loop sets its
    // bit again and is applied on the next call; at worst the same value is applied twice.
    uint32_t pending = pendingParameters.exchange(0, std::memory_order_acquire);
    for (int32_t i = 0; pending != 0; ++i, pending >>= 1)
        if (pending & 1u)
            applyParameter(i, liveValues[i].load(std::memory_order_relaxed));
}

bool Ambience::hasProcessingObjects() const
{
    return worker && planner && frontPredelay && rearPredelay;
}

// Requires the processing objects, which it uses unchecked; resume creates them first and
// applyPendingParameters tests for them. x is the stored parameter value, and the maps turn it
// into milliseconds, hertz, decibels and the like.
void Ambience::applyParameter(int32_t index, float x)
{
    switch (index)
    {
        // Square roots keep the summed power of dry and wet constant: at 0.5 both are about 0.707.
        // With wetOnly set, the mix value has no effect.
        case P::kMix:
            wetGain = wetOnly ? 1.0f : std::sqrt(x);
            dryGain.setTarget(wetOnly ? 0.0f : std::sqrt(1.0f - x));
            recalcWidthGains();
            break;
        case P::kTime:
            planner->setTime(maps::timeMs.map(x));
            // The hold times are derived from the planner's time and multipliers, so they are
            // refreshed after each of these changes.
            recalcHoldTimes();
            break;
        case P::kLowCrossover:
            planner->setLowCrossover(maps::lowCrossoverHz.map(x));
            break;
        case P::kLowTimeMult:
            planner->setLowTimeMult(maps::timeMultiplier.map(x));
            recalcHoldTimes();
            break;
        case P::kHighCrossover:
            planner->setHighCrossover(maps::highCrossoverHz.map(x));
            break;
        case P::kHighTimeMult:
            planner->setHighTimeMult(maps::timeMultiplier.map(x));
            recalcHoldTimes();
            break;
        case P::kRoomSize:
            planner->setRoomSize(maps::roomSize.map(x));
            break;
        // The added 0.5 makes the cast round to the nearest count: at 0.5 the sum is 0.5 + 32 +
        // 0.5, giving 33 pairs.
        case P::kEfficiency:
            // 64 head pairs at 0 (full quality), 1 at 1.
            planner->setHeadPairs(static_cast<int32_t>(x + 64.0f * (1.0f - x) + 0.5f));
            break;
        case P::kWidth:
            width = x;
            recalcWidthGains();
            break;
        case P::kPredelay:
            recalcPredelays(x);
            break;
        case P::kLowShelfFreq:
            lowShelfHz = maps::lowShelfHz.map(x);
            recalcLowShelf();
            break;
        case P::kLowShelfGain:
            lowShelfDb = maps::shelfGainDb.map(x);
            recalcLowShelf();
            break;
        case P::kHighShelfFreq:
            highShelfHz = maps::highShelfHz.map(x);
            recalcHighShelf();
            break;
        case P::kHighShelfGain:
            highShelfDb = maps::shelfGainDb.map(x);
            recalcHighShelf();
            break;
        case P::kSeed:
            planner->setSeed(static_cast<int32_t>(maps::seed.map(x)));
            break;
        case P::kHold:
            planner->setHold(x >= 0.5f);
            // Takes the state the planner reports, so the two agree on whether the sound is held.
            silence.setHold(planner->hold());
            break;
        case P::kGatingAmount:
        {
            const float amount = maps::gatingAmount.map(x);
            followerL.setAmount(amount);
            followerR.setAmount(amount);
            break;
        }
        case P::kGatingAttack:
            followerL.setAttackMs(maps::gatingAttackMs.map(x));
            followerR.setAttackMs(maps::gatingAttackMs.map(x));
            break;
        case P::kGatingRelease:
            followerL.setReleaseMs(maps::gatingReleaseMs.map(x));
            followerR.setReleaseMs(maps::gatingReleaseMs.map(x));
            break;
        case P::kDiffusion:
            planner->setDiffusion(maps::diffusionHz.map(x));
            break;
        case P::kSurroundBalance:
            surroundBalance = x;
            break;
        case P::kSurroundDistance:
            surroundDistance = x;
            // The distance decides how the predelay is shared between front and rear, so the last
            // predelay value is applied again.
            recalcPredelays(predelayValue);
            break;
        case P::kSurroundRotate:
            surroundRotate = x >= 0.5f;
            break;
        default:
            // Full Quality In Export only matters to startProcessing, which
            // reads the stored value.
            break;
    }
}

// Splits the wet gain between a channel's own side and the opposite one; the squares of the two
// always add up to wetGain squared. Width 1 gives the full gain and 0, width 0.5 about 0.866 and
// 0.5 of it, and width 0 about 0.707 on both sides, which makes the wet signal mono.
void Ambience::recalcWidthGains()
{
    // The dry target does not depend on the width; it is only passed through the floor here, after
    // the mix case has set it.
    dryGain.setTarget(flushed(dryGain.getTarget()));
    directGain.setTarget(flushed(std::sqrt(0.5f * width + 0.5f) * wetGain));
    crossGain.setTarget(flushed(std::sqrt(0.5f - 0.5f * width) * wetGain));
}

void Ambience::recalcLowShelf()
{
    // The design takes the frequency as a fraction of the sample rate and the gain as an amplitude
    // factor: -6 dB becomes about 0.501.
    lowShelf.designLowShelf(lowShelfHz / sampleRate, std::pow(10.0f, lowShelfDb / 20.0f));
    // The glide length is counted in samples: 1014 at 44100 Hz.
    lowShelfSmoother.setTarget(lowShelf, static_cast<int32_t>(kShelfGlideSeconds * sampleRate));
}

void Ambience::recalcHighShelf()
{
    highShelf.designHighShelf(highShelfHz / sampleRate, std::pow(10.0f, highShelfDb / 20.0f));
    highShelfSmoother.setTarget(highShelf, static_cast<int32_t>(kShelfGlideSeconds * sampleRate));
}

void Ambience::recalcHoldTimes()
{
    // The slowest band decides, and never less than 1. With a time of 2000 ms and multipliers of
    // 1.5 and 0.5, the room hold is 3000 ms; a front predelay of 20 ms makes the full hold 3020
    // ms.
    const float m = std::max({1.0f, planner->lowTimeMult(), planner->highTimeMult()});
    const float roomMs = planner->time() * m;
    silence.setFullHoldMs(std::max(0.0f, roomMs + frontPredelay->delayMs()));
    silence.setRoomHoldMs(std::max(0.0f, roomMs));
}

void Ambience::recalcPredelays(float x)
{
    // Kept so that a change of surround distance can redo the split without a new predelay value.
    predelayValue = x;
    if (!surroundMode)
    {
        frontPredelay->setDelayMs(maps::predelayMs.map(x));
    }
    else
    {
        // The parameter value is shared out before it is mapped to milliseconds. With x at 0.8 and
        // a distance of 0.25, the front maps 0.2 and the rear 0.6. In stereo the rear delay is
        // left as it is.
        frontPredelay->setDelayMs(maps::predelayMs.map(x * surroundDistance));
        rearPredelay->setDelayMs(maps::predelayMs.map(x * (1.0f - surroundDistance)));
    }
    // Must follow the new delays, because the full hold time includes the front predelay.
    recalcHoldTimes();
}

// The sampler's parameters: the host's global and zone parameters, the
// relative multi-zone edit classes, quick controls (switch kind, MIDI
// controller targets) and the tuning tables.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "io/settings/defaults/fdefaultpool.h"

#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/stepenvelope.h"
#include "engine/modulation/xfadeenvelope.h"
#include "engine/programs/vsparamcurve.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/componentbase.h"
#include "platform/audiounit/componentregistry.h"
#include "testsupport/tempfolder.h"

namespace
{

using samplertest::EngineSampler;
using samplertest::RecordingEditor;

// The fixture gives a test its own sampler with a built engine and an editor that records what it
// is told. Tests call the sampler's setters and then read the outcome from the zones, the voices,
// the editor's record and the list of values automated to the host. program is slot 0, which
// channel 0 plays.
class SamplerParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The editor is attached before the engine is built, so anything reported during creation
        // already has a receiver.
        sampler.editorInterface = &editor;
        sampler.createEngine();
        program = sampler.getProgramPatch(0);
    }
    // Zones of the program holding values of id; the first zone in zone
    // order (the reference of a relative edit) holds values[0].
    std::vector<VstSample*> zonesWith(uint32_t id, const std::vector<float>& values)
    {
        // The zones are added first and looked up in a second loop, because an index means a place
        // in zone order and that order is settled once the last zone is in.
        for (size_t i = 0; i < values.size(); ++i)
            sampler.addZone(program, 0, 127);
        std::vector<VstSample*> zones;
        for (size_t i = 0; i < values.size(); ++i)
        {
            // Indices start at 0, so the program must be empty before the call. A caller that runs
            // this repeatedly has to remove the earlier zones first.
            zones.push_back(program->getSample(int32_t(i)));
            zones.back()->setParameter(id, values[i]);
        }
        return zones;
    }
    EngineSampler sampler;
    RecordingEditor editor;
    VstSamplerPatch* program = nullptr;
};

TEST_F(SamplerParameters, GlobalParametersAndTheChannelsZoneParameters)
{
    // 0.5012 lies close enough to the middle to snap, and the getter then returns exactly 0.5, so
    // the stored parameter snaps as well as the pitch.
    sampler.setParameter(1, 0.5012f);
    EXPECT_EQ(sampler.getVoices()->pitchOffset, 0.0) << "the middle snaps";
    EXPECT_EQ(sampler.getParameter(1), 0.5f);
    // 0.8 is 0.3 above the middle and gives an offset of 0.1. The tolerance covers 0.8 not being
    // exact as a float.
    sampler.setParameter(1, 0.8f);
    EXPECT_NEAR(sampler.getVoices()->pitchOffset, 0.1, 1e-7);
    // The volume is a mapped value: 0.25 gives 0.5, while the getter still returns the parameter
    // as the host set it.
    sampler.setParameter(0, 0.25f);
    EXPECT_EQ(sampler.getMasterVolume(), 0.5);
    EXPECT_EQ(sampler.getParameter(0), 0.25f);
    sampler.setParameter(2, 0.7f);
    EXPECT_EQ(sampler.getVelocitySensitivity(), 0.7f);
    EXPECT_EQ(sampler.getParameter(2), 0.7f);

    // Zone parameter 7 of channel 0 reaches every zone of the tree.
    VstSample* own = sampler.addZone(program, 0, 127);
    VstSample* nested = sampler.addZone(program->addChildFolder(), 0, 127);
    editor.parameters.clear();
    // Channel 0's zone parameters start at host id 128, so 128 + 7 addresses zone parameter 7.
    sampler.setParameter(128 + 7, 0.25f);
    EXPECT_EQ(own->getParameter(7), 0.25f);
    EXPECT_EQ(nested->getParameter(7), 0.25f);
    EXPECT_EQ(sampler.getParameter(128 + 7), 0.25f);
    // Two zones changed, yet the editor hears of it once, under the host id and not the zone
    // parameter's own number.
    ASSERT_EQ(editor.parameters.size(), 1u);
    EXPECT_EQ(editor.parameters[0].id, 128 + 7);

    // Channel 1's ids (365 is its parameter 0) change nothing.
    const float volume = own->getParameter(0);
    editor.parameters.clear();
    // 365 is 128 + 237, so the ids of channel 0 end at 364. An id beyond them reads back as 0, not
    // as the value just sent.
    sampler.setParameter(365, 0.9f);
    EXPECT_EQ(own->getParameter(0), volume);
    EXPECT_EQ(sampler.getParameter(365), 0.0f);
    EXPECT_TRUE(editor.parameters.empty());
}

// Normalised envelope times: x = 2^(log10 t), t in units of 10 s.
float normalisedTime(double t)
{
    // A tenth of the time halves the value: t = 1 gives 1, 0.1 gives 0.5 and 0.01 gives 0.25. A
    // time of 0.2 gives about 0.616.
    return float(std::pow(2.0, std::log10(t)));
}

// Each case refills the program, opens an edit that remembers the starting values, and moves the
// parameter once. How far the other zones move follows from the first zone's start and the target,
// by a rule that depends on the parameter id.
TEST_F(SamplerParameters, RelativeEditsMoveEachZoneByItsClass)
{
    // In units of 10 s these are attack times of 1, 2 and 4 seconds.
    const float t1 = normalisedTime(0.1), t2 = normalisedTime(0.2), t4 = normalisedTime(0.4);
    const struct
    {
        const char* label;
        uint32_t id;
        float target;
        std::vector<float> start;  // the reference first
        // Volume scales by 0.75 / 0.5 = 1.5, so 0.2 becomes 0.3 and 0.8 stops at 1. Cutoff going
        // up covers the same share of the remaining range: half of it, so 0.2 becomes 0.6 and 0.9
        // becomes 0.95. Going down it scales by 0.25 / 0.5, so 0.9 becomes 0.45. Fine tune adds
        // 0.1, and 0.95 stops at 1.
        std::vector<float> expected;
    } cases[] = {
        {"multiplicative volume", 0, 0.75f, {0.5f, 0.2f, 0.8f}, {0.75f, 0.3f, 1.0f}},
        {"proportional cutoff up", 7, 0.75f, {0.5f, 0.2f, 0.9f}, {0.75f, 0.6f, 0.95f}},
        {"proportional cutoff down", 7, 0.25f, {0.5f, 0.2f, 0.9f}, {0.25f, 0.1f, 0.45f}},
        {"additive fine tune", 17, 0.6f, {0.5f, 0.95f, 0.5f}, {0.6f, 1.0f, 0.6f}},
        {"exactly 1 sets every zone", 7, 1.0f, {0.5f, 0.2f, 0.9f}, {1.0f, 1.0f, 1.0f}},
        {"exactly 0 sets every zone", 0, 0.0f, {0.5f, 0.2f, 0.8f}, {0.0f, 0.0f, 0.0f}},
        // An attack time dragged to an end keeps the zones' distances: 1
        // adds 10^0 - 0.2 to every time (the reference goes to just below
        // 1, a time past 1 stops at 1), 0 takes 0.2 off (a time below 0
        // stops at 0).
        {"attack time to 1", 138, 1.0f, {t2, t1, t4}, {1.0f, normalisedTime(0.9), 1.0f}},
        {"attack time to 0", 138, 0.0f, {t2, t1, t4}, {0.0f, 0.0f, t2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The zones of the previous case must go, since zonesWith looks its zones up from index 0.
        program->removeAllSamples(false);
        std::vector<VstSample*> zones = zonesWith(c.id, c.start);
        // The expected values hold only if the zone with the first start value is the reference,
        // so a different order ends the test here.
        ASSERT_EQ(program->getFirstSample(true), zones[0]);
        // The envelope editor begins its own edits.
        sampler.beginParameterEdit(int32_t(c.id), program);
        sampler.setEditGesture(true);
        sampler.setPatchSampleParameter(program, int32_t(c.id), c.target, true);
        sampler.setEditGesture(false);
        // The reference is the first zone's value from before the edit. It must not follow the
        // zone to the target, or later moves in the same gesture would be measured from the wrong
        // start.
        EXPECT_NEAR(sampler.getEditReference(), c.start[0], 1e-6);
        for (size_t i = 0; i < zones.size(); ++i)
            EXPECT_NEAR(zones[i]->getParameter(c.id), c.expected[i], 1e-5) << "zone " << i;
    }
}

// The shift is made in time, not in the normalised value. The first zone goes from 0.1 to 0.15, so
// the second goes from 0.2 to 0.25; adding the difference of the normalised values instead would
// take it to about 0.28.
TEST_F(SamplerParameters, RelativeEnvelopeTimeEditShiftsEveryZoneByTheSameTime)
{
    std::vector<VstSample*> zones = zonesWith(138, {normalisedTime(0.1), normalisedTime(0.2)});
    // This confirms that parameter 138 is the duration of the first point of env1, in the units
    // normalisedTime takes, before the test relies on it.
    ASSERT_NEAR(zones[1]->env1.getPoint(0).duration, 0.2, 1e-5);
    sampler.beginParameterEdit(138, program);
    sampler.setPatchSampleParameter(program, 138, normalisedTime(0.15), true);
    EXPECT_NEAR(zones[0]->env1.getPoint(0).duration, 0.15, 1e-5);
    EXPECT_NEAR(zones[1]->env1.getPoint(0).duration, 0.25, 1e-5);
}

// The first half runs with the sampler's initial setting, where a copy reaches just the selected
// zone. The second half turns that restriction off and repeats the copies on the whole tree,
// including the zone in the child folder.
TEST_F(SamplerParameters, BulkCopiesReachTheSelectedZonesOrAll)
{
    VstSample* chosen = sampler.addZone(program, 0, 60);
    VstSample* other = sampler.addZone(program->addChildFolder(), 61, 127);
    sampler.setSampleSelected(chosen, true, false);
    MultiPointEnvelope envelope(MultiPointEnvelope::kCapacity);
    envelope.insertPoint(1);
    // If a new zone already had this number of points, the checks below could not tell a copied
    // envelope from an untouched one.
    ASSERT_NE(envelope.pointCount, chosen->env1.pointCount);
    StepEnvelope steps(7);
    // A changed step shows that the contents are copied along with the step count.
    steps.steps[3] = 0.75;
    XFadeEnvelope curve(4);
    curve.setPoint(1, 40, 90, false);

    // The second argument picks the zone's envelope: 0 is env1, and 1, used further down, is env2.
    sampler.copyEnvelopeToCurrent(envelope, 0);
    sampler.copyStepEnvelopeToCurrent(steps);
    // 6 is the index of the modifier curve, and the last argument says whether the zone also gets
    // a lookup table for it.
    sampler.setCrossfade(curve, 6, true);
    EXPECT_EQ(chosen->env1.pointCount, envelope.pointCount);
    EXPECT_NE(other->env1.pointCount, envelope.pointCount) << "not selected";
    EXPECT_EQ(chosen->getStepEnvelope().stepCount, 7);
    EXPECT_EQ(chosen->getStepEnvelope().steps[3], 0.75);
    EXPECT_NE(other->getStepEnvelope().stepCount, 7);
    ASSERT_NE(chosen->getModifierCurve(6, false), nullptr);
    EXPECT_TRUE(chosen->getModifierCurve(6, false)->isEqual(curve));
    EXPECT_TRUE(chosen->hasModifierCurveTable(6));
    // A zone that was never given a curve has a null pointer here, not a default curve.
    EXPECT_EQ(other->getModifierCurve(6, false), nullptr);

    // Every zone; a zone's own envelope is not copied onto itself.
    sampler.setSelectedZonesOnly(false);
    sampler.copyEnvelopeToCurrent(chosen->env1, 1);
    EXPECT_EQ(other->env2.pointCount, envelope.pointCount);
    // The source is now env2 of a zone that is itself among the targets, so the copy must leave
    // the source intact while it is being read.
    sampler.copyEnvelopeToCurrent(other->env2, 1);
    EXPECT_EQ(other->env2.pointCount, envelope.pointCount);
    sampler.setOneShotOnTree(program, true);
    EXPECT_TRUE(chosen->isOneShot());
    EXPECT_TRUE(other->isOneShot());
}

// A zone counts as one-shot by its loop mode, kPlayUntilEnd. Those zones get a sustain loop and
// lose the raw play flag; a zone in another mode keeps both its mode and its flag, even when the
// flag is set.
TEST_F(SamplerParameters, LeavingOneShotLoopsOnlyTheOneShotZones)
{
    struct Case
    {
        int32_t mode;
        bool rawPlay;
        int32_t modeAfter;
        bool rawPlayAfter;
    } cases[] = {
        {VstSampleLoop::kPlayUntilEnd, true, VstSampleLoop::kLoopUntilRelease, false},
        {VstSampleLoop::kPlayUntilEnd, false, VstSampleLoop::kLoopUntilRelease, false},
        {VstSampleLoop::kOff, false, VstSampleLoop::kOff, false},
        {VstSampleLoop::kOff, true, VstSampleLoop::kOff, true},
        {VstSampleLoop::kLoopOnce, false, VstSampleLoop::kLoopOnce, false},
        {VstSampleLoop::kPlayReverse, true, VstSampleLoop::kPlayReverse, true},
    };
    // None of these zones is marked as selected, so the restriction has to be off for the call to
    // reach them.
    sampler.setSelectedZonesOnly(false);
    std::vector<VstSample*> zones;
    for (const Case& c : cases)
    {
        VstSample* zone = sampler.addZone(program, 0, 127);
        zone->setLoopMode(0, c.mode);
        // The flag is added to the zone's other flags and set after the loop mode, so the zone
        // enters the call with exactly the pair the case names.
        if (c.rawPlay)
            zone->zoneFlags |= VstSampleParameters::kRawPlay;
        zones.push_back(zone);
    }
    sampler.setOneShotOnTree(program, false);
    for (size_t k = 0; k < zones.size(); ++k)
    {
        EXPECT_EQ(zones[k]->getLoop(0)->mode, cases[k].modeAfter) << "zone " << k;
        EXPECT_EQ((zones[k]->zoneFlags & VstSampleParameters::kRawPlay) != 0, cases[k].rawPlayAfter) << "zone " << k;
    }
    // On and off again: back to a looping sustain loop for every zone.
    sampler.setOneShotOnTree(program, true);
    // Switching on overwrites the loop mode and nothing remembers the old one. A zone that began
    // as kLoopOnce or kPlayReverse therefore also ends as kLoopUntilRelease.
    sampler.setOneShotOnTree(program, false);
    for (VstSample* zone : zones)
    {
        EXPECT_FALSE(zone->isOneShot());
        EXPECT_EQ(zone->getLoop(0)->mode, VstSampleLoop::kLoopUntilRelease);
    }
}

// An absolute edit gives the selected zones one common value, which the host can store as a single
// parameter. A relative edit leaves them with different values, and the host is told nothing.
TEST_F(SamplerParameters, EditorEditsOfTheSelectionAreReportedToTheHostUnlessRelative)
{
    std::vector<VstSample*> zones = zonesWith(7, {0.5f, 0.2f});
    sampler.setSelectedSample(zones[0]);
    sampler.setSampleSelected(zones[1], true, false);
    sampler.setEditSampleParameter(7, 0.3f, false);
    EXPECT_EQ(zones[0]->getParameter(7), 0.3f);
    EXPECT_EQ(zones[1]->getParameter(7), 0.3f);
    // Two zones were set but the host gets one report, with channel 0's offset of 128 added to the
    // id.
    ASSERT_EQ(sampler.automated.size(), 1u);
    EXPECT_EQ(sampler.automated[0].id, 128 + 7);
    EXPECT_EQ(sampler.getEditSampleParameter(7), 0.3f);

    // A relative gesture snapshots once and reports nothing.
    sampler.automated.clear();
    sampler.setRelativeEditMode(true);
    // The zones need different starting values, otherwise a relative move would look the same as
    // an absolute one.
    zones[1]->setParameter(7, 0.1f);
    sampler.setEditGesture(true);
    // Reference 0.3 moved to 0.65: every zone moves half its remaining range.
    sampler.setEditSampleParameter(7, 0.65f, false);
    sampler.setEditGesture(false);
    EXPECT_TRUE(sampler.automated.empty());
    EXPECT_NEAR(zones[0]->getParameter(7), 0.65f, 1e-6);
    // The reference moved (0.65 - 0.3) / (1 - 0.3) = 0.5 of its remaining range, so this zone goes
    // to 0.1 + 0.5 * 0.9 = 0.55.
    EXPECT_NEAR(zones[1]->getParameter(7), 0.55f, 1e-6);
}

// An entry of the program's set says what a quick control drives, and the control's id minus
// kFirstQuickControl is the entry's index. A switch entry is sent on as a zone parameter, a
// controller entry as a MIDI controller value.
TEST_F(SamplerParameters, QuickControlsSwitchAndDriveMidiControllers)
{
    VsUserParamSet* set = program->getUserParamSet(true);
    ASSERT_NE(set, nullptr);
    VsUserParam* entry = set->getEntry(0);
    entry->target = 0;     // volume
    entry->slot = 0x0102;  // switch kind, absolute
    entry->patch = nullptr;
    VstSample* zone = sampler.addZone(program, 0, 127);
    const struct
    {
        float value;
        float sent;
    } switches[] = {{0.4f, 0.0f}, {0.6f, 1.0f}};
    // A switch sends just 0 or 1: 0.4 falls to 0 and 0.6 rises to 1. Both the host's report and
    // the zone carry the switched value, not the control's position.
    for (const auto& s : switches)
    {
        sampler.automated.clear();
        sampler.setQuickControl(0, VstSampler::kFirstQuickControl, s.value, false);
        ASSERT_EQ(sampler.automated.size(), 1u);
        EXPECT_EQ(sampler.automated[0].id, 128);
        EXPECT_EQ(sampler.automated[0].value, s.sent) << s.value;
        EXPECT_EQ(zone->getParameter(0), s.sent);
    }
    // Controller 1 of the program's first zone, queued for the next block.
    VsUserParam* controller = set->getEntry(1);
    controller->target = 413;
    controller->slot = 0x0101;
    controller->patch = nullptr;
    // The entry names the zone's controller, and the zone supplies the MIDI number. Here that is
    // 74, so 74 is the index to look for in the voices.
    zone->controllerNumber[0] = 74;
    sampler.setQuickControl(0, VstSampler::kFirstQuickControl + 1, 0.5f, false);
    // The value waits in the queue until a block is processed, so the voices may be checked only
    // after clearAndProcess below.
    EXPECT_EQ(sampler.getQueuedEditorEventCount(), 1);
    std::vector<float> left(16), right(16);
    float* outputs[2] = {left.data(), right.data()};
    sampler.clearAndProcess(outputs, 16);
    // The control's 0.5 arrives as 64 on the MIDI scale of 0 to 127.
    EXPECT_EQ(sampler.getVoices()->controllerValues[0][74], 64);
    // Unassigned entries, other ids and other channels do nothing.
    set->getEntry(2)->target = -1;
    sampler.automated.clear();
    sampler.setQuickControl(0, VstSampler::kFirstQuickControl + 2, 0.5f, false);
    sampler.setQuickControl(0, VstSampler::kFirstQuickControl + 8, 0.5f, false);
    sampler.setQuickControl(1, VstSampler::kFirstQuickControl, 0.5f, false);
    EXPECT_TRUE(sampler.automated.empty());
}

// A quick control on the zone's controller 1 = 7 (the MIDI volume number)
// moves that controller's value and nothing else, from the host's
// automation (queued for the next block) as from the editor (at once).
TEST_F(SamplerParameters, AQuickControlOnAControllerSetsOnlyThatController)
{
    VsUserParam* entry = program->getUserParamSet(true)->getEntry(0);
    entry->target = 413;
    entry->slot = 0x0101;
    entry->patch = nullptr;
    sampler.addZone(program, 0, 127)->controllerNumber[0] = 7;
    VstSamplerVoices* voices = sampler.getVoices();
    std::vector<float> left(16), right(16);
    float* outputs[2] = {left.data(), right.data()};
    for (bool fromEditorOnly : {false, true})
    {
        SCOPED_TRACE(fromEditorOnly ? "editor" : "host automation");
        // The value is reset on both passes, so the 64 found after the second pass cannot be left
        // over from the first.
        voices->controllerValues[0][7] = 0;
        const double volume = voices->channelVolumes[0];
        sampler.setQuickControl(0, VstSampler::kFirstQuickControl, 0.5f, fromEditorOnly);
        // The editor's change needs no block to take effect, but running one for both passes lets
        // the same checks serve them.
        sampler.clearAndProcess(outputs, 16);
        EXPECT_EQ(voices->controllerValues[0][7], 64);
        // Controller 7 is MIDI channel volume, so handling the change as an ordinary controller
        // message could also move the channel's volume. The comparison is exact because nothing
        // may touch it.
        EXPECT_EQ(voices->channelVolumes[0], volume);
    }
}

// The tables are given in cents and read in octaves, 1200 cents to the octave, so -26 cents reads
// as about -0.0217. Key 108 still has an entry in the well-tempered table and key 109 reads as 0.
TEST_F(SamplerParameters, TuningTablesGiveOctavesPerKey)
{
    EXPECT_EQ(sampler.getTuningValue(60), 0.0);
    const struct
    {
        int32_t type;
        int32_t key;
        double cents;
    } cases[] = {
        {VstSampler::kTuningWellTempered, 60, 3},    {VstSampler::kTuningWellTempered, 21, 9},
        {VstSampler::kTuningWellTempered, 108, -26}, {VstSampler::kTuningWellTempered, 109, 0},
        {VstSampler::kTuningDetune, 0, 30},          {VstSampler::kTuningDetune, 107, 0},
        {VstSampler::kTuningDetune, 91, -42},        {VstSampler::kTuningConcert, 60, 0},
    };
    for (const auto& c : cases)
    {
        // The built-in types bring their own values and take a null table; the user type below
        // passes one.
        sampler.setTuningTable(c.type, nullptr);
        EXPECT_EQ(sampler.getTuningType(), c.type);
        EXPECT_DOUBLE_EQ(sampler.getTuningValue(c.key), c.cents / 1200.0) << c.type << " key " << c.key;
    }
    // The user table has one entry in cents for each of the 128 MIDI keys.
    double user[128] = {};
    user[64] = 50.0;
    sampler.setTuningTable(VstSampler::kTuningUser, user);
    EXPECT_DOUBLE_EQ(sampler.getTuningValue(64), 50.0 / 1200.0);
    // Key 128 is one past the end of the table and must give 0 without reading an entry.
    EXPECT_EQ(sampler.getTuningValue(128), 0.0);
}

// The sampler opened as a music-device component, the way a host opens it,
// with the three global parameters declared.
class UnitSampler : public VstSampler
{
public:
    explicit UnitSampler(ComponentInstance instance) : VstSampler(instance, 1, 3) {}
    // The engine is torn down here, while the object is still a UnitSampler. In the base
    // destructor, virtual calls would no longer reach this class.
    ~UnitSampler() override { destroyEngine(); }
};

// The test goes through the component calls from registering to closing, so that values pass
// between host and sampler in both directions. A value reported by the sampler comes back as a set
// of the same id, and that set must be dropped.
TEST(SamplerHostParameters, AValueBeingAutomatedIsNotSetAgainByTheHostsEcho)
{
    const ComponentDescription description{kAudioUnitType_MusicDevice, fourCharCode("SmPa"), fourCharCode("Orvt"), 0,
                                           0};
    Component component = RegisterComponent(description, "sampler", &ComponentEntryPoint<UnitSampler>);
    ComponentInstance instance = nullptr;
    ASSERT_EQ(OpenAComponent(component, &instance), noErr);
    // The cast must name the class the entry point was instantiated with, because static_cast
    // checks nothing at run time.
    auto* sampler = static_cast<UnitSampler*>(GetComponentInstanceStorage(instance));
    ASSERT_EQ(AudioUnitInitialize(instance), noErr);
    ASSERT_NE(sampler->getVoices(), nullptr);

    // The host's set reaches the engine.
    EXPECT_EQ(AudioUnitSetParameter(instance, 0, kAudioUnitScope_Global, 0, 0.25f, 0), noErr);
    EXPECT_EQ(sampler->getParameter(0), 0.25f);
    // The engine's own report comes back through the host and is ignored.
    sampler->setParameterAutomated(0, 0.4f);
    // 0.4 differs from the stored 0.25 on purpose: had the echo been applied, the getter would
    // show it.
    EXPECT_EQ(sampler->getParameter(0), 0.25f);
    // Afterwards the id is the host's again.
    EXPECT_EQ(AudioUnitSetParameter(instance, 0, kAudioUnitScope_Global, 0, 0.4f, 0), noErr);
    // The same id and value that were ignored a moment ago are now accepted, so the block lasts no
    // longer than the report itself.
    EXPECT_EQ(sampler->getParameter(0), 0.4f);

    // The name is copied into a string before the instance is closed, because the sampler is gone
    // afterwards and the name is needed for the clean-up.
    const std::string group = sampler->getSettingsGroupName();
    EXPECT_EQ(CloseComponent(instance), noErr);
    UnregisterComponent(component);
    FDefaultPool::get()->removeGroup(group.c_str(), 0);
}

// One thread plays notes and controllers in blocks while this one replaces the curves and adds or
// drops their tables. The test covers the handover between them; the sound is not checked.
TEST_F(SamplerParameters, CurveEditsRunBesideBlocksThatReadTheCurveTables)
{
    // The recording editor is not made for two threads.
    sampler.editorInterface = nullptr;
    // The block size matches the 64 frames and the buffers the audio thread uses.
    sampler.setBlockSize(64);
    sampler.setSelectedZonesOnly(false);
    orvtest::TempFolder folder;
    const std::string wave = folder.at("tone.wav");
    zonetest::writeWave(wave, 4000, 1);
    VstSample* zone = sampler.addFileZone(program, wave);
    // Every source with a curve feeds a row (note-off velocity as an
    // amount), so voice starts, releases and controllers read all thirteen
    // tables.
    const uint32_t sources[] = {7, 8, 9, 10, 14, 18, 3, 19, 4, 20, 5, 21};
    // The twelve rows take one source each, and row 0 also has source 15 as its amount, which
    // makes the thirteen.
    for (uint32_t r = 0; r < 12; ++r)
        zone->setRow(r, sources[r], 0.0f, r == 0 ? 15 : 0, 0.0f, 1);
    sampler.patchChanged(program, true);
    sampler.setSelectedSample(zone);

    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio(
        [&]
        {
            std::vector<float> left(64), right(64);
            float* outputs[2] = {left.data(), right.data()};
            samplertest::OneEvent event(0x90, 60, 100);
            const uint8_t controllers[4] = {7, 10, 74, 71};
            // The loop runs at least 50 blocks even if the edits finish first, so the count
            // checked at the end does not depend on which thread is faster.
            for (int32_t i = 0; !stop.load() || i < 50; ++i)
            {
                const uint8_t data = uint8_t((i * 13) % 128);
                switch (i % 4)
                {
                    case 0:
                        event.event.midiData[0] = 0x90;
                        event.event.midiData[1] = uint8_t(40 + (i * 7) % 40);
                        // The velocity stays within 1 to 127, because a note-on with velocity 0
                        // means note-off in MIDI.
                        event.event.midiData[2] = uint8_t(1 + data % 127);
                        break;
                    case 1:
                        event.event.midiData[0] = 0x80;
                        // i - 1 repeats the key of the note-on one pass earlier. For i = 5 both
                        // passes compute 40 + 28 = 68, so each note is released right after its
                        // start.
                        event.event.midiData[1] = uint8_t(40 + ((i - 1) * 7) % 40);
                        event.event.midiData[2] = data;
                        break;
                    case 2:
                        event.event.midiData[0] = 0xB0;
                        // i / 4 grows by one per round of four messages, so the controllers take
                        // turns: 7 at i = 2, 10 at i = 6.
                        event.event.midiData[1] = controllers[(i / 4) % 4];
                        event.event.midiData[2] = data;
                        break;
                    default:
                        event.event.midiData[0] = 0xE0;
                        event.event.midiData[1] = 0;
                        // For pitch bend this is the high byte; the low byte stays 0.
                        event.event.midiData[2] = data;
                        break;
                }
                sampler.processEvents(&event.list);
                sampler.clearAndProcess(outputs, 64);
                blocks.fetch_add(1);
            }
        });
    XFadeEnvelope curve(4);
    // For a given curve the table is left out in one round of three, so it keeps appearing and
    // disappearing while blocks are reading.
    for (int32_t round = 0; round < 200; ++round)
    {
        curve.reset(round % XFadeEnvelope::kKindCount);
        for (int32_t i = 0; i < 13; ++i)
            sampler.setCrossfade(curve, i, (round + i) % 3 != 0);
    }
    stop.store(true);
    // The join comes before the zone is read, so the checks below no longer share it with the
    // audio thread.
    audio.join();
    EXPECT_GE(blocks.load(), 50);

    // The last round's curves and tables stay.
    for (uint32_t i = 0; i < 13; ++i)
    {
        ASSERT_NE(zone->getModifierCurve(i, false), nullptr) << i;
        EXPECT_TRUE(zone->getModifierCurve(i, false)->isEqual(curve)) << i;
        // The last round is 199, and 199 + i divides by 3 for i = 2, 5, 8 and 11. Those four
        // curves end without a table but still keep the curve itself.
        EXPECT_EQ(zone->hasModifierCurveTable(i), (199 + int32_t(i)) % 3 != 0) << i;
    }
}

}  // namespace

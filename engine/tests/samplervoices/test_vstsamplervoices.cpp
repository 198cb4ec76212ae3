// The sampler channel's zone tables, the voice pool's internal rate and edit
// gate, the play-if conditions and note-off dispatch, and the voice start
// with its glide, channel refusal and kernel choice.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/kernels/voicefixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/adaptor/midievent.h"
#include "engine/voices/voicegroupnodepool.h"
#include "testsupport/allocationcounter.h"
#include "testsupport/tempfolder.h"

using namespace zonetest;
using voicetest::Program;

namespace
{

// Returns the weight of the first node that holds `zone`. The result -1 means "not in the list",
// which a test has to tell apart from 0: at the top of its fade a zone is still listed, with the
// weight 0. Nodes whose zone is null are passed over, so an empty list's end node gives -1 too.
float weightOf(const ZoneListNode* node, const VstSample* zone)
{
    for (; node != nullptr; node = node->next)
        if (node->zone == zone)
            return node->weight;
    return -1.0f;
}

// Counts the frames of every voice that uses it, and keeps the first calls:
// where in the voice's time each began, its frames and the anti-denormal
// offset it was given.
struct KernelCall
{
    int32_t rendered;
    int frames;
    float antiDenormal;
};
// The recorder runs on pool voices through a member pointer and has no object of its own to write
// to, so its results live in these globals. The Engine constructor sets the counters back, so a
// test that builds a second Engine loses what the first one recorded.
int recordedFrames = 0;
KernelCall recordedCalls[16384];
int recordedCallCount = 0;
struct RecordingKernel : VstSamplerVoice
{
    // Runs on the pool's own voices in place of their kernels, so it may use only what
    // VstSamplerVoice itself has. It writes no samples and does not touch `framesRendered`: the
    // voice's time goes forward only if its caller moves it, which the anti-denormal test relies
    // on.
    void record(float**, int frames)
    {
        recordedFrames += frames;
        // Calls past the array's end are dropped from the list but still counted in
        // `recordedFrames`. A test that walks the list therefore sees the first 16384 calls at
        // most, while the frame total stays exact.
        if (recordedCallCount < int(std::size(recordedCalls)))
            recordedCalls[recordedCallCount++] = {framesRendered, frames, antiDenormal};
    }
};

// An engine without settings that records what the pool tells it; the
// controller options can be switched.
struct RecordingHost : IVoiceHost
{
    bool receive = true, learn = false, fullQuality = true;
    std::vector<double> rackRates;
    std::vector<std::pair<int32_t, float>> learned, applied;
    // Stays -1 until the pool first reports the option, so a missing report differs from one that
    // says "off" (0).
    int noteOffOption = -1;

    void setEffectRackRate(double rate) override { rackRates.push_back(rate); }
    bool isFullQualityExport() const override { return fullQuality; }
    bool receivesMidiControllers() const override { return receive; }
    bool isMidiLearnOn() const override { return learn; }
    void learnMidiController(int32_t controller, float value) override { learned.emplace_back(controller, value); }
    void applyMappedController(int32_t controller, float value) override { applied.emplace_back(controller, value); }
    void noteOffVelocityToNoteOnChanged(bool on) override { noteOffOption = on ? 1 : 0; }
};

// The members are destroyed in reverse order, so the voices go first, while the plug-in and the
// host they were given still exist. The sample pool belongs to the caller, which is why the tests
// declare their Program before the Engine.
struct Engine
{
    CPlugIn plugIn{nullptr, 0, 0};
    RecordingHost host;
    std::unique_ptr<VstSamplerVoices> voices;

    // Builds a real voice pool and puts the recorder in place of the render kernels. Events, voice
    // starts and the kernel choice run as usual; only the rendering is replaced, so a test can
    // count frames exactly and set voice fields by hand without a kernel changing them.
    explicit Engine(VstSamplesPool* samples, int voiceCount = 8)
    {
        plugIn.setNumOutputs(2);
        voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, samples, voiceCount);
        recordedFrames = 0;
        recordedCallCount = 0;
        const RenderKernel recorder = static_cast<RenderKernel>(&RecordingKernel::record);
        // This has to come before the first note: the walk follows the free list, and a voice that
        // had already started would not be on it and would keep its real kernels.
        for (Voice* v = voices->freeVoices; v != nullptr; v = v->next)
        {
            auto* voice = static_cast<VstSamplerVoice*>(v);
            // A voice's `kernelChoice` can name a table cell or a special kernel, so both parts
            // are overwritten. With one of them left out, some zones would play a real kernel and
            // the frame count would miss them.
            for (auto& row : voice->renderKernelTable.cells)
                for (RenderKernel& cell : row)
                    cell = recorder;
            for (RenderKernel& slot : voice->renderKernelTable.special)
                slot = recorder;
        }
    }
    // Hands the list to the pool as one batch, in order. The events and the pointer array live
    // only until this call returns, yet the edit gate test expects an event sent here to act in a
    // later block, so the pool must not depend on this storage after the call.
    void send(std::vector<MidiEvent> list)
    {
        std::vector<MidiEvent*> pointers;
        for (MidiEvent& event : list)
            pointers.push_back(&event);
        MidiEventList events;
        events.numEvents = int32_t(pointers.size());
        events.events = pointers.data();
        voices->processEvents(&events);
    }
    // The low four bits of `status` are the MIDI channel counted from zero, so 0xB4 is a
    // controller on channel 5. The frame offset is left as MidiEvent creates it; a test that needs
    // a later start sets `deltaFrames` on the result.
    static MidiEvent event(uint8_t status, uint8_t d1, uint8_t d2)
    {
        MidiEvent e;
        e.midiData[0] = status;
        e.midiData[1] = d1;
        e.midiData[2] = d2;
        return e;
    }
    // Counts releasing voices as well as held ones: three strikes of a key whose limit releases
    // two of them still give 3 here.
    int playing() const { return voices->activeCount; }
};

TEST(SamplerChannel, FillsCellsAndFadesOverlapsAndKeepsPedalZonesApart)
{
    Program p;
    VstSample* single = p.add(60, 62);
    VstSample* lower = p.add(90, 100);
    VstSample* upper = p.add(96, 110);
    // Only the lower zone is given a fade range. The upper zone has no setting of its own, yet its
    // weight is expected to rise where the two overlap.
    lower->setKeyFadeRange(90, 100);
    VstSample* pedal = p.add(20, 20);
    pedal->playIf[0] = VstSample::kPlayIfPedalOn;
    VstSamplerChannel channel(0, 0, p.pool.get());
    channel.setPatch(p.program.get());

    // The whole grid of 128 keys by 128 velocities is searched, so a cell filled outside the zone
    // fails the test as surely as a missing one. Keys 60 to 62 at all velocities make 3 * 128 =
    // 384 cells.
    int cells = 0;
    for (int k = 0; k < 128; ++k)
        for (int v = 0; v < 128; ++v)
            if (float w = weightOf(channel.getList(k, v), single); w >= 0)
            {
                ++cells;
                EXPECT_EQ(w, 1.0f);
            }
    EXPECT_EQ(cells, 3 * 128);

    // The zones share the five keys 96 to 100, so each key moves the weights by a fifth: at key 97
    // the upper zone has 2/5 = 0.4 and the lower one 3/5 = 0.6, and on each shared key the two add
    // up to 1. At key 100 the lower zone is still listed with 0.0; at 101 it is gone, which reads
    // as -1.
    const float upperWeights[] = {1.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    const float lowerWeights[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f, -1.0f};
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(95 + i);
        EXPECT_NEAR(weightOf(channel.getList(95 + i, 64), upper), i == 0 ? -1.0f : upperWeights[i], 1e-6);
        EXPECT_NEAR(weightOf(channel.getList(95 + i, 64), lower), lowerWeights[i], 1e-6);
    }
    // A pedal zone must not turn up in the list that a plain note-on plays, or it would sound with
    // the pedal up. It gets full weight in a list of its own.
    EXPECT_EQ(weightOf(channel.getList(20, 64), pedal), -1.0f);
    EXPECT_EQ(weightOf(channel.getPedalList(20, 64), pedal), 1.0f);

    // Releasing twice must do no harm. Afterwards getList still returns a node, one without a
    // zone, so a caller can read `->zone` without testing the pointer first.
    channel.releaseLists();
    EXPECT_TRUE(channel.areListsEmpty());
    channel.releaseLists();
    EXPECT_EQ(channel.getList(61, 0)->zone, nullptr);
}

TEST(SamplerVoices, InternalRateIsClampedAndHalfRateRendersHalfTheFrames)
{
    Program p;
    Engine e(p.pool.get());
    const struct
    {
        double requested, used;
    } cases[] = {{0.04, 0.05}, {0.5, 0.5}, {0.95, 1.0}, {0.97, 1.0}, {1.0, 1.0}};
    // The lowest ratio is 0.05, and ratios close to full rate go up to it: 0.95 becomes 1.0, while
    // 0.5 is kept as it is.
    for (const auto& c : cases)
    {
        e.voices->setInternalRateRatio(c.requested);
        EXPECT_DOUBLE_EQ(e.voices->effectiveRateRatio, c.used) << c.requested;
    }

    // One voice playing the recording kernel at half rate: 256 voice
    // frames per 512 host frames once the rate change's silent block passed.
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 4000, 1);
    VstSample* zone = p.add(60, 60, folder.at("a.wav"));
    ASSERT_TRUE(zone->openSampleFile(false));
    e.voices->setChannelPatch(false, p.program.get(), true);
    e.voices->setSampleRateAndBlockSize(44100, 512);
    e.voices->setInternalRateRatio(0.5);
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    // The note starts after the rate has been set but before a block has run at it. It therefore
    // lives through the silent block without losing frames: 0 frames are rendered there, then 512
    // * 0.5 = 256 in the next block.
    e.send({Engine::event(0x90, 60, 100)});
    ASSERT_EQ(e.playing(), 1);
    e.voices->render(nullptr, outputs, 512);
    EXPECT_EQ(recordedFrames, 0);  // the block of the rate change is silent
    e.voices->render(nullptr, outputs, 512);
    EXPECT_EQ(recordedFrames, 256);
}

TEST(SamplerVoices, AnInputArrayShorterThanTheOutputsIsNotReadPastItsEnd)
{
    Program p;
    Engine e(p.pool.get());
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 4000, 1);
    VstSample* zone = p.add(60, 60, folder.at("a.wav"));
    ASSERT_TRUE(zone->openSampleFile(false));
    e.voices->setChannelPatch(false, p.program.get(), true);
    e.voices->setSampleRateAndBlockSize(44100, 512);
    // An instrument's inputs as the adaptor hands them over: no channel,
    // just the terminating null (on the heap, so a read past it is caught).
    auto inputs = std::make_unique<float*[]>(1);
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    e.send({Engine::event(0x90, 60, 100)});
    e.voices->render(inputs.get(), outputs, 512);
    // The missing inputs must not cost the note anything. No reduced rate was set here, so there
    // is no silent block and the voice renders all 512 frames of the first call.
    EXPECT_EQ(recordedFrames, 512);
}

TEST(SamplerVoices, PlayIfConditionsFollowControllersAndHeldKeys)
{
    Program p;
    Engine e(p.pool.get());
    VstSample* zone = p.add(60, 60);
    // The condition goes into the second slot; the first keeps what the zone was created with.
    // Both slots count, as the last check of this test shows by emptying the first.
    zone->playIf[1] = VstSampleParameters::kPlayIfCondition1;
    zone->conditionSource[0] = 1;
    zone->conditionLow[0] = 0.5f;
    zone->conditionHigh[0] = 1.0f;
    const struct
    {
        int8_t modWheel;
        bool sounds;
    } wheel[] = {{0, false}, {63, false}, {64, true}, {127, true}};
    // Controller values are compared as a share of 127, so the limit 0.5 falls between two steps:
    // 63/127 is about 0.496 and stays below it, 64/127 is about 0.504 and passes.
    for (const auto& c : wheel)
    {
        e.voices->controllerValues[0][1] = c.modWheel;
        EXPECT_EQ(e.voices->evaluateTriggerConditions(zone, 0, 60, 1, false), c.sounds) << int(c.modWheel);
    }
    // The controller still stands at 127 from the last pass, so the condition itself is met and
    // only the kind of event keeps the zone silent.
    EXPECT_FALSE(e.voices->evaluateTriggerConditions(zone, 0, 60, 2, false));  // a note-off event

    zone->conditionSource[0] = VstSampleParameters::kConditionKeyboardRange;
    // For this source the limits are keys divided by 127. Both ends belong to the range: holding
    // 36 or 47 lets the zone sound, 35 or 48 does not. The key that counts is the one held down,
    // not key 60, which is being played.
    zone->conditionLow[0] = 36.0f / 127.0f;
    zone->conditionHigh[0] = 47.0f / 127.0f;
    const struct
    {
        int heldKey;
        bool sounds;
    } held[] = {{-1, false}, {35, false}, {36, true}, {47, true}, {48, false}};
    for (const auto& c : held)
    {
        // All keys are let go first, or the key of the previous case would still count as held. A
        // velocity other than 0 marks a held key, and -1 in the table leaves the keyboard empty.
        std::fill(&e.voices->noteVelocity[0][0], &e.voices->noteVelocity[0][0] + 128, int8_t(0));
        if (c.heldKey >= 0)
            e.voices->noteVelocity[0][c.heldKey] = 100;
        EXPECT_EQ(e.voices->evaluateTriggerConditions(zone, 0, 60, 1, false), c.sounds) << c.heldKey;
    }
    zone->playIf[0] = 0;  // an empty first slot never sounds
    EXPECT_FALSE(e.voices->evaluateTriggerConditions(zone, 0, 60, 1, false));
}

TEST(SamplerVoices, StartGlidesRefusesWideZonesAndNoteOffReleasesOldestFirst)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("mono.wav"), 4000, 1);
    writeWave(folder.at("six.wav"), 4000, 6);
    Program p;
    VstSample* zone = p.add(60, 64, folder.at("mono.wav"));
    VstSample* wide = p.add(70, 70, folder.at("six.wav"));
    ASSERT_TRUE(zone->openSampleFile(false));
    wide->openSampleFile(false);
    zone->glide = 0.5f;
    Engine e(p.pool.get());
    e.voices->setSampleRateAndBlockSize(44100, 512);
    e.voices->setChannelPatch(false, p.program.get(), true);
    e.voices->portamentoOn[0] = 1;

    // Both notes go in one batch, so the second starts while the first is held and glides from it.
    // From key 60 to 64 is 4 of 12 semitones, a third of an octave, upwards. A glide of 0.5 takes
    // 0.5 * 3 seconds, or 66150 frames at 44100 Hz, and the step is the distance divided by that.
    e.send({Engine::event(0x90, 60, 100), Engine::event(0x90, 64, 100)});
    ASSERT_EQ(e.playing(), 2);
    auto* glider = static_cast<VstSamplerVoice*>(e.voices->lastStartedVoice);
    EXPECT_EQ(glider->pitchKey, 60);
    EXPECT_FLOAT_EQ(glider->glideDistance, 1.0f / 3.0f);
    EXPECT_EQ(glider->glideDirection, 1.0f);
    EXPECT_FLOAT_EQ(glider->glideStep, float((1.0 / 3.0) / (0.5 * 44100 * 3)));

    // The refused note must leave the two sounding voices as they are: the count neither grows nor
    // drops.
    e.send({Engine::event(0x90, 70, 100)});
    EXPECT_EQ(e.playing(), 2);  // the six-channel zone does not start

    // Key 60 struck twice: the first note-off releases only the oldest.
    e.send({Engine::event(0x90, 60, 100), Engine::event(0x80, 60, 0)});
    int releasing = 0, held = 0;
    // The voices are matched by `key`, the key that was struck. The glider was struck on 64
    // although its `pitchKey` is 60, so it is not counted here.
    for (Voice* v = e.voices->activeHead; v != nullptr; v = v->next)
        if (v->key == 60)
            (v->releasing ? releasing : held) += 1;
    EXPECT_EQ(releasing, 1);
    EXPECT_EQ(held, 1);
}

TEST(SamplerVoices, LegatoFromTheRangeStartLeavesTheZoneUntouched)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("mono.wav"), 40000, 1);
    Program p;
    VstSample* zone = p.add(60, 72, folder.at("mono.wav"));
    ASSERT_TRUE(zone->openSampleFile(false));
    zone->legato = 2;
    zone->setStartRange(1000);
    // Taken after the zone is fully set up and before the engine sees it, so a later difference
    // can only come from playing.
    const uint32_t flags = zone->flags2;
    Engine e(p.pool.get());
    e.voices->setSampleRateAndBlockSize(44100, 512);
    e.voices->setChannelPatch(false, p.program.get(), true);
    // Reads the start position of the voice started last. It presumes that the note does start a
    // voice; if not, it would return the position of an earlier one.
    auto startOfNote = [&](uint8_t key)
    {
        e.send({Engine::event(0x90, key, 100)});
        return static_cast<VstSamplerVoice*>(e.voices->lastStartedVoice)->streamStart;
    };

    const int32_t alone = startOfNote(60);
    // Played over the held note: from the end of the start range.
    EXPECT_EQ(startOfNote(62), alone + 1000);
    EXPECT_EQ(zone->flags2, flags) << "the dispatch writes nothing into the zone the editor copies";
    // Once every note is off, a note starts at the beginning again.
    e.send({Engine::event(0x80, 60, 0), Engine::event(0x80, 62, 0)});
    // Both held keys are let go in one batch and no block is rendered in between. The start
    // position therefore depends on the keys being down, not on the old voices having died away.
    EXPECT_EQ(startOfNote(64), alone);
    EXPECT_EQ(zone->flags2, flags);
}

TEST(SamplerVoices, KernelChoiceFollowsRawPlayRowsAndFilter)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 4000, 1);
    // `kernelChoice` holds two kinds of number. Special kernels count down from -1, so special
    // kernel 0 cannot be mistaken for table cell 0; table cells are row * kKernelColumns + column,
    // from 0 upwards. In the table cases below the column is the number of modulation rows in use:
    // 0, 1 or 3.
    const auto special = [](SpecialKernel k) { return -1 - int32_t(k); };
    // Each case changes a freshly created zone and names the kernel its voice must choose. Several
    // cases come in pairs that differ in one setting, to pin where a special kernel stops being
    // used: a glide of just 0.00001 is enough to move a filtered zone from a compact kernel to the
    // table.
    const struct
    {
        const char* name;
        void (*setUp)(VstSample*);
        int32_t choice;
    } cases[] = {
        {"raw play", [](VstSample* z) { z->zoneFlags |= VstSampleParameters::kRawPlay; },
         special(SpecialKernel::renderRaw)},
        {"raw play, play until end, sends",
         [](VstSample* z)
         {
             z->zoneFlags |= VstSampleParameters::kRawPlay;
             z->setLoopMode(0, 3);
             z->setSendLevel(0, 0.5f);
         },
         special(SpecialKernel::renderRawDrumSends)},
        {"as created", [](VstSample*) {}, special(SpecialKernel::renderCompactStateVariable)},
        {"multi-mode vendor", [](VstSample* z) { z->filterVendor = 1; },
         special(SpecialKernel::renderCompactMultiMode)},
        {"four-pole", [](VstSample* z) { z->filterSlope = 0.5f; }, special(SpecialKernel::renderCompactLadder)},
        {"vendor 2, four-pole",
         [](VstSample* z)
         {
             // Vendor 2 shares the ladder kernel with the default vendor when the slope asks for
             // four poles; the multi-mode kernel belongs to vendor 1.
             z->filterVendor = 2;
             z->filterSlope = 1.0f;
         },
         special(SpecialKernel::renderCompactLadder)},
        {"two-pole with sends", [](VstSample* z) { z->setSendLevel(1, 0.25f); },
         special(SpecialKernel::renderCompactStateVariableSends)},
        // The start prepares the state-variable filter for a "Filter dB"
        // that is not a number; the choice plays that filter.
        {"Filter dB not a number", [](VstSample* z) { z->filterSlope = std::numeric_limits<float>::quiet_NaN(); },
         special(SpecialKernel::renderCompactStateVariable)},
        {"filter and an LFO 2 row", [](VstSample* z) { z->setRow(0, 2, 0.0f, 3, 0.0f, 1); },
         kernelTableRow(VstSample::kMonoTwoPole) * kKernelColumns + 1},
        {"filter and glide", [](VstSample* z) { z->glide = 0.00001f; },
         kernelTableRow(VstSample::kMonoTwoPole) * kKernelColumns},
        {"one velocity row to volume, no filter",
         [](VstSample* z)
         {
             // With the filter bypassed and a single row, the zone fits the small volume-row
             // kernel. The same bypass without a row goes to column 0 of the plain mono row
             // instead, as a later case shows.
             z->zoneFlags |= VstSampleParameters::kFilterBypass;
             z->setRowSource(0, 3);
             z->setRowDestination(0, 3);
         },
         special(SpecialKernel::renderVolumeRow)},
        {"one volume row with sends",
         [](VstSample* z)
         {
             z->zoneFlags |= VstSampleParameters::kFilterBypass;
             z->setRowSource(0, 3);
             // Destination 18 counts as a volume row just as destination 3 does; the send level is
             // what selects the variant with sends.
             z->setRowDestination(0, 18);
             z->setSendLevel(0, 0.5f);
         },
         special(SpecialKernel::renderVolumeRowSends)},
        // LFO 1 as the source is one of the bits the volume-row kernel
        // cannot play: the plain mono row's one-row cell.
        {"one LFO row to volume, no filter",
         [](VstSample* z)
         {
             z->zoneFlags |= VstSampleParameters::kFilterBypass;
             z->setRowSource(0, 1);
             z->setRowDestination(0, 3);
         },
         kernelTableRow(VstSample::kMonoPlain) * kKernelColumns + 1},
        // Sources the volume-row kernels keep stale: the table's one-row cell.
        {"one Output row to volume, no filter",
         [](VstSample* z)
         {
             z->zoneFlags |= VstSampleParameters::kFilterBypass;
             z->setRowSource(0, 11);
             z->setRowDestination(0, 3);
         },
         kernelTableRow(VstSample::kMonoPlain) * kKernelColumns + 1},
        {"one step-envelope row to volume, no filter",
         [](VstSample* z)
         {
             z->zoneFlags |= VstSampleParameters::kFilterBypass;
             z->setRowSource(0, 34);
             z->setRowDestination(0, 3);
         },
         kernelTableRow(VstSample::kMonoPlain) * kKernelColumns + 1},
        {"one row of two Amount slots to volume, no filter",
         [](VstSample* z)
         {
             z->zoneFlags |= VstSampleParameters::kFilterBypass;
             z->setRowSource(0, 22);
             z->setRowAmountSource(0, 23);
             z->setRowDestination(0, 3);
         },
         kernelTableRow(VstSample::kMonoPlain) * kKernelColumns + 1},
        {"no filter, no rows", [](VstSample* z) { z->zoneFlags |= VstSampleParameters::kFilterBypass; },
         kernelTableRow(VstSample::kMonoPlain) * kKernelColumns},
        {"filter and three rows",
         [](VstSample* z)
         {
             // Three rows of the same source and destination are not merged into one: each takes a
             // slot, so the choice lands in column 3.
             for (uint32_t row = 0; row < 3; ++row)
                 z->setRow(row, 3, 0.0f, 3, 0.0f, 3);
         },
         kernelTableRow(VstSample::kMonoTwoPole) * kKernelColumns + 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Program p;
        VstSample* zone = p.add(60, 60, folder.at("a.wav"));
        ASSERT_TRUE(zone->openSampleFile(false));
        c.setUp(zone);
        // The order matters: the settings come first, then the zone's flags are worked out from
        // them, and only then is the note struck, since the voice picks its kernel as it starts.
        zone->updateFeatureFlags();
        Engine e(p.pool.get());
        e.voices->setChannelPatch(false, p.program.get(), true);
        e.send({Engine::event(0x90, 60, 100)});
        ASSERT_EQ(e.playing(), 1);
        // The engine has put the recorder into every cell, so what can be checked is the number
        // the voice chose, not the sound it would make.
        EXPECT_EQ(static_cast<VstSamplerVoice*>(e.voices->lastStartedVoice)->kernelChoice, c.choice);
    }
}

TEST(SamplerVoices, HeldEditGateSilencesTheBlockAndKeepsItsEvents)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 40000, 1);
    Program p;
    ASSERT_TRUE(p.add(60, 60, folder.at("a.wav"))->openSampleFile(false));
    Engine e(p.pool.get());
    e.voices->setChannelPatch(false, p.program.get(), true);
    std::vector<float> left(256, 0.5f), right(256, 0.5f);
    float* outputs[2] = {left.data(), right.data()};
    e.send({Engine::event(0x90, 60, 100)});
    e.voices->render(nullptr, outputs, 256);
    ASSERT_EQ(recordedFrames, 256);
    {
        // Another thread holds the gate during this block.
        std::atomic<int> stage{0};
        // `stage` leads the two threads through the block: 1 means the editor holds the gate, 2
        // lets it go. The main thread waits for 1, or it could render before the gate is taken and
        // the block would not be silenced at all.
        std::thread editor(
            [&]
            {
                ZoneEditGuard gate(*e.voices);
                stage = 1;
                while (stage != 2)
                    std::this_thread::yield();
            });
        while (stage != 1)
            std::this_thread::yield();
        // Until the thread is joined the checks are EXPECTs. A failing ASSERT would leave the
        // function with the thread still joinable, and its destructor would end the whole test
        // program.
        e.send({Engine::event(0x80, 60, 0)});
        e.voices->render(nullptr, outputs, 256);
        EXPECT_EQ(recordedFrames, 256);
        EXPECT_EQ(left[0], 0.0f);
        EXPECT_FALSE(e.voices->activeHead->releasing);
        // The join has to come before the next render: only then has the guard been destroyed and
        // the gate surely been given back.
        stage = 2;
        editor.join();
    }
    // The note-off kept from the silent block takes effect now, and the voice renders its release
    // in the same block. The total is 256 + 0 + 256 = 512 frames: the silent block is not made up
    // for.
    e.voices->render(nullptr, outputs, 256);
    EXPECT_TRUE(e.voices->activeHead->releasing);
    EXPECT_EQ(recordedFrames, 512);
}

TEST(SamplerVoices, VoiceCountsReadBehindTheEditGateBesideRenderedBlocks)
{
    // A host reads the voice counts on its own thread, behind the edit
    // gate, while blocks render: each read sees whole starts, the started
    // count only grows, and in the end it holds every note.
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 40000, 1);
    Program p;
    for (int key = 60; key < 64; ++key)
        ASSERT_TRUE(p.add(key, key, folder.at("a.wav"))->openSampleFile(false));
    // 300 notes meet 16 voices, and only every third one gets a note-off, so voices have to change
    // hands many times while the other thread counts them. The playing count may never pass 16,
    // while the started count runs on to 300.
    constexpr int kVoices = 16;
    Engine e(p.pool.get(), kVoices);
    e.voices->setChannelPatch(false, p.program.get(), true);
    constexpr int kNotes = 300;
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            std::vector<float> left(64), right(64);
            float* outputs[2] = {left.data(), right.data()};
            for (int i = 0; i < kNotes; ++i)
            {
                const uint8_t key = uint8_t(60 + i % 4);
                e.send({Engine::event(0x90, key, 100)});
                e.voices->render(nullptr, outputs, 64);
                if (i % 3 == 0)
                    e.send({Engine::event(0x80, key, 0)});
            }
            // Set as the thread's last step, after all notes have been sent. The main thread reads
            // this flag as the end of its loop and then joins, so nothing is being played any more
            // once the final counts are read.
            done = true;
        });
    uint32_t last = 0;
    int reads = 0;
    while (!done)
    {
        {
            // The inner block gives the gate back before the sleep. Held through it, the gate
            // would silence most of the audio thread's blocks and their events would pile up.
            ZoneEditGuard gate(*e.voices);
            const uint32_t started = e.voices->getStartedVoiceCount();
            EXPECT_GE(started, last);
            last = started;
            EXPECT_LE(e.voices->getPlayingVoiceCount(), kVoices);
            ++reads;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    audio.join();
    // Events kept by a block that found the gate held play in the next one;
    // with the reader gone, the gate is free for these.
    std::vector<float> left(64), right(64);
    float* outputs[2] = {left.data(), right.data()};
    for (int i = 0; i < 4; ++i)
        e.voices->render(nullptr, outputs, 64);
    EXPECT_GT(reads, 0);
    // Notes that arrived while the gate was held are late but neither lost nor doubled, so the
    // count must be exactly the number sent.
    EXPECT_EQ(e.voices->getStartedVoiceCount(), uint32_t(kNotes));
}

TEST(SamplerVoices, TheAntiDenormalSignFollowsTheVoicesTimeWhateverTheCalls)
{
    // A note from frame 37 of the first call, played in calls of every
    // size: the voice's calls never span a point where the offset changes
    // sign, and each has the sign of its place in the voice's own time.
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 40000, 1);
    constexpr int32_t period = VstSamplerVoice::kAntiDenormalFrames;
    // Long enough for three changes of sign. The voice starts at frame 37, so it plays 3 * period
    // + 463 frames: stretches of plus, minus and plus, then 463 frames of minus.
    constexpr int total = 3 * period + 500;
    for (int block : {1, 64, 1000, period, period + 5})
    {
        SCOPED_TRACE(block);
        Program p;
        ASSERT_TRUE(p.add(60, 60, folder.at("a.wav"))->openSampleFile(false));
        Engine e(p.pool.get());
        e.voices->setChannelPatch(false, p.program.get(), true);
        // The block size is set above the longest call, period + 5, because render cuts longer
        // calls into slices of this size. Otherwise the cuts could come from the slicing and not
        // from the change of sign.
        e.voices->setSampleRateAndBlockSize(44100, 2 * period);
        std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
        float* outputs[2] = {left.data(), right.data()};
        MidiEvent on = Engine::event(0x90, 60, 100);
        // In calls of one frame the note is due 37 calls later, so its offset has to last across
        // calls. The voice's own time starts at 0 there, which shifts all changes of sign by 37
        // frames against the host's time.
        on.deltaFrames = 37;
        e.send({on});
        for (int done = 0; done < total; done += block)
            e.voices->render(nullptr, outputs, std::min(block, total - done));
        ASSERT_EQ(recordedFrames, total - 37);
        int32_t expected = 0;
        for (int i = 0; i < recordedCallCount; ++i)
        {
            const KernelCall& call = recordedCalls[i];
            // Each call must begin where the one before ended, with no gap and no frame played
            // twice. An ASSERT, because after one break all later calls would fail as well.
            ASSERT_EQ(call.rendered, expected) << "call " << i;
            // The place within the stretch plus the length must not pass the stretch's end. A call
            // that starts 10 frames before a change of sign may have 10 frames at most, and the
            // rest comes as a call of its own with the other sign.
            EXPECT_LE(call.rendered % period + call.frames, period) << "call " << i;
            EXPECT_EQ(call.antiDenormal, (call.rendered / period) % 2 == 0 ? VstSamplerVoice::kAntiDenormal
                                                                           : -VstSamplerVoice::kAntiDenormal)
                << "call " << i;
            expected += call.frames;
        }
    }
}

// Goes through the active voices and counts those in the wanted state. The flag is a number, so it
// is turned into a yes or no before the comparison; any value other than 0 counts as releasing.
int countVoices(const VstSamplerVoices& voices, bool releasing)
{
    int n = 0;
    for (Voice* v = voices.activeHead; v != nullptr; v = v->next)
        n += (v->releasing != 0) == releasing ? 1 : 0;
    return n;
}

TEST(SamplerVoices, VoicesPerKeyLimitReleasesTheSurplusAndCountsLastUntilTheVoiceIsFreed)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 40000, 1);
    const struct
    {
        int32_t limit;
        int strikes;
        int released;
    } cases[] = {{0, 1, 0}, {0, 2, 1}, {0, 3, 2}, {1, 2, 0}, {1, 3, 1}, {9, 3, 0}};
    // The limit is the number of voices allowed besides the newest: limit 0 keeps one held and
    // limit 1 keeps two. Three strikes therefore release two voices at limit 0, one at limit 1 and
    // none at limit 9.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", strikes " << c.strikes);
        Program p;
        VstSample* zone = p.add(60, 60, folder.at("a.wav"));
        ASSERT_TRUE(zone->openSampleFile(false));
        zone->voicesPerKey = c.limit;
        // Taken before the engine exists, so the program's own references are in it and the
        // differences below are those of the voices alone.
        const int32_t references = zone->getRefCount();
        Engine e(p.pool.get());
        e.voices->setChannelPatch(false, p.program.get(), true);
        for (int i = 0; i < c.strikes; ++i)
            e.send({Engine::event(0x90, 60, 100)});
        EXPECT_EQ(e.playing(), c.strikes);
        EXPECT_EQ(countVoices(*e.voices, true), c.released);
        // Every started voice counts on its key and holds the zone, released
        // or not, until the pool frees it.
        EXPECT_EQ(zone->getKeyPlayCount(60), c.strikes);
        EXPECT_EQ(zone->getRefCount(), references + c.strikes);
        // Stops held and released voices at once, without a block being rendered. Each freed voice
        // must give back one key count and one reference; one missing would leave the zone looking
        // in use for good.
        e.voices->stopVoicesOfZone(zone);
        EXPECT_EQ(e.playing(), 0);
        EXPECT_EQ(zone->getKeyPlayCount(60), 0);
        EXPECT_EQ(zone->getRefCount(), references);
    }
}

// Key 60 of a program holds a zone struck by the note and a release zone
// that sounds at its note-off ("Note Off").
struct ReleaseZoneProgram
{
    // Declared before the program and so destroyed after it: the zones let go of the wave file
    // before its folder goes.
    orvtest::TempFolder folder;
    Program p;
    VstSample* struck = nullptr;
    VstSample* release = nullptr;

    ReleaseZoneProgram()
    {
        writeWave(folder.at("a.wav"), 40000, 1);
        struck = p.add(60, 60, folder.at("a.wav"));
        release = p.add(60, 60, folder.at("a.wav"));
        // The first slot is replaced, not added to, so this zone no longer answers a plain
        // note-on, although both zones lie on the same key.
        release->playIf[0] = VstSampleParameters::kPlayIfNoteOff;
        EXPECT_TRUE(struck->openSampleFile(false));
        EXPECT_TRUE(release->openSampleFile(false));
    }
};

// Returns the first match in the active list, or null if the zone has no voice. A caller that
// needs the one and only voice has to count with voicesOfZone first.
VstSamplerVoice* voiceOfZone(const VstSamplerVoices& voices, const VstSample* zone)
{
    for (Voice* v = voices.activeHead; v != nullptr; v = v->next)
        if (static_cast<VstSamplerVoice*>(v)->zone == zone)
            return static_cast<VstSamplerVoice*>(v);
    return nullptr;
}

// With `held` the count leaves out voices that are in their release or have had their note-off;
// without it all voices of the zone count.
int voicesOfZone(const VstSamplerVoices& voices, const VstSample* zone, bool held)
{
    int n = 0;
    for (Voice* v = voices.activeHead; v != nullptr; v = v->next)
        if (static_cast<VstSamplerVoice*>(v)->zone == zone && (!held || (!v->releasing && !v->noteOffReceived)))
            ++n;
    return n;
}

TEST(SamplerVoices, PedalUpPlaysEachReleasedKeysReleaseZonesOnceAndLeavesAKeyStillDown)
{
    const MidiEvent pedalDown = Engine::event(0xB0, 64, 127), pedalUp = Engine::event(0xB0, 64, 0);
    const MidiEvent on = Engine::event(0x90, 60, 100), off = Engine::event(0x80, 60, 0);
    const struct
    {
        const char* name;
        std::vector<MidiEvent> events;
        int releaseVoices;
        int heldStruck;
    } cases[] = {
        {"struck and let go under the pedal", {pedalDown, on, off, pedalUp}, 1, 0},
        {"struck twice under the pedal", {pedalDown, on, off, on, off, pedalUp}, 1, 0},
        {"struck again and still down", {pedalDown, on, off, on, pedalUp}, 0, 1},
    };
    // All events go in one batch, so only their order matters. Two strikes let go under the pedal
    // still give one release voice, because the pedal's release plays once for each key and not
    // for each voice. In the last case the key is down at pedal-up, so no release zone plays and
    // the newest struck voice stays held.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReleaseZoneProgram program;
        Engine e(program.p.pool.get());
        e.voices->setSampleRateAndBlockSize(44100, 512);
        e.voices->setChannelPatch(false, program.p.program.get(), true);
        e.send(c.events);
        EXPECT_EQ(voicesOfZone(*e.voices, program.release, false), c.releaseVoices);
        EXPECT_EQ(voicesOfZone(*e.voices, program.release, true), 0) << "a release voice plays its release";
        EXPECT_EQ(voicesOfZone(*e.voices, program.struck, true), c.heldStruck);
        // Once the pedal is up no voice may still be marked as held by it, or it could miss its
        // release and sound on.
        for (Voice* v = e.voices->activeHead; v != nullptr; v = v->next)
            EXPECT_EQ(v->sustained, 0);
    }
}

// Key 60 held 22050 frames, its level 0.5, its amplitude envelope at 0.8;
// then let go (a release zone of `mode` sounds) or, for a resonance zone
// ("Pedal On"), the pedal pressed over it. The second zone's level 0.6, its
// decay 0.1 (44100 frames). The level of the second zone's voice, its
// amplitude envelope's level at the held note's age and the velocity's
// unit value.
struct SecondZoneLevel
{
    // A negative start value shows that the second zone did not start exactly one voice; the
    // expected levels are all 0 or above, so the comparison then fails.
    float levelScale = -1.0f;
    double envelopeAtAge = 0.0;
    double velocity = 0.0;
};
constexpr int32_t kHeldAge = 22050;
SecondZoneLevel secondZoneLevel(int mode, bool resonance)
{
    ReleaseZoneProgram program;
    if (resonance)
        program.release->playIf[0] = VstSample::kPlayIfPedalOn;
    program.release->releaseMode = mode;
    program.release->releaseAmount = 0.6f;
    program.release->keyOffDecay = 0.1f;
    Engine e(program.p.pool.get());
    e.voices->setSampleRateAndBlockSize(44100, 512);
    e.voices->setChannelPatch(false, program.p.program.get(), true);
    e.send({Engine::event(0x90, 60, 100)});
    auto* held = static_cast<VstSamplerVoice*>(e.voices->lastStartedVoice);
    // The recorder neither moves a voice nor shapes its level, so the state of a note held for
    // half a second is written by hand. The next event starts the second zone from just these
    // values, and they are chosen to differ so that a mode which reads the wrong one shows up.
    held->framesRendered = kHeldAge;
    held->level = 0.5;
    held->ampEnvelope->currentLevel = 0.8;
    e.send({resonance ? Engine::event(0xB0, 64, 127) : Engine::event(0x80, 60, 0)});
    SecondZoneLevel result;
    if (voicesOfZone(*e.voices, program.release, false) == 1)
        result.levelScale = voiceOfZone(*e.voices, program.release)->levelScale;
    // A separate envelope with the release zone's own settings gives the level expected after
    // 22050 frames. Mode 1 is compared with this one, mode 2 with the held voice's 0.8.
    MPEProcessor envelope(44100.0);
    envelope.setEnvelope(&program.release->env2);
    result.envelopeAtAge = envelope.levelAt(kHeldAge);
    result.velocity = e.voices->unitTable[100];
    return result;
}

TEST(SamplerVoices, ReleaseAndResonanceZoneLevelsFollowTheirMode)
{
    for (int mode = 1; mode <= 5; ++mode)
    {
        SCOPED_TRACE(testing::Message() << "release mode " << mode);
        const SecondZoneLevel level = secondZoneLevel(mode, false);
        // Entry mode - 1 is the level expected for that mode, each scaled by the zone's amount of
        // 0.6. Mode 2 gives 0.8 * 0.6 = 0.48, mode 3 takes the velocity squared, and mode 4 gives
        // 0.5 * 3 * 0.6 = 0.9, which is louder than the held note's own 0.5.
        const double expected[] = {level.envelopeAtAge * 0.6, 0.8 * 0.6, level.velocity * level.velocity * 0.6,
                                   0.5 * 3.0 * 0.6, 0.25 * 0.6};
        EXPECT_FLOAT_EQ(level.levelScale, float(expected[mode - 1]));
    }
    // A resonance zone of mode 2 takes the held note's envelope too.
    EXPECT_FLOAT_EQ(secondZoneLevel(2, true).levelScale, float(0.8 * 0.6));
}

TEST(SamplerVoices, AVoiceThatDoesNotStartGivesItsCountBackWhenFreed)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("six.wav"), 4000, 6);
    Program p;
    VstSample* wide = p.add(70, 70, folder.at("six.wav"));
    wide->openSampleFile(false);
    const int32_t references = wide->getRefCount();
    Engine e(p.pool.get());
    e.voices->setChannelPatch(false, p.program.get(), true);
    e.send({Engine::event(0x90, 70, 100)});
    // The start is refused because of the six channels. What was counted for the note must be
    // given back at once, without a block being rendered; otherwise each such strike would leave
    // the zone with one more key count and reference.
    EXPECT_EQ(e.playing(), 0);
    EXPECT_EQ(wide->getKeyPlayCount(70), 0);
    EXPECT_EQ(wide->getRefCount(), references);
}

TEST(SamplerVoices, ControllersFollowTheHostsReceiveAndLearnOptions)
{
    Program p;
    const struct
    {
        bool receive, learn;
        size_t learned, applied;
    } cases[] = {{true, false, 0, 1}, {true, true, 1, 0}, {false, true, 0, 0}, {false, false, 0, 0}};
    // Receiving comes first: with it off, learning gets nothing either. With it on, a controller
    // goes either to learning or to its mapped target, not to both.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "receive " << c.receive << ", learn " << c.learn);
        Engine e(p.pool.get());
        e.host.receive = c.receive;
        e.host.learn = c.learn;
        // Omni: the controller on MIDI channel 5 reaches channel 0.
        e.send({Engine::event(0xB4, 20, 127)});
        // The value is stored whatever the two options say, even when the host hears nothing of
        // it, so conditions that read the controller stay up to date.
        EXPECT_EQ(e.voices->controllerValues[0][20], 127);
        ASSERT_EQ(e.host.learned.size(), c.learned);
        ASSERT_EQ(e.host.applied.size(), c.applied);
        // In the cases without a report both lists are empty and the loop does not run; the two
        // size checks above have already settled those.
        for (const auto& [controller, value] : c.learned != 0 ? e.host.learned : e.host.applied)
        {
            EXPECT_EQ(controller, 20);
            EXPECT_EQ(value, 1.0f);
        }
    }
}

TEST(SamplerVoices, ResetChannelAndTheNoteOffVelocityOption)
{
    Program p;
    Engine e(p.pool.get());
    // Each setting is first moved away from its default, so that the reset has something to undo
    // and a forgotten one is seen.
    e.voices->setChannelKeyRange(0, 10, 20);
    e.voices->setChannelTranspose(0, 5);
    e.voices->setChannelMidiChannel(0, 3);
    e.voices->setChannelVelocityCurve(0, 2, nullptr);
    e.voices->resetChannel(0);
    const VstSamplerChannel* channel = e.voices->getChannel();
    EXPECT_EQ(channel->keyLow, 0);
    EXPECT_EQ(channel->keyHigh, 127);
    EXPECT_EQ(channel->transpose, 0);
    EXPECT_EQ(channel->midiChannel, 0);
    EXPECT_EQ(e.voices->midiChannelMap[0], 0);
    // The entry for the old MIDI channel must be cleared and not just the new one set, or the
    // sampler channel would still be found under 3.
    EXPECT_EQ(e.voices->midiChannelMap[3], -1);
    EXPECT_EQ(e.voices->velocityCurveType[0], 0);
    EXPECT_EQ(e.voices->velocityMap[0][100], 100);

    e.voices->setNoteOffVelocityToNoteOn(true);
    EXPECT_EQ(e.voices->noteOffVelocityToNoteOn, 1);
    EXPECT_EQ(e.host.noteOffOption, 1);
    e.voices->setNoteOffVelocityToNoteOn(false);
    EXPECT_EQ(e.voices->noteOffVelocityToNoteOn, 0);
    EXPECT_EQ(e.host.noteOffOption, 0);
}

TEST(SamplerVoices, OfflineBlocksRenderAtFullRateAndRateChangesRetuneTheRacks)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 400000, 1);
    Program p;
    ASSERT_TRUE(p.add(60, 60, folder.at("a.wav"))->openSampleFile(false));
    Engine e(p.pool.get());
    e.voices->setSampleRateAndBlockSize(44100, 512);
    e.voices->setChannelPatch(false, p.program.get(), true);
    e.voices->setInternalRateRatio(0.5);
    e.send({Engine::event(0x90, 60, 100)});
    std::vector<float> left(512), right(512);
    float* outputs[2] = {left.data(), right.data()};
    // Each step: process level, "fullQualityExport", voice frames rendered
    // and the rack rate set by that block (0: none).
    const struct
    {
        int32_t level;
        bool fullQuality;
        int frames;
        double rackRate;
    } steps[] = {
        {0, true, 0, 22050.0},  {0, true, 256, 0.0},  {4, true, 512, 44100.0}, {4, true, 512, 0.0},
        {4, false, 0, 22050.0}, {4, false, 256, 0.0}, {0, true, 256, 0.0},
    };
    // Going to the half rate costs a silent block and retunes the racks to 22050 Hz. Going up to
    // the full rate for an offline block plays all 512 frames at once, so an export loses nothing.
    // The last step changes the process level but not the rate, since both blocks run at half
    // rate: no silence and no new rack rate.
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        e.voices->processLevel = steps[i].level;
        e.host.fullQuality = steps[i].fullQuality;
        // Cleared for each step, so that an empty list means this block set no rate. The frame
        // count is set back for the same reason.
        e.host.rackRates.clear();
        recordedFrames = 0;
        e.voices->render(nullptr, outputs, 512);
        EXPECT_EQ(recordedFrames, steps[i].frames);
        if (steps[i].rackRate == 0.0)
            EXPECT_TRUE(e.host.rackRates.empty());
        else
            EXPECT_EQ(e.host.rackRates, std::vector<double>{steps[i].rackRate});
    }
}

TEST(SamplerVoices, AppliedPlayedZonesCloseTheOthersAndStopTheirVoices)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 40000, 1);
    writeWave(folder.at("b.wav"), 40000, 1);
    Program p;
    VstSample* played = p.add(60, 60, folder.at("a.wav"));
    VstSample* unplayed = p.add(62, 62, folder.at("b.wav"));
    ASSERT_TRUE(played->openSampleFile(false));
    ASSERT_TRUE(unplayed->openSampleFile(false));
    Engine e(p.pool.get());
    e.voices->setChannelPatch(false, p.program.get(), true);
    e.send({Engine::event(0x90, 62, 100)});  // sounds before the recording
    ASSERT_TRUE(e.voices->beginRecordingPlayedZones());
    e.send({Engine::event(0x90, 60, 100)});
    // Only the zone struck during the recording counts. The note on 62 is still sounding but began
    // earlier, so the result is 1 although two voices play.
    EXPECT_EQ(e.voices->endRecordingPlayedZones(), 1);
    ASSERT_EQ(e.playing(), 2);

    // Closing a zone has to end its voices too, or they would go on playing a sample that is no
    // longer loaded. The zone that was played keeps both its sample and its voice.
    EXPECT_TRUE(e.voices->applyPlayedZones());
    EXPECT_TRUE(played->isLoaded());
    EXPECT_FALSE(unplayed->isLoaded());
    ASSERT_EQ(e.playing(), 1);
    EXPECT_EQ(static_cast<VstSamplerVoice*>(e.voices->activeHead)->zone, played);
    EXPECT_EQ(unplayed->getKeyPlayCount(62), 0);
    // Applying uses the recording up; the list is empty for the next one.
    EXPECT_EQ(e.voices->getChannel()->countUsedList(), 0);
}

TEST(SamplerVoices, PlaybackAllocatesNothing)
{
    // Without the counter in place the final count would be 0 whatever happened, and the test
    // would pass without proving anything.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 400000, 2);
    Program p;
    VstSample* zone = p.add(40, 80, folder.at("a.wav"));
    ASSERT_TRUE(zone->openSampleFile(false));
    zone->setRowSource(0, 1);
    zone->setRowDestination(0, 5);
    Engine e(p.pool.get(), 32);
    e.voices->setChannelPatch(false, p.program.get(), true);
    e.voices->setSampleRateAndBlockSize(44100, 256);
    e.voices->setInternalRateRatio(0.5);

    // Every kind of event the dispatch handles, made before counting.
    std::vector<MidiEvent> list;
    for (uint8_t key = 50; key < 70; key += 2)
        list.push_back(Engine::event(0x90, key, 100));
    for (const MidiEvent& event :
         {Engine::event(0xB0, 64, 127), Engine::event(0xB0, 1, 90), Engine::event(0xE0, 0, 80),
          Engine::event(0xB0, 20, 64), Engine::event(0x80, 50, 40), Engine::event(0xB0, 64, 0)})
        list.push_back(event);
    // The pointers are collected only when the list is complete, because a further push_back could
    // move the events and leave the pointers dangling.
    std::vector<MidiEvent*> pointers;
    for (MidiEvent& event : list)
        pointers.push_back(&event);
    MidiEventList events;
    events.numEvents = int32_t(pointers.size());
    events.events = pointers.data();
    std::vector<float> left(1024), right(1024);
    float* outputs[2] = {left.data(), right.data()};
    // Warm up the streams' buffers, then count.
    e.voices->processEvents(&events);
    e.voices->render(nullptr, outputs, 1024);
    e.voices->allNotesOff();
    e.voices->render(nullptr, outputs, 1024);

    // The recording host appends each applied controller to a vector, and growing it would be
    // counted as an allocation of the playback. A pass has four controller events, so the warm-up
    // and four passes add 20 entries at most, well inside 64.
    e.host.applied.reserve(64);  // the recording host's own storage

    orvtest::AllocationCounter counter;
    // Each pass strikes ten keys, 40 in all on 32 voices, so the passes put pressure on the pool
    // as well as playing notes. The zone update is called between blocks, so it is covered by the
    // same count.
    for (int block = 0; block < 4; ++block)
    {
        e.voices->processEvents(&events);
        e.voices->render(nullptr, outputs, 1024);  // four slices of the block size
        e.voices->updateVoicesOfZone(zone);
    }
    e.voices->allNotesOff();
    e.voices->render(nullptr, outputs, 1024);
    // The counter stops before the check itself does any work, so allocations made by the test
    // framework are not counted.
    EXPECT_EQ(counter.stop(), 0u);
    EXPECT_GT(recordedFrames, 0);
}

}  // namespace

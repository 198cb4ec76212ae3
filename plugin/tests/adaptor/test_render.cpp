// The render road of CPlugIn: host
// buffers and filler buffers handed to processReplacing, the connection
// queries, the refusals, and no allocation inside a warmed-up render.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "plugin/tests/adaptor/testplugin.h"
#include "testsupport/allocationcounter.h"
// The one source of orv_plugin_tests that replaces operator new for counting.
#include "testsupport/countingoperatornew.h"

namespace
{

using plugintest::HostBuffers;
using plugintest::render;
using plugintest::TestPlugIn;
using plugintest::TestUnit;

// Slice length for the tests in which the frame count itself is not the question; host buffers and
// render requests both use it, so they match.
constexpr uint32_t kFrames = 256;

// Checks the pointer array that processReplacing receives: the host's channels come first, then
// fillers from number 0 until the declared outputs are covered. With 2 host buffers and 6 outputs,
// entries 0 and 1 are the host's and entries 2 to 5 are fillers 0 to 3.
TEST(CPlugInRender, HandsHostBuffersFirstThenFillersAndReusesThem)
{
    struct Case
    {
        const char* label;
        uint32_t hostBuffers;
        int32_t numOutputs;
    } cases[] = {
        {"2 host buffers, 6 outputs", 2, 6},
        {"1 host buffer, 4 outputs", 1, 4},
        {"as many host buffers as outputs", 6, 6},
        {"8 host buffers, 6 outputs", 8, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        plugin.outputsToDeclare = c.numOutputs;  // declared in onInitialize, as the sampler does
        ASSERT_EQ(unit.setOutputChannels(c.hostBuffers), noErr);
        ASSERT_EQ(unit.initialize(), noErr);
        // The cast keeps the subtraction signed: 6 outputs against 8 host buffers give -2, which
        // the clamp turns into 0 fillers.
        const int32_t fillersNeeded = std::max(c.numOutputs - int32_t(c.hostBuffers), 0);
        // Initialisation makes one filler per declared output, however many channels the host
        // brings, so 6 outputs with 6 host buffers still give 6 fillers.
        ASSERT_EQ(plugin.fillerCount(), c.numOutputs);

        HostBuffers host(c.hostBuffers, kFrames);
        std::vector<float*> first;
        for (int call = 0; call < 2; ++call)
        {
            // Both passes start from the same list, so a pointer that differs on the second call
            // comes from the adaptor and not from the host's side.
            host.reset();
            ASSERT_EQ(render(unit.unit(), kFrames, host.list()), noErr);
            ASSERT_EQ(plugin.processCalls, call + 1);
            const TestPlugIn::ProcessCall& seen = plugin.lastProcess;
            EXPECT_EQ(seen.frames, int32_t(kFrames));
            EXPECT_EQ(seen.inputCount, 0);
            EXPECT_EQ(seen.outputCount, int32_t(c.hostBuffers));
            for (uint32_t index = 0; index < c.hostBuffers; ++index)
            {
                EXPECT_EQ(seen.outputs[index], host.channel(index)) << "channel " << index;
            }
            for (int32_t filler = 0; filler < fillersNeeded; ++filler)
            {
                EXPECT_EQ(seen.outputs[size_t(c.hostBuffers) + size_t(filler)], plugin.filler(filler))
                    << "filler " << filler;
            }
            // Covers the longer of the two counts, as the recorder does: 8 entries for 8 host
            // buffers and 6 outputs, 6 entries for 2 and 6. Entries past that are null in the
            // recorded array and would add nothing to the comparison.
            std::vector<float*> pointers(seen.outputs.begin(),
                                         seen.outputs.begin() + std::max<int32_t>(c.numOutputs, c.hostBuffers));
            if (call == 0)
                first = pointers;
            else
            {
                EXPECT_EQ(pointers, first) << "the same pointers on the next call";
            }
        }
    }
}

// Checks the filler length as max(44100, maximum slice): 1156 still gives 44100, while 50000 gives
// 50000. It then dirties the fillers through a render and initialises again to see them cleared in
// place.
TEST(CPlugInRender, FillersAreZeroedAndHoldTheLargerOfOneSecondAndTheMaximumSlice)
{
    struct Case
    {
        uint32_t maxFrames;
        int32_t expectedFrames;
    } cases[] = {{1156, 44100}, {44100, 44100}, {50000, 50000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxFrames);
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        plugin.setNumOutputs(3);
        ASSERT_EQ(unit.setOutputChannels(1), noErr);
        // Set before initialisation, because the filler length checked right after it has to
        // reflect the new maximum.
        ASSERT_EQ(AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                       &c.maxFrames, sizeof(c.maxFrames)),
                  noErr);
        ASSERT_EQ(unit.initialize(), noErr);
        ASSERT_EQ(plugin.fillerFrames(), c.expectedFrames);
        for (int32_t filler = 0; filler < 3; ++filler)
        {
            const float* samples = plugin.filler(filler);
            EXPECT_TRUE(std::all_of(samples, samples + c.expectedFrames, [](float s) { return s == 0.0f; }));
        }
        HostBuffers host(1, c.maxFrames);
        // Set only after the zero check. From here processReplacing writes 0.5 into every output
        // channel, fillers included.
        plugin.fillWith = 0.5f;
        EXPECT_EQ(render(unit.unit(), c.maxFrames, host.list()), noErr);
        EXPECT_EQ(plugin.lastProcess.frames, int32_t(c.maxFrames));
        // With 1 host buffer and 3 outputs, filler 1 is outputs[2], the last channel the engine
        // writes. Its last sample shows that a full slice of the maximum length fits in a filler.
        EXPECT_EQ(plugin.filler(1)[c.maxFrames - 1], 0.5f) << "what the engine writes there is discarded";

        // A new initialisation with the same outputs keeps the fillers and
        // zeroes them again.
        float* kept = plugin.filler(1);
        ASSERT_EQ(AudioUnitUninitialize(unit.unit()), noErr);
        ASSERT_EQ(unit.initialize(), noErr);
        EXPECT_EQ(plugin.filler(1), kept);
        // The render above left 0.5 in this sample, so reading 0 here proves the clearing; a
        // filler that had never been written would prove nothing.
        EXPECT_EQ(plugin.filler(1)[c.maxFrames - 1], 0.0f);
    }
}

TEST(CPlugInRender, OutputsCountAsConnectedUntilTheFirstRenderTellsTheirNumber)
{
    TestUnit unit;
    TestPlugIn& plugin = unit.plugin();
    plugin.setNumOutputs(6);
    // Runs to 8 although 6 outputs are declared: before the first render the answer is yes even
    // for indexes 6 and 7, and for inputs too.
    for (int32_t index = 0; index < 8; ++index)
    {
        EXPECT_TRUE(plugin.isOutputConnected(index)) << index;
        EXPECT_TRUE(plugin.isInputConnected(index)) << index;
    }
    ASSERT_EQ(unit.setOutputChannels(2), noErr);
    ASSERT_EQ(unit.initialize(), noErr);
    HostBuffers host(2, kFrames);
    ASSERT_EQ(render(unit.unit(), kFrames, host.list()), noErr);
    // Once rendered, the host's channel count decides: 2 buffers make outputs 0 and 1 connected,
    // while outputs 2 to 5 go to fillers and count as unconnected.
    const bool expected[] = {true, true, false, false, false, false};
    for (int32_t index = 0; index < 6; ++index)
    {
        EXPECT_EQ(plugin.isOutputConnected(index), expected[index]) << index;
    }
    // A render passes an input count of 0, so even the first input stops counting as connected.
    EXPECT_FALSE(plugin.isInputConnected(0));
}

// Tries each refusal both through the host's render request and by calling Render directly, so
// neither path may rely on the other for the check. The last case is the boundary: the maximum
// itself is accepted, one frame more is not.
TEST(CPlugInRender, RefusesWithoutCallingTheEngine)
{
    struct Case
    {
        const char* label;
        bool initialize;
        uint32_t frames;
        bool direct;  // call Render itself rather than the render request
        OSStatus expected;
    } cases[] = {
        {"uninitialised, request", false, kFrames, false, kAudioUnitErr_Uninitialized},
        {"uninitialised, direct", false, kFrames, true, kAudioUnitErr_Uninitialized},
        {"one above the maximum, request", true, AUBase::kDefaultMaxFramesPerSlice + 1, false,
         kAudioUnitErr_TooManyFramesToProcess},
        {"one above the maximum, direct", true, AUBase::kDefaultMaxFramesPerSlice + 1, true,
         kAudioUnitErr_TooManyFramesToProcess},
        {"exactly the maximum", true, AUBase::kDefaultMaxFramesPerSlice, false, noErr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        plugin.setNumOutputs(4);
        if (c.initialize)
        {
            ASSERT_EQ(unit.initialize(), noErr);
        }
        // One frame longer than the maximum, so every frame count in the table fits the host's
        // memory and the outcome rests on the unit's state and the count alone.
        HostBuffers host(2, AUBase::kDefaultMaxFramesPerSlice + 1);
        uint32_t flags = 0;
        // The direct call takes no buffer list; the host's list goes in only with the render
        // request.
        const OSStatus status =
            c.direct ? plugin.Render(flags, AudioTimeStamp(), c.frames) : render(unit.unit(), c.frames, host.list());
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(plugin.processCalls, c.expected == noErr ? 1 : 0);
    }
}

TEST(CPlugInRender, OutputsDeclaredAfterInitialisationNeedANewInitialisation)
{
    TestUnit unit;
    TestPlugIn& plugin = unit.plugin();
    plugin.setNumOutputs(4);
    ASSERT_EQ(unit.setOutputChannels(2), noErr);
    ASSERT_EQ(unit.initialize(), noErr);
    // The fillers were made for 4 outputs. Raising the count to 8 afterwards leaves too few, so
    // the render must be refused before the engine is called.
    plugin.setNumOutputs(8);
    HostBuffers host(2, kFrames);
    EXPECT_EQ(render(unit.unit(), kFrames, host.list()), kAudioUnitErr_FormatNotSupported);
    EXPECT_EQ(plugin.processCalls, 0);

    ASSERT_EQ(AudioUnitUninitialize(unit.unit()), noErr);
    ASSERT_EQ(unit.initialize(), noErr);
    EXPECT_EQ(plugin.fillerCount(), 8);
    host.reset();
    EXPECT_EQ(render(unit.unit(), kFrames, host.list()), noErr);
    // With 2 host channels in front, output 7 is filler 7 - 2 = 5.
    EXPECT_EQ(plugin.lastProcess.outputs[7], plugin.filler(5));
}

TEST(CPlugInRender, NothingIsAllocatedInsideAWarmedUpRenderOrMidiCall)
{
    // Without the counting operator new in place, a count of 0 would say nothing about the render.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    TestUnit unit;
    TestPlugIn& plugin = unit.plugin();
    plugin.outputsToDeclare = 16;
    ASSERT_EQ(unit.setOutputChannels(2), noErr);
    ASSERT_EQ(unit.initialize(), noErr);
    HostBuffers host(2, kFrames);
    // Whatever is allocated once, on the first render, happens here, before the counter exists.
    ASSERT_EQ(render(unit.unit(), kFrames, host.list()), noErr);  // warm-up

    const MusicDeviceNoteParams note{2, 64.0f, 90.0f};
    NoteInstanceID id = 0;
    // Counts from here to stop(). The statuses in between are only stored and are checked
    // afterwards, because test assertions may allocate themselves.
    orvtest::AllocationCounter counter;
    const OSStatus rendered = render(unit.unit(), kFrames, host.list());
    // Status 0xB1 is a control change on the second MIDI channel: controller 7, value 100, at
    // frame offset 12.
    const OSStatus midi = MusicDeviceMIDIEvent(unit.unit(), 0xB1, 7, 100, 12);
    const OSStatus started = MusicDeviceStartNote(unit.unit(), 0, 1, &id, 3, &note);
    const OSStatus stopped = MusicDeviceStopNote(unit.unit(), 1, id, 5);
    const OSStatus renderedAgain = render(unit.unit(), kFrames, host.list());
    const size_t allocations = counter.stop();

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(rendered, noErr);
    EXPECT_EQ(midi, noErr);
    EXPECT_EQ(started, noErr);
    EXPECT_EQ(stopped, noErr);
    EXPECT_EQ(renderedAgain, noErr);
    // The warm-up and the two counted renders make 3; the control change, the note start and the
    // note stop each reach processEvents once, which makes 3 as well.
    EXPECT_EQ(plugin.processCalls, 3);
    EXPECT_EQ(plugin.eventCalls, 3);
}

// Calls the buffer-list entry on a unit that was never initialised, so there are no fillers; the
// counts come from the two lists and not from the 6 declared outputs.
TEST(CPlugInRender, ProcessBufferListsHandsBothListsWithoutFillers)
{
    TestUnit unit;
    TestPlugIn& plugin = unit.plugin();
    plugin.setNumOutputs(6);
    HostBuffers inputs(1, kFrames);
    HostBuffers outputs(3, kFrames);
    EXPECT_EQ(plugin.processBufferLists(0, inputs.list(), outputs.list(), int32_t(kFrames)), 0);
    ASSERT_EQ(plugin.processCalls, 1);
    EXPECT_EQ(plugin.lastProcess.inputCount, 1);
    EXPECT_EQ(plugin.lastProcess.outputCount, 3);
    EXPECT_EQ(plugin.lastProcess.inputs[0], inputs.channel(0));
    for (uint32_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(plugin.lastProcess.outputs[index], outputs.channel(index));
    }
    EXPECT_EQ(plugin.fillerCount(), 0);
    EXPECT_TRUE(plugin.isOutputConnected(2));
    // The list had 3 outputs, so index 2 is the last connected one, even though 6 are declared.
    EXPECT_FALSE(plugin.isOutputConnected(3));
}

}  // namespace

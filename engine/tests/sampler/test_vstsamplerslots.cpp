// The sampler's program slots: channel programs with the edit selection and
// their notifications, slot insertion (refused when it would lose the last
// slot), the used-slot count, which programs keep their sample files open,
// MIDI program changes and the host state's buffer on the main thread and
// the state-id check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "plugin/adaptor/patchchunkinfo.h"
#include "testsupport/tempfolder.h"

namespace
{

using samplertest::EngineSampler;
using samplertest::RecordingEditor;

// Reads the bit from the zone itself, so the tests check what is stored and not what the sampler
// reports as its selected zone.
bool selected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

// The fixture supplies a sampler with a built engine and a recording editor. Tests move channel 0
// between program slots and compare patch pointers, since a slot's identity is the patch it holds,
// and they count the editor's updates.
class SamplerSlots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sampler.editorInterface = &editor;
        sampler.createEngine();
        // Updates raised while the engine was built are dropped, so a test counts its own.
        editor.updates.clear();
    }
    EngineSampler sampler;
    RecordingEditor editor;
};

// The first call really changes the program and builds the zone lists. The second names the
// program already playing, with the last argument true, which selects its zones and tells the
// editor without a rebuild.
TEST_F(SamplerSlots, ChoosingThePlayedProgramKeepsTheZoneListsButSelectsAndNotifies)
{
    VstSamplerPatch* five = sampler.getProgramPatch(5);
    VstSample* a = sampler.addZone(five, 0, 60);
    VstSample* b = sampler.addZone(five->addChildFolder(), 61, 127);
    sampler.setChannelProgram(0, 5, false, false);
    ASSERT_EQ(sampler.getChannelProgram(0), 5);
    EXPECT_EQ(sampler.getCurrentPatch(), five);
    EXPECT_EQ(sampler.getVoices()->getChannelPatch(false), five);
    EXPECT_EQ(editor.programWillChangeCalls, 1);
    EXPECT_FALSE(editor.busy) << "the busy state is restored";
    // Key 30 lies in the range 0 to 60 of the first zone, so the list cannot be empty.
    const ZoneListNode* lists = sampler.getVoices()->getChannel()->getList(30, 100);
    ASSERT_NE(lists, nullptr);

    editor.updates.clear();
    sampler.setChannelProgram(0, 5, false, true);
    // Comparing the pointers shows that the list was left in place, where equal contents could
    // also come from a rebuild.
    EXPECT_EQ(sampler.getVoices()->getChannel()->getList(30, 100), lists) << "the zone lists were kept";
    EXPECT_FALSE(sampler.getVoices()->getChannel()->areListsEmpty());
    EXPECT_TRUE(selected(a));
    EXPECT_TRUE(selected(b));
    EXPECT_EQ(editor.count(IVsEditor::kCurrentProgramChanged), 1);
    // The count is still 1 from the first call.
    EXPECT_EQ(editor.programWillChangeCalls, 1) << "the program did not change";
}

TEST_F(SamplerSlots, SelectingAZoneOfAnotherProgramSwitchesTheChannel)
{
    // This extra zone comes first in the program and the wanted one sits in a child folder, so
    // picking the program's first zone would not pass.
    sampler.addZone(sampler.getProgramPatch(7), 0, 10);
    VstSample* zone = sampler.addZone(sampler.getProgramPatch(7)->addChildFolder(), 0, 127);
    editor.updates.clear();
    EXPECT_TRUE(sampler.setSelectedSample(zone));
    EXPECT_EQ(sampler.getChannelProgram(0), 7);
    EXPECT_EQ(sampler.getCurrentPatch(), sampler.getProgramPatch(7));
    EXPECT_EQ(sampler.getSelectedSample(), zone);
    EXPECT_EQ(sampler.getVoices()->getChannelPatch(false), sampler.getProgramPatch(7));
    EXPECT_GE(editor.count(IVsEditor::kSelectedZoneChanged), 1);
    EXPECT_FALSE(sampler.setSelectedSample(zone)) << "already selected";

    // The selected bit: 1004 only when it changes and only when asked.
    editor.updates.clear();
    // The test flips whatever state the bit has, so it does not depend on whether choosing the
    // zone had set it.
    const bool wasSelected = selected(zone);
    EXPECT_TRUE(sampler.setSampleSelected(zone, !wasSelected, true));
    EXPECT_FALSE(sampler.setSampleSelected(zone, !wasSelected, true));
    EXPECT_TRUE(sampler.setSampleSelected(zone, wasSelected, false));
    // Three calls leave one update: the second changes nothing and the third does not ask for one.
    // Comparing the whole list also rules out updates of other kinds.
    EXPECT_EQ(editor.updates, std::vector<int32_t>{IVsEditor::kZoneSelectionBitChanged});
}

TEST_F(SamplerSlots, InsertingMovesTheSlotsUpUnlessTheLastSlotWouldBeLost)
{
    // The patches are remembered by pointer, so the checks show that the same objects moved and
    // were not copied.
    std::vector<VstSamplerPatch*> before;
    for (int32_t i = 0; i < 5; ++i)
    {
        sampler.addZone(sampler.getProgramPatch(i), i, i);
        before.push_back(sampler.getProgramPatch(i));
    }
    // Slots 3 and 4 move to 4 and 5, and the slots below 3 stay where they are.
    VstSamplerPatch* inserted = sampler.insertProgramSlot(3);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(sampler.getProgramPatch(3), inserted);
    EXPECT_EQ(inserted->getSampleCount(), 0);
    EXPECT_EQ(sampler.getProgramPatch(4), before[3]);
    EXPECT_EQ(sampler.getProgramPatch(5), before[4]);
    EXPECT_EQ(sampler.getProgramPatch(2), before[2]);
    // The root's child order must match the slot table after the move, because both describe the
    // same programs.
    for (int32_t i = 0; i < VstSampler::kProgramCount; ++i)
        EXPECT_EQ(sampler.getRootPatch()->getChild(i), sampler.getProgramPatch(i)) << "slot " << i;
    // The last used slot is 5, which gives 6. The empty slot 3 below it makes no difference.
    EXPECT_EQ(sampler.findFreeProgramSlot(true), 6);

    // A used last slot would be thrown away: nothing moves.
    VstSamplerPatch* last = sampler.getProgramPatch(127);
    // The zone sits in a child folder, so the last slot must be judged by its whole tree and not
    // by its direct zones.
    sampler.addZone(last->addChildFolder(), 1, 1);
    EXPECT_EQ(sampler.insertProgramSlot(0), nullptr);
    EXPECT_EQ(sampler.getProgramPatch(127), last);
    EXPECT_EQ(sampler.getProgramPatch(3), inserted);
    EXPECT_EQ(last->getTotalSampleCount(), 1);
    EXPECT_EQ(sampler.insertProgramSlot(128), nullptr);
}

TEST_F(SamplerSlots, UsedSlotCountIsOnePastTheLastUsedSlot)
{
    EXPECT_EQ(sampler.findFreeProgramSlot(false), 128);
    EXPECT_EQ(sampler.findFreeProgramSlot(true), 0);
    sampler.addZone(sampler.getProgramPatch(0), 1, 1);
    // A child folder without zones is enough to make slot 9 count as used.
    sampler.getProgramPatch(9)->addChildFolder();
    EXPECT_EQ(sampler.findFreeProgramSlot(true), 10);
    // Slot 9 is cleared and slot 0 keeps its zone, so the count drops from 10 to 1.
    sampler.clearPrograms(5);
    EXPECT_EQ(sampler.findFreeProgramSlot(true), 1);
    EXPECT_STREQ(sampler.getProgramPatch(9)->getNameText(), "Default");
}

// The event only leaves a request behind. releaseEditState carries it out, which keeps the program
// switch out of event processing.
TEST_F(SamplerSlots, MidiProgramChangeTakesEffectAtTheNextEditStateRelease)
{
    samplertest::OneEvent change(0xC0, 7, 0);
    sampler.processEvents(&change.list);
    EXPECT_EQ(sampler.getChannelProgram(0), 0) << "not on the audio thread";
    EXPECT_EQ(sampler.releaseEditState(), 1);
    EXPECT_EQ(sampler.getChannelProgram(0), 7);
    EXPECT_EQ(sampler.getCurrentPatch(), sampler.getProgramPatch(7));
    // Taken once.
    sampler.setChannelProgram(0, 2, false, false);
    // A request that was still pending would move the channel back to 7 here.
    sampler.releaseEditState();
    EXPECT_EQ(sampler.getChannelProgram(0), 2);
}

// Both zones use the same file, so the checks show that being loaded is a state of the zone and
// not of the file on disk.
TEST_F(SamplerSlots, OnlyThePlayedProgramKeepsItsSampleFilesOpen)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 3000, 1);
    VstSample* first = sampler.addFileZone(sampler.getProgramPatch(0), folder.at("a.wav"));
    VstSample* second = sampler.addFileZone(sampler.getProgramPatch(1)->addChildFolder(), folder.at("a.wav"));
    sampler.patchChanged(sampler.getProgramPatch(0), true);
    EXPECT_TRUE(first->isLoaded());
    EXPECT_FALSE(second->isLoaded());
    sampler.setChannelProgram(0, 1, false, false);
    EXPECT_FALSE(first->isLoaded());
    EXPECT_TRUE(second->isLoaded());
    // While a bank loads nothing opens or closes.
    sampler.setLoadingBank(true);
    // The channel moves to program 0, but the files stay as they were: program 1's zone open,
    // program 0's closed.
    sampler.setChannelProgram(0, 0, false, false);
    EXPECT_TRUE(second->isLoaded());
    EXPECT_FALSE(first->isLoaded());
    sampler.setLoadingBank(false);
}

TEST_F(SamplerSlots, ZonesUnloadedOnRequestStayClosedAndEachProgramKnowsWhetherItIsOpen)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 3000, 1);
    VstSamplerPatch* zero = sampler.getProgramPatch(0);
    VstSamplerPatch* one = sampler.getProgramPatch(1);
    VstSample* kept = sampler.addFileZone(zero, folder.at("a.wav"));
    VstSample* unloaded = sampler.addFileZone(zero->addChildFolder(), folder.at("a.wav"));
    VstSample* other = sampler.addFileZone(one, folder.at("a.wav"));
    sampler.patchChanged(zero, true);
    ASSERT_TRUE(kept->isLoaded());
    ASSERT_TRUE(unloaded->isLoaded());
    EXPECT_TRUE(zero->areSamplesOpen());

    // Unloaded on request (as RAMSave or the Unload commands do): a reload
    // of the program leaves it closed.
    unloaded->closeSampleFile(true);
    sampler.patchChanged(zero, true);
    EXPECT_TRUE(kept->isLoaded());
    EXPECT_FALSE(unloaded->isLoaded());

    sampler.setChannelProgram(0, 1, false, false);
    EXPECT_FALSE(zero->areSamplesOpen());
    EXPECT_TRUE(one->areSamplesOpen());
    EXPECT_FALSE(kept->isLoaded());
    EXPECT_TRUE(other->isLoaded());

    // Back on slot 0: still closed on request; the program is open again.
    sampler.setChannelProgram(0, 0, false, false);
    EXPECT_TRUE(kept->isLoaded());
    EXPECT_FALSE(unloaded->isLoaded());
    // The program counts as open although one of its zones is closed, so this tells the state of
    // the program and says nothing about a single zone.
    EXPECT_TRUE(zero->areSamplesOpen());
    EXPECT_FALSE(one->areSamplesOpen());
    EXPECT_FALSE(other->isLoaded());
}

// The buffer belongs to the sampler and must outlive getStateChunk, because the host copies it
// after the call returns. Once the edit state is released, the pointer must not be read any more.
TEST_F(SamplerSlots, ReleasingTheEditStateDropsTheLastHostState)
{
    void* data = nullptr;
    ASSERT_GT(sampler.getStateChunk(&data, true), 0);
    EXPECT_TRUE(sampler.holdsStateChunk()) << "kept for the host to copy";
    EXPECT_EQ(sampler.releaseEditState(), 1);
    EXPECT_FALSE(sampler.holdsStateChunk());
}

TEST_F(SamplerSlots, StateIdAcceptsOnlyTheOwnPlugIn)
{
    // The answers have three values: 0 without any info, 1 for the sampler's own id and, from
    // checkStateId, -1 for a foreign one.
    EXPECT_EQ(sampler.matchesStateId(nullptr), 0);
    PatchChunkInfo own;
    own.pluginUniqueId = int32_t(VstSampler::kPluginId);
    EXPECT_EQ(sampler.matchesStateId(&own), 1);
    own.pluginUniqueId = 1;
    EXPECT_EQ(sampler.checkStateId(&own), -1);
}

}  // namespace

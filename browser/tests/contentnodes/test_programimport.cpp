// The imports of the content nodes: programs loaded into the program slots
// (and what happens when the slots run out), and program files handed to
// the editor's import after the free-folder check.

#include <gtest/gtest.h>

// The preset test helpers use UValue without including it.
#include "gui/values/uvalue.h"

#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/tests/contentnodes/contentnodetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "gui/tests/presets/presettesthelpers.h"
#include "testsupport/tempfolder.h"

using browsertest::nativePath;

namespace
{

constexpr const char* kNoMoreProgramsAlert = "No more Vexora programs available!";

class ProgramImportTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Program items wrapping loaded programs named Loaded 0, Loaded 1, ...
    void addProgramItems(int32_t count)
    {
        for (int32_t k = 0; k < count; ++k)
        {
            CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(
                new VstSamplerPatch(&sampler, nullptr, ("Loaded " + std::to_string(k)).c_str()));
            sampler.addZone(program.get(), 0, 127);
            addItem(new VstPatchNode(&window.root, program.get()));
        }
    }
    // count program file items of one file.
    void addProgramFileItems(int32_t count)
    {
        const std::string path = folder.at("one.fxp");
        ASSERT_TRUE(sampler.saveProgramFile(VstPath(path.c_str()), sampler.getProgramPatch(0)));
        for (int32_t k = 0; k < count; ++k)
            addItem(new VstProgramNode(&window.root, nativePath(path, 0)));
    }
    void addItem(BrowserNode* node)
    {
        items.add(node);
        node->decrementRefCount();
    }
    bool importAll(ImportOptions& options)
    {
        CmArray passedOn;
        passedOn.setOwnership(CmContainer::kShared);
        auto* first = dynamic_cast<IImportItem*>(static_cast<BrowserNode*>(items.at(0)));
        return first->importItems(items, passedOn, options);
    }
    std::string slotName(int32_t slot) const { return sampler.getProgramPatch(slot)->getNameText(); }

    orvtest::TempFolder folder;
    contentnodetest::ContentSampler sampler;
    contentnodetest::ImportRoot window{&sampler};
    contentnodetest::RecordingEditor editor{&sampler};
    presettest::ScriptedResponder responder;
    CmArray items;

    ProgramImportTest() { items.setOwnership(CmContainer::kShared); }
};

TEST_F(ProgramImportTest, ProgramsGoIntoTheFollowingSlotsUntilTheyRunOut)
{
    addProgramItems(2);
    ImportOptions options(&sampler);
    options.merge = false;

    // Two slots left: both load, nothing is said.
    sampler.setCurrentProgramPatch(sampler.getProgramPatch(126));
    EXPECT_TRUE(importAll(options));
    EXPECT_EQ(slotName(126), "Loaded 0");
    EXPECT_EQ(slotName(127), "Loaded 1");
    EXPECT_TRUE(responder.alerts.empty());

    // One slot left: the first loads, then the slots have run out.
    sampler.setCurrentProgramPatch(sampler.getProgramPatch(127));
    sampler.getProgramPatch(127)->setName("Old");
    responder.answerAlert(1);
    EXPECT_FALSE(importAll(options));
    EXPECT_EQ(slotName(127), "Loaded 0");
    ASSERT_EQ(responder.alerts.size(), 1u);
    EXPECT_EQ(responder.alerts[0].find(kNoMoreProgramsAlert), 0u) << responder.alerts[0];

    // The last item into the last slot: no alert, true.
    items.removeAt(1);
    sampler.getProgramPatch(127)->setName("Old");
    EXPECT_TRUE(importAll(options));
    EXPECT_EQ(slotName(127), "Loaded 0");
    EXPECT_EQ(responder.alerts.size(), 1u);
}

// Without a target the first slot is the current program whenever it takes
// zones, also when folders hang beside its zones, and the programs advance
// through the slots; a program of folders alone hands over its first folder
// that takes zones, and the programs after the first go into new folders.
TEST_F(ProgramImportTest, WithoutATargetTheCurrentProgramIsTheFirstSlotWhenItTakesZones)
{
    addProgramItems(2);
    const struct
    {
        const char* what;
        int32_t slot;
        bool ownZone;
    } cases[] = {{"zones beside a folder", 5, true}, {"a folder alone", 20, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        VstSamplerPatch* current = sampler.getProgramPatch(c.slot);
        VstSamplerPatch* after = sampler.getProgramPatch(c.slot + 1);
        current->setName("Current");
        after->setName("After");
        ASSERT_NE(current->addChildFolder(), nullptr);
        if (c.ownZone)
            sampler.addZone(current, 0, 127);
        sampler.setCurrentProgramPatch(current);
        ImportOptions options(&sampler);
        options.merge = false;
        EXPECT_TRUE(importAll(options));
        if (c.ownZone)
        {
            EXPECT_EQ(slotName(c.slot), "Loaded 0");
            EXPECT_EQ(slotName(c.slot + 1), "Loaded 1");
        }
        else
        {
            EXPECT_EQ(slotName(c.slot), "Current");
            ASSERT_EQ(current->getChildCount(), 2);
            EXPECT_STREQ(current->getChild(0)->getNameText(), "Loaded 0");
            EXPECT_STREQ(current->getChild(1)->getNameText(), "Loaded 1");
            EXPECT_EQ(slotName(c.slot + 1), "After");
        }
    }
    EXPECT_TRUE(responder.alerts.empty());
}

TEST_F(ProgramImportTest, MergedProgramsNeedFreeFolders)
{
    for (int32_t slot = 0; slot < 120; ++slot)
        sampler.addZone(sampler.getProgramPatch(slot), 0, 127);
    addProgramFileItems(10);
    ImportOptions options(&sampler);
    options.target = sampler.getProgramPatch(0);

    responder.answerAlert(2);
    EXPECT_TRUE(importAll(options));
    ASSERT_EQ(responder.alerts.size(), 1u);
    EXPECT_EQ(responder.alerts[0].find("Not enough Vexora programs available!\nYou are trying to load 10 programs, "
                                       "but only 8 folders are available!"),
              0u)
        << responder.alerts[0];
    EXPECT_TRUE(editor.imported.empty());

    responder.answerAlert(1);
    EXPECT_TRUE(importAll(options));
    EXPECT_EQ(editor.imported, std::vector<int32_t>{10});
    EXPECT_EQ(editor.importTarget, sampler.getProgramPatch(0));

    // Without the editor nothing is imported.
    contentnodetest::RecordingEditor* none = nullptr;
    IImportEditor::setForSampler(&sampler, none);
    EXPECT_FALSE(importAll(options));
    IImportEditor::setForSampler(&sampler, &editor);
}

}  // namespace

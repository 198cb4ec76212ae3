// Edit-modifier groups and the pool: entries in name order, exact matching,
// and the attribute form that only registered variants read back from; the
// preference page: the snapshot of the built-in defaults, the editing copy,
// its settings file and its registration with the preference manager.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/preferences/geditmodifierpool.h"
#include "appframework/preferences/geditmodifierpreference.h"
#include "appframework/tests/preferences/preferencetesthelpers.h"
#include "base/attributes/fattributes.h"
#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/preferences/editmodifierlookup.h"
#include "gui/tests/commands/keycommandtesthelpers.h"
#include "gui/views/uview.h"

namespace
{

TEST(EditModifiers, EntriesInNameOrderAndExactMatching)
{
    GEditModifiers group("Size Objects");
    EXPECT_TRUE(group.setModifiers("Disable Snapping", 4));
    EXPECT_TRUE(group.setModifiers("Common Position", 1));
    // Setting a known name replaces its value, so there are two entries and not three. "Common
    // Position" sorts first, which puts the 8 at index 1.
    EXPECT_TRUE(group.setModifiers("Disable Snapping", 8));
    ASSERT_EQ(group.getEntryCount(), 2);
    EXPECT_STREQ(group.getEntryName(0), "Common Position");
    EXPECT_EQ(group.getEntryModifiers(1), 8);
    // A missing name reads as 0, the same as a variant without modifiers. Indexes outside the
    // entries give null, 0 or false, both past the end and below zero.
    EXPECT_EQ(group.getModifiers("Missing"), 0);
    EXPECT_EQ(group.getEntryName(2), nullptr);
    EXPECT_EQ(group.getEntryModifiers(-1), 0);
    EXPECT_FALSE(group.setEntryModifiers(2, 1));

    // Shift and command held do not select a variant of command alone.
    group.setModifiers("Disable Snapping", 4);
    // The held keys are compared as a whole, not bit by bit: 5 is shift 1 plus command 4, and
    // although it contains the 4 it does not match.
    EXPECT_FALSE(group.isActive("Disable Snapping", 5));
    EXPECT_TRUE(group.isActive("Disable Snapping", 4));
    group.setModifiers("Disable Snapping", 0);
    // A variant assigned 0 is switched off. Without this rule it would be active whenever no key
    // is held, since 0 equals 0.
    EXPECT_FALSE(group.isActive("Disable Snapping", 0));
}

TEST(EditModifiers, StoredTextsReadBackOnlyIntoRegisteredVariants)
{
    GEditModifierPool pool;
    GEditModifiers* controls = new GEditModifiers("Controls");
    // The three values cover the forms of text: one key, a combination, and no key. The modifiers
    // add up as bits, shift 1, option 2 and command 4, so 5 is written as "Shift+Command".
    controls->setModifiers("Reset to Default Value", 4);
    controls->setModifiers("Fine", 5);
    controls->setModifiers("Off", 0);
    pool.add(controls);

    FAttributes stored;
    ASSERT_TRUE(pool.writeToAttributes(stored));
    // The stored tree has one sub-attribute per group, with one text per variant under the
    // variant's name.
    FAttributes* tree = stored.getSubAttributes("Controls");
    ASSERT_NE(tree, nullptr);
    FTypes::String text;
    ASSERT_TRUE(tree->getString("Reset to Default Value", text));
    EXPECT_STREQ(text.text(), "Command");
    ASSERT_TRUE(tree->getString("Fine", text));
    EXPECT_STREQ(text.text(), "Shift+Command");
    ASSERT_TRUE(tree->getString("Off", text));
    EXPECT_STREQ(text.text(), "none");

    // Edited texts: word order does not matter, "none" and unknown words
    // read as 0, a variant nobody registered and a group nobody registered
    // are ignored.
    tree->setCString("Reset to Default Value", "Option+Shift", true);
    // "none" must replace the 5 that the copy starts with, so this shows that a stored text can
    // clear an assignment.
    tree->setCString("Fine", "none", true);
    tree->setCString("Off", "Hyper", true);
    tree->setCString("Unregistered", "Command", true);
    // Stored beside "Controls" in the same form, so that the read meets a well-formed group which
    // the pool does not know.
    GEditModifiers stranger("Stranger");
    stranger.setModifiers("Any", 2);
    stored.storeObject("Stranger", &stranger);

    // Copied from the pool so that it already knows the registered names; reading changes
    // assignments but adds neither groups nor variants.
    CmRef<GEditModifierPool> copy = CmRef<GEditModifierPool>::adopt(new GEditModifierPool(pool));
    ASSERT_TRUE(copy->readFromAttributes(stored));
    // "Option+Shift" is 2 plus 1, whatever the order of the words.
    EXPECT_EQ(copy->getModifiers("Controls", "Reset to Default Value"), 3);
    EXPECT_EQ(copy->getModifiers("Controls", "Fine"), 0);
    EXPECT_EQ(copy->getModifiers("Controls", "Off"), 0);
    // Still the three registered variants: the "Unregistered" text added no entry.
    EXPECT_EQ(copy->find("Controls")->getEntryCount(), 3);
    EXPECT_EQ(copy->getGroupCount(), 1);
    EXPECT_EQ(copy->find("Stranger"), nullptr);
    // The copy owns clones: the original is untouched.
    EXPECT_EQ(pool.getModifiers("Controls", "Reset to Default Value"), 4);
    EXPECT_EQ(pool.getGroup(1), nullptr);
}

// ----- the preference page ---------------------------------------------------------------

constexpr const char* kReset = "Reset to Default Value";
constexpr const char* kSnapping = "Disable Snapping";

// A page view that records the notices it gets.
class RecordingPageView : public UView
{
public:
    explicit RecordingPageView(const FTypes::Rect& frame) : UView(frame) {}
    // Keeps repeated subjects too, so the length of the list tells how often the view was
    // refreshed.
    void update(CmObject* subject, int32_t) override { subjects.push_back(subject); }
    std::vector<CmObject*> subjects;
};

// The arguments of one factory call. The pool is kept as a pointer because the tests compare which
// pool it is, not its contents.
struct FactoryCall
{
    FTypes::Rect rect;
    GEditModifierPool* pool;
};
std::vector<FactoryCall> gFactoryCalls;
// The view of the latest factory call. A second call replaces the reference, so a test that opens
// the editor twice looks at the second view.
CmRef<RecordingPageView> gMadeView;

// Records the call before making the view, so the tests can check the frame and the pool which the
// page passed.
UView* makeRecordingView(const FTypes::Rect& rect, GEditModifierPool* pool)
{
    gFactoryCalls.push_back({rect, pool});
    gMadeView = CmRef<RecordingPageView>::adopt(new RecordingPageView(rect));
    return gMadeView.get();
}

// The process-wide pool holds the groups registered by the code; everything
// process-wide the page touches is restored afterwards.
class EditModifierPageTest : public ::testing::Test
{
protected:
    // Builds the groups in a local pool and then replaces the process-wide contents with them. The
    // assignments 4, 8 and 1 set here are the registered values that the tests expect a reset to
    // bring back.
    void SetUp() override
    {
        GEditModifierPool registered;
        auto* controls = new GEditModifiers("Controls");
        controls->setModifiers(kReset, 4);
        registered.add(controls);
        auto* size = new GEditModifiers("Size Objects");
        size->setModifiers(kSnapping, 8);
        size->setModifiers("Common Position", 1);
        registered.add(size);
        global().assign(registered);
    }
    // The snapshot is kept once it has been taken, so it must be released here; otherwise the next
    // test would reset to values from this one. The pool, the enabled state and the factory return
    // to what the member initialisers saved.
    void TearDown() override
    {
        global().assign(*saved);
        GEditModifierPreference::releaseDefaultsSnapshot();
        GEditModifierPreference::enableEditModifierPreference(wasEnabled);
        GEditModifierPreference::setViewFactory(previousFactory);
        gFactoryCalls.clear();
        gMadeView.reset();
    }

    static GEditModifierPool& global() { return GEditModifierPool::getGlobal(); }
    // The stored form of the registered groups with other assignments.
    static void storeUserAssignments(FAttributes& stored)
    {
        // Works on a copy, so the process-wide pool keeps the registered values while the changed
        // ones are written out.
        GEditModifierPool user(global());
        user.find("Controls")->setModifiers(kReset, 3);
        user.find("Size Objects")->setModifiers(kSnapping, 0);
        // ASSERT_TRUE returns from the function without a value, which is why this helper returns
        // void and fills a parameter.
        ASSERT_TRUE(user.writeToAttributes(stored));
    }

    // Member initialisers run before SetUp, so this copy holds the pool as it was before the
    // test's groups replaced it.
    CmRef<GEditModifierPool> saved = CmRef<GEditModifierPool>::adopt(new GEditModifierPool(global()));
    // Both setters return the earlier value, so one call saves the old state and starts the test
    // with the page disabled and no factory.
    const bool wasEnabled = GEditModifierPreference::enableEditModifierPreference(false);
    const GEditModifierPreference::ViewFactory previousFactory = GEditModifierPreference::setViewFactory(nullptr);
    CmRef<GEditModifierPreference> page = CmRef<GEditModifierPreference>::adopt(new GEditModifierPreference);
};

TEST_F(EditModifierPageTest, ResetThenApplyRestoresTheRegisteredValuesNotTheStoredOnes)
{
    FString key;
    ASSERT_TRUE(page->getPresetKey(key));
    EXPECT_STREQ(key.text(), "Edit Modifiers");
    EXPECT_TRUE(page->getDefaultsGroup().isEmpty()) << "kept in its own file, not in the defaults store";
    EXPECT_FALSE(page->isValueItem());

    FAttributes stored;
    storeUserAssignments(stored);
    // The first load takes the snapshot before it overwrites the pool, so the snapshot holds 4 and
    // 8 while the pool gets 3 and 0. A snapshot taken again on the second load would hold 3 and 0.
    ASSERT_TRUE(page->readFromAttributes(stored));
    ASSERT_TRUE(page->readFromAttributes(stored)) << "a second load keeps the first snapshot";
    EXPECT_EQ(global().getModifiers("Controls", kReset), 3);
    EXPECT_EQ(global().getModifiers("Size Objects", kSnapping), 0);
    GEditModifierPool* defaults = GEditModifierPreference::getDefaultsSnapshot();
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->getModifiers("Controls", kReset), 4);
    EXPECT_EQ(defaults->getModifiers("Size Objects", kSnapping), 8);

    // The open page edits a copy; the program's pool changes only on apply.
    EXPECT_EQ(page->createEditor(FTypes::Rect(0, 0, 100, 100)), nullptr) << "no view factory installed";
    // The copy is made even when no view could be, so resetting and applying work without one.
    GEditModifierPool* copy = page->getEditingCopy();
    ASSERT_NE(copy, nullptr);
    // Changes an entry that the stored assignments left alone, so the reset has to undo an edit (2
    // back to 1) as well as a loaded value (3 back to 4).
    copy->find("Size Objects")->setModifiers("Common Position", 2);
    page->resetToDefaults();
    EXPECT_EQ(copy->getModifiers("Controls", kReset), 4);
    EXPECT_EQ(copy->getModifiers("Size Objects", "Common Position"), 1);
    EXPECT_EQ(global().getModifiers("Controls", kReset), 3);

    // While open, presets store the copy.
    FAttributes preset;
    ASSERT_TRUE(page->writeToAttributes(preset));
    FTypes::String text;
    // "Command" is the 4 in the copy; the program's pool still has 3 at this point, so the preset
    // cannot have come from there.
    ASSERT_TRUE(preset.getSubAttributes("Controls")->getString(kReset, text));
    EXPECT_STREQ(text.text(), "Command");

    page->apply();
    EXPECT_EQ(global().getModifiers("Controls", kReset), 4);
    EXPECT_EQ(global().getModifiers("Size Objects", kSnapping), 8);
    page->closeEditor();
    EXPECT_EQ(page->getEditingCopy(), nullptr);
    // Applying and closing leave the same snapshot in place, so a later reset still finds the
    // registered values.
    EXPECT_EQ(defaults, GEditModifierPreference::getDefaultsSnapshot());
}

TEST_F(EditModifierPageTest, ResetWorksWhenNothingWasEverLoaded)
{
    // A first run without stored assignments: the page's own apply is the
    // first change, so the snapshot still holds the registered values.
    page->createEditor(FTypes::Rect(0, 0, 400, 300));
    page->getEditingCopy()->find("Controls")->setModifiers(kReset, 1);
    page->apply();
    page->closeEditor();
    EXPECT_EQ(global().getModifiers("Controls", kReset), 1);

    page->createEditor(FTypes::Rect(0, 0, 400, 300));
    // The reopened page's copy starts from the applied 1; the 4 expected below can come only from
    // the snapshot taken before the first apply.
    page->resetToDefaults();
    page->apply();
    EXPECT_EQ(global().getModifiers("Controls", kReset), 4);
}

TEST_F(EditModifierPageTest, ThePageViewIsMadeAtLeast350WideAndHearsLoads)
{
    GEditModifierPreference::setViewFactory(&makeRecordingView);
    UView* view = page->createEditor(FTypes::Rect(10, 20, 110, 220));
    ASSERT_EQ(gFactoryCalls.size(), 1u);
    EXPECT_EQ(view, gMadeView.get());
    EXPECT_EQ(page->getPageView(), view);
    // The frame is 100 wide, from 10 to 110, so its right edge moves to 10 + 350 = 360. The left
    // edge and the height stay.
    EXPECT_TRUE(gFactoryCalls[0].rect.equals(FTypes::Rect(10, 20, 360, 220)));
    EXPECT_EQ(gFactoryCalls[0].pool, page->getEditingCopy());
    // Opened again without closing. A width of 500 is above the minimum and passes through
    // unchanged, and the factory gets the same pool, so edits made so far are kept.
    page->createEditor(FTypes::Rect(0, 0, 500, 100));
    EXPECT_TRUE(gFactoryCalls[1].rect.equals(FTypes::Rect(0, 0, 500, 100)));
    EXPECT_EQ(gFactoryCalls[1].pool, gFactoryCalls[0].pool) << "one editing copy while open";

    // A restored preset and a reset land in the copy and refresh the view.
    FAttributes stored;
    storeUserAssignments(stored);
    page->readFromAttributes(stored);
    EXPECT_EQ(page->getEditingCopy()->getModifiers("Controls", kReset), 3);
    EXPECT_EQ(global().getModifiers("Controls", kReset), 4);
    page->resetToDefaults();
    // Two notices, one for the preset and one for the reset, each naming the editing copy as the
    // subject.
    EXPECT_EQ(gMadeView->subjects, (std::vector<CmObject*>{page->getEditingCopy(), page->getEditingCopy()}));
    page->closeEditor();
    EXPECT_EQ(page->getPageView(), nullptr);
}

TEST_F(EditModifierPageTest, TheSettingsFileEditModifiers)
{
    // Made before the save, because the written file is looked for in its preferences folder.
    ScratchFolders folders;
    // No editor is open, so there is no editing copy and the file takes its values from the
    // program's pool; 5 appears in it as "Shift+Command".
    global().find("Controls")->setModifiers(kReset, 5);
    page->saveToFile();
    const std::string text = readBytes(folders.prefs("Edit Modifiers.xml"));
    EXPECT_NE(text.find("<EditModifiers"), std::string::npos) << text;
    EXPECT_NE(text.find("Shift+Command"), std::string::npos) << text;

    // Cleared after the save, so the 5 below has to come from the file.
    global().find("Controls")->setModifiers(kReset, 0);
    page->loadFromFile();
    EXPECT_EQ(global().getModifiers("Controls", kReset), 5);
}

TEST_F(EditModifierPageTest, TheFirstGroupOfTheProgramsPoolBringsThePageWhenEnabled)
{
    ScopedPreferenceManager manager;
    const char* editing[] = {"Editing", nullptr};
    // The rounds share one manager. The case that adds the page stands last, because a page added
    // earlier would be counted again in the rounds after it.
    const struct
    {
        bool enabled;
        bool programPool;
        int32_t pages;
    } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (const auto& c : cases)
    {
        // Emptied in each round so that "Controls" is the first group of the pool again.
        global().assign(GEditModifierPool());
        GEditModifierPreference::enableEditModifierPreference(c.enabled);
        GEditModifierPool own;
        GEditModifierPool& pool = c.programPool ? global() : own;
        pool.add(new GEditModifiers("Controls"));
        // A second group must not bring a second page: two groups are added, and the expected
        // count is still 1.
        pool.add(new GEditModifiers("Drag & Drop"));
        CmArray items;
        manager->collectItems(editing, items);
        EXPECT_EQ(items.getCount(), c.pages) << c.enabled << c.programPool;
        if (c.pages == 1)
        {
            EXPECT_NE(cmCast<GEditModifierPreference>(items.at(0)), nullptr);
            const char* path[] = {"Editing", "Tool Modifiers", nullptr};
            EXPECT_EQ(manager->findItem(path), items.at(0)) << "a page of its own";
        }
        items.removeAll();
    }
}

// The toolkit's controls reach the process-wide pool through the lookup it
// registers before start-up: what one adds the other finds.
TEST_F(EditModifierPageTest, TheProgramsPoolIsTheToolkitsLookup)
{
    IEditModifierLookup* lookup = EditModifierLookup::get();
    ASSERT_NE(lookup, nullptr);
    // The same object, not an equal copy, so a change made on either side is seen on the other.
    EXPECT_EQ(lookup->findEditModifiers("Controls"), global().find("Controls"));
    EXPECT_EQ(EditModifierLookup::getModifiers("Size Objects", kSnapping), 8);
    lookup->addEditModifiers(new GEditModifiers("Drag & Drop"));
    // The two groups from SetUp and the one added through the lookup.
    EXPECT_EQ(global().getGroupCount(), 3);
    EXPECT_NE(global().find("Drag & Drop"), nullptr);
    global().find("Controls")->setModifiers(kReset, 2);
    EXPECT_EQ(EditModifierLookup::getModifiers("Controls", kReset), 2);
}

}  // namespace

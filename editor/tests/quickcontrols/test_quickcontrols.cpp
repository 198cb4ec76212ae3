// The quick-controls page and its values: the parameter menu read from
// "userparams.vstxml" (missing and broken files give an empty menu), binding
// and unbinding quick controls, names, typed text, the MIDI-controller value
// at idle time, curves in continuous and switch mode, whole-set and curve
// presets (foreign objects refused), the folder menu of the edit dialog,
// class identity and copies, and the main editor's two quick-control
// reactions.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/controls/xfadeeditor.h"
#include "editor/effects/vseffectscontroller.h"
#include "editor/main/vexoraeditor.h"
#include "editor/quickcontrols/parameditcontroller.h"
#include "editor/quickcontrols/vsparaminformer.h"
#include "editor/quickcontrols/vsquickcontrolseditor.h"
#include "editor/quickcontrols/vsquickparamvalues.h"
#include "editor/quickcontrols/vsquickvalues.h"
#include "editor/tests/main/hostlesseditorsampler.h"
#include "effects/base/vseffectregistry.h"
#include "effects/racks/vseffectslots.h"
#include "effects/tests/base/test_effect_helpers.h"
#include "engine/programs/vsparamcurve.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/controllers/fcontrollerlist.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/views/uview.h"
#include "io/filesystem/fnfilesystem.h"
#include "platform/files/platformfolders.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"

namespace
{

using QuickPage = VsQuickControlsEditor;

// setUpWith adds a bundle name and "/Contents" to this root, so "Good" ends as the folder
// quickcontrols/Good/Contents.
const std::string kQuickFixtures = std::string(ORV_SOURCE_DIR) + "/editor/tests/data/quickcontrols/";
// The two rows of the process-wide preset table that these tests borrow. SetUp gives each a
// category and a factory, handlePreset gets the same number to tell set presets from curve
// presets, and TearDown empties both.
constexpr int32_t kQuickSetRow = 6;
constexpr int32_t kQuickCurveRow = 7;
// Zone parameters (the tag is id + 128): Cutoff has 100 steps and reads
// typed numbers itself; parameter 170 (a modifier offset) is continuous
// (32768 steps) and takes no text of its own.
constexpr int32_t kCutoffId = 7;
constexpr int32_t kContinuousId = 170;

// Factory for the set row. The name it is given is ignored, and each call returns a fresh set.
CPresetObject* makeQuickSetPreset(const char*)
{
    return new VsUserParamSet;
}
CPresetObject* makeQuickCurvePreset(const char*)
{
    return new VsParamCurve;
}

// The editor the page hangs on: update codes reach its dependents, its
// sub-controllers are the test's.
class QuickPageEditor : public VstSamplerEditor
{
public:
    explicit QuickPageEditor(CPlugIn* plugin) : VstSamplerEditor(plugin) {}
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char*) override { return nullptr; }
    // Starts out empty, so a page asking for "programFx" gets an effects page only after
    // addEffectsPage has registered one here.
    IController* getSubController(const char* name) override { return pages.getSubController(name); }
    FControllerList pages;
};

// Counts the change notices of the quick-control set's dependents.
class QuickSetListener : public VsUserParamSet::Dependent
{
public:
    void quickControlChanged(int32_t index) override { heard.push_back(index); }
    std::vector<int32_t> heard;
};

// Gives an empty string both for a null value and for a value that yields no text, so callers can
// compare the result without checking first.
std::string quickText(UValue* value)
{
    FString out;
    if (value)
        value->toString(out);
    return out.text() ? out.text() : "";
}

// Builds a sampler with one zone over keys 0 to 127 and an editor without a window. The page is
// left to each test, because it reads its parameter file and builds its rows from the state it
// finds when it is made.
class QuickControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { setUpWith("Good"); }
    void setUpWith(const char* bundle)
    {
        // The file system, the bundle folder and the preset table are process-wide. Their state is
        // changed here and put back in TearDown, or the tests that follow would run on this
        // fixture's settings.
        previousSystem = FFileSystem::instance;
        FFileSystem::instance = &native;
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents,
                                           (kQuickFixtures + bundle + "/Contents").c_str());
        // Read before the categories are set, so that TearDown can restore the flag as it was
        // ahead of this fixture's changes.
        tableWasModified = PresetTable::instance().isModified();
        PresetTable::instance().setCategory(kQuickSetRow, "QuickControls", &makeQuickSetPreset);
        PresetTable::instance().setCategory(kQuickCurveRow, "QuickControlCurves", &makeQuickCurvePreset);
        // The engine has to exist before the next lines ask it for the current patch and add a
        // zone to its program.
        sampler.createEngine();
        controller = new UController;
        program = sampler.getCurrentPatch()->getProgram();
        zone = sampler.addZone(program, 0, 127);
        editor = std::make_unique<QuickPageEditor>(&sampler);
    }
    // Takes things down in reverse dependency order: the page, the effects page, then the editor
    // both hang on, and last the controller and the global settings. The sampler is a member and
    // outlives this method.
    void TearDown() override
    {
        page = nullptr;
        // The editor's list still knows the effects page, so it is taken out there before the
        // fixture's own reference goes.
        if (fxPage)
            editor->pages.removeController(fxPage.get());
        fxPage = nullptr;
        editor.reset();
        // Messages still waiting are delivered now, while the sampler and the controller exist,
        // and are not left for a later test.
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
        delete controller;
        for (int32_t row : {kQuickSetRow, kQuickCurveRow})
        {
            // Removing entry 0 moves the next one up, so the loop ends when the row is empty. This
            // comes before the row loses its category and factory.
            while (PresetTable::instance().getPresetCount(row) > 0)
                PresetTable::instance().removePreset(row, 0);
            PresetTable::instance().setCategory(row, "", nullptr);
        }
        // Removing the rows' presets leaves the process-wide table's flag as
        // it was.
        PresetTable::instance().setModified(tableWasModified);
        // A null folder ends the override.
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
        FFileSystem::instance = previousSystem;
    }
    // The program-effect page the quick controls reach effects through.
    void addEffectsPage()
    {
        // adopt takes over the reference that new created, so clearing fxPage is enough to let the
        // page go.
        fxPage = CmRef<VsEffectsController>::adopt(
            new VsEffectsController(editor.get(), VsEffectsController::kProgramFx, registry, fxTable));
        editor->pages.addController("programFx", fxPage.get());
    }
    // Call this after the bundle override and, where effects matter, after addEffectsPage: a page
    // builds its rows from the stored set as it is constructed.
    QuickPage* makePage()
    {
        page = CmRef<QuickPage>::adopt(new QuickPage(editor.get()));
        return page.get();
    }
    // Looks the set up anew at each use and dereferences it unchecked, so it relies on the call
    // with true returning a set.
    VsUserParamSet& set() { return *program->getUserParamSet(true); }
    // Goes through the menu value as a user's choice would, so the page stores the target and
    // rebuilds the row. The index counts from zero while the value names count from one: bind(2,
    // id) acts on "select3", "target3" and "edit3".
    void bind(int32_t q, int32_t id) { page->setValueAndNotifyByTag(QuickPage::kSelectTag + q, id); }

    FFileSystem* previousSystem = nullptr;
    FNFileSystem native;
    samplertest::EngineSampler sampler;
    UController* controller = nullptr;
    VstSamplerPatch* program = nullptr;
    VstSample* zone = nullptr;
    VsEffectRegistry registry;
    PresetTable fxTable;
    std::unique_ptr<QuickPageEditor> editor;
    CmRef<VsEffectsController> fxPage;
    CmRef<QuickPage> page;
    bool tableWasModified = false;
};

}  // namespace

TEST_F(QuickControlsTest, ParameterMenuOffersNotAssignedTheGroupsAndOnlyQuickControlTargets)
{
    makePage();
    auto* chooser = cmCast<VsQuickMenuValue>(page->getValue("select3"));
    ASSERT_NE(chooser, nullptr);
    UMenu* menu = chooser->getMenuObject();
    // "Not assigned", separator, Zone, Effects, Controller 1 (900 and 403
    // are no targets).
    ASSERT_EQ(menu->countItems(), 5);
    EXPECT_STREQ(menu->getItem(0)->getTitle(), "Not assigned");
    EXPECT_EQ(menu->getItem(0)->getTag(), QuickPage::kNotAssigned);
    EXPECT_TRUE(menu->getItem(1)->isSeparator());
    ASSERT_NE(menu->getItem(2)->getSubMenu(), nullptr);
    EXPECT_STREQ(menu->getItem(2)->getTitle(), "Zone");
    // The tags in the menu are the bare parameter ids, without the 128 that is added for proxy
    // tags.
    EXPECT_EQ(menu->getItem(2)->getSubMenu()->getItem(1)->getTag(), 8);
    EXPECT_EQ(menu->getItem(4)->getTag(), 413);
    EXPECT_EQ(menu->findItemById(900), nullptr);
    EXPECT_EQ(menu->findItemById(403), nullptr);

    // One informer serves every page; the last page lets it go.
    CmRef<QuickPage> second = CmRef<QuickPage>::adopt(new QuickPage(editor.get()));
    // The same menu pointer from a second page shows that the menu is shared, so a title changed
    // through one page is seen in the other.
    EXPECT_EQ(cmCast<VsQuickMenuValue>(second->getValue("select1"))->getMenuObject(), menu);
    second = nullptr;
    // peek does not create an informer, which is why it can show below that the last page has
    // released it.
    EXPECT_NE(VsParamInformer::peek(), nullptr);
    page = nullptr;
    EXPECT_EQ(VsParamInformer::peek(), nullptr);
}

TEST_F(QuickControlsTest, MissingOrBrokenParameterFileGivesAnEmptyMenu)
{
    for (const char* bundle : {"Missing", "Broken"})
    {
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents,
                                           (kQuickFixtures + bundle + "/Contents").c_str());
        makePage();
        EXPECT_EQ(cmCast<VsQuickMenuValue>(page->getValue("select1"))->getMenuObject()->countItems(), 0) << bundle;
        // The page has to go before the next round. While one lives, the shared informer stays,
        // and the next bundle's file would not be read.
        page = nullptr;
    }
}

TEST_F(QuickControlsTest, BindingAndUnbindingSetTheRowAndTheStoredEntry)
{
    makePage();
    // Index 2 is the third row, hence the names ending in 3 below.
    bind(2, kCutoffId);
    VsUserParam* entry = set().getEntry(2);
    EXPECT_EQ(entry->target, kCutoffId);
    char name[128] = {};
    // The sampler counts zone parameters after its 128 global ones: cutoff, id 7, is parameter
    // 135.
    sampler.getParameterName(kCutoffId + 128, name);
    EXPECT_STREQ(entry->name, name);
    EXPECT_EQ(quickText(page->getValue("target3")), name);
    // The class behind the row's proxy depends on the target: a zone parameter gives this one, ids
    // such as 413 a VsModControllerValue, and effect ids a VsCurveParamProxy.
    auto* user = cmCast<VsUserParamValue>(page->getParamProxy(2)->getTarget());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->getTag(), kCutoffId + 128);
    EXPECT_TRUE(page->getValue("target3")->isEnabled());
    EXPECT_TRUE(page->getValue("edit3")->isEnabled());

    // A name of the user's, then a cleared field: the parameter's name again.
    auto* field = cmCast<UStringValue>(page->getValue("target3"));
    field->setString("Brightness");
    // Setting the string changes the field; this call brings it to the page, which stores the name
    // in the entry.
    field->notifyController();
    EXPECT_STREQ(entry->name, "Brightness");
    field->setString("");
    field->notifyController();
    EXPECT_STREQ(entry->name, name);
    EXPECT_EQ(quickText(field), name);

    // The edit button runs the dialog (no skin here) and redraws the row.
    struct Notices : CmObject
    {
        void update(CmObject*, int32_t message) override { count += message == UValue::kChanged; }
        int32_t count = 0;
    } notices;
    UValueProxy* proxy = page->getParamProxy(2);
    // With synchronous notices the count is already right when setValueAndNotifyByName returns; no
    // message loop runs here.
    proxy->setSyncNotify(true);
    proxy->addDependent(&notices);
    page->setValueAndNotifyByName("edit3", 1);
    EXPECT_EQ(notices.count, 1);
    // The listener is a local object and the page lives on until TearDown, so it must be taken off
    // the proxy first.
    proxy->removeDependent(&notices);

    // A new program rebuilds every row from its own set.
    program->getUserParamSet(true)->getEntry(2)->target = 413;
    // The target was written straight into the entry, behind the page's back. The row still shows
    // cutoff until this update makes the page read the set again.
    page->update(editor.get(), 1001);
    EXPECT_NE(cmCast<VsModControllerValue>(page->getParamProxy(2)->getTarget()), nullptr);
    EXPECT_EQ(page->getSubController("presets"), static_cast<IController*>(page->getPresetController()));

    // "Not assigned" stores -1 and disables the row.
    bind(2, QuickPage::kNotAssigned);
    // The entry pointer from the start of the test is still good here: rebuilding the rows does
    // not replace the stored entries.
    EXPECT_EQ(entry->target, -1);
    EXPECT_EQ(page->getParamProxy(2)->getTarget(), nullptr);
    EXPECT_FALSE(page->getValue("target3")->isEnabled());
    EXPECT_FALSE(page->getValue("edit3")->isEnabled());
    EXPECT_EQ(page->getValueByName("select3"), QuickPage::kNotAssigned);

    // Switch mode keeps the relative byte.
    bind(1, kCutoffId);
    set().getEntry(1)->slot = 0x0201;
    // The low byte holds the type and the high byte the relative mode. State 1 is stored as 2 in
    // the low byte, so 0x0201 becomes 0x0202 and the 0x02 above it stays.
    page->setValueAndNotifyByName("paramType2", 1);
    EXPECT_EQ(set().getEntry(1)->slot, 0x0202);
}

TEST_F(QuickControlsTest, EffectTargetsNeedTheEffectsPage)
{
    makePage();
    bind(0, 404);
    EXPECT_EQ(set().getEntry(0)->target, 404);
    // The binding is stored even though nothing can be reached yet; the row simply has no target.
    EXPECT_EQ(page->getParamProxy(0)->getTarget(), nullptr);
    EXPECT_EQ(page->getTargetValue(404), nullptr);

    // The new page finds target 404 in the program's set and connects the row by itself, so bind
    // is not called again.
    page = nullptr;
    addEffectsPage();
    makePage();
    auto* curve = cmCast<VsCurveParamProxy>(page->getParamProxy(0)->getTarget());
    ASSERT_NE(curve, nullptr);
    // The curve proxy sits between the row and the effect page's own value, and the row therefore
    // moves the very object the effects page shows.
    EXPECT_EQ(curve->getTarget(), fxPage->getSendLevelValue(0));
    // Effect parameters start at 355 with 12 ids to a slot, both counted from zero: 355 + 12 + 2 =
    // 369 is parameter 2 of slot 1.
    EXPECT_EQ(page->getTargetValue(355 + 12 + 2), fxPage->getSlotParamValue(1, 2));
    EXPECT_EQ(page->getTargetValue(409), fxPage->getActiveValue(1));
    // This lookup serves effect ids; zone parameters are reached through the row's own value and
    // give null here.
    EXPECT_EQ(page->getTargetValue(kCutoffId), nullptr);
}

TEST_F(QuickControlsTest, CurveAppliesInContinuousModeOnlyAndWritesMarkTheValueChanged)
{
    addEffectsPage();
    makePage();
    bind(0, 404);
    set().getCurve(0, true)->curvature = 0.5f;
    UValue* send = fxPage->getSendLevelValue(0);
    ASSERT_NE(send, nullptr);
    // Binding a row does not count as a change; the mark comes from the write below.
    EXPECT_FALSE(page->hasQuickChanged(0));

    page->setQuickNormalized(0, 0.5f);
    const double curved = VsParamCurve::evaluate(*set().getCurve(0, false), 0.5);
    // The send level keeps whole percents.
    EXPECT_NEAR(send->getNormalized(), curved, 0.01);
    // Read back through the inverse curve.
    EXPECT_NEAR(page->getQuickNormalized(0), 0.5, 0.02);
    EXPECT_TRUE(page->hasQuickChanged(0));

    // Switch mode leaves the stored curve alone but goes around it, so 0.25 arrives as 0.25. That
    // is a whole percent, which allows the tight tolerance.
    page->setValueAndNotifyByName("paramType1", 1);
    page->setQuickNormalized(0, 0.25f);
    EXPECT_NEAR(send->getNormalized(), 0.25, 1e-3);
    EXPECT_NEAR(page->getQuickNormalized(0), 0.25, 1e-3);
}

TEST_F(QuickControlsTest, ZoneQuickControlWritesThroughTheQuickControlAndReadsTypedText)
{
    makePage();
    bind(0, kContinuousId);
    bind(1, kCutoffId);
    // These two pointers are used again after the update with 1000 further down, so that update
    // has to keep the value objects and refresh them in place.
    UValue* continuous = page->getParamProxy(0)->getTarget();
    UValue* cutoff = page->getParamProxy(1)->getTarget();
    ASSERT_EQ(continuous->getMax(), 32768);
    ASSERT_EQ(cutoff->getMax(), 100);
    continuous->setNormalized(0.25f);
    EXPECT_NEAR(zone->getParameter(kContinuousId), 0.25, 1e-4);
    EXPECT_TRUE(page->hasQuickChanged(0));
    // The change mark belongs to one row: writing through row 0 leaves row 1 unmarked.
    EXPECT_FALSE(page->hasQuickChanged(1));

    // Typed numbers are percent of a continuous value; text without a
    // number changes nothing.
    struct Typed
    {
        const char* text;
        float expected;
    };
    // The order matters. "abc" expects the 0.5 left by "50", "250" is cut to 1.0, and "-3" is cut
    // to 0.0, the value the folder check below starts from.
    for (const Typed& typed : {Typed{"50", 0.5f}, Typed{"abc", 0.5f}, Typed{"250", 1.0f}, Typed{"-3", 0.0f}})
    {
        continuous->fromString(typed.text);
        EXPECT_NEAR(zone->getParameter(kContinuousId), typed.expected, 1e-3) << typed.text;
    }
    cutoff->fromString("abc");
    // Nothing in this test has moved cutoff, so 1.0 is the value the zone already had.
    EXPECT_NEAR(zone->getParameter(kCutoffId), 1.0, 1e-3);

    // Targeting a folder without zones: no text, typed text ignored.
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    set().getEntry(0)->patch = folder;
    page->update(editor.get(), 1000);
    EXPECT_FALSE(continuous->isEnabled());
    // Row 1 has no folder of its own and still reaches the program's zone, so it stays enabled.
    EXPECT_TRUE(cutoff->isEnabled());
    EXPECT_EQ(quickText(continuous), "");
    continuous->fromString("10");
    // The zone still holds the 0.0 from "-3". Had the text been taken, it would read 0.1.
    EXPECT_NEAR(zone->getParameter(kContinuousId), 0.0, 1e-6);
    EXPECT_FLOAT_EQ(continuous->getNormalized(), 0.0f);
}

TEST_F(QuickControlsTest, ControllerQuickControlShowsTheRawPositionAndFollowsItWhenNotDragged)
{
    makePage();
    zone->controllerNumber[1] = 11;
    // 413 is the first controller target, so 414 is the second and uses index 1 of the zone's
    // controller numbers, set to 11 above.
    bind(3, 414);
    auto* modValue = cmCast<VsModControllerValue>(page->getParamProxy(3)->getTarget());
    ASSERT_NE(modValue, nullptr);
    EXPECT_EQ(quickText(page->getParamProxy(3)), "0");

    FMessage idle("Idle");
    sampler.getVoices()->controllerValues[0][11] = 64;
    // The message is handed over directly, so the test needs no idle timer. A result of 1 means it
    // was handled.
    EXPECT_EQ(modValue->handleMessage(&idle), 1);
    EXPECT_EQ(quickText(modValue), "64");
    // The position is scaled from 0..127 to 0..32767: 64 / 127 * 32767 is about 16512.5.
    EXPECT_NEAR(modValue->getFloat(), 64.0 / 127.0 * 32767.0, 1.0);

    // Between beginEdit and endEdit an idle message still refreshes the text, here to 20, but
    // leaves the dragged value at 100, so the knob does not jump under the user's hand.
    modValue->beginEdit();
    modValue->setFloat(100.0f);
    sampler.getVoices()->controllerValues[0][11] = 20;
    modValue->handleMessage(&idle);
    EXPECT_EQ(quickText(modValue), "20");
    EXPECT_FLOAT_EQ(modValue->getFloat(), 100.0f);
    modValue->endEdit();

    FMessage other("Other");
    EXPECT_EQ(modValue->handleMessage(&other), 0);
    // Text without a number is dropped and must not mark the value as changed.
    modValue->fromString("none");
    EXPECT_FALSE(modValue->hasChanged());
}

TEST_F(QuickControlsTest, QuickControlSetPresetsRoundTripAndRefuseForeignObjects)
{
    makePage();
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    bind(0, kCutoffId);
    bind(5, 413);
    set().setName(5, "Wheel");
    set().getEntry(5)->slot = 0x0202;
    VstPath folderPath;
    // The set keeps a folder as path text and as a pointer. setPath stores the text, and
    // resolvePatch then finds the folder from it, starting at the program.
    folder->getPath(folderPath);
    set().setPath(0, folderPath.getString());
    set().resolvePatch(0, program);
    ASSERT_EQ(set().getEntry(0)->patch, folder);

    // The entry starts without an object, so the one found in it after kStore was put there by the
    // page.
    PresetEntry stored("Mine", nullptr, 0);
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kStore, &stored, kQuickSetRow));
    ASSERT_NE(dynamic_cast<VsUserParamSet*>(stored.getObject()), nullptr);

    // The defaults replace every binding.
    page->setValueAndNotifyByName("setDefault", 1);
    EXPECT_EQ(set().getEntry(5)->target, 239);
    EXPECT_EQ(set().getEntry(0)->patch, nullptr);
    EXPECT_NE(cmCast<VsUserParamValue>(page->getParamProxy(5)->getTarget()), nullptr);

    // Foreign or missing objects change nothing.
    PresetEntry empty("Empty", nullptr, 0);
    PresetEntry foreign("Curve", new VsParamCurve, 0);
    const int32_t before = set().getEntry(5)->target;
    // Both refusals have to come before anything is written: the binding checked after them must
    // still be the default one.
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kApply, &empty, kQuickSetRow));
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kApply, &foreign, kQuickSetRow));
    EXPECT_EQ(set().getEntry(5)->target, before);
    // The page has nothing to do for this request and answers false.
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kAboutToRemove, &stored, kQuickSetRow));

    ASSERT_TRUE(page->handlePreset(IPresetTarget::kApply, &stored, kQuickSetRow));
    EXPECT_EQ(set().getEntry(0)->target, kCutoffId);
    // The folder comes back as well as the target, although the defaults had cleared it.
    EXPECT_EQ(set().getEntry(0)->patch, folder);
    EXPECT_EQ(set().getEntry(5)->target, 413);
    EXPECT_STREQ(set().getEntry(5)->name, "Wheel");
    EXPECT_EQ(set().getEntry(5)->slot, 0x0202);
    // Low byte 2 of the stored 0x0202 shows as state 1, so the row's controls were refreshed along
    // with the set.
    EXPECT_EQ(page->getValueByName("paramType6"), 1);
    EXPECT_NE(cmCast<VsModControllerValue>(page->getParamProxy(5)->getTarget()), nullptr);
}

TEST_F(QuickControlsTest, EditDialogFolderMenuRelativeModeAndCurvePresets)
{
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    set().getEntry(1)->target = kCutoffId;
    // The dialog works on the set itself, so its changes are checked directly in the entry. The
    // target is written beforehand because it decides whether the relative mode is offered.
    CmRef<ParamEditController> dialog =
        CmRef<ParamEditController>::adopt(new ParamEditController(editor.get(), &set(), 1));

    // The program's "All" (1000), a separator, the folder's sub-menu with its "All" (1001).
    const std::vector<std::string>& paths = dialog->getFolderPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], program->getNameText());
    // A menu tag is 1000 plus the index into the folder paths. An entry without a path selects the
    // program, index 0.
    EXPECT_EQ(dialog->getValueByName("patchSelect"), 1000);
    EXPECT_EQ(quickText(dialog->getValue("patchUrl")), program->getNameText());

    dialog->setValueAndNotifyByName("patchSelect", 1001);
    EXPECT_EQ(set().getEntry(1)->patch, folder);
    EXPECT_EQ(std::string(set().getEntry(1)->path), paths[1]);
    EXPECT_EQ(quickText(dialog->getValue("patchUrl")), paths[1]);
    dialog->setValueAndNotifyByName("patchSelect", 1000);
    // Choosing the program stores an empty path and no pointer, not the program's name, although
    // the field shows that name.
    EXPECT_STREQ(set().getEntry(1)->path, "");
    EXPECT_EQ(set().getEntry(1)->patch, nullptr);

    EXPECT_TRUE(dialog->getValue("paramMode")->isEnabled());
    dialog->setValueAndNotifyByName("paramMode", 1);
    // The mask leaves the high byte, where relative is 2; the low byte with the type is not looked
    // at here.
    EXPECT_EQ(set().getEntry(1)->slot & 0xFF00, 0x0200);
    EXPECT_EQ(quickText(dialog->getValue("paramMode")), "Relative");

    // The skin's curve view shows the quick control's curve with fixed ends.
    UIWizard::getInstance()->loadDescriptionText(
        "<skin><templates><template name=\"quickCurve\" size=\"0,0,120,100\">"
        "<view name=\"XFadeEditor\" size=\"0,0,100,100\"/></template></templates></skin>");
    // Building the template with the dialog as controller is what gives the dialog its curve view;
    // before this it has none to show.
    CmRef<UView> views =
        CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("quickCurve", dialog.get(), nullptr));
    XFadeEditor* curveView = dialog->getCurveView();
    ASSERT_NE(curveView, nullptr);
    EXPECT_EQ(curveView->getCurve(), set().getCurve(1, false));
    EXPECT_EQ(curveView->getStyle(), XFadeEditor::kKeepEnds);

    set().getCurve(1, true)->curvature = -0.25f;
    PresetEntry stored("Soft", nullptr, 0);
    // The preset must take a copy: the live curve is flattened next, and applying the preset still
    // has to bring back -0.25.
    ASSERT_TRUE(dialog->handlePreset(IPresetTarget::kStore, &stored, kQuickCurveRow));
    set().getCurve(1, false)->curvature = 0.0f;
    PresetEntry foreign("Set", new VsUserParamSet, 0);
    EXPECT_FALSE(dialog->handlePreset(IPresetTarget::kApply, &foreign, kQuickCurveRow));
    EXPECT_FLOAT_EQ(set().getCurve(1, false)->curvature, 0.0f);
    // The flag is cleared so that finding it set after kApply shows that applying a preset asks
    // for a redraw.
    curveView->markDirty(false);
    ASSERT_TRUE(dialog->handlePreset(IPresetTarget::kApply, &stored, kQuickCurveRow));
    EXPECT_FLOAT_EQ(set().getCurve(1, false)->curvature, -0.25f);
    EXPECT_TRUE(curveView->isDirty());
    views = nullptr;
    // The dialog must forget the view once the view is gone, or it would keep a dangling pointer.
    EXPECT_EQ(dialog->getCurveView(), nullptr);
    // The wizard is shared by the whole process; releasing it drops the skin text loaded above.
    UIWizard::releaseInstance();

    // An effect target has no relative mode.
    set().getEntry(2)->target = 404;
    CmRef<ParamEditController> effectDialog =
        CmRef<ParamEditController>::adopt(new ParamEditController(editor.get(), &set(), 2));
    EXPECT_FALSE(effectDialog->getValue("paramMode")->isEnabled());
}

TEST_F(QuickControlsTest, ClassIdentityTextsAndCopies)
{
    makePage();
    bind(0, kCutoffId);
    auto* user = cmCast<VsUserParamValue>(page->getParamProxy(0)->getTarget());
    ASSERT_NE(user, nullptr);
    VsModControllerValue controllerValue(&sampler, 1, program);
    struct Kind
    {
        CmObject* object;
        std::vector<const char*> names;
    };
    const Kind kinds[] = {
        {user, {"VsUserParamValue", "VstSamplerParameter", "VSTParameterProxy", "UValue", "CmObject"}},
        {&controllerValue, {"VsModControllerValue", "UFloatValue", "UValue", "CmObject"}},
        {page.get(), {"VsQuickControlsEditor", "VsEditorController", "CmObject"}},
    };
    for (const Kind& kind : kinds)
    {
        EXPECT_STREQ(kind.object->getClassName(), kind.names[0]);
        EXPECT_TRUE(kind.object->isClass(kind.names[0]));
        // isClass matches the object's own class name alone, while isKindOf also accepts its base
        // classes, so names[1] fails here and passes in the loop below.
        EXPECT_FALSE(kind.object->isClass(kind.names[1]));
        for (const char* name : kind.names)
            EXPECT_TRUE(kind.object->isKindOf(name)) << kind.names[0] << " " << name;
        EXPECT_FALSE(kind.object->isKindOf("UMenuValue")) << kind.names[0];
    }

    VsParamTypeValue type;
    VsParamModeValue mode;
    EXPECT_EQ(quickText(&type), "Knob");
    EXPECT_EQ(quickText(&mode), "Absolute");
    type.setValue(1);
    mode.setValue(1);
    EXPECT_EQ(quickText(&type), "Switch");
    EXPECT_EQ(quickText(&mode), "Relative");

    // Only the first value hears the set; the copy keeps its fields.
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(user->clone());
    auto* twin = cmCast<VsUserParamValue>(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getQuickControl(), 0);
    // A row without a folder of its own works on the program, and the copy takes that over.
    EXPECT_EQ(twin->getPatch(), program);
    EXPECT_EQ(twin->getTag(), user->getTag());
    QuickSetListener listener;
    set().addDependency(&listener);
    int32_t userNotices = 0;
    int32_t twinNotices = 0;
    struct Counter : CmObject
    {
        explicit Counter(int32_t& count) : count(count) {}
        void update(CmObject*, int32_t message) override { count += message == UValue::kChanged; }
        int32_t& count;
    };
    Counter userCounter(userNotices);
    Counter twinCounter(twinNotices);
    user->addDependent(&userCounter);
    twin->addDependent(&twinCounter);
    user->setSyncNotify(true);
    twin->setSyncNotify(true);
    set().quickControlChanged(0);
    EXPECT_EQ(userNotices, 1);
    // Cloning copies the fields but does not sign the copy up with the set, so a notice for the
    // quick control reaches the original alone.
    EXPECT_EQ(twinNotices, 0);
    EXPECT_EQ(listener.heard, std::vector<int32_t>{0});
    // The counters and the listener are locals and are detached before they go out of scope, since
    // the set and the bound value live longer.
    user->removeDependent(&userCounter);
    twin->removeDependent(&twinCounter);
    set().removeDependency(&listener);
}

TEST_F(QuickControlsTest, MenuPreparationRetitlesEffectItemsOnlyForTheQuickControlsPage)
{
    makePage();
    auto* chooser = cmCast<VsQuickMenuValue>(page->getValue("select1"));
    UMenuItem* item = chooser->getMenuObject()->findItemById(355);
    ASSERT_NE(item, nullptr);
    char name[VstSamplerPatch::kEffectNameSize + 1] = {};
    program->getEffectParameterName(355, name, true);
    ASSERT_STRNE(name, "");
    // Checked first because the rest of the test tells the two titles apart; with equal names it
    // would prove nothing.
    ASSERT_STRNE(name, "Slot 1 Param 1");

    // A menu value of another page leaves the menu as it is.
    VsQuickMenuValue foreign(chooser->getMenuObject(), true);
    CmRef<VsEffectsController> otherPage = CmRef<VsEffectsController>::adopt(
        new VsEffectsController(editor.get(), VsEffectsController::kInsertFx, registry, fxTable));
    // The foreign value shares the menu and even the tag of the first quick control, so the kind
    // of its controller is the one thing that can stop the retitling.
    foreign.setController(otherPage.get(), QuickPage::kSelectTag, false);
    foreign.callPrepareMenu();
    EXPECT_STREQ(item->getTitle(), "Slot 1 Param 1");

    chooser->callPrepareMenu();
    EXPECT_STREQ(item->getTitle(), name);
}

TEST_F(QuickControlsTest, BypassSwitchesEveryInsertEffectOfTheProgram)
{
    // Makes sure the program has a rack, but an empty one: without effects the switch has nothing
    // to act on and is disabled.
    program->getInsertEffectSlots(true, true);
    makePage();
    EXPECT_FALSE(page->getValue("bypassFX")->isEnabled());

    VsEffectSlots* rack = program->getInsertEffectSlots(false, false);
    ASSERT_NE(rack, nullptr);
    auto* first = new effecttest::TestEffect(1);
    auto* third = new effecttest::TestEffect(1);
    // One of the two effects starts active and the other does not. That is enough for the switch
    // to read 1 below.
    third->setActive(true);
    rack->setSlot(0, first);
    rack->setSlot(2, third);
    // The slots were filled directly, so the rack's flag is worked out again before the page is
    // told to look.
    rack->updateAnyActive();
    FMessage changed("effectsChanged");
    EXPECT_EQ(page->handleMessage(&changed), 1);
    EXPECT_TRUE(page->getValue("bypassFX")->isEnabled());
    EXPECT_EQ(page->getValueByName("bypassFX"), 1);

    page->setValueAndNotifyByName("bypassFX", 0);
    EXPECT_FALSE(first->isActive());
    EXPECT_FALSE(third->isActive());
    EXPECT_FALSE(rack->isAnyActive());
    page->setValueAndNotifyByName("bypassFX", 1);
    // This effect was inactive at the start. Switching back on activates it too, so earlier states
    // are not remembered.
    EXPECT_TRUE(first->isActive());
    EXPECT_TRUE(rack->isAnyActive());
    EXPECT_EQ(page->getValueByName("bypassFX"), 1);
}

// ----- the main editor's reactions ---------------------------------------------------------------

TEST(QuickControlsMainEditor, EffectMovesReachTheEffectsPageAndZoneChangesMarkTheirQuickValues)
{
    UController controller;
    HostlessEditorSampler sampler;
    sampler.createEngine();
    auto* editor = new VexoraEditor(&sampler);
    // Links the sampler to the editor; the link is cut again before the editor is released.
    sampler.editor = editor;
    editor->setUpEditor();
    auto* page = cmCast<QuickPage>(editor->findSubController("quickControls", "VsQuickControlsEditor"));
    ASSERT_NE(page, nullptr);
    VstSamplerPatch* program = sampler.getCurrentPatch()->getProgram();
    VstSample* zone = sampler.getSamplesPool()->createSample(program);
    program->addSample(zone);

    page->setValueAndNotifyByTag(QuickPage::kSelectTag + 0, 404);
    page->setValueAndNotifyByTag(QuickPage::kSelectTag + 1, kCutoffId);
    UValue* send = page->getTargetValue(404);
    ASSERT_NE(send, nullptr);
    editor->quickControlChanged(404, 0.25f, 0.25f, false);
    EXPECT_NEAR(send->getNormalized(), 0.25, 1e-3);
    send->beginEdit();
    editor->quickControlChanged(404, 0.75f, 0.75f, false);
    // While the value is held between beginEdit and endEdit, a change from outside is ignored: it
    // stays at 0.25 and does not go to 0.75.
    EXPECT_NEAR(send->getNormalized(), 0.25, 1e-3);
    send->endEdit();

    EXPECT_FALSE(page->hasQuickChanged(1));
    // Id 8 is bound to no quick control here, so no row may be marked; the same call with id 7
    // marks row 1.
    editor->quickControlTargetChanged(program, kCutoffId + 1, 0.5f);
    EXPECT_FALSE(page->hasQuickChanged(1));
    editor->quickControlTargetChanged(program, kCutoffId, 0.5f);
    EXPECT_TRUE(page->hasQuickChanged(1));

    // Messages already posted for the editor are withdrawn before it is released, since delivering
    // them later would reach a deleted object.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedMessages(static_cast<CmObject*>(editor), nullptr);
    sampler.editor = nullptr;
    editor->release();
}

// The main editor's import and mapping dialogs run with the style that
// remembers their place, and the options page's pattern-fill choice goes
// through the editor to a key-zone map that is showing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/dialogs/vstimportdialog.h"
#include "editor/dialogs/vstmappingdialog.h"
#include "editor/keyzones/keyzonesview.h"
#include "editor/keyzones/vskeyzonescontroller.h"
#include "editor/main/vexoraeditor.h"
#include "editor/pages/vsoptionseditorcontroller.h"
#include "editor/tests/main/engineeditorfixture.h"
#include "engine/sampler/vstsampler.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "gui/dialogs/udialogcontroller.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

namespace
{

// Runs dialogs over a real sampler and editor with two empty skin templates, so a dialog has a
// size but no content to lay out. The places live in the shared defaults pool, which outlasts a
// test, so they are removed both before and after it.
class EditorDialogRunTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The pool is shared by the whole test program and may still be open from an earlier test,
        // so it is started only when closed.
        if (FDefaultPool::get()->isClosed())
            FDefaultPool::startUp();
        // A place left over from before would decide where the first dialog opens, so it goes
        // before any dialog is made.
        forgetPlaces();
        UIWizard::getInstance()->loadDescriptionText(
            "<skin><templates><template name=\"simpleImportDialog\" size=\"0,0,200,120\"/>"
            "<template name=\"mappingDialog\" size=\"0,0,180,100\"/></templates></skin>");
        sampler.open();
        editor = CmRef<VexoraEditor>::adopt(new VexoraEditor(&sampler));
    }
    void TearDown() override
    {
        // The editor works on the sampler and goes first, while the skin service and the sampler
        // are both still there.
        editor = CmRef<VexoraEditor>();
        UIWizard::releaseInstance();
        forgetPlaces();
        DialogFixture::TearDown();
    }
    // The places the dialogs remember, and the import dialog's options.
    static void forgetPlaces()
    {
        // A group that does not exist yet comes back as null and has nothing to remove.
        for (const char* group : {"simpleImportDialog", "mappingDialog"})
            if (FDefaults* defaults = FDefaultPool::get()->getGroup(group, 0, false))
                defaults->remove("Location");
        if (FDefaults* options = FDefaultPool::get()->getGroup("VstImportDialog", 0, false))
            for (const char* key : {"merge", "insertAtTarget", "useEmpty", "createFolders", "createDirectories",
                                    "shareSamples", "createFXP"})
                options->remove(key);
    }
    // Runs the dialog through the editor; while it shows, notes its style
    // and place, moves it to moveTo and closes it.
    void runOnce(UDialogController& dialog, const char* title, const FTypes::Point& moveTo, uint32_t& style,
                 FTypes::Point& place)
    {
        // The step is set up before the dialog runs because it is what closes the dialog again; it
        // is due 20 ms from now, with the clock's nanoseconds turned into milliseconds.
        at(PlatformClock::nowNanos() / 1000000 + 20,
           [&]
           {
               UModalDialog* shown = dialog.getDialog();
               ASSERT_NE(shown, nullptr);
               // Style and place are read before the move, so place is where the dialog opened and
               // not moveTo.
               style = shown->getStyle();
               shown->getPosition(place);
               shown->setPosition(moveTo);
               dialog.closeDialog();
           });
        editor->runEditorDialog(dialog, title);
    }

    samplertest::EngineSampler sampler;
    CmRef<VexoraEditor> editor;
};

}  // namespace

TEST_F(EditorDialogRunTest, ImportAndMappingDialogsOpenWhereTheUserLeftThem)
{
    const struct
    {
        const char* title;
        // Makes a new dialog for each run, so a place kept in the dialog object itself could not
        // carry over to the second run.
        std::function<UDialogController*(VstSampler&)> make;
    } cases[] = {
        {"Import", [](VstSampler& engine) { return new VstImportDialog(&engine, "simpleImportDialog"); }},
        {"Mapping", [](VstSampler&) { return new VstMappingDialog(KeyVelocityRangeStore(), 0, true); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The first run leaves the dialog here, and the second must open here.
        const FTypes::Point moved(137, 151);
        uint32_t style = 0;
        FTypes::Point first;
        CmRef<UDialogController> dialog = CmRef<UDialogController>::adopt(c.make(sampler));
        runOnce(*dialog, c.title, moved, style, first);
        EXPECT_EQ(style & UWindow::kRememberPosition, UWindow::kRememberPosition);

        FTypes::Point second;
        CmRef<UDialogController> again = CmRef<UDialogController>::adopt(c.make(sampler));
        // The second run gets the first place as its moveTo, but second is noted before that move.
        runOnce(*again, c.title, first, style, second);
        EXPECT_EQ(dialogtest::box(second), dialogtest::box(moved)) << "the place it was left at";
    }
}

namespace
{

// Follows one choice through the options page, the editor, a map and the stored defaults. The
// stored key is removed at both ends, so the test starts from the default and leaves nothing for
// later tests.
class OptionsPatternFillTest : public EngineEditorSettingsFixture<samplertest::EngineSampler, VexoraEditor>
{
protected:
    void SetUp() override
    {
        EngineEditorSettingsFixture::SetUp();
        forgetPatternFill();
        // Set up after the stored choice is gone, so the editor starts without one.
        editor->setUpEditor();
    }
    void TearDown() override
    {
        EngineEditorSettingsFixture::TearDown();
        // Removed after the base class has torn down, so a choice stored while the editor closes
        // goes too.
        forgetPatternFill();
    }
    static void forgetPatternFill()
    {
        if (FDefaults* group = FDefaultPool::get()->getGroup(VsKeyZonesController::kDefaultsGroup, 0, false))
            group->remove(VsKeyZonesController::kPatternFillKey);
    }
    static int32_t storedPatternFill()
    {
        // Neither choice is -1, so a key that was not stored cannot pass for off.
        int32_t stored = -1;
        FDefaultPool::get()->getInt(VsKeyZonesController::kDefaultsGroup, VsKeyZonesController::kPatternFillKey,
                                    &stored);
        return stored;
    }
};

}  // namespace

TEST_F(OptionsPatternFillTest, AShowingMapFollowsTheOptionsAndKeepsTheChoiceWhenItCloses)
{
    IController* keyzones = editor->getSubControllers().getSubController("keyzones");
    ASSERT_NE(keyzones, nullptr);
    FViewNode node;
    node.setName(VsKeyZonesController::kMapView);
    node.setPosition(0, 0, 400, 300);
    // The map comes from the editor's own key-zone controller, as a skin would ask for it; that
    // link is what lets a change in the options reach it.
    CmRef<KeyZonesView> map = CmRef<KeyZonesView>::adopt(cmCast<KeyZonesView>(keyzones->createView(&node, nullptr)));
    ASSERT_NE(map.get(), nullptr);
    // With nothing stored the pattern fill is on.
    ASSERT_TRUE(map->isPatternFill());

    CmRef<VsOptionsEditorController> options =
        CmRef<VsOptionsEditorController>::adopt(new VsOptionsEditorController(editor));
    UValue* fill = options->getValue("keyzonePatternFill");
    ASSERT_NE(fill, nullptr);
    // The map starts with the fill on, so beginning with off makes each step a real change. Ending
    // with off leaves a choice that differs from the default for the last check.
    for (const bool on : {false, true, false})
    {
        SCOPED_TRACE(on);
        // Sets the value and tells its listeners, as a click on the options page does.
        fill->setValueAndNotify(on ? 1 : 0);
        EXPECT_EQ(map->isPatternFill(), on) << "the map shows the choice at once";
        EXPECT_EQ(storedPatternFill(), on ? 1 : 0);
        EXPECT_EQ(editor->getPatternFill(), on);
    }
    // The map going away keeps the user's last choice.
    map = CmRef<KeyZonesView>();
    // A map that wrote the default back on closing would give 1 here, and a lost key would give
    // -1.
    EXPECT_EQ(storedPatternFill(), 0);
}

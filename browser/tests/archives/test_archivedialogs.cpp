// The archive description dialogs built from a small skin: the values and
// their enabling, the conditions, the picture views, typed identifiers,
// choosing a picture (resizing, refusing, failing), OK against Cancel, and
// the list dialog over two archives (snapshots/archive-list-dialog.png).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/archives/archivedialogs.h"
#include "browser/archives/archiveinfocontroller.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/containers/umultipane.h"
#include "gui/controls/ucontrol.h"
#include "gui/controls/uimage.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/keys/ukeycode.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/text/ulabel.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "io/paths/fnpath.h"
#include "platform/windows/platformwindow.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveresource.h"
#include "testsupport/drawing/patternbitmap.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/tempfolder.h"

namespace
{

// The smallest template these tests need. The archive-image view is 128 x 128, which is the size a
// larger picture is fitted to, and the Website field sits in a variant that depends on the
// hasWebsite condition.
constexpr const char* kArchiveDialogSkin =
    "<skin><templates><template name=\"ArchiveInfoDialog\" size=\"0,0,300,170\">"
    "<label title=\"Name\" size=\"10,10,65,20\"/><edit name=\"FriendlyName\" size=\"80,10,210,20\"/>"
    "<label title=\"Short\" size=\"10,35,65,20\"/><edit name=\"ShortName\" size=\"80,35,210,20\"/>"
    "<label title=\"GUID\" size=\"10,60,65,20\"/><edit name=\"GUID\" size=\"80,60,210,20\"/>"
    "<view name=\"archive-image\" size=\"10,85,128,128\"/>"
    "<view name=\"archive-icon\" size=\"160,85,16,16\"/>"
    "<variant condition=\"hasWebsite\"><edit name=\"Website\" size=\"160,110,130,20\"/></variant>"
    "</template></templates></skin>";

constexpr const char* kDialogGuid = "{0123ABCD-4567-89AB-CDEF-0123456789AB}";
constexpr const char* kDialogOtherGuid = "{11112222-3333-4444-5555-666677778888}";

// FriendlyName and ShortName get the same text, so a test that edits only the first can see that
// the second stayed. The file is just a path here; nothing creates it.
CmRef<ArchiveInfo> describeArchive(const char* guid, const char* name, const char* file)
{
    auto* path = new FNPath(FNPath::FNPathFromNative(file, FPath::kFile));
    auto info = CmRef<ArchiveInfo>::adopt(new ArchiveInfo(path));
    // Gives back the reference that came from new; from here on the description keeps the path for
    // itself.
    path->release();
    info->setValue("GUID", guid);
    info->setValue("FriendlyName", name);
    info->setValue("ShortName", name);
    return info;
}

// A null value and a null text both give an empty string, as building a std::string from a null
// pointer is undefined.
std::string archiveText(UValue* value)
{
    FString text;
    if (value)
        value->toString(text);
    return text.text() ? text.text() : "";
}

// The archive controller behind a dialog: the controller object of the
// first control whose value it serves.
ArchiveInfoController* archiveControllerIn(UView* view)
{
    // The view itself is tried before its children, and a value served by some other controller
    // does not end the search.
    if (auto* control = cmCast<UControl>(view))
        if (UValue* value = control->getValue())
            if (auto* controller = cmCast<ArchiveInfoController>(value->getController()))
                return controller;
    // Depth first: the whole subtree of one child is searched before its next sibling, and the
    // first hit is passed straight up.
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        if (ArchiveInfoController* controller = archiveControllerIn(child))
            return controller;
    return nullptr;
}

// Runs the archive dialogs on a wizard that knows only the small skin above. The dialogs find
// their templates through UIWizard::sharedWizard, so the fixture swaps that pointer for the length
// of a case.
class ArchiveDialogsTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_TRUE(scratch.isValid());
        mainScheme->initColors();
        dialogScheme->initColors();
        startuptables::acquireMeasuringDevice();
        startuptables::acquireSkinBuilder();
        // Kept so that TearDown can put back whatever was shared before, null included.
        savedWizard = UIWizard::sharedWizard;
        wizard = CmRef<UIWizard>::adopt(new UIWizard);
        wizard->loadDescriptionText(kArchiveDialogSkin);
        UIWizard::sharedWizard = wizard.get();
        startuptables::acquireFileSelector();
    }
    void TearDown() override
    {
        startuptables::releaseFileSelector();
        // Removed so that nothing stored in this group during one case reaches the next.
        if (FDefaultPool* pool = FDefaultPool::get())
            pool->removeGroup("Default Paths", 0);
        // The fixture's own wizard dies with its members after TearDown, so the shared pointer has
        // to leave it before then.
        UIWizard::sharedWizard = savedWizard;
        // What SetUp started goes again: a measuring device left registered
        // would measure the labels of later cases.
        startuptables::releaseSkinBuilder();
        startuptables::releaseMeasuringDevice();
        DialogFixture::TearDown();
    }

    // A PNG of the pattern, size x size, in the scratch folder.
    std::string pictureFile(const char* name, int32_t size)
    {
        // The same pattern that holdsPattern looks for, so a test can tell that a picture arrived
        // with its size and pixels unchanged.
        auto bitmap = CmRef<UDIBitmap>::adopt(testsupport::makePatternBitmap(size, size));
        const std::string file = scratch.at(name);
        EXPECT_TRUE(writeBitmapToFile(file.c_str(), *bitmap, false, nullptr));
        return file;
    }

    orvtest::TempFolder scratch;
    CmRef<UIWizard> wizard;
    UIWizard* savedWizard = nullptr;
};

}  // namespace

// Puts three controllers with different flags over one description and checks values, conditions
// and built views against the table. The description has neither website nor picture until the
// end, so differences between the rows come from the flags alone.
TEST_F(ArchiveDialogsTest, ValuesConditionsAndPictureViewsFollowTheFlags)
{
    CmRef<ArchiveInfo> info = describeArchive(kDialogGuid, "Grand", "/content/Grand.zov");
    struct Case
    {
        int32_t flags;
        bool textsEnabled, pathEnabled, noImageLabel;
    };
    // With no flags everything but the GUID is locked, and the empty picture view holds a label.
    // kArchiveCanEdit opens the texts and the picture choice and drops the label, but leaves the
    // path locked; the third row adds kArchivePathEditable, which opens the path too.
    const Case cases[] = {{0, false, false, true},
                          {kArchiveCanEdit, true, false, false},
                          {kArchiveCanEdit | kArchivePathEditable | kArchiveExtended, true, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        auto* controller = new ArchiveInfoController(info.get(), c.flags);
        // Takes over the reference from new. The view is declared later, so at the end of each
        // pass it goes before the controller it was built with.
        CmRef<CmObject> hold = CmRef<CmObject>::adopt(controller);
        EXPECT_EQ(archiveText(controller->getValue("GUID")), kDialogGuid);
        EXPECT_EQ(archiveText(controller->getValue("Path")), "/content/Grand.zov");
        for (const char* name : {"FriendlyName", "ShortName", "Manufacturer", "Comment", "Website", "selectImage"})
            EXPECT_EQ(controller->getValue(name)->isEnabled(), c.textsEnabled) << name;
        EXPECT_EQ(controller->getValue("Path")->isEnabled(), c.pathEnabled);
        // Checked apart from the other texts, because the GUID stays enabled even with no flags.
        EXPECT_TRUE(controller->getValue("GUID")->isEnabled());
        EXPECT_EQ(controller->checkCondition("canEdit"), (c.flags & kArchiveCanEdit) != 0);
        EXPECT_EQ(controller->checkCondition("extended"), (c.flags & kArchiveExtended) != 0);
        // Neither a website nor a picture is set, so both conditions are false whatever the flags.
        // The misspelt CanEdit shows that condition names are matched with their case.
        EXPECT_FALSE(controller->checkCondition("hasWebsite"));
        EXPECT_FALSE(controller->checkCondition("archive-image"));
        EXPECT_FALSE(controller->checkCondition("CanEdit"));

        CmRef<UView> view = CmRef<UView>::adopt(wizard->createViewByName("ArchiveInfoDialog", controller, nullptr));
        ASSERT_TRUE(view);
        ASSERT_NE(controller->getImageView(), nullptr);
        ASSERT_NE(controller->getIconView(), nullptr);
        EXPECT_EQ(controller->getImageView()->getRect().right - controller->getImageView()->getRect().left, 128);
        // The label, where there is one, is the first child of the picture view; cmCast gives null
        // for any other child.
        EXPECT_EQ(cmCast<ULabel>(controller->getImageView()->getFirstChild()) != nullptr, c.noImageLabel);
    }
    // The flags are 0 here, so hasWebsite depends on the stored text and not on the right to edit.
    info->setValue("Website", "https://example.org");
    auto* controller = new ArchiveInfoController(info.get(), 0);
    CmRef<CmObject> hold = CmRef<CmObject>::adopt(controller);
    EXPECT_TRUE(controller->checkCondition("hasWebsite"));
}

// Drives one controller through its values, as the dialog's controls would, and reads the original
// description only at the end. Until then each check looks at the controller or its working copy.
TEST_F(ArchiveDialogsTest, TypedIdentifiersAndChosenPicturesEditOnlyTheWorkingCopy)
{
    filedialogtest::ScriptedDialogs user;
    CmRef<ArchiveInfo> info = describeArchive(kDialogGuid, "Grand", "/content/Grand.zov");
    auto* controller = new ArchiveInfoController(info.get(), kArchiveCanEdit);
    CmRef<CmObject> hold = CmRef<CmObject>::adopt(controller);
    CmRef<UView> view = CmRef<UView>::adopt(wizard->createViewByName("ArchiveInfoDialog", controller, nullptr));
    ASSERT_TRUE(view);

    // Identifiers: without braces the old one shows again; trimmed text in
    // registry form is taken.
    UValue* guid = controller->getValue("GUID");
    // The rows build on each other. The first text is turned down, so kDialogGuid shows; the
    // second is taken without its spaces; the last is turned down as well, and what shows again is
    // kDialogOtherGuid, the identifier accepted last, not the one the case began with.
    const std::pair<std::string, std::string> typed[] = {{"11112222-3333-4444-5555-666677778888", kDialogGuid},
                                                         {std::string("  ") + kDialogOtherGuid + " ", kDialogOtherGuid},
                                                         {"nonsense", kDialogOtherGuid}};
    for (const auto& [text, shown] : typed)
    {
        guid->fromString(text.c_str());
        EXPECT_EQ(archiveText(guid), shown) << text;
    }

    // Pictures: a big one asks to be fitted into the view (declined, then
    // accepted), a small one is taken as it is, a broken file is reported.
    const std::string big = pictureFile("big.png", 300);
    const std::string small = pictureFile("small.png", 100);
    const std::string broken = scratch.at("broken.png");
    // The name ends in .png but the content is plain text, so the choice goes through and the
    // loading fails.
    std::ofstream(broken) << "no picture";
    UValue* selectImage = controller->getValue("selectImage");
    // Two selector choices and two alert answers for two rounds with the same 300 x 300 picture:
    // the first round is cancelled at the question, the second goes ahead.
    user.steps = {filedialogtest::ScriptedDialogs::choose({big}), filedialogtest::ScriptedDialogs::choose({big})};
    user.alertAnswers = {platform::kAlertCancelItem, platform::kAlertDefaultItem};
    selectImage->setValueAndNotify(1);
    EXPECT_EQ(user.seen.size(), 1u);
    // Cancelling the question drops the chosen picture altogether; it is not stored in its full
    // size.
    EXPECT_EQ(controller->getWorkingCopy()->getBitmap(ArchiveResource::kImageName), nullptr);
    // Back to 0 first, so that the next 1 is a change of value again.
    selectImage->setValueAndNotify(0);
    selectImage->setValueAndNotify(1);
    ASSERT_EQ(user.alerts.size(), 2u);
    EXPECT_EQ(user.alerts[0], "Image too big, size will be adjusted to 128 x 128. Resizing leads to loss of image "
                              "quality.\n\nDo you want to contine?");
    // The 300 x 300 pattern has become 128 x 128, the size of the archive-image view in the test
    // skin.
    UBitmap* fitted = controller->getWorkingCopy()->getBitmap(ArchiveResource::kImageName);
    auto* fittedPixels = cmCast<UDIBitmap>(fitted);
    ASSERT_NE(fittedPixels, nullptr);
    EXPECT_EQ(fitted->getWidth(), 128);
    EXPECT_EQ(fitted->getHeight(), 128);
    EXPECT_TRUE(fittedPixels->isOpaque());
    // The same object, not an equal one: the view shows the bitmap that the working copy holds.
    EXPECT_EQ(controller->getImageView()->getCurrentBitmap(), fitted);
    // The condition follows the working copy, since the description itself still has no picture.
    EXPECT_TRUE(controller->checkCondition("archive-image"));

    // At 100 x 100 the small picture fits into 128 x 128, so it brings no question and needs no
    // scripted alert answer.
    user.steps = {filedialogtest::ScriptedDialogs::choose({small}), filedialogtest::ScriptedDialogs::choose({broken})};
    selectImage->setValueAndNotify(0);
    selectImage->setValueAndNotify(1);
    EXPECT_TRUE(
        testsupport::holdsPattern(controller->getWorkingCopy()->getBitmap(ArchiveResource::kImageName), 100, 100));
    selectImage->setValueAndNotify(0);
    selectImage->setValueAndNotify(1);
    // The alerts add up over the whole case: two questions for the big picture, none for the small
    // one, one report for the broken file.
    ASSERT_EQ(user.alerts.size(), 3u);
    EXPECT_EQ(user.alerts[2], "Failed to load image broken.png!");
    // A failed load leaves the picture chosen before it in place.
    EXPECT_TRUE(
        testsupport::holdsPattern(controller->getWorkingCopy()->getBitmap(ArchiveResource::kImageName), 100, 100));

    // Nothing reached the description yet.
    FString text;
    EXPECT_STREQ(info->getValue(text, "GUID").text(), kDialogGuid);
    EXPECT_EQ(info->getBitmap(ArchiveResource::kImageName), nullptr);
}

// Makes the same edits twice, each time on a fresh description, and closes the dialog first with
// Escape and then with Return. Each expected value below is picked by confirm.
TEST_F(ArchiveDialogsTest, OkAppliesTheEditsAndCancelLeavesTheDescriptionAsItWas)
{
    filedialogtest::ScriptedDialogs user;
    const std::string small = pictureFile("small.png", 100);
    for (bool confirm : {false, true})
    {
        SCOPED_TRACE(confirm);
        CmRef<ArchiveInfo> info = describeArchive(kDialogGuid, "Grand", "/content/Grand.zov");
        user.steps = {filedialogtest::ScriptedDialogs::choose({small})};
        // showArchiveInfoDialog returns only once the dialog has closed, so the work to do inside
        // it is scheduled beforehand. The captures by reference hold because this frame waits in
        // that call. A failing ASSERT leaves just the lambda, and then the key that closes the
        // dialog is not sent.
        at(50,
           [&]
           {
               UWindow* dialog = cmCast<UWindow>(UDesktop::get()->getFrontModalWindow());
               ASSERT_NE(dialog, nullptr);
               ArchiveInfoController* controller = archiveControllerIn(dialog);
               ASSERT_NE(controller, nullptr);
               controller->getValue("FriendlyName")->fromString("Concert Grand");
               controller->getValue("GUID")->fromString(kDialogOtherGuid);
               controller->getValue("selectImage")->setValueAndNotify(1);
               dialog->onKeyDown(confirm ? UKeyCode('\r', UModalDialog::kReturnKey, 0)
                                         : UKeyCode(27, UModalDialog::kEscapeKey, 0));
           });
        EXPECT_EQ(showArchiveInfoDialog(info.get(), "About Grand", kArchiveCanEdit), confirm);
        FString text;
        EXPECT_STREQ(info->getValue(text, "FriendlyName").text(), confirm ? "Concert Grand" : "Grand");
        EXPECT_STREQ(info->getValue(text, "GUID").text(), confirm ? kDialogOtherGuid : kDialogGuid);
        // After Cancel there is no bitmap at all, and holdsPattern answers false for that.
        EXPECT_EQ(testsupport::holdsPattern(info->getBitmap(ArchiveResource::kImageName), 100, 100), confirm);
        EXPECT_EQ(info->countResources(), confirm ? 1 : 0);
        // Keys the lambda never touched: ShortName keeps Grand in both passes, and the other three
        // stay empty.
        for (const char* key : {"ShortName", "Manufacturer", "Comment", "Website"})
            EXPECT_EQ(std::string(info->getValue(text, key).text() ? text.text() : ""),
                      std::string(key) == "ShortName" ? "Grand" : "")
                << key;
    }
    // Without the template nothing runs.
    UIWizard::sharedWizard = nullptr;
    // This wizard has no ArchiveInfoDialog template. The call must come back at once with false,
    // as no key press is scheduled to end a dialog.
    CmRef<UIWizard> empty = CmRef<UIWizard>::adopt(new UIWizard);
    UIWizard::sharedWizard = empty.get();
    CmRef<ArchiveInfo> info = describeArchive(kDialogGuid, "Grand", "/content/Grand.zov");
    EXPECT_FALSE(showArchiveInfoDialog(info.get(), "About Grand", kArchiveCanEdit));
    // The local wizard dies at the end of this test, so the shared pointer is moved off it here.
    UIWizard::sharedWizard = wizard.get();
}

// Opens the list dialog over two descriptions with the second one chosen, collects the page names
// and the active page from inside the modal loop, and compares them once the dialog has closed.
TEST_F(ArchiveDialogsTest, TheListDialogShowsOnePagePerArchiveStartingAtTheChosenOne)
{
    CmRef<ArchiveInfo> grand = describeArchive(kDialogGuid, "Grand", "/content/Grand.zov");
    grand->setValue("Website", "https://example.org");
    auto picture = CmRef<UDIBitmap>::adopt(testsupport::makePatternBitmap(128, 128));
    // Grand gets a picture and a website, so the page in the snapshot has both to show, while
    // Upright has neither.
    grand->addResource(
        CmRef<ArchiveResource>::adopt(new ArchiveResource(ArchiveResource::kImageName, picture.get())).get(), true);
    CmRef<ArchiveInfo> upright = describeArchive(kDialogOtherGuid, "Upright", "/content/Upright.zov");
    CmLinkedList descriptions;
    // With no descriptions there is nothing to page through, and the call answers false without
    // waiting for a key.
    EXPECT_FALSE(showArchiveListDialog(descriptions, "Content", 0, nullptr));
    // Upright goes in first so that the chosen Grand has index 1; a dialog that ignored the choice
    // and opened on page 0 would be noticed.
    descriptions.add(upright.get());
    descriptions.add(grand.get());

    std::vector<std::string> tabs;
    // Stays -1 if no pane is found, which the check at the end tells apart from a real page
    // number.
    int32_t active = -1;
    at(50,
       [&]
       {
           UWindow* dialog = cmCast<UWindow>(UDesktop::get()->getFrontModalWindow());
           ASSERT_NE(dialog, nullptr);
           // Visits each view in the window with a stack of views still to look at. A second
           // UMultiPane would add its names to tabs and fail the comparison below.
           std::vector<UView*> pending = {dialog};
           while (!pending.empty())
           {
               UView* view = pending.back();
               pending.pop_back();
               if (auto* pane = cmCast<UMultiPane>(view))
               {
                   active = pane->getActivePane();
                   for (int32_t i = 0; i < pane->getPaneCount(); i++)
                       tabs.push_back(pane->getPane(i)->getName().text());
                   EXPECT_GE(pane->getTabWidth(), 20);
               }
               for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
                   pending.push_back(child);
           }
           // With deferred drawing off and the whole window invalidated, redraw finishes the
           // picture before writePng stores it.
           dialog->setDeferDrawing(false);
           dialog->invalidate();
           dialog->redraw();
           EXPECT_TRUE(testsupport::matchesSnapshot("archive-list-dialog", [&](const char* path)
                                                    { return dialog->getNativeWindow()->writePng(path); }));
           dialog->onKeyDown(UKeyCode('\r', UModalDialog::kReturnKey, 0));
       });
    EXPECT_TRUE(showArchiveListDialog(descriptions, "Orvelune Content", 0, grand.get()));
    EXPECT_EQ(tabs, (std::vector<std::string>{"Upright", "Grand"}));
    EXPECT_EQ(active, 1);
}

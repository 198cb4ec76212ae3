// The file selector on the scripted file dialog: type pop-up and filter,
// remembered folders, several results, sheets, the save dialog's replace
// question, the accessory view's messages and the native file system's
// selectors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tests/startup/startuptables.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "base/text/cmstring.h"
#include "platform/windows/platformwindow.h"
#include "gui/windows/udesktop.h"
#include "gui/filedialogs/uaddedwindow.h"
#include "gui/geometry/upoint.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/upanel.h"
#include "io/filesystem/fnfilesystem.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/dialogs/platformfiledialog.h"
#include "platform/windows/platformscreens.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;
using filedialogtest::ScriptedDialogs;
using platform::FileDialog;
using platform::FileDialogReply;

// Records the "FileSelector" messages it hears.
class AccessoryView : public UView
{
public:
    // The view starts at left 0. SeveralFilesAndAccessoryMessages expects its left edge at
    // FileDialog::kCustomAreaLeft after a run, so the selector is the one that places it.
    AccessoryView() : UView(FTypes::Rect(0, 0, 200, 40)) {}
    int32_t handleMessage(FMessage* message) override
    {
        const char* type = message->getString("Type");
        // A std::string must not be built from a null pointer, so a message without a "Type" is
        // recorded as an empty entry instead.
        types.push_back(type != nullptr ? type : "");
        CmObject* path = message->getObject("SelectedPath");
        // One entry goes into each vector per message, so the same index in types and hadPath
        // describes the same message.
        hadPath.push_back(path != nullptr);
        return 1;
    }
    std::vector<std::string> types;
    std::vector<bool> hadPath;
};

// Shared ground for the cases: a temporary folder with four files, a list of three file types and
// the scripted dialogs that stand in for the user. Settings that outlive a selector are put back
// in TearDown, because the next case relies on the defaults.
class FileSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no case works on a folder
        // that could not be made.
        ASSERT_TRUE(folder.isValid());
        // The file types below are created with new and not released by the fixture, so the list
        // is made their owner before the first one is appended.
        types->setOwnership(1);
        types->append(new FFileType("Text", "TEXT", "txt"));
        types->append(new FFileType("Song", "SONG", "sng"));
        // The order matters: the cases preselect and choose types by index, with Text at 0, Song
        // at 1 and Picture at 2.
        types->append(new FFileType("Picture", "PICT", "pct"));
        // One file for each type, and d.doc, whose extension belongs to none of them and so must
        // stay hidden under every filter.
        for (const char* name : {"a.txt", "b.sng", "c.pct", "d.doc"})
            std::ofstream(folder.path() / name) << "x";
    }
    void TearDown() override
    {
        // An accepted open dialog stores its folder under "Default Paths". Left in place, it would
        // become the starting location of a later case that expects none. The pool can be absent,
        // hence the test.
        if (FDefaultPool* pool = FDefaultPool::get())
            pool->removeGroup("Default Paths", 0);
        // The setting is static and SaveOntoAnExistingFileAsksFirst switches it per case, so it is
        // put back to hidden here.
        UFileSelector::setSaveExtensionsHidden(true);
    }

    std::string at(const char* name) const { return (folder.path() / name).string(); }

    // The displays some cases set go back to the default one.
    PlatformScreens::Scope screens;
    orvtest::TempFolder folder;
    CmRef<CmLinkedList> types = CmRef<CmLinkedList>::adopt(new CmLinkedList);
    // Each run takes the next entry of steps as the user's behaviour and adds a record to seen. A
    // run with no step left is still recorded and ends like a cancelled dialog. Being the last
    // member, it is destroyed first, while the folder and the types still exist.
    ScriptedDialogs dialogs;
};

TEST_F(FileSelectorTest, TypePopUpAndFilter)
{
    // Three types: "All Readable Documents" first, then every type; each
    // choice filters as the pop-up rule says.
    std::vector<std::vector<std::string>> shown;
    // The step is called from inside run(), so it can work the pop-up and query the filter while
    // the dialog is up. What it collects in shown is compared after run() has returned.
    dialogs.steps.push_back(
        [&](FileDialog& dialog)
        {
            // Entry 0 is "All Readable Documents", so entry 2 is Song and entry 1 is Text. Ending
            // on 1 leaves Text as the current type, which the getTypeFilter check after the run
            // depends on.
            for (int32_t choice : {0, 2, 1})
            {
                dialog.choosePopUpItem(choice);
                std::vector<std::string> visible;
                for (const char* name : {"a.txt", "b.sng", "c.pct", "d.doc"})
                    if (dialog.showsItem(at(name).c_str()))
                        visible.push_back(name);
                shown.push_back(visible);
            }
            EXPECT_TRUE(dialog.showsItem(folder.path().c_str()));  // folders always
            // A default reply is not an acceptance, so run() reports 0 results.
            return FileDialogReply{};
        });
    UFileSelector three(UFileSelector::kOpenFile, "Open", types.get(), 0, nullptr);
    EXPECT_EQ(three.run(), 0);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    const platform::FileDialogOptions& options = dialogs.seen[0].options;
    EXPECT_EQ(options.popUpItems, (std::vector<std::string>{"All Readable Documents", "Text", "Song", "Picture"}));
    EXPECT_EQ(options.flags & (platform::kNoTypePopUp | platform::kAllowMultipleFiles), 0u);
    // The dialog is told not to ask about replacing a file. The selector puts that question
    // itself, which the save case observes through dialogs.alerts.
    EXPECT_EQ(options.flags & platform::kDontConfirmReplacement, platform::kDontConfirmReplacement);
    EXPECT_EQ(options.message, "Open");
    // Type index 0 is preselected, and the "All" entry in front shifts it by one: 0 + 1 = 1.
    EXPECT_EQ(dialogs.seen[0].popUpItem, 1);  // the current type's entry
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"a.txt", "b.sng", "c.pct"}, {"b.sng"}, {"a.txt"}}));
    // The expected code is taken from a file type built from "TEXT", so both sides go through the
    // same conversion from text to type code.
    EXPECT_EQ(three.getTypeFilter(), FFileType("", "TEXT").getMacType());

    // One type: no pop-up.
    UFileSelector one(UFileSelector::kOpenFile, "Open", FFileType("Text", "TEXT", "txt"), nullptr);
    // No step is queued, so this run ends as cancelled. Only the options recorded in seen matter
    // here.
    one.run();
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_TRUE(dialogs.seen[1].options.popUpItems.empty());
    EXPECT_EQ(dialogs.seen[1].options.flags & platform::kNoTypePopUp, platform::kNoTypePopUp);

    // The rule outside the dialog: the save dialog has no "All" entry.
    UFileSelector save(UFileSelector::kSaveFile, "Save", types.get(), 0, nullptr);
    // Without an "All" entry the pop-up index equals the type index, so 2 is Picture. In the open
    // dialog above, the same 2 meant Song.
    save.selectFileType(2);
    EXPECT_EQ(save.getCurrentType()->getMacType(), FFileType("", "PICT").getMacType());
    // Three types give the valid indexes 0 to 2, so 3 is the first one outside.
    save.selectFileType(3);  // outside: unchanged
    EXPECT_EQ(save.getCurrentType()->getMacType(), FFileType("", "PICT").getMacType());
    EXPECT_TRUE(save.selectFileTypeByName("Song"));
    EXPECT_FALSE(save.selectFileTypeByName("Movie"));
    // Still Song: the failed search for "Movie" has not disturbed the type chosen before it.
    EXPECT_EQ(save.getTypeFilter(), FFileType("", "SONG").getMacType());
}

TEST_F(FileSelectorTest, OpenRemembersTheFolderOfItsType)
{
    fs::create_directory(folder.path() / "texts");
    std::ofstream(folder.path() / "texts" / "notes.txt") << "x";

    dialogs.steps.push_back(ScriptedDialogs::choose({at("texts/notes.txt")}));
    UFileSelector first(UFileSelector::kOpenFile, "Open", types.get(), 0, nullptr);
    ASSERT_EQ(first.run(), 1);
    EXPECT_EQ(dialogs.seen[0].location, "");
    ASSERT_NE(FDefaultPool::get(), nullptr);
    // The key is the type's four-character code, and the value is the folder that holds the chosen
    // file, not the file itself.
    EXPECT_STREQ(FDefaultPool::get()->getString("Default Paths", "TEXT"), at("texts").c_str());

    UFileSelector second(UFileSelector::kOpenFile, "Open", types.get(), 0, nullptr);
    // No step is left, so this run is cancelled. The location it was opened with is recorded all
    // the same.
    second.run();
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].location, at("texts"));

    // Another preselected type has no remembered folder.
    UFileSelector song(UFileSelector::kOpenFile, "Open", types.get(), 1, nullptr);
    // Preselecting index 1 makes Song the current type. Only "TEXT" has been stored so far, so the
    // texts folder must not be offered here.
    song.run();
    EXPECT_EQ(dialogs.seen[2].location, "");
}

TEST_F(FileSelectorTest, SeveralFilesAndAccessoryMessages)
{
    auto view = CmRef<AccessoryView>::adopt(new AccessoryView);
    dialogs.steps.push_back(
        [&](FileDialog& dialog)
        {
            // The added window exists only while the dialog runs. The same call must give null
            // again once run() has returned.
            EXPECT_NE(UAddedWindow::getCurrent(), nullptr);
            // Selecting an entry sends "NewSelectedPath" with the path, and choosing a pop-up item
            // sends "NewFileType" without one. Accepting the reply then adds "OkClicked", so the
            // order of these lines fixes the order expected in view->types.
            dialog.selectEntry(at("a.txt").c_str());
            dialog.choosePopUpItem(0);
            return FileDialogReply{true, {at("a.txt"), at("b.sng"), at("c.pct")}, {}};
        });
    UFileSelector selector(UFileSelector::kOpenFiles, "Open", types.get(), 0, nullptr);
    selector.setAccessoryView(view.get());
    // run() returns the number of results, and getResult counts from 0: with three files, index 2
    // is the last and index 3 gives null.
    ASSERT_EQ(selector.run(), 3);
    EXPECT_EQ(selector.getResult(2)->getName(), std::string("c.pct"));
    EXPECT_EQ(selector.getResult(3), nullptr);
    EXPECT_EQ(dialogs.seen[0].options.flags & platform::kAllowMultipleFiles, platform::kAllowMultipleFiles);
    EXPECT_EQ(view->types, (std::vector<std::string>{"NewSelectedPath", "NewFileType", "OkClicked"}));
    EXPECT_EQ(view->hadPath, (std::vector<bool>{true, false, false}));  // OkClicked: no single path
    EXPECT_EQ(UAddedWindow::getCurrent(), nullptr);
    EXPECT_EQ(selector.getAccessoryWindow(), nullptr);
    EXPECT_EQ(view->getRect().left, FileDialog::kCustomAreaLeft);

    // Without an accessory view nothing is sent.
    UFileSelector plain(UFileSelector::kOpenFile, "Open", nullptr);
    // With no view to receive the message, notify returns -1, which differs from the 1 that
    // AccessoryView answers.
    EXPECT_EQ(plain.notify(UFileSelector::kOkClicked, nullptr), -1);
}

TEST_F(FileSelectorTest, SheetOnlyOnAFramedParent)
{
    // A fixed screen makes the window positions below independent of the machine's real displays.
    // The fixture's screens scope undoes it afterwards.
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    UController controller;
    struct Case
    {
        uint32_t style;
        bool sheet;
    };
    // Style 0 gives a framed window, which can carry the dialog as a sheet. With kNoFrame the
    // parent is still set, but the dialog must open as a separate window.
    for (const Case c : {Case{0, true}, Case{UWindow::kNoFrame, false}})
    {
        // close gives up the creator's reference.
        UDocWindow* parent = new UDocWindow(FTypes::Rect(100, 100, 300, 250), c.style, "doc");
        // The selector needs a parent with a native window to attach to. Without this check, a
        // window that failed to open could pass for the frameless case.
        ASSERT_NE(parent->getNativeWindow(), nullptr);
        UFileSelector selector(UFileSelector::kChooseFolder, "Folder", nullptr);
        selector.setParentWindow(parent);
        dialogs.steps.push_back(ScriptedDialogs::choose({folder.path().string()}));
        ASSERT_EQ(selector.run(), 1);
        // seen grows over both rounds, so back() is the record of the current one.
        EXPECT_EQ(dialogs.seen.back().options.sheet, c.sheet);
        EXPECT_TRUE(selector.getResult(0)->isFolder());
        parent->close();
    }
}

// Runs a folder dialog once with a parent and once without. Everything the selector should restore
// is first put in the opposite state, so a check cannot pass merely because nothing changed.
TEST_F(FileSelectorTest, AfterTheDialogThePanelsAreHighlightedAndTheParentOrElseTheActiveWindowTakesTheFocus)
{
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    UController controller;
    UCarbonEventHandler* events = UCarbonEventHandler::get();
    struct Case
    {
        const char* what;
        bool withParent;
    };
    for (const Case c : {Case{"a parent", true}, Case{"no parent", false}})
    {
        SCOPED_TRACE(c.what);
        // The parent shown first, then the other window, which is active.
        UDocWindow* windows[2] = {};
        UView* fields[2] = {};
        for (int32_t index = 0; index < 2; index++)
        {
            windows[index] = new UDocWindow(FTypes::Rect(100 + 50 * index, 100, 300, 250), 0, "doc");
            fields[index] = new UView(FTypes::Rect(10, 10, 60, 30));
            fields[index]->setWantsFocus(true);
            windows[index]->addChild(fields[index]);
            windows[index]->show();
            windows[index]->setKeyView(fields[index]);
        }
        // The window shown last is the active one. The parent is windows[0], so the two possible
        // focus targets differ and the cases can be told apart.
        ASSERT_EQ(UWindow::getActiveWindow(), windows[1]);
        UPanel* panel = new UPanel(FTypes::Rect(600, 100, 700, 200), 0, "panel");
        panel->show();
        // The highlight is switched off by hand, so finding it on after the run shows that the
        // selector turned it back on.
        panel->setHilite(false);
        // With the focus cleared, a focus view found after the run must have been set by the
        // selector.
        controller.setFocusView(UController::kNoFocus);

        const int32_t held = events->getIdleTimerUseCount();
        // -1 cannot be a matching use count, so a step that is not called makes the comparison
        // below fail.
        int32_t heldDuringTheDialog = -1;
        dialogs.steps.push_back(
            [&](FileDialog&)
            {
                heldDuringTheDialog = events->getIdleTimerUseCount();
                return FileDialogReply{true, {folder.path().string()}, {}};
            });
        UFileSelector selector(UFileSelector::kChooseFolder, "Folder", nullptr);
        if (c.withParent)
            selector.setParentWindow(windows[0]);
        ASSERT_EQ(selector.run(), 1);
        // Without a parent the count is one higher while the dialog is up; with a parent it stays
        // as it was. In both cases it must be back at held after the run, or the timer would stay
        // in use.
        EXPECT_EQ(heldDuringTheDialog, held + (c.withParent ? 0 : 1)) << "the idle timer is held without a parent";
        EXPECT_EQ(events->getIdleTimerUseCount(), held);
        EXPECT_TRUE(panel->getNativeWindow()->isHilited());
        // With a parent the focus goes to the key view of windows[0], although windows[1] was the
        // active one. Without a parent it goes to the key view of windows[1].
        EXPECT_EQ(controller.getFocusView(), fields[c.withParent ? 0 : 1]);
        // Both windows and the panel are closed so that the next round starts with an empty
        // desktop and its own order of activation.
        UDesktop::get()->closeAllWindows();
    }
}

TEST_F(FileSelectorTest, SaveOntoAnExistingFileAsksFirst)
{
    struct Case
    {
        bool hidden;
        const char* typed;   // the name the user types
        int32_t answer;      // 1 Replace, 2 Cancel, 0 no question expected
        const char* result;  // null: no result
    };
    // Take {true, "a", 1, "a.txt"}: the extension turns "a" into "a.txt", which SetUp has created,
    // so the question comes up; answer 1 replaces, and run() returns 1. With answer 2 the same
    // name gives no result and run() returns 0. "new" matches no file, so no question is expected.
    const Case cases[] = {
        {true, "a", 2, nullptr},                                     // the extension is added, the file exists
        {true, "a", 1, "a.txt"},      {false, "a.txt", 2, nullptr},  // shown extensions ask too
        {false, "a.txt", 1, "a.txt"}, {true, "new", 0, "new.txt"},   // nothing to replace
        {false, "new", 0, "new"},                                    // shown: the name is kept as typed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed) + (c.hidden ? " hidden" : " shown"));
        UFileSelector::setSaveExtensionsHidden(c.hidden);
        // Both lists live as long as the fixture. The alerts are emptied and the answer is
        // assigned rather than appended, so a round cannot pick up anything from the one before.
        dialogs.alerts.clear();
        if (c.answer != 0)
            dialogs.alertAnswers = {c.answer};
        // A save reply carries the folder and the typed name separately. The selector joins them
        // and adds the extension when extensions are hidden.
        dialogs.steps.push_back(ScriptedDialogs::choose({folder.path().string()}, c.typed));
        // The start path supplies both the folder the dialog opens in and the proposed name, which
        // is "a" with hidden extensions and "a.txt" with shown ones.
        FNPath start = FNPath::FNPathFromNative(at("a.txt").c_str(), FPath::kFile);
        UFileSelector selector(UFileSelector::kSaveFile, "Save", types.get(), 0, &start);
        EXPECT_EQ(selector.run(), c.result != nullptr ? 1 : 0);
        if (c.result != nullptr)
        {
            EXPECT_STREQ(selector.getResult(0)->getName(), c.result);
        }
        if (c.answer != 0)
            EXPECT_EQ(dialogs.alerts, std::vector<std::string>{std::string("Do you want to replace a.txt?")});
        else
            EXPECT_TRUE(dialogs.alerts.empty());
        const platform::FileDialogOptions& options = dialogs.seen.back().options;
        EXPECT_EQ(options.defaultName, c.hidden ? "a" : "a.txt");
        EXPECT_EQ(options.extensionHidden, c.hidden);
        EXPECT_EQ(dialogs.seen.back().location, folder.path().string());
        EXPECT_EQ(options.popUpItems, (std::vector<std::string>{"Text", "Song", "Picture"}));
    }
}

TEST_F(FileSelectorTest, NativeFileSystemSelectorsShowTheDialog)
{
    // Registering connects the native file system's selectors to UFileSelector. Without it,
    // chooseFileToOpen returns null, as the second half of the case shows.
    ASSERT_TRUE(UFileSelector::registerFactory());
    FNFileSystem& native = *FNFileSystem::getNative();
    FFileType text("Text", "TEXT", "txt");
    FNPath start = FNPath::FNPathFromNative(folder.path().c_str(), FPath::kFolder);

    dialogs.steps.push_back(ScriptedDialogs::choose({at("a.txt")}));
    FPath* chosen = native.chooseFileToOpen("Open", &text, &start, nullptr, 0);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->getName(), "a.txt");
    // The returned path belongs to the caller, who has to release it.
    chosen->release();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].options.message, "Open");
    EXPECT_EQ(dialogs.seen[0].location, folder.path().string());

    ASSERT_TRUE(UFileSelector::unregisterFactory());
    // The step is queued although no dialog should take it. If one were shown after all, it would
    // return a.txt and both checks below would fail.
    dialogs.steps.push_back(ScriptedDialogs::choose({at("a.txt")}));
    EXPECT_EQ(native.chooseFileToOpen("Open", &text, &start, nullptr, 0), nullptr);
    EXPECT_EQ(dialogs.seen.size(), 1u);  // no dialog was shown
}

TEST_F(FileSelectorTest, StartUpLetsTheControllerHoldBackDocumentsWhileADialogRuns)
{
    startuptables::runInitializer("UFileSelector");
    // setFileDialogQuery returns the query that was set before. Passing the same function again
    // therefore reads what the initializer installed without changing it.
    EXPECT_EQ(UController::setFileDialogQuery(&UFileSelector::isDialogRunning), &UFileSelector::isDialogRunning);
    startuptables::runTerminator("UFileSelector");
    // Null comes back only if the terminator has removed the query, and passing null leaves none
    // set for later cases.
    EXPECT_EQ(UController::setFileDialogQuery(nullptr), nullptr);
}

}  // namespace

namespace
{

TEST_F(FileSelectorTest, AccessoryWindowBorrowsTheDialogsWindow)
{
    auto view = CmRef<AccessoryView>::adopt(new AccessoryView);
    // Set inside the step's innermost block. It proves that the step ran and found an added
    // window, since otherwise the checks in there would be skipped unnoticed.
    bool checked = false;
    dialogs.steps.push_back(
        [&](FileDialog& dialog)
        {
            UAddedWindow* window = UAddedWindow::getCurrent();
            EXPECT_NE(dialog.getNativeWindow(), nullptr);
            // EXPECT macros do not stop the step, so the pointer is tested before it is used.
            if (window != nullptr)
            {
                EXPECT_EQ(window->getNativeWindow(), dialog.getNativeWindow());
                EXPECT_TRUE(window->isShown());
                EXPECT_NE(window->getStyle() & UWindow::kNoErase, 0u);
                checked = true;
            }
            return FileDialogReply{};
        });
    UFileSelector selector(UFileSelector::kOpenFile, "Open", types.get(), 0, nullptr);
    selector.setAccessoryView(view.get());
    EXPECT_EQ(selector.run(), 0);
    EXPECT_TRUE(checked);
    // The added window also goes away after a cancelled run, not just after an accepted one.
    EXPECT_EQ(UAddedWindow::getCurrent(), nullptr);

    // A window without a native window cannot show.
    auto loose = CmRef<UAddedWindow>::adopt(new UAddedWindow(nullptr));
    EXPECT_FALSE(loose->show());
    EXPECT_FALSE(loose->setNativeWindow(nullptr));
}

TEST_F(FileSelectorTest, TheDesktopFindsTheAddedWindowOverItsNativeWindowFirst)
{
    PlatformScreens::set({{{0, 0, 800, 600}, {}}}, 22);
    UController controller;
    PlatformWindow* native = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 400, 400});
    ASSERT_NE(native, nullptr);
    native->setVisible(true);
    UDesktop* desktop = UDesktop::get();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(100, 100)), nullptr);  // no toolkit window owns it
    {
        auto added = CmRef<UAddedWindow>::adopt(new UAddedWindow(nullptr));
        // The added window takes over a native window that was created elsewhere. It only borrows
        // it, so the creator still disposes of it at the end.
        ASSERT_TRUE(added->setNativeWindow(native));
        EXPECT_EQ(desktop->findWindowAt(FTypes::Point(100, 100)), added.get());
        // The point lies on the 800 by 600 screen but outside the 400 by 400 window.
        EXPECT_EQ(desktop->findWindowAt(FTypes::Point(700, 500)), nullptr);  // the desk
    }
    // Leaving the block has released the added window, so the desktop must no longer find it,
    // although the native window is still visible.
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(100, 100)), nullptr);
    PlatformWindow::dispose(native);
}

TEST_F(FileSelectorTest, RememberedGeometryDropsALocationOffTheDesktop)
{
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    UController controller;
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    struct Case
    {
        bool stored;
        int32_t left, top;
        bool clamp;
        bool inside;
        int32_t x, y;
    };
    // The right edge is at 1024, so a left of 1020 is only 4 pixels away and is refused, with x
    // and y reported as -1. The last case passes clamp as false, and so 5000, 5000 comes back as
    // stored and counts as inside.
    const Case cases[] = {
        {false, 0, 0, true, true, 300, 200},          // the start-up default
        {true, 40, 50, true, true, 40, 50},           // on the desktop
        {true, 1020, 50, true, false, -1, -1},        // within 5 pixels of the right edge
        {true, 100, -30, true, false, -1, -1},        // above the desktop
        {true, 5000, 5000, false, true, 5000, 5000},  // unchecked
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        // Each round removes the group and has it built anew, so the first case sees the defaults
        // 300, 200 rather than values left by earlier code.
        pool->removeGroup(UFileSelector::kDefaultsGroup, 0);
        UFileSelector::ensureDefaultsGroup();
        if (c.stored)
        {
            pool->setObject(UFileSelector::kDefaultsGroup, "Location", new UPoint(c.left, c.top), 0);
            pool->setObject(UFileSelector::kDefaultsGroup, "Size", new UPoint(400, 300), 0);
        }
        int32_t x = 0, y = 0, width = 0, height = 0;
        EXPECT_EQ(UFileSelector::getRememberedGeometry(x, y, width, height, c.clamp), c.inside);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        // The size is judged apart from the location: a refused location still returns the stored
        // 400 by 300. -1 means that no size has been stored.
        EXPECT_EQ(width, c.stored ? 400 : -1);
        EXPECT_EQ(height, c.stored ? 300 : -1);
    }
    // An existing group keeps its location.
    UFileSelector::ensureDefaultsGroup();
    int32_t x = 0, y = 0, width = 0, height = 0;
    UFileSelector::getRememberedGeometry(x, y, width, height, false);
    // The last round left 5000 in the group. Had ensureDefaultsGroup rebuilt it, the value here
    // would be 300.
    EXPECT_EQ(x, 5000);
    // The pool outlives the case, and TearDown clears only "Default Paths", so this group is
    // removed here.
    pool->removeGroup(UFileSelector::kDefaultsGroup, 0);
}

}  // namespace

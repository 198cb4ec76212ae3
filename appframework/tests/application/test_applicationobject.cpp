// The stand-alone application object: its registrations while it lives, the
// start-up action by kind, documents (open, reopen, save through the safe
// path, save as, revert), the File and Edit commands, the menus with their
// recent-document items, and the recent-document list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appframework/application/iapplicationservices.h"
#include "appframework/commandeditor/gcommandeditor.h"
#include "appframework/editing/geditcontroller.h"
#include "appframework/standalone/gopendocumentoptions.h"
#include "appframework/tests/application/applicationtesthelpers.h"
#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/commands/gapplicationhook.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gexecutor.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"

using namespace apptest;

namespace
{

// Notes its undo and redo calls in order and does nothing else, so a test can tell which commands
// reached this processor and that a mere query performed none.
class CountingProcessor : public GActionProcessor
{
public:
    void undo() override { calls.push_back("undo"); }
    void redo() override { calls.push_back("redo"); }
    std::vector<std::string> calls;
};

class ApplicationObjectTest : public ApplicationFixture
{
protected:
    void TearDown() override
    {
        // The commands a case registered with the process-wide manager, and
        // their keys, go with it.
        GCommandManager::instance()->removeAllCommands();
        ApplicationFixture::TearDown();
    }
    // "Interpret" (perform) or "CanInterpret" of (category, name).
    static int32_t command(GApplication* application, const char* category, const char* name, bool perform = true)
    {
        FMessage message(perform ? "Interpret" : "CanInterpret");
        // The new action goes with the message; nothing here releases it. The answer comes back
        // unchanged, so that tests can tell 1, 0 and -1 apart.
        message.setObject("Action", new GAction(category, name), 1);
        return application->handleMessage(&message);
    }
    // A document saved as name in the scratch folder, added to application.
    TextDocument* savedDocument(GApplication* application, const std::string& name, const char* text)
    {
        auto* document = new TextDocument(text);
        CmRef<FNPath> path = native(scratch.at(name));
        EXPECT_TRUE(application->saveDocument(document, path.get()));
        document->setPath(path.get());
        application->addDocument(document);
        // Gives up the reference from new, which leaves the application's. The returned pointer is
        // borrowed: it is good until the application drops the document, so a test that needs it
        // longer retains it, as the Revert case does.
        document->release();
        return document;
    }
    static std::vector<std::string> titles(UMenu* menu)
    {
        std::vector<std::string> found;
        for (int32_t i = 0; i < menu->countItems(); i++)
            found.push_back(menu->getItem(i)->getTitle());
        return found;
    }
};

TEST_F(ApplicationObjectTest, WhileItLivesItIsTheHookTheServicesAndTheRecentListsTarget)
{
    // Two applications follow one another in the same process. The second round shows that the
    // slots the first one filled can be filled again after its release.
    for (int32_t kind : {1, 3})
    {
        SCOPED_TRACE(kind);
        GApplication* application = make(kind);
        EXPECT_EQ(GApplication::getCurrent(), application);
        EXPECT_EQ(GApplicationHook::get(), application);
        EXPECT_EQ(IApplicationServices::get(), application);
        EXPECT_EQ(GRecentDocumentPaths::getGlobal().getTarget(), application);
        EXPECT_EQ(application->isStandAlone(), kind == 1);

        // An edit controller hands its processor over; going back to null
        // gives the global one again. Undo reaches the active processor.
        CmRef<CountingProcessor> own = CmRef<CountingProcessor>::adopt(new CountingProcessor);
        GActionProcessorBase* global = application->getCurrentProcessor();
        ASSERT_NE(global, nullptr);
        IApplicationServices::get()->activate(own.get());
        EXPECT_EQ(application->getCurrentProcessor(), own.get());
        EXPECT_TRUE(own->isActive());
        EXPECT_EQ(command(application, "Edit", "Undo"), 1);
        EXPECT_EQ(command(application, "Edit", "Redo"), 1);
        // A query: it answers 1 as the command does, but adds no second "redo" to the calls
        // compared below.
        EXPECT_EQ(command(application, "Edit", "Redo", false), 1);
        EXPECT_EQ(own->calls, (std::vector<std::string>{"undo", "redo"}));
        IApplicationServices::get()->activate(nullptr);
        EXPECT_EQ(application->getCurrentProcessor(), global);

        // Context sub-menus get command items through the services.
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("Context"));
        UCommandMenuItem* item =
            IApplicationServices::get()->insertMenuItem(menu.get(), "Edit", "Copy", "Copy", -1, 0, nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(cmCast<GCommand>(item->getTarget()), nullptr);

        // Release has to empty the four slots checked below; one left filled would point at a
        // freed application.
        release(application);
        EXPECT_EQ(GApplication::getCurrent(), nullptr);
        EXPECT_EQ(GApplicationHook::get(), nullptr);
        EXPECT_EQ(IApplicationServices::get(), nullptr);
        EXPECT_EQ(GRecentDocumentPaths::getGlobal().getTarget(), nullptr);
    }
}

TEST_F(ApplicationObjectTest, StartUpRunsTheStoredActionByKindUnlessADocumentIsOpen)
{
    const std::string last = scratch.at("last.orv");
    struct Case
    {
        const char* what;
        int32_t kind;
        int32_t action;
        bool documentOpen;
        size_t fileDialogs;
        int32_t documents;
    };
    // Each row gives the application kind, the stored action, whether a document is left open, and
    // then the file dialogs and open documents expected after start. The last row repeats the
    // action of the row before it with a document open: the dialog count falls from 1 to 0, and
    // the 1 at the end is the document that was open already.
    const Case cases[] = {
        // Stored 0: "Open Last Project" stand-alone, "Do Nothing" in kind 3.
        {"0 stand-alone", 1, 0, false, 0, 1},
        {"0 kind 3", 3, 0, false, 0, 0},
        // Stored 2 stand-alone is "Show Open Dialog" (3): a cancelled dialog.
        {"open dialog", 1, 2, false, 1, 0},
        // With a document open nothing runs.
        {"document open", 1, 2, true, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The recent list is process-wide and the dialog record grows, so both start empty in each
        // round; otherwise the dialog of the third row would be counted in the fourth, which
        // expects 0.
        GRecentDocumentPaths::getGlobal().removeAllPaths();
        dialogs.seen.clear();
        TestApplication* application = make(c.kind);
        application->setStartupAction(c.action);
        // The recent entry holds a readable document.
        TextDocument* open = savedDocument(application, "last.orv", "last");
        // savedDocument leaves its document open. Removing it keeps the file on disk, so the first
        // row can open it through the recent entry, while the last row keeps it open.
        if (!c.documentOpen)
            application->removeDocument(open);
        GRecentDocumentPaths::getGlobal().addPath(native(last).get());
        FDefaultPool::get()->removeGroup(GApplication::kDefaultsGroup, 0);
        application->start();
        EXPECT_EQ(dialogs.seen.size(), c.fileDialogs);
        EXPECT_EQ(application->getDocuments().getCount(), c.documents);
        EXPECT_FALSE(GOpenDocumentOptions::isOnScreen());
        release(application);
    }
}

TEST_F(ApplicationObjectTest, TheCommandKeyAtStartUpRunsTheOpenOptionsDialog)
{
    TestApplication* application = make(1);
    application->setStartupAction(0);
    FDefaultPool::get()->removeGroup(GApplication::kDefaultsGroup, 0);
    // The key press is scripted and played before start, so it is already in effect when start
    // decides what to run.
    PlatformInputScript::push({{1001, 0, 10, 10, 4}});
    PlatformInputScript::advance();
    bool shown = false;
    // start does not return while the dialog runs modally, so the look at it and the closing
    // happen in a timer that fires in the meantime. Without the close the test would hang. The
    // lambda captures nothing; shown reaches it through the data pointer.
    PlatformEventLoop::installTimer(
        0.01, 0,
        [](uint64_t, void* data)
        {
            *static_cast<bool*>(data) = GOpenDocumentOptions::isOnScreen();
            if (auto* dialog = cmCast<GOpenDocumentOptions>(UDesktop::get()->getFrontModalWindow()))
                dialog->close();
        },
        &shown);
    application->start();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(GOpenDocumentOptions::isOnScreen());
    EXPECT_EQ(dialogs.seen.size(), 0u) << "no open dialog instead";
    release(application);
}

TEST_F(ApplicationObjectTest, DocumentsOpenOnceUnlessReopenedAndUnusableFilesGiveNothing)
{
    TestApplication* application = make(1);
    savedDocument(application, "song.orv", "melody");
    savedDocument(application, "refused.orv", "refuse");
    // Both documents are taken out of the application while their files stay, so the opens below
    // have to read from disk and the count of 2 further down covers just those opens.
    application->removeDocument(cmCast<GDocument>(application->getDocuments().getTail()->element));
    application->removeDocument(cmCast<GDocument>(application->getDocuments().getHead()->element));
    file("garbage.orv", "not an archive");

    GDocument* first = application->openDocument(native(scratch.at("song.orv")).get(), false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cmCast<TextDocument>(first)->text, "melody");
    EXPECT_FALSE(first->isModified());
    // The same path without the reopen flag answers the document already open; with the flag the
    // file is read into a second object, which makes two documents for one file.
    EXPECT_EQ(application->openDocument(native(scratch.at("song.orv")).get(), false), first);
    GDocument* again = application->openDocument(native(scratch.at("song.orv")).get(), true);
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(application->getDocuments().getCount(), 2);
    ASSERT_NE(GRecentDocumentPaths::getGlobal().getPathAt(0), nullptr);
    EXPECT_STREQ(GRecentDocumentPaths::getGlobal().getPathAt(0)->getName(), "song.orv");

    // Three kinds of failure: finishLoading declines the text "refuse", the second file is no
    // archive, and the third does not exist.
    for (const char* name : {"refused.orv", "garbage.orv", "missing.orv"})
        EXPECT_EQ(application->openDocument(native(scratch.at(name)).get(), false), nullptr) << name;
    // song.orv was opened three times and is listed once; the failed opens and the saving of
    // refused.orv added no entry.
    EXPECT_EQ(GRecentDocumentPaths::getGlobal().getPaths().getCount(), 1);

    // "Open" answers -1 and turns the busy cursor off, even when cancelled.
    EXPECT_EQ(command(application, "File", "Open"), -1);
    EXPECT_EQ(dialogs.seen.size(), 1u);
    EXPECT_FALSE(UController::get()->isWaitCursor());
    release(application);
}

TEST_F(ApplicationObjectTest, SaveWritesOnlyChangesAndAFailedWriteKeepsTheOldFileAndTheModifiedFlag)
{
    TestApplication* application = make(1);
    TextDocument* document = savedDocument(application, "locked/song.orv", "first");
    const std::string path = scratch.at("locked/song.orv");
    const std::string before = readAll(path);
    application->active = document;

    // Unmodified: -1 for both messages, nothing written.
    document->text = "second";
    // The text differs from the file here, but the modified flag is unset, and the flag decides:
    // the query and the command both decline.
    EXPECT_EQ(command(application, "File", "Save", false), -1);
    EXPECT_EQ(command(application, "File", "Save"), -1);
    EXPECT_EQ(readAll(path), before);

    // The folder refuses the write: false, still modified, the file as it was.
    document->setModified(true);
    files.refusedFolder = scratch.at("locked");
    EXPECT_FALSE(application->saveDocument(document, nullptr));
    // 1 says that the command was handled, not that the file was written; the failure shows in the
    // modified flag and in the unchanged bytes.
    EXPECT_EQ(command(application, "File", "Save"), 1);
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(readAll(path), before);

    // Written once the folder takes it.
    files.refusedFolder.clear();
    EXPECT_EQ(command(application, "File", "Save", false), 1);
    EXPECT_EQ(command(application, "File", "Save"), 1);
    EXPECT_FALSE(document->isModified());
    EXPECT_NE(readAll(path), before);
    release(application);
}

TEST_F(ApplicationObjectTest, SaveAsThatFailsRestoresThePathAndOneThatWorksTakesTheNewPath)
{
    TestApplication* application = make(1);
    TextDocument* document = savedDocument(application, "song.orv", "first");
    application->active = document;
    document->setModified(true);
    std::filesystem::create_directories(scratch.at("locked"));
    // The refusal stays on for the whole case. It goes by the start of the native path, so a file
    // inside "locked" fails while one directly in the scratch folder is written.
    files.refusedFolder = scratch.at("locked");

    dialogs.steps.push_back(filedialogtest::ScriptedDialogs::choose({scratch.at("locked")}, "copy.orv"));
    EXPECT_EQ(command(application, "File", "Save As"), 1);
    EXPECT_STREQ(document->getPath()->getName(), "song.orv");
    EXPECT_TRUE(document->isModified());

    dialogs.steps.push_back(filedialogtest::ScriptedDialogs::choose({scratch.path().string()}, "copy.orv"));
    EXPECT_EQ(command(application, "File", "Save As"), 1);
    EXPECT_STREQ(document->getPath()->getName(), "copy.orv");
    EXPECT_FALSE(document->isModified());
    EXPECT_TRUE(std::filesystem::exists(scratch.at("copy.orv")));

    // Cancelled: -1, nothing changes.
    EXPECT_EQ(command(application, "File", "Save As"), -1);
    EXPECT_STREQ(document->getPath()->getName(), "copy.orv");
    release(application);
}

TEST_F(ApplicationObjectTest, RevertAsksAndReplacesTheDocumentByItsFile)
{
    TestApplication* application = make(1);
    TextDocument* document = savedDocument(application, "song.orv", "saved");
    application->active = document;
    document->text = "changed";
    // Revert takes the document out of the application, which would free it; this reference keeps
    // the object readable for the discarded checks.
    CmRef<TextDocument> held = CmRef<TextDocument>::retain(document);

    dialogs.alertAnswers = {2};  // Cancel
    EXPECT_EQ(command(application, "File", "Revert"), -1);
    EXPECT_EQ(application->getDocuments().getCount(), 1);
    EXPECT_FALSE(held->discarded);

    dialogs.alertAnswers = {1};  // Revert
    // The answer is -1 also when the revert took place, so it cannot tell the two outcomes apart;
    // the discarded flag and the reloaded text do.
    EXPECT_EQ(command(application, "File", "Revert"), -1);
    EXPECT_EQ(dialogs.alerts.back(), "Revert to the previously saved version?");
    ASSERT_EQ(application->getDocuments().getCount(), 1);
    EXPECT_TRUE(held->discarded);
    auto* reverted = cmCast<TextDocument>(application->getDocuments().getHead()->element);
    ASSERT_NE(reverted, nullptr);
    EXPECT_EQ(reverted->text, "saved");
    EXPECT_FALSE(UController::get()->isWaitCursor());
    // active still points at the replaced document, which the application no longer holds, so it
    // is cleared before the release.
    application->active = nullptr;
    release(application);
}

TEST_F(ApplicationObjectTest, FileCommandsAnswerAsTheCommandFrameworkExpects)
{
    TestApplication* application = make(1);
    // An answer of 1 means the command is taken, -1 that it is known but has nothing to act on,
    // and 0 that it does not belong here. The last row pairs the known name "New" with another
    // category, so a match on the name alone would show.
    struct Case
    {
        const char* category;
        const char* name;
        int32_t answer;
    };
    // Without an active document the document commands decline.
    const Case cases[] = {
        {"File", "New", 1},     {"File", "Save", -1},  {"File", "Save New Version", -1}, {"File", "Save As", -1},
        {"File", "Revert", -1}, {"File", "Close", -1}, {"File", "Preferences", 1},       {"Edit", "Redo", 1},
        {"File", "Unknown", 0}, {"Browser", "New", 0},
    };
    for (const Case& c : cases)
    {
        // Queried first and then performed, with the same answer expected both times. "New" thus
        // passes twice through the application, yet newDocuments ends at 1.
        EXPECT_EQ(command(application, c.category, c.name, false), c.answer) << c.name;
        EXPECT_EQ(command(application, c.category, c.name), c.answer) << c.name;
    }
    EXPECT_EQ(application->newDocuments, 1) << "CanInterpret performs nothing";
    EXPECT_FALSE(UController::get()->isQuitting());
    // Kept out of the table, because it leaves the controller quitting; the check before it shows
    // that no earlier command did so.
    EXPECT_EQ(command(application, "File", "Quit"), 1);
    EXPECT_TRUE(UController::get()->isQuitting());
    release(application);
}

TEST_F(ApplicationObjectTest, KeyCommandsOpensTheKeyCommandEditorModally)
{
    TestApplication* application = make(1);
    EXPECT_EQ(command(application, "File", "Key Commands", false), 1);
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr) << "CanInterpret opens nothing";

    // While the editor runs, its window is the front modal window; Escape
    // closes it.
    struct Seen
    {
        bool editor = false;
    } seen;
    // Installed before the command, which does not return until the editor closes. The timer fires
    // inside the editor's loop, notes what is in front and sends the key; if another window were
    // in front, seen.editor would stay false.
    PlatformEventLoop::installTimer(
        0.02, 0,
        [](uint64_t, void* data)
        {
            auto* editor = cmCast<GCommandEditor>(UDesktop::get()->getFrontModalWindow());
            static_cast<Seen*>(data)->editor = editor != nullptr;
            if (editor)
                editor->onKeyDown(UKeyCode(27, UModalDialog::kEscapeKey, 0));
        },
        &seen);
    EXPECT_EQ(command(application, "File", "Key Commands"), 1);
    EXPECT_TRUE(seen.editor);
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);
    // The editor built in code disposes of itself through a posted message.
    FMessenger::getGlobal()->dispatchPosted();
    release(application);
}

TEST_F(ApplicationObjectTest, SaveNewVersionWritesANumberedCopy)
{
    TestApplication* application = make(1);
    TextDocument* document = savedDocument(application, "song.orv", "one");
    application->active = document;
    document->setModified(true);
    EXPECT_EQ(command(application, "File", "Save New Version"), 1);
    // The application chooses the new name, so the case asks that it differs from the old one and
    // follows the document's path to the file.
    EXPECT_STRNE(document->getPath()->getName(), "song.orv");
    char written[FNPath::kNativeSize];
    document->getPath()->toNative(written);
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_FALSE(document->isModified());
    release(application);
}

TEST_F(ApplicationObjectTest, TheMenuBarBindsItsItemsToCommandsAndAddsPreferencesAndKeyCommandsAfterRevert)
{
    TestApplication* application = make(1);
    // Registered before the bar is built, so that there are commands for its items to bind to; the
    // checks below read the items' targets.
    GApplication::registerDefaultCommands();
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(application->createMenuBar());
    UMenu* file = application->getApplicationMenu();
    ASSERT_NE(file, nullptr);
    const std::vector<std::string> shown = titles(file);
    const auto revert = std::find(shown.begin(), shown.end(), "Revert");
    ASSERT_NE(revert, shown.end());
    // The three reads below need three titles after "Revert": with it fourth from the end the
    // difference is 4 and revert + 3 is still the last element.
    ASSERT_GE(shown.end() - revert, 4);
    EXPECT_EQ(*(revert + 1), "~-~");
    EXPECT_EQ(*(revert + 2), "Preferences...");
    EXPECT_EQ(*(revert + 3), "Key Commands...");
    for (int32_t id : {1, 2, 4, 7})
    {
        UMenuItem* item = file->findItemById(id);
        ASSERT_NE(item, nullptr);
        auto* bound = cmCast<GCommand>(item->getTarget());
        ASSERT_NE(bound, nullptr) << id;
        EXPECT_STREQ(bound->getCategory().text(), "File");
    }
    UKeyCode key;
    ASSERT_TRUE(file->findItemById(4)->getKeyCode(key));
    EXPECT_EQ(key.character, 'S');
    EXPECT_EQ(key.modifiers, UKeyCode::kCommand);
    release(application);
}

namespace
{

// Work done elsewhere, recorded for undo.
class QuietExecutor : public GExecutor
{
public:
    CmObject* clone() const override { return new QuietExecutor(*this); }
    void execute() override {}
    void undo() override {}
};

}  // namespace

TEST_F(ApplicationObjectTest, StandAloneEachWindowsBarShowsTheUndoOfItsOwnEditController)
{
    TestApplication* application = make(GApplication::kStandAlone);
    // A document window with a bar of its own and an edit controller with
    // a processor of its own.
    struct EditWindow
    {
        CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
        CmRef<GEditController> editor = CmRef<GEditController>::adopt(new GEditController);
        UMenu* edit = new UMenu("Edit");
        UDocWindow* window = nullptr;
    };
    // Two windows, each with its own bar, Edit menu and edit controller, so that a title taken
    // from the wrong controller would turn up in the other window's menu.
    EditWindow windows[2];
    for (EditWindow& w : windows)
    {
        w.edit->addCommandItem("Undo", 8);
        w.edit->addCommandItem("Redo", 9);
        w.bar->appendMenu(w.edit);
        w.editor->setActionProcessor(new GActionProcessor);
        w.window = new UDocWindow(FTypes::Rect(10, 30, 300, 200), 0, "edit");
        w.window->setController(w.editor.get());
        w.window->setMenuBar(w.bar.get());
    }
    EditWindow& a = windows[0];
    EditWindow& b = windows[1];
    CmRef<QuietExecutor> work = CmRef<QuietExecutor>::adopt(new QuietExecutor);
    work->record("Paste", *b.editor->getActionProcessor());

    FMessage update("UpdateEditMenus");
    // One message brings both bars up to date. b offers "Undo Paste", a keeps the plain, disabled
    // "Undo", and b's Redo stays disabled because nothing has been undone yet.
    EXPECT_EQ(application->handleMessage(&update), 1);
    EXPECT_STREQ(b.edit->findItemById(8)->getTitle(), "Undo Paste");
    EXPECT_TRUE(b.edit->findItemById(8)->isEnabled());
    EXPECT_STREQ(a.edit->findItemById(8)->getTitle(), "Undo");
    EXPECT_FALSE(a.edit->findItemById(8)->isEnabled());
    EXPECT_FALSE(b.edit->findItemById(9)->isEnabled());
    // The windows use the bars and controllers that the array holds, so they are disposed of while
    // those still exist and before the application goes.
    for (EditWindow& w : windows)
        w.window->dispose();
    release(application);
}

// The window manager's Workspaces menu items show the key of their
// command's last binding only while an application object lives.
TEST_F(ApplicationObjectTest, WorkspaceMenuItemsShowTheirCommandKeyOnlyWhileTheApplicationLives)
{
    const UMenuBar::WorkspaceKeyBinder binder = UMenuBar::getWorkspaceKeyBinder();
    ASSERT_NE(binder, nullptr);
    const GCommandManager::TableRow row{"Workspaces", "Organize", 'W', 0, 0};
    // Registered before the application is made, so that the first half of the case has a command
    // with a key to find and shows no key solely for want of an application.
    GCommandManager::instance()->registerCommandTable(&row, 1);

    UKeyCode key;
    CmRef<UCommandMenuItem> without = CmRef<UCommandMenuItem>::adopt(new UCommandMenuItem("Organize..."));
    binder(without.get(), "Workspaces", "Organize");
    EXPECT_FALSE(without->getKeyCode(key));

    TestApplication* application = make(1);
    CmRef<UCommandMenuItem> item = CmRef<UCommandMenuItem>::adopt(new UCommandMenuItem("Organize..."));
    binder(item.get(), "Workspaces", "Organize");
    ASSERT_TRUE(item->getKeyCode(key));
    EXPECT_TRUE(key == UKeyCode('W', 0, 0)) << key.character;
    CmRef<UCommandMenuItem> unknown = CmRef<UCommandMenuItem>::adopt(new UCommandMenuItem("?"));
    // An unregistered command leaves the item without a key. The call after it passes no item at
    // all and has no expectation: returning normally is the check.
    binder(unknown.get(), "Workspaces", "No Such Command");
    EXPECT_FALSE(unknown->getKeyCode(key));
    binder(nullptr, "Workspaces", "Organize");
    release(application);
}

TEST_F(ApplicationObjectTest, RecentMenusNumberTheirItemsAndOpenTheChosenEntry)
{
    TestApplication* application = make(1);
    savedDocument(application, "first.orv", "1");
    savedDocument(application, "second.orv", "2");
    // Emptied, so that the document count further down tells what the chosen menu item opened. The
    // list shrinks with each removal, hence the loop takes the head until none is left.
    while (!application->getDocuments().isEmpty())
        application->removeDocument(cmCast<GDocument>(application->getDocuments().getHead()->element));
    UMenu* recent = application->addMenu("Open Recent");
    EXPECT_FALSE(recent->isEnabled());
    application->addRecentDocument(native(scratch.at("first.orv")).get());
    application->addRecentDocument(native(scratch.at("second.orv")).get());
    EXPECT_EQ(titles(recent), (std::vector<std::string>{"1 second.orv", "2 first.orv"}));
    EXPECT_TRUE(recent->isEnabled());
    for (int32_t i = 0; i < 2; i++)
    {
        UKeyCode key;
        ASSERT_TRUE(recent->getItem(i)->getKeyCode(key));
        EXPECT_EQ(key.character, '1' + i);
    }

    // A tag beyond the list opens nothing and still answers 1.
    FMessage beyond("MenuSelect");
    // The tags of the two entries are 0 and 1, so getPathAt walks past the end for 5 and answers
    // null.
    beyond.setInt("Tag", 5);
    EXPECT_EQ(GRecentDocumentPaths::getGlobal().handleMessage(&beyond), 1);
    EXPECT_TRUE(application->getDocuments().isEmpty());
    // Item 1 is first.orv. Its tag leads handleMessage to that path, the target opens a clone of
    // it, and the opening moves the path to the front, which is why the titles below have changed
    // places and numbers.
    EXPECT_EQ(recent->getItem(1)->select(), 1);
    ASSERT_EQ(application->getDocuments().getCount(), 1);
    EXPECT_EQ(cmCast<TextDocument>(application->getDocuments().getHead()->element)->text, "1");
    EXPECT_EQ(titles(recent), (std::vector<std::string>{"1 first.orv", "2 second.orv"}));
    release(application);
}

TEST_F(ApplicationObjectTest, StartupAndServiceMessages)
{
    TestApplication* application = make(1);
    savedDocument(application, "song.orv", "s");
    application->removeDocument(cmCast<GDocument>(application->getDocuments().getHead()->element));

    FMessage fresh("StartupAction");
    // Type 0 asks for a new document, which the test application counts and does not create; type
    // 1 below opens the document at "Path".
    fresh.setInt("Type", 0);
    EXPECT_EQ(application->handleMessage(&fresh), 1);
    EXPECT_EQ(application->newDocuments, 1);

    FMessage open("StartupAction");
    open.setInt("Type", 1);
    open.setObject("Path", native(scratch.at("song.orv")).detach(), 1);
    EXPECT_EQ(application->handleMessage(&open), 1);
    EXPECT_EQ(application->getDocuments().getCount(), 1);
    // A message is still waiting for the application here; release cancels it, so it cannot arrive
    // after the object is gone.
    EXPECT_TRUE(FMessenger::getGlobal()->hasPosted(application));

    // A file of another type is not offered to the service.
    FMessage service("ServiceAction");
    service.setString("Command", "OpenFile");
    service.setObject("Path", native(scratch.at("song.orv")).detach(), 1);
    EXPECT_EQ(application->handleMessage(&service), 1);
    FMessage other("ServiceAction");
    other.setString("Command", "Print");
    EXPECT_EQ(application->handleMessage(&other), 0);
    release(application);
}

// The toolkit's open-document slot, which the host's openFile, the
// open-documents events and drops on the desktop reach, opens a file only
// when the application opens its type.
TEST_F(ApplicationObjectTest, TheOpenDocumentSlotOpensOnlyTheApplicationsDocuments)
{
    // Declared before the application and outliving it, because documentType keeps a plain pointer
    // to it.
    FFileType songType("Orvelune Song", "OSNG", "orv", "orv");
    TestApplication* application = make(1);
    application->documentType = &songType;
    for (const char* name : {"song.orv", "song.txt"})
    {
        savedDocument(application, name, "s");
        application->removeDocument(cmCast<GDocument>(application->getDocuments().getHead()->element));
    }
    const struct
    {
        const char* name;
        bool opens;
    } cases[] = {{"song.txt", false}, {"song.orv", true}};
    // song.txt runs first, while no document is open, so its expected count of 0 means that
    // nothing was opened. With song.orv the slot opens the document and the drop finds it open
    // already: both answer true and the count stays 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmRef<FNPath> path = native(scratch.at(c.name));
        EXPECT_EQ(application->canOpenDocument(*path), c.opens);
        EXPECT_EQ(static_cast<UApplication*>(application)->openDocument(*path, 0), c.opens);
        CmLinkedList dropped;
        dropped.setOwnership(CmContainer::kOwned);
        dropped.append(native(scratch.at(c.name)).detach());
        EXPECT_EQ(application->openDocuments(dropped), c.opens);
        EXPECT_EQ(application->getDocuments().getCount(), c.opens ? 1 : 0);
    }
    EXPECT_TRUE(dialogs.seen.empty());
    release(application);
}

TEST_F(ApplicationObjectTest, TheRecentListKeepsItsNewestPathsBelowTheMaximum)
{
    GRecentDocumentPaths list;
    std::vector<CmRef<FNPath>> paths;
    // The files really exist, since reading the attribute form keeps existing files alone. Ten
    // paths are one more than the list can hold with its default maximum.
    for (int32_t i = 0; i < 10; i++)
        paths.push_back(native(file("doc" + std::to_string(i) + ".orv")));
    EXPECT_FALSE(list.addPath(nullptr));
    // The tenth path finds nine listed: trimTo(9) drops doc0.orv, leaving eight, and the insertion
    // makes nine again.
    for (auto& path : paths)
        EXPECT_TRUE(list.addPath(path.get()));
    auto names = [&]
    {
        std::vector<std::string> found;
        for (int32_t i = 0; list.getPathAt(i); i++)
            found.push_back(list.getPathAt(i)->getName());
        return found;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"doc9.orv", "doc8.orv", "doc7.orv", "doc6.orv", "doc5.orv", "doc4.orv",
                                                 "doc3.orv", "doc2.orv", "doc1.orv"}));
    // Re-adding the first drops the oldest and keeps the others' order; a
    // listed path moves to the front.
    EXPECT_TRUE(list.addPath(paths[9].get()));
    EXPECT_EQ(names(), (std::vector<std::string>{"doc9.orv", "doc8.orv", "doc7.orv", "doc6.orv", "doc5.orv", "doc4.orv",
                                                 "doc3.orv", "doc2.orv"}));
    // Eight paths are below the trimming limit of nine, so this time nothing is dropped and the
    // count stays 8.
    EXPECT_TRUE(list.addPath(paths[5].get()));
    EXPECT_EQ(names().front(), "doc5.orv");
    EXPECT_EQ(list.getPaths().getCount(), 8);

    // Through the attribute form, vanished files drop out.
    FAttributes tree;
    ASSERT_TRUE(list.writeToAttributes(tree));
    // Removed between writing and reading: the tree still names eight paths, and the read finds
    // seven.
    std::filesystem::remove(scratch.at("doc8.orv"));
    GRecentDocumentPaths read;
    ASSERT_TRUE(read.readFromAttributes(tree));
    EXPECT_EQ(read.getPaths().getCount(), 7);
    EXPECT_STREQ(read.getPathAt(0)->getName(), "doc5.orv");
    // trimTo(3) removes while three or more are listed, so two remain.
    list.setMaxCount(3);
    EXPECT_EQ(list.getPaths().getCount(), 2);
}

}  // namespace

// The host context answering from the application object: its texts (and
// the help book named after them), the splash line, documents (native paths
// and URLs) opened directly or through a posted message, the active object,
// and the menu-bar editor; the stand-alone application's run loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/application/uapplication.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/dialogs/uaboutdialog.h"
#include "gui/fonts/ufont.h"
#include "gui/help/uonlinehelp.h"
#include "gui/hostcontext/iframeworkapplication.h"
#include "gui/hostcontext/uhostmenubar.h"
#include "gui/hostcontext/uplugincontext.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/shell/ucontroller.h"
#include "gui/text/ulabel.h"
#include "gui/overlays/uwindowmover.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "platform/windows/platformscreens.h"

namespace
{

// A native path's text, a URL's text, or "-".
std::string nativeOf(const CmObject* object)
{
    // URLs are tried first because they need their own text function. A null object fits neither
    // class and ends as "-", which is how a missing project folder shows up in the expected
    // strings.
    if (const auto* url = cmCast<FUrl>(object))
    {
        FTypes::String text;
        url->getUrlText(text);
        // An empty text may be a null pointer, from which no std::string can be made.
        return text.text() ? text.text() : "";
    }
    const auto* path = cmCast<FNPath>(object);
    if (path == nullptr)
        return "-";
    // The path is written into a local buffer of the size the path class prescribes; the return
    // copies it into a string before the buffer ends.
    char text[FNPath::kNativeSize];
    path->toNative(text);
    return text;
}

// The toolkit's own application, opening whatever it is asked to and
// recording the "ServiceAction" messages it receives.
class PlainApplication : public UApplication
{
public:
    PlainApplication() : UApplication(UController::kPluginMode, "Orvelune", false) {}
    // Called for documents opened directly. Returning true is what lets the host context answer
    // kResultOk.
    bool openDocument(FPath& path, int32_t) override
    {
        opened.push_back(nativeOf(&path));
        return true;
    }
    // Takes only "ServiceAction" and passes other messages to the base class, which still needs
    // them. An entry reads command, path, project folder, with "-" for a path that is absent:
    // "OpenFile /tmp/songs/c.orv -".
    int32_t handleMessage(FMessage* message) override
    {
        if (std::string(message->getName()) != "ServiceAction")
            return UApplication::handleMessage(message);
        const char* command = message->getString("Command");
        posted.push_back(std::string(command != nullptr ? command : "") + " " + nativeOf(message->getObject("Path")) +
                         " " + nativeOf(message->getObject("ProjectDir")));
        return 1;
    }
    std::vector<std::string> opened;
    std::vector<std::string> posted;
};

// An application of the application framework.
class FrameworkApplication : public PlainApplication, public IFrameworkApplication
{
public:
    bool setActiveObjectValue(int32_t value) override
    {
        activeValue = value;
        return true;
    }
    // The framework's form, which also receives the project folder; the host context prefers it
    // when the application offers it. Declaring it hides the inherited form with the int32_t, so
    // that one is brought back by the using declaration below.
    bool openDocument(FPath& path, FPath* projectDir) override
    {
        opened.push_back(nativeOf(&path) + " in " + nativeOf(projectDir));
        return true;
    }
    using PlainApplication::openDocument;
    // Starts at a number the tests do not send, so an untouched value can be told from one that
    // was set.
    int32_t activeValue = -1;
};

class HostApplicationTest : public ::testing::Test
{
protected:
    // A fixed screen of 1024 by 768 keeps the tests independent of the displays of the machine
    // they run on.
    void SetUp() override { PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22); }
    // Both accessors return the same context object, seen through two interfaces: one takes paths
    // as text, the other as objects.
    IHostApplication& host() { return UPluginContext::get(); }
    IHostApplication2& host2() { return UPluginContext::get(); }

    PlatformScreens::Scope screens;
};

TEST_F(HostApplicationTest, WithoutAnApplicationNothingOpensAndNoObjectIsActive)
{
    // Relies on each earlier test having released its application, as there is one for the whole
    // process.
    ASSERT_EQ(UApplication::get(), nullptr);
    FNPath path(FPath::kFile);
    int32_t value = 3;
    EXPECT_EQ(host().setActiveObjectValue(&value), kResultFalse);
    EXPECT_EQ(host2().openFile(&path, nullptr), kResultFalse);
    // The form with text paths reports success even when there is no application, unlike the form
    // with objects above.
    EXPECT_EQ(host().openFile("/tmp/a.orv", nullptr), kResultOk);
    EXPECT_EQ(UPluginContext::get().showSplashText("x"), kResultOk);
    UHostMenuBar bar;
    // The editor works on the application's menu bar, so without one it answers with a wrong state
    // rather than a wrong argument.
    EXPECT_EQ(bar.addCommandItem(1, "File", "Run", 0, "Test", "Run"), kWrongState);
    EXPECT_EQ(bar.removeItems(1), kWrongState);
}

// The rows are stages of one run and not independent cases: each builds on the one before, so
// their order must stay. After each step the host interface and the static functions must agree.
TEST_F(HostApplicationTest, TheTextsReadUninitializedUntilTheApplicationSetsThem)
{
    ASSERT_EQ(UApplication::get(), nullptr);
    struct Row
    {
        const char* stage;
        const char* title;
        const char* version;
        const char* version2;
        const char* helpBook;  // without a bundle: after the title
    };
    const Row rows[] = {
        {"no application yet", "Uninitialized", "Uninitialized", "", "Uninitialized Help"},
        {"application made", "Orvelune", "Uninitialized", "", "Orvelune Help"},
        {"texts set", "Orvelune", "2.1", "build 7", "Orvelune Help"},
        {"application gone", "Uninitialized", "Uninitialized", "", "Uninitialized Help"},
    };
    PlainApplication* application = nullptr;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.stage);
        const std::string stage = row.stage;
        // The first stage matches none of the names and only checks the starting state.
        if (stage == "application made")
            application = new PlainApplication;
        else if (stage == "texts set")
            UApplication::setVersionTexts("2.1", "build 7");
        else if (stage == "application gone")
            application->release();
        EXPECT_STREQ(host().getApplicationTitle(), row.title);
        EXPECT_STREQ(UApplication::getTitle(), row.title);
        EXPECT_STREQ(host().getVersionText(), row.version);
        EXPECT_STREQ(UApplication::getVersionText(), row.version);
        EXPECT_STREQ(host().getVersionText2(), row.version2);
        EXPECT_STREQ(UApplication::getVersionText2(), row.version2);
        std::string book;
        // No bundle is set here, so the name is made from the title and " Help": "Orvelune" gives
        // "Orvelune Help". The call succeeds even while the title is still "Uninitialized".
        EXPECT_TRUE(UOnlineHelp::getHelpBookName(book));
        EXPECT_EQ(book, row.helpBook);
    }
}

TEST_F(HostApplicationTest, TheSkinPathIsEmptyUntilSetAndTheStandAloneStartMakesTheWindowMover)
{
    auto* application = new PlainApplication;
    // A path that was never set may deliver a null text, which is turned into an empty string for
    // the comparison.
    auto fullPath = [](const FPath& path)
    {
        FTypes::String text;
        path.getFullPath(text);
        return std::string(text.text() ? text.text() : "");
    };
    EXPECT_EQ(fullPath(application->getSkinPath()), "");
    FNPath skin = FNPath::FNPathFromNative("/tmp/skins/piano/skin.xml", FPath::kFile);
    application->setSkinPath(skin);
    EXPECT_TRUE(application->getSkinPath().isEqual(skin));

    // The mover belongs to the application and registers itself as the global one. Releasing the
    // application deletes it, so this pointer must not be used afterwards.
    UWindowMover* mover = application->createWindowMover();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(UWindowMover::get(), mover) << "the first mover serves the windows";
    application->release();
    EXPECT_EQ(UWindowMover::get(), nullptr) << "the shut-down deletes the mover";
}

TEST_F(HostApplicationTest, TextsAndSplashLineComeFromTheApplication)
{
    auto* application = new PlainApplication;
    application->setVersionTexts("2.1", "build 7");
    EXPECT_STREQ(host().getApplicationTitle(), "Orvelune");
    EXPECT_STREQ(host().getVersionText(), "2.1");
    EXPECT_STREQ(host().getVersionText2(), "build 7");

    auto* about = new UAboutDialog(false, "About", static_cast<UBitmap*>(nullptr), true);
    ULabel* status = UAboutDialog::addAlignedLabel(about, "", UFont(), UAboutDialog::kTopMargin, 0, 170);
    // The splash text goes into the dialog's status label, so the label has to be named before the
    // dialog becomes the splash window.
    about->setStatusLabel(status);
    application->setSplashWindow(about);
    EXPECT_EQ(UPluginContext::get().showSplashText("samples"), kResultOk);
    EXPECT_STREQ(status->getName().text(), "samples");
    // Closed while the application still exists, since the application holds the splash window.
    application->closeSplash();
    application->release();
}

TEST_F(HostApplicationTest, DocumentsOpenDirectlyOrThroughThePostedMessage)
{
    auto file = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
    ASSERT_TRUE(file->fromNative("/tmp/songs/a.orv"));
    auto folder = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
    ASSERT_TRUE(folder->fromNative("/tmp/songs"));
    // Holds a text that looks like a file name but is not a path object, so it must be refused for
    // its class and not for its content.
    auto notAPath = CmRef<CmString>::adopt(new CmString("a.orv"));
    auto url = CmRef<FUrl>::adopt(new FUrl("http", "example.org", 0, "songs/d.orv", nullptr, nullptr));
    url->updatePath();

    // Runs the same requests against both kinds of application; the path objects above are shared
    // by the two passes.
    for (bool framework : {false, true})
    {
        SCOPED_TRACE(framework);
        PlainApplication* application = framework ? new FrameworkApplication : new PlainApplication;
        int32_t value = 5;
        // Only an application with the framework interface can take the value, so the plain one
        // leads to kResultFalse.
        EXPECT_EQ(host().setActiveObjectValue(&value), framework ? kResultOk : kResultFalse);
        if (framework)
        {
            EXPECT_EQ(static_cast<FrameworkApplication*>(application)->activeValue, 5);
        }

        // A wrong object matters only in the first place. As the document it is refused; as the
        // project folder, two lines below, it is ignored and the document opens without one.
        EXPECT_EQ(host2().openFile(notAPath.get(), nullptr), kResultFalse);
        EXPECT_EQ(host2().openFile(file.get(), folder.get()), kResultOk);
        EXPECT_EQ(host2().openFile(file.get(), notAPath.get()), kResultOk);  // no project folder
        // A URL is a path object too.
        EXPECT_EQ(host2().openFile(url.get(), nullptr), kResultOk);
        const std::vector<std::string> opened =
            framework
                ? std::vector<std::string>{"/tmp/songs/a.orv in /tmp/songs", "/tmp/songs/a.orv in -",
                                           "http://example.org/songs/d.orv in -"}
                : std::vector<std::string>{"/tmp/songs/a.orv", "/tmp/songs/a.orv", "http://example.org/songs/d.orv"};
        EXPECT_EQ(application->opened, opened);

        // Paths given as text are not opened at once but posted as messages. Nothing is recorded
        // until dispatchPosted() delivers them, in the order in which they were sent.
        EXPECT_EQ(host().openFile("/tmp/songs/b.orv", "/tmp/songs"), kResultOk);
        EXPECT_EQ(host().openFile("/tmp/songs/c.orv", nullptr), kResultOk);
        EXPECT_TRUE(application->posted.empty());
        FMessenger::getGlobal()->dispatchPosted();
        EXPECT_EQ(application->posted,
                  (std::vector<std::string>{"OpenFile /tmp/songs/b.orv /tmp/songs", "OpenFile /tmp/songs/c.orv -"}));
        // Released at the end of each pass, so that the next application is the only one.
        application->release();
    }
}

TEST_F(HostApplicationTest, MenuBarEditorAddsTaggedCommandItemsAndRemovesThem)
{
    auto* application = new FrameworkApplication;
    auto* bar = new UMenuBar;
    // The separator splits the menu into two groups, which gives the positions used below
    // something to count.
    auto* tools = new UMenu("Tools");
    tools->addCommandItem("First", 1);
    tools->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    tools->addCommandItem("Last", 2);
    bar->appendMenu(tools);
    auto* view = new UMenu("View");
    bar->appendMenu(view);
    UController::get()->setMenuBar(bar);

    auto editor = CmRef<UHostMenuBar>::adopt(new UHostMenuBar);
    // An unknown menu title is an error; the editor does not create the menu.
    EXPECT_EQ(editor->addCommandItem(1, "Missing", "Run", 0, "Test", "Run"), kInvalidArgument);
    // Before the first separator; separator 1 of one means the end.
    ASSERT_EQ(editor->addCommandItem(0xFFFFFFFF, "Tools", "Run", 0, "Test", "Run"), kResultOk);
    ASSERT_EQ(editor->addCommandItem(0xFFFFFFFF, "Tools", "Stop", 1, "Test", "Stop"), kResultOk);
    ASSERT_EQ(editor->addCommandItem(7, "View", "Zoom", 0, "Test", "Zoom"), kResultOk);

    // "Run" lands at index 1, before the separator, and "Stop" at index 4, behind "Last".
    const std::vector<std::string> expected{"First", "Run", UCommandMenuItem::kSeparatorTitle, "Last", "Stop"};
    ASSERT_EQ(tools->getItemArray().getCount(), 5);
    for (int32_t i = 0; i < 5; i++)
        EXPECT_EQ(tools->getItem(i)->getTitleString().text(), expected[static_cast<size_t>(i)]);
    // The tag is kept as the item's name in unsigned decimal, so 0xFFFFFFFF must read 4294967295
    // and not -1.
    EXPECT_STREQ(tools->getItem(1)->getName().text(), "4294967295");
    EXPECT_STREQ(tools->getItem(4)->getName().text(), "4294967295");
    // Adding the item also makes the command known to the command manager under its category and
    // name.
    GCommand* run = GCommandManager::instance()->findCommand("Test", "Run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getFlags() & 2u, 0u);

    // One call removes both items with this tag, wherever they stand: 5 become 3. The items
    // without a tag and the one tagged 7 in the other menu stay.
    EXPECT_EQ(editor->removeItems(0xFFFFFFFF), kResultOk);
    EXPECT_EQ(tools->getItemArray().getCount(), 3);
    EXPECT_EQ(view->getItemArray().getCount(), 1);
    EXPECT_EQ(editor->removeItems(7), kResultOk);
    EXPECT_EQ(view->getItemArray().getCount(), 0);

    // Taken off the controller before the reference is given up, so the controller is not left
    // with a menu bar that is gone.
    UController::get()->setMenuBar(nullptr);
    bar->release();
    application->release();
}

}  // namespace

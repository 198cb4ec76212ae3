// The windows browser: the desktop's windows as a tree, the actions on the
// selected or all windows, the floating window that remembers where it was,
// the dialog's OK and the window menu's "Windows...".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/windowsbrowser/gwindowsbrowserview.h"
#include "appframework/windowsbrowser/gwindowsbrowserwindow.h"
#include "appframework/windowsbrowser/gwindowsinformer.h"
#include "appframework/trees/gtree.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/tests/startup/startuptables.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "gui/controls/ucontrol.h"
#include "gui/help/uhelpbutton.h"
#include "gui/help/uonlinehelp.h"
#include "platform/files/platformfolders.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/menus/umenubar.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "base/attributes/fattributes.h"

namespace
{

// A document window that records the all-windows switch as it is minimised
// and the messages it is sent.
class BrowsedWindow : public UDocWindow
{
public:
    explicit BrowsedWindow(const char* title, int32_t x = 40)
        : UDocWindow(FTypes::Rect(x, 60, x + 200, 160), UWindow::kSizable, title)
    {
    }
    // Notes the switch before the base class acts, so the list holds one value per call, as it
    // stood when the call arrived.
    void minimize(bool state) override
    {
        allWindowsSwitch.push_back(UWindow::getMinimizeChildrenAlways());
        UDocWindow::minimize(state);
    }
    int32_t handleMessage(FMessage* message) override
    {
        if (message && message->isName("Activate"))
            ++activations;
        return UDocWindow::handleMessage(message);
    }
    std::vector<bool> allWindowsSwitch;
    int32_t activations = 0;
};

// Gives each case a desktop with the windows browser registered and no remembered place. Windows
// opened by a case are closed in TearDown, while the base fixture is still up.
class WindowsBrowserTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        startuptables::runInitializer("GWindowsBrowser");
        // With -1 stored, a browser window finds no earlier place and opens centred; a place left
        // by another case would break the position checks.
        FDefaultPool::get()->setInt(GWindowsBrowserWindow::kDefaultsGroup, "XPos", -1);
        UScheme::setCurrentScheme(mainScheme.get());
    }
    void TearDown() override
    {
        if (UDesktop* desktop = UDesktop::get())
            desktop->closeAllWindows();
        // Closing windows may leave messages posted, so they are delivered before the base fixture
        // goes.
        deliverPosted();
        DialogFixture::TearDown();
    }
    static void deliverPosted()
    {
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
    }
    // Three windows, the third a child of the first.
    void openWindows()
    {
        for (const char* title : {"Mixer", "Keys", "Strip"})
        {
            // The size is read before the push, so the left edges are 40, 70 and 100.
            auto* window = new BrowsedWindow(title, 40 + 30 * int32_t(windows.size()));
            window->show();
            windows.push_back(window);
        }
        // Strip now depends on Mixer: it is listed after it in the tree and closes with it.
        windows[0]->addChildWindow(windows[2]);
    }
    // Reads the informer's window list, not the rows the viewer shows, so it tells nothing about
    // expanded or collapsed entries.
    static std::vector<std::string> rowTitles(GWindowsBrowserView& view)
    {
        std::vector<std::string> titles;
        for (UWindow* window : view.getInformer()->treeWindows())
            titles.push_back(window->getTitle());
        return titles;
    }
    // Works a control by setting its value to 1 with notification, so no mouse event is needed. A
    // failed ASSERT_NE returns from this helper only; the calling case goes on.
    static void press(GWindowsBrowserView& view, int32_t tag)
    {
        auto* control = cmCast<UControl>(UModalDialog::findControlByTag(&view, tag));
        ASSERT_NE(control, nullptr) << tag;
        control->getValue()->setValueAndNotify(1);
    }
    // The window is looked up by its entry, so it must already be in the informer's tree.
    static void select(GWindowsBrowserView& view, UWindow* window)
    {
        GTreeViewer* viewer = view.getTreeView()->getTreeViewer();
        viewer->selectEntry(view.getInformer()->getTree()->findEntry(window), false, false);
    }

    // Put back when the case ends, after its windows closed (a closing window
    // replaces its stored place in the pool).
    customviewtest::ScopedDefaults savedDefaults;
    // Plain pointers to windows that the desktop closes. A case that closes some of them itself
    // takes them out of the list, as they must not be used afterwards.
    std::vector<BrowsedWindow*> windows;
};

TEST_F(WindowsBrowserTest, TheWindowOpensCentredAndAReopenedOneKeepsItsPlace)
{
    auto* browser = new GWindowsBrowserWindow;
    FTypes::Point size;
    browser->getSize(size);
    EXPECT_EQ(dialogtest::box(size), (std::vector<int32_t>{350, 350}));
    // A plain window of the same size and style is centred to get the expected position, so the
    // check holds for whatever desktop size the fixture has.
    auto* centred = new UDocWindow(FTypes::Rect(0, 0, 350, 350), GWindowsBrowserWindow::kWindowStyle, "Centred");
    centred->center();
    FTypes::Point expected;
    FTypes::Point position;
    centred->getPosition(expected);
    browser->getPosition(position);
    EXPECT_EQ(dialogtest::box(position), dialogtest::box(expected));
    centred->close();

    browser->setPosition(FTypes::Point(120, 90));
    browser->setSize(FTypes::Point(420, 380));
    // Closing stores the place and size, and the next browser window reads them as it is built.
    // The order of move, close and reopen is therefore what is tested.
    browser->close();

    browser = new GWindowsBrowserWindow;
    browser->getPosition(position);
    browser->getSize(size);
    EXPECT_EQ(dialogtest::box(position), (std::vector<int32_t>{120, 90}));
    EXPECT_EQ(dialogtest::box(size), (std::vector<int32_t>{420, 380}));
    FTypes::Rect limits;
    browser->getSizeLimits(limits);
    // The least width is worked out in integers, the division coming before the doubling: a button
    // width of 75 would give 75 * 3 / 2 = 112 and then 224, not 225.
    EXPECT_EQ(dialogtest::box(limits),
              (std::vector<int32_t>{2 * (dialogtest::kButtonWidth * 3 / 2),
                                    7 * dialogtest::kMargin + 6 * dialogtest::kButtonHeight, 1000, 1000}));
    // OK closes it (posted).
    press(*browser->getBrowserView(), GWindowsBrowserView::kOkTag);
    // The press only posts the close, so the window can be expected gone only after delivery.
    deliverPosted();
    EXPECT_EQ(UDesktop::get()->findWindowByModel("GWindowsBrowserWindow", nullptr), nullptr);
}

TEST_F(WindowsBrowserTest, ActionsReachTheSelectedOrAllWindowsWithTheSwitchOnlyWhileTheyRun)
{
    openWindows();
    auto* browser = new GWindowsBrowserWindow;
    GWindowsBrowserView& view = *browser->getBrowserView();
    // The browser lists itself too, under the title "Windows". The order here runs from the last
    // opened window back to the first, with Strip behind its parent Mixer.
    EXPECT_EQ(rowTitles(view), (std::vector<std::string>{"Windows", "Keys", "Mixer", "Strip"}));

    // "All" minimises every window of the tree, never the desktop.
    view.getMode()->setValueAndNotify(GWindowsBrowserView::kModeAll);
    press(view, GWindowsBrowserView::kMinimizeTag);
    for (BrowsedWindow* window : windows)
        EXPECT_TRUE(window->isMinimized()) << window->getTitle();
    // The browser is in its own tree, so "All" minimises it as well; its view still takes the
    // Restore press that follows.
    EXPECT_TRUE(browser->isMinimized());
    press(view, GWindowsBrowserView::kRestoreTag);
    EXPECT_FALSE(windows[1]->isMinimized());

    // "Cascaded" on the selection: the switch is on only during the action.
    UWindow::setMinimizeChildrenAlways(false);
    view.getMode()->setValueAndNotify(GWindowsBrowserView::kModeCascaded);
    // Drops what the "All" pass recorded, leaving only the coming action in the list.
    windows[1]->allWindowsSwitch.clear();
    select(view, windows[1]);
    press(view, GWindowsBrowserView::kMinimizeTag);
    // One entry that is true means the window was minimised exactly once, with the switch on at
    // that moment.
    EXPECT_EQ(windows[1]->allWindowsSwitch, std::vector<bool>{true});
    EXPECT_FALSE(UWindow::getMinimizeChildrenAlways());
    EXPECT_TRUE(windows[1]->isMinimized());
    // Mixer was not selected and stays open. This also relies on the Restore above having brought
    // it back from the "All" pass.
    EXPECT_FALSE(windows[0]->isMinimized());

    // "Close Windows" on the selection: the child window goes with its
    // parent, and the tree follows.
    view.getMode()->setValueAndNotify(GWindowsBrowserView::kModeSelected);
    select(view, windows[0]);
    press(view, GWindowsBrowserView::kCloseTag);
    // Only the pointer values are used from here on; the case does not read the closed windows
    // again.
    EXPECT_EQ(UDesktop::get()->findPlaneOf(windows[0]), nullptr);
    EXPECT_EQ(UDesktop::get()->findPlaneOf(windows[2]), nullptr);
    EXPECT_EQ(rowTitles(view), (std::vector<std::string>{"Keys", "Windows"}));
    // The higher index goes first: Mixer, Keys, Strip becomes Mixer, Keys and then Keys. Erasing
    // the front first would move Strip to index 1 and make the second position wrong.
    windows.erase(windows.begin() + 2);
    windows.erase(windows.begin());
}

TEST_F(WindowsBrowserTest, ADesktopChangeRebuildsTheTreeAndClearsTheSelection)
{
    openWindows();
    auto* browser = new GWindowsBrowserWindow;
    GWindowsBrowserView& view = *browser->getBrowserView();
    select(view, windows[1]);
    ASSERT_EQ(view.getInformer()->selectedWindows().size(), 1u);

    auto* later = new BrowsedWindow("Later");
    later->show();
    // The desktop reports the change directly, and the checks follow without delivering posted
    // messages, so the rebuild has to happen within this call.
    UDesktop::get()->changed(1);
    // The selected window, Keys, is still open; the selection is lost because the tree was
    // rebuilt, not because its window went away.
    EXPECT_TRUE(view.getInformer()->selectedWindows().empty());
    EXPECT_EQ(rowTitles(view), (std::vector<std::string>{"Later", "Windows", "Keys", "Mixer", "Strip"}));
}

TEST_F(WindowsBrowserTest, TheDialogsOkActivatesTheFirstSelectedWindow)
{
    // The fixture's controller is replaced by one of kind 0, and the member is set again so that
    // it does not point to the deleted one.
    delete controller;
    controller = new UController(0);
    openWindows();
    for (bool withSelection : {true, false})
    {
        // Both passes use the same Keys window, so the count from the pass with a selection must
        // not carry over into the one without.
        windows[1]->activations = 0;
        auto* dialog = new GWindowsBrowserDialog;
        GWindowsBrowserView& view = *dialog->getBrowserView();
        EXPECT_NE(UModalDialog::findControlByTag(&view, GWindowsBrowserView::kActivateTag), nullptr);
        if (withSelection)
            select(view, windows[1]);
        press(view, GWindowsBrowserView::kOkTag);
        // The activation is counted only once the posted messages have been delivered.
        deliverPosted();
        EXPECT_EQ(windows[1]->activations, withSelection ? 1 : 0);
        // The dialog was built and pressed without being run, so the case disposes of it itself
        // before the next pass makes another.
        dialog->dispose();
    }
}

TEST_F(WindowsBrowserTest, TheWindowMenuOpensOneBrowserWindowOrRunsTheDialog)
{
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
    ASSERT_TRUE(bar->createWindowMenu());
    CmRef<FMessage> select = CmRef<FMessage>::adopt(new FMessage("MenuSelect"));
    select->setInt("Tag", UMenuBar::kBrowserTag);

    // The plug-in (kind 3): the second "Windows..." finds the first window.
    EXPECT_EQ(bar->handleMessage(select.get()), 1);
    // Both calls return 1 whether or not a window was added, so the count below is what tells one
    // browser from two.
    EXPECT_EQ(bar->handleMessage(select.get()), 1);
    int32_t count = 0;
    for (UView* window : UDesktop::get()->getTopPlane()->getWindows())
        count += cmCast<GWindowsBrowserWindow>(window) ? 1 : 0;
    EXPECT_EQ(count, 1);
    // The browser of the first half must be gone before the dialog half starts.
    UDesktop::get()->closeAllWindows();

    // Kind 0: the dialog runs until its Cancel.
    delete controller;
    controller = new UController(0);
    bool ran = false;
    // Set up before the menu message, because that call does not return until the dialog has
    // ended. The time is in milliseconds: a clock at 2,000,000,000 ns gives 2000 + 50 = 2050.
    at(PlatformClock::nowNanos() / 1000000 + 50,
       [&]
       {
           auto* dialog = cmCast<GWindowsBrowserDialog>(UDesktop::get()->getFrontModalWindow());
           ASSERT_NE(dialog, nullptr);
           // Set only after the dialog was found, so the check after the call proves that it
           // really was open.
           ran = true;
           dialog->close();
       });
    EXPECT_EQ(bar->handleMessage(select.get()), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);
}

}  // namespace

// The column ends with a help button on the windows browser's topic only
// when the program has online help.
TEST_F(WindowsBrowserTest, AHelpButtonEndsTheColumnWhenOnlineHelpExists)
{
    // The pass without help comes first, before a help map has been loaded. Each pass undoes its
    // own setup at the end.
    for (const bool help : {false, true})
    {
        if (help)
        {
            const std::string bundle = std::string(ORV_SOURCE_DIR) + "/gui/tests/data/help/sections";
            // The override must be in place before loadHelpMap, which looks for the help files in
            // the bundle folder.
            PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, bundle.c_str());
            ASSERT_TRUE(UOnlineHelp::loadHelpMap());
        }
        // Built only after the help map is loaded, since the view's children are counted straight
        // after construction.
        CmRef<GWindowsBrowserView> view =
            CmRef<GWindowsBrowserView>::adopt(new GWindowsBrowserView(FTypes::Rect(0, 0, 400, 300)));
        std::vector<UHelpButton*> buttons;
        for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
            if (auto* button = cmCast<UHelpButton>(child))
                buttons.push_back(button);
        // An assertion rather than an expectation, because buttons[0] is read below and an empty
        // list would make that invalid.
        ASSERT_EQ(buttons.size(), help ? 1u : 0u) << help;
        if (help)
        {
            EXPECT_STREQ(buttons[0]->getTopic(), "window/windows");
            EXPECT_EQ(buttons[0]->getAttachment(), 0x700u);
        }
        // The view goes before the help is released, so no help button outlives the help data.
        view = CmRef<GWindowsBrowserView>();
        UOnlineHelp::releaseHelp();
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
    }
}

TEST_F(WindowsBrowserTest, CopiesOfTheBrowserWindowAndDialogKeepTheirSettingsButNoViewOrPlace)
{
    auto* browser = new GWindowsBrowserWindow;
    // Moved but not closed, so the stored XPos is still the -1 from SetUp, which the loop below
    // checks for.
    browser->setPosition(FTypes::Point(120, 90));
    auto* dialog = new GWindowsBrowserDialog;
    struct Case
    {
        const char* className;
        UWindow* original;
    };
    // Both classes are handled through UWindow, so the class name check shows that clone()
    // returned the derived type and not just a plain window.
    for (const Case& c : {Case{"GWindowsBrowserWindow", browser}, Case{"GWindowsBrowserDialog", dialog}})
    {
        SCOPED_TRACE(c.className);
        auto* copy = cmCast<UWindow>(c.original->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->getClassName(), c.className);
        EXPECT_TRUE(copy->getRect().equals(c.original->getRect()));
        EXPECT_EQ(copy->getStyle(), c.original->getStyle());
        EXPECT_EQ(copy->getNativeWindow(), nullptr);
        EXPECT_EQ(copy->getChildCount(), 0);
        // Moved and gone, the copy leaves the browser's stored place alone.
        copy->UView::setRect(FTypes::Rect(5, 6, 50, 60), false);
        copy->release();
        int32_t stored = 0;
        // Read after the release, so it covers both moving the copy and letting it go. A copy that
        // stored its place would leave a value other than -1, such as the 5 it was moved to.
        ASSERT_TRUE(FDefaultPool::get()->getInt(GWindowsBrowserWindow::kDefaultsGroup, "XPos", &stored));
        EXPECT_EQ(stored, -1);
    }
    // Only the dialog is disposed of here; the browser window is left for TearDown to close with
    // the desktop's other windows.
    dialog->dispose();
}

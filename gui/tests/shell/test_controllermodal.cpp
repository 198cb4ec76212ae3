// The platform controller's modal loops (nesting, menus, the modal plane),
// its one progress of the process, its messages, and the user's and
// machine's names and folders it hands out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/progress/uprogresstext.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/upanel.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformfolders.h"
#include "platform/menus/platformmenus.h"
#include "platform/system/platformuser.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

// The base fixture brings the controller and the timed callbacks of at(); this class adds a menu
// bar, so a test can watch what a modal loop does to the menus.
class ControllerModalTest : public dialogtest::DialogFixture
{
protected:
    // An empty bar answers true for both values, and a bar with mixed menus answers false for
    // both. The two questions are therefore not opposites, and the test below asks both.
    bool allMenusEnabled(bool enabled) const
    {
        for (UMenu* menu : bar->getMenus())
            if (menu->isEnabled() != enabled)
                return false;
        return true;
    }

    // Members are destroyed in reverse order, so the bar declared below goes before this scope
    // ends. Keep the scope first.
    platform::PlatformMenus::Scope menus;
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
};

// The inner loop is run from a callback of the outer one, and the state is noted at four points.
// The third, after the inner loop and before the outer one ends, would show a flag or menu state
// reset too early.
TEST_F(ControllerModalTest, ANestedDialogKeepsTheModalFlagAndTheMenusOffUntilTheOuterLoopEnds)
{
    bar->appendMenu(new UMenu("File"));
    // The expected "menus-off" covers this menu as well, so its flag does not exempt it from the
    // modal loop.
    bar->appendMenu(new UMenu("Sticky", UMenuItem::kEnabled | UMenuItem::kNeverDisabled));
    bar->realize(nullptr);
    controller->setMenuBar(bar.get());
    UDocWindow* document = new UDocWindow(FTypes::Rect(10, 10, 300, 200), 0, "document");
    document->show();

    std::vector<std::string> seen;
    // Builds one line for each call, such as "outer modal menus-off". If some menus were on and
    // others off, neither menu word would appear and the comparison would fail.
    auto note = [&](const char* when)
    {
        seen.push_back(std::string(when) + (controller->isModal() ? " modal" : " free") +
                       (allMenusEnabled(false) ? " menus-off" : "") + (allMenusEnabled(true) ? " menus-on" : ""));
    };
    UModalDialog* outer = new UModalDialog(FTypes::Rect(0, 0, 200, 100), 0, "outer");
    // The callback has to be scheduled before runModal, because that call comes back only once the
    // dialog is closed.
    at(10,
       [&]
       {
           note("outer");
           EXPECT_EQ(UDesktop::get()->findPlaneOf(outer), UDesktop::get()->getModalPlane());
           UModalDialog* inner = new UModalDialog(FTypes::Rect(0, 0, 100, 50), 0, "inner");
           // The pointer is copied into the callback because it is a local of the enclosing one;
           // the rest is captured by reference from the test.
           at(20,
              [&, inner]
              {
                  note("inner");
                  inner->close();
              });
           // This call blocks inside the outer dialog's callback until the inner dialog closes, so
           // the next note sees the outer loop alone.
           EXPECT_TRUE(inner->runModal());
           note("after inner");
           inner->dispose();
           outer->close();
       });
    EXPECT_TRUE(outer->runModal());
    note("after outer");
    EXPECT_EQ(seen, (std::vector<std::string>{"outer modal menus-off", "inner modal menus-off",
                                              "after inner modal menus-off", "after outer free menus-on"}));
    // Closing took the dialog off the modal plane but did not destroy it; the caller still has to
    // dispose of it.
    EXPECT_EQ(UDesktop::get()->findPlaneOf(outer), nullptr);
    outer->dispose();
    controller->setMenuBar(nullptr);
    document->dispose();
}

// The same two windows are noted during the loop and after it, so the test covers both the loss of
// the highlight and its return.
TEST_F(ControllerModalTest, TheWindowsInFrontShowInactiveWhileADialogRuns)
{
    UDocWindow* document = new UDocWindow(FTypes::Rect(10, 10, 300, 200), 0, "document");
    document->show();
    UPanel* panel = new UPanel(FTypes::Rect(320, 10, 500, 200), 0, "panel");
    panel->show();
    // The panel is highlighted by hand, so that both windows have an active look to lose when the
    // dialog starts.
    panel->setHilite(true);
    ASSERT_TRUE(document->getNativeWindow()->isHilited());

    // One row for each note, with the document first and the panel second.
    std::vector<std::vector<bool>> seen;
    auto note = [&] {
        seen.push_back({document->getNativeWindow()->isHilited(), panel->getNativeWindow()->isHilited()});
    };
    UModalDialog* dialog = new UModalDialog(FTypes::Rect(0, 0, 200, 100), 0, "dialog");
    at(10,
       [&]
       {
           note();
           dialog->close();
       });
    EXPECT_TRUE(dialog->runModal());
    note();
    EXPECT_EQ(seen, (std::vector<std::vector<bool>>{{false, false}, {true, true}}));
    dialog->dispose();
    panel->dispose();
    document->dispose();
}

// Walks one controller through begin and end in right and wrong order, first with the built-in
// dialog and then with a caller's window. A refused call must leave the current state as it was.
TEST_F(ControllerModalTest, OneProgressAtATimeWithResultCodesForEveryMisuse)
{
    // A progress begun without a text shows the default text.
    EXPECT_EQ(controller->endProgress(), kWrongState);
    ASSERT_EQ(controller->beginProgress(nullptr), kResultOk);
    auto* dialog = cmCast<UProgressDialog>(controller->getProgressWindow());
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->getMessageText()->getName().text(), "Application Disabled");
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(controller->getModalWindow(), dialog);
    EXPECT_EQ(controller->beginProgress("again"), kWrongState);
    UDocWindow* window = new UDocWindow(FTypes::Rect(10, 10, 300, 200), 0, "busy");
    // The window itself is acceptable, as the later call shows; it is refused here because a
    // progress is already running.
    EXPECT_EQ(controller->beginProgressWindow(static_cast<IWindow*>(window)), kWrongState);
    EXPECT_EQ(controller->endProgress(), kResultOk);
    EXPECT_EQ(controller->getProgressWindow(), nullptr);
    EXPECT_EQ(controller->getModalWindow(), nullptr);
    // The first end cleared the progress, so a second one has nothing to end and reports the wrong
    // state again.
    EXPECT_EQ(controller->endProgress(), kWrongState);

    // A window of its own: anything that is not a window is refused.
    CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("no window"));
    EXPECT_EQ(controller->beginProgressWindow(nullptr), kInvalidArgument);
    // A string is a valid object without being a window, which tests the type check separately
    // from the null check above.
    EXPECT_EQ(controller->beginProgressWindow(text.get()), kInvalidArgument);
    EXPECT_EQ(controller->getProgressWindow(), nullptr);
    window->addRef();  // the progress end disposes of it
    EXPECT_EQ(controller->beginProgressWindow(static_cast<IWindow*>(window)), kResultOk);
    EXPECT_TRUE(window->isShown());
    EXPECT_EQ(controller->getModalWindow(), window);
    EXPECT_EQ(UDesktop::get()->findPlaneOf(window), UDesktop::get()->getModalPlane());
    EXPECT_EQ(controller->endProgress(), kResultOk);
    EXPECT_EQ(controller->getModalWindow(), nullptr);
    EXPECT_EQ(UDesktop::get()->findPlaneOf(window), nullptr);
    // Gives back the extra reference, which kept the window valid for the plane check after the
    // progress had ended.
    window->release();
}

// Setting the flag ends nothing by itself. The progress goes when idle() runs and finds it set.
TEST_F(ControllerModalTest, ACancelledProgressEndsOnTheNextIdlePass)
{
    ASSERT_EQ(controller->beginProgress("Scanning"), kResultOk);
    auto* dialog = cmCast<UProgressDialog>(controller->getProgressWindow());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getCancelFlag(), nullptr);
    *dialog->getCancelFlag() = true;
    // Makes the idle pass due at once; otherwise idle() could return before it looks at the cancel
    // flag.
    controller->setNextIdleTime(0);
    controller->idle();
    EXPECT_EQ(controller->getProgressWindow(), nullptr);
    // The cancelled state must go with the progress, or the next one would start out cancelled.
    EXPECT_FALSE(controller->isProgressCancelled());
}

// Both messages go through handleMessage, which answers 1 for a name it knows and 0 for any other.
// The posted form then shows that an alert can wait for delivery.
TEST_F(ControllerModalTest, NotificationShowsItsTextAndTriggerMouseMoveRoutesTheLastPosition)
{
    AlertRecorder alerts;
    // A window that wants the mouse wherever it enters.
    class EnterWindow : public UDocWindow
    {
    public:
        EnterWindow() : UDocWindow(FTypes::Rect(10, 10, 300, 200), 0, "scrolled") {}
        bool onMouseEnter(const FTypes::Point&) override { return true; }
    };
    UDocWindow* window = new EnterWindow;
    window->show();
    // The point lies inside the window's frame, 10 to 300 across and 10 to 200 down, so the routed
    // move has a view to find.
    controller->setLastMousePosition(FTypes::Point(40, 50));

    FMessage notification("Notification");
    notification.setObject("Text", new CmString("Scan finished"), 1);
    FMessage empty("Notification");
    FMessage move("triggerMouseMove");
    FMessage other("Something");
    EXPECT_EQ(controller->handleMessage(&notification), 1);
    // A notification without text still counts as handled but raises no alert: the list checked
    // below holds one entry.
    EXPECT_EQ(controller->handleMessage(&empty), 1);
    EXPECT_EQ(controller->getMouseOverView(), nullptr);
    EXPECT_EQ(controller->handleMessage(&move), 1);
    EXPECT_EQ(controller->handleMessage(&other), 0);
    EXPECT_EQ(alerts.messages, std::vector<std::string>{"Scan finished"});
    EXPECT_EQ(controller->getMouseOverView(), window) << "the view under the mouse, without a native event";

    // From another thread's point of view: posted, shown on delivery.
    controller->postNotification("Later");
    // The count is still 1 because posting only queues the message; dispatchPosted below delivers
    // it.
    EXPECT_EQ(alerts.messages.size(), 1u);
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(alerts.messages.back(), "Later");
    window->dispose();
}

// Fails without touching its argument, standing for a system that knows no name.
bool noName(std::string&)
{
    return false;
}
bool fancyName(std::string& out)
{
    out = "Zoë";
    return true;
}

TEST(ControllerServices, NamesComeInTheProgramEncodingOrLeaveTheResultAlone)
{
    FTypes::String result("unchanged");
    // The lookups are shared by the whole process, so the previous set is kept and put back at the
    // end. The EXPECT checks in between do not leave the test, so a failed one cannot skip that.
    PlatformUser::Lookups previous = PlatformUser::setLookups({noName, noName, noName});
    EXPECT_FALSE(UController::getUserName(result));
    EXPECT_FALSE(UController::getMachineName(result));
    EXPECT_STREQ(result.text(), "unchanged");
    PlatformUser::setLookups({fancyName, noName, fancyName});
    EXPECT_TRUE(UController::getUserName(result));
    // The two bytes of the accented letter in UTF-8 become one byte here, so the result is three
    // bytes long.
    EXPECT_STREQ(result.text(), "Zo\x91");  // e with diaeresis in Mac Roman
    EXPECT_TRUE(UController::getMachineName(result));
    PlatformUser::setLookups(previous);
}

// Runs a table of folder numbers against a temporary home. Kinds 1, 3 and 4 come from the
// overrides, 5, 7 and 9 lie in the home folder, and the others, including a negative one, give
// null.
TEST(ControllerServices, FolderKindsGiveTheStartUpFoldersTheUserFoldersOrNull)
{
    orvtest::TempFolder temp;
    const std::string home = temp.path().string();
    orvtest::ScopedEnv homeVar("HOME", home.c_str());
    orvtest::ScopedEnv configVar("XDG_CONFIG_HOME", (home + "/config").c_str());
    orvtest::ScopedEnv documents("XDG_DOCUMENTS_DIR", nullptr);
    PlatformFolders::setFolderOverride(PlatformFolders::kTemporary, (home + "/tmp").c_str());
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, (home + "/prefs").c_str());
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, (home + "/B.component/Contents").c_str());
    const struct
    {
        int32_t kind;
        std::string expected;  // "" for null
    } cases[] = {
        {0, ""},
        {1, home + "/B.component/Contents"},
        {2, ""},
        {3, home + "/tmp"},
        {4, home + "/prefs"},
        {5, home},
        {7, home + "/Documents"},
        {9, home + "/Pictures"},
        {10, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
    {
        FNPath* path = UController::newFolderPath(c.kind, false);
        if (c.expected.empty())
        {
            EXPECT_EQ(path, nullptr) << c.kind;
            continue;
        }
        ASSERT_NE(path, nullptr) << c.kind;
        char native[FNPath::kNativeSize];
        path->toNative(native);
        EXPECT_EQ(std::string(native), c.expected) << c.kind;
        // The caller owns the returned path and has to release it.
        path->release();
    }
    // The test makes no such folder itself, so asking for its path must have created it.
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Documents"));
    for (int32_t kind : {1, 2, 3})
        PlatformFolders::setFolderOverride(kind, nullptr);
}

}  // namespace

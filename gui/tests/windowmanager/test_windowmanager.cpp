// The window manager at work on the headless desktop: capturing and
// restoring layouts (scaling to a smaller desktop, parents before children,
// minimised windows, the pending window of a re-open), workspaces, and the
// window factories that components register through IWindowManager.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/hostclasses/fhostclasses.h"
#include "gui/application/uapplication.h"
#include "gui/hostcontext/uplugincontext.h"
#include "gui/tests/windowmanager/windowmanagertesthelpers.h"
#include "gui/windowmanager/iplugwindowfactory.h"
#include "gui/windowmanager/iwindowmanager.h"
#include "gui/windowmanager/uplugwindowfactory.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowstate.h"
#include "gui/windows/upanel.h"
#include "base/attributes/fattributes.h"

namespace
{

using WindowXY = std::pair<int32_t, int32_t>;

// Drives the window manager with real windows that factories make by ID. Tests open windows or
// build states by hand, capture or assemble a layout, restore it, and then look at the positions,
// the stacking, the focus and the flags. A restore goes from each recorded state by its ID to a
// factory and takes the window that the factory gives back; windows without a managing factory
// stay as they are. The desktop has to be started and the factories made before a capture or
// restore. Hooks and dialogs that a test replaces are static, so the test puts them back.
WindowXY managedWindowPosition(UWindow* window)
{
    FTypes::Point point;
    window->getPosition(point);
    return {point.x, point.y};
}

WindowXY managedWindowSize(UWindow* window)
{
    // The point carries the width in x and the height in y.
    FTypes::Point point;
    window->getSize(point);
    return {point.x, point.y};
}

UWindow* frontManagedWindow()
{
    // Looks in the top plane alone. Panels lie in a plane of their own and are not found here.
    return cmCast<UWindow>(UDesktop::get()->getFrontWindowOfTopPlane());
}

// A component's window factory: windows named by its id, its answer to
// isManaged, counted references.
class ComponentFactory : public IPlugWindowFactory
{
public:
    // With an answer of 0 the manager captures the windows of this factory and closes them on a
    // restore; with 1 it leaves them out of both.
    explicit ComponentFactory(const char* id, int32_t managedAnswer = 0) : id(id), managedAnswer(managedAnswer) {}
    int32_t queryInterface(const FUID&, void** object) override
    {
        if (object)
            *object = nullptr;
        // The out pointer was set to null first, so a caller that ignores the answer does not go
        // on with an old value.
        return kNoInterface;
    }
    int32_t addRef() override { return ++references; }
    // Only counts and does not delete at zero, because the tests keep these objects on the stack.
    int32_t release() override { return --references; }
    const char* getId() override { return id.c_str(); }
    int32_t isManaged(IWindow*, int32_t) override { return managedAnswer; }
    FUnknown* createWindow(int32_t) override
    {
        // The way through IWindow picks the base whose pointer is handed out. The window is named
        // after the factory's ID, and that name ties it to the factory later.
        return static_cast<IWindow*>(new UDocWindow(FTypes::Rect(50, 50, 250, 150), UWindow::kSizable, id.c_str()));
    }

    std::string id;
    int32_t managedAnswer;
    // Starts with the test's own reference, so a count of 2 after registration means that the
    // manager holds one more.
    int32_t references = 1;
};

class WindowManagerTest : public WindowManagerFixture
{
};

}  // namespace

// ----- restore ----------------------------------------------------------------------------------

TEST_F(WindowManagerTest, RestoreScalesToASmallerDesktopOnly)
{
    // Once the desktop counts as smaller, each axis takes its own factor, even one above 1. In the
    // second case these are 1600 / 1000 = 1.6 and 1200 / 2000 = 0.6, so (100, 1000) becomes (160,
    // 600) and 400 x 300 becomes 640 x 180. In the third case both axes have grown and nothing is
    // scaled.
    struct Case
    {
        int32_t recordedWidth, recordedHeight, desktopWidth, desktopHeight;
        // Position and size are those expected after the restore. Fractions are cut off, not
        // rounded: in the first case 700 * 800 / 1440 = 388.9 gives 388, and 300 * 800 / 1440 =
        // 166.7 gives 166.
        WindowXY recordedPosition, position, size;
    };
    // The window was 400 x 300 on the recorded desktop.
    const Case cases[] = {
        {2560,
         1440,
         1280,
         800,
         {1000, 700},
         {500, int32_t(700 * (800.0 / 1440))},
         {200, int32_t(300 * (800.0 / 1440))}},
        {1000, 2000, 1600, 1200, {100, 1000}, {160, 600}, {640, 180}},
        {1280, 800, 2560, 1440, {1000, 700}, {1000, 700}, {400, 300}},
    };
    for (const Case& test : cases)
    {
        startDesktop(test.desktopWidth, test.desktopHeight);
        // Making the factory is enough for the manager to find it by its ID; no test here
        // registers a DocFactory by a call of its own.
        CmRef<DocFactory> factory = CmRef<DocFactory>::adopt(new DocFactory("doc"));
        CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(new UWindowLayout("L", UWindowLayout::kHasContent));
        layout->addState(
            windowStateAt("doc", test.recordedPosition.first, test.recordedPosition.second, 400, 300).get());
        // A capture records the desktop size by itself. This layout is built by hand, so the size
        // has to be given, as the scale is worked out from it.
        layout->setScreenSize(test.recordedWidth, test.recordedHeight);

        EXPECT_FALSE(manager().isRestoring());
        ASSERT_TRUE(manager().restoreLayout(0, layout.get()));
        EXPECT_FALSE(UWindowHooks::get().isRestoring()) << "false again after the restore";
        // The factory adds one entry for each window it makes. A single true therefore shows that
        // one window was made and that the restoring flag was up at that moment.
        EXPECT_EQ(factory->madeWhileRestoring, std::vector<bool>{true});
        UWindow* restored = frontManagedWindow();
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(managedWindowPosition(restored), test.position) << test.desktopWidth;
        EXPECT_EQ(managedWindowSize(restored), test.size) << test.desktopWidth;

        UDesktop::get()->closeAllWindows();
        // Each case needs a desktop of another size, so the windows, the controller and the
        // manager are taken down in this order. Setting controller to null leaves the fixture no
        // pointer to a deleted object.
        delete controller;
        controller = nullptr;
        UWindowManager::deleteInstance();
    }
}

TEST_F(WindowManagerTest, CaptureKeepsParentsFirstAndRestoreStacksWithoutMinimisedWindows)
{
    startDesktop(1920, 1080);
    CmRef<DocFactory> docs = CmRef<DocFactory>::adopt(new DocFactory("doc"));
    CmRef<DocFactory> tools = CmRef<DocFactory>::adopt(new DocFactory("tool"));
    // Gives a window back minimised when its state says so (a window shows
    // itself minimised only through its factory).
    class MinimisingFactory : public DocFactory
    {
    public:
        MinimisingFactory() : DocFactory("note") {}
        UWindow* restoreWindow(FAttributes& state, int32_t argument) override
        {
            UWindow* window = DocFactory::restoreWindow(state, argument);
            // Minimises only after the base has made the window from its state. A null window is
            // passed on as it is.
            if (window && state.getInt64("Minimized"))
                window->minimize(true);
            return window;
        }
    };
    CmRef<DocFactory> notes = CmRef<DocFactory>::adopt(new MinimisingFactory);
    // A window opened later lies further forward, so the stacking checked below is the opening
    // order reversed.
    UWindow* note = notes->open(FTypes::Rect(300, 300, 500, 400));
    UWindow* parent = docs->open(FTypes::Rect(100, 100, 500, 400));
    UWindow* child = tools->open(FTypes::Rect(150, 150, 300, 250));
    parent->addChildWindow(child);
    // No factory has this ID. The capture must skip the window and the restore must leave it open.
    UWindow* stranger = new UDocWindow(FTypes::Rect(10, 10, 60, 60), 0, "stranger");
    stranger->show();
    note->minimize(true);
    ASSERT_EQ(topWindows(), (std::vector<std::string>{"stranger", "tool", "doc", "note"}));

    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(manager().captureLayout(0));
    std::vector<std::string> ids;
    for (int32_t i = 0; i < layout->getStateCount(); ++i)
        ids.push_back(layout->getStateAt(i)->getFactoryId().text());
    // From front to back the managed windows are tool, doc, note. The tool window is a child of
    // doc and may not stay ahead of it, or a restore would make the child before there is a parent
    // to add it to.
    EXPECT_EQ(ids, (std::vector<std::string>{"doc", "note", "tool"})) << "the child after its parent";
    // These are indexes into the states above: tool is 2, doc is 0 and note is 1. The stacking is
    // kept apart from the order of the states, which serves the parents.
    EXPECT_EQ(layout->getZOrder(), (std::vector<int32_t>{2, 0, 1})) << "front to back, no stranger";
    EXPECT_EQ(layout->getScreenWidth(), 1920);
    FTypes::Rect frame;
    FString id;
    EXPECT_FALSE(layout->getWindowFrame(1, frame, id)) << "minimised: no frame";

    // Restoring closes the managed windows and makes them again; the
    // stranger stays. The minimised note keeps its state and is not
    // brought forward by the stacking.
    ASSERT_TRUE(manager().restoreLayout(0, layout.get()));
    EXPECT_EQ(topWindows().size(), 4u);
    UWindow* front = frontManagedWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->hasName("tool")) << topWindows()[0];
    for (UView* view : UDesktop::get()->getTopPlane()->getWindows())
    {
        if (UWindow* window = cmCast<UWindow>(view); window->hasName("note"))
        {
            EXPECT_TRUE(window->isMinimized());
        }
    }
    EXPECT_NE(std::find(topWindows().begin(), topWindows().end(), "stranger"), topWindows().end());
    // One window for each of the three states and none for the stranger. The windows opened at the
    // start of the test do not count, as no restore was running then.
    EXPECT_EQ(docs->madeWhileRestoring.size() + tools->madeWhileRestoring.size() + notes->madeWhileRestoring.size(),
              3u);
}

TEST_F(WindowManagerTest, TheRestoringFlagIsClearedBeforeTheRestoredWindowIsActivated)
{
    startDesktop(1920, 1080);
    // A window that notes whether a restore was still going on when it was
    // activated.
    class NotingWindow : public UDocWindow
    {
    public:
        NotingWindow() : UDocWindow(FTypes::Rect(100, 100, 400, 300), UWindow::kSizable, "doc") {}
        bool makeActive() override
        {
            // Notes the flag before the base class acts, so the entry shows how things stood when
            // the activation began.
            restoringAtActivation.push_back(UWindowManager::instance()->isRestoring());
            return UDocWindow::makeActive();
        }
        std::vector<bool> restoringAtActivation;
    };
    // Gives the open window back for its state, active again.
    class ReusingFactory : public DocFactory
    {
    public:
        ReusingFactory() : DocFactory("doc") {}
        UWindow* restoreWindow(FAttributes&, int32_t) override
        {
            window->makeActive();
            return window;
        }
        // Set by the test after construction. It has to be there before the first restore, because
        // restoreWindow uses it without a check.
        NotingWindow* window = nullptr;
    };
    CmRef<ReusingFactory> factory = CmRef<ReusingFactory>::adopt(new ReusingFactory);
    factory->window = new NotingWindow;
    factory->window->show();
    ASSERT_EQ(UWindow::getActiveWindow(), factory->window);
    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(manager().captureLayout(0));
    // Showing the window has already activated it once. Emptying the record leaves only the
    // activations that the restore brings about.
    factory->window->restoringAtActivation.clear();

    ASSERT_TRUE(manager().restoreLayout(0, layout.get()));
    // Once by the factory inside the restore, once by the restore after it.
    EXPECT_EQ(factory->window->restoringAtActivation, (std::vector<bool>{true, false}));
    EXPECT_EQ(frontManagedWindow(), factory->window);
}

TEST_F(WindowManagerTest, RestoringALayoutWithAPanelLeavesTheFocusWhereItWas)
{
    startDesktop(1024, 768);
    // Makes the floating tool panels of the layouts.
    class PanelFactory : public DocFactory
    {
    public:
        PanelFactory() : DocFactory("tools") {}
        // The frame is the one in the state below, 200 x 100 at (40, 60), and the name is the
        // factory's ID, so the panel fits what the layout asks for.
        UWindow* createWindow(int32_t) override { return new UPanel(FTypes::Rect(40, 60, 240, 160), 0, "tools"); }
    };
    CmRef<PanelFactory> panels = CmRef<PanelFactory>::adopt(new PanelFactory);
    // No factory is called "document", so the restore leaves this window and its focused field
    // alone. Only the new panel could draw the focus away.
    UDocWindow* document = new UDocWindow(FTypes::Rect(300, 100, 600, 400), UWindow::kSizable, "document");
    document->show();
    UView* field = new UView(FTypes::Rect(10, 10, 100, 30));
    field->setWantsFocus(true);
    document->addChild(field);
    controller->setFocusView(field);
    ASSERT_EQ(controller->getFocusView(), field);

    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(new UWindowLayout("L", UWindowLayout::kHasContent));
    layout->addState(windowStateAt("tools", 40, 60, 200, 100).get());
    ASSERT_TRUE(manager().restoreLayout(0, layout.get()));
    // Makes sure that the panel really came. Without it the focus check below would pass for a
    // restore that did nothing.
    ASSERT_NE(UDesktop::get()->getFrontPanel(), nullptr);
    EXPECT_EQ(controller->getFocusView(), field);
}

TEST_F(WindowManagerTest, AWindowSavedMinimisedComesBackMinimisedThoughNeverShown)
{
    startDesktop(1920, 1080);
    // A plain DocFactory, with a minimise box on its windows but no code of its own to minimise
    // them, unlike the factory in the capture test. The minimising has to come from the state
    // alone.
    CmRef<DocFactory> notes =
        CmRef<DocFactory>::adopt(new DocFactory("note", UWindow::kSizable | UWindow::kMinimizeBox));
    CmRef<DocFactory> docs = CmRef<DocFactory>::adopt(new DocFactory("doc", UWindow::kSizable | UWindow::kMinimizeBox));
    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(new UWindowLayout("L", UWindowLayout::kHasContent));
    CmRef<UWindowState> minimised = windowStateAt("note", 300, 300, 200, 100);
    // The same entry that the capture test's factory reads from a captured state; set by hand
    // because nothing is captured here.
    minimised->getState()->setInt32("Minimized", 1);
    layout->addState(minimised.get());
    layout->addState(windowStateAt("doc", 100, 100, 200, 100).get());

    // The default restore reads the state into a window not yet shown,
    // then shows it.
    ASSERT_TRUE(manager().restoreLayout(0, layout.get()));
    ASSERT_EQ(topWindows().size(), 2u);
    for (UView* view : UDesktop::get()->getTopPlane()->getWindows())
    {
        auto* window = cmCast<UWindow>(view);
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->getName().text());
        EXPECT_TRUE(window->isVisible());
        // Comparing the two answers covers both windows in one line: the note has to be minimised
        // and the doc must not be.
        EXPECT_EQ(window->isMinimized(), window->hasName("note"));
    }
    EXPECT_TRUE(frontManagedWindow()->hasName("doc")) << "the minimised window is not stacked";
}

TEST_F(WindowManagerTest, AReopenReusesThePendingWindowAndNeverClosesIt)
{
    startDesktop(1920, 1080);
    // A factory that, asked to make its window again, restores the whole
    // layout and answers the window being re-opened.
    class ReopeningFactory : public DocFactory
    {
    public:
        ReopeningFactory() : DocFactory("doc") {}
        UWindow* restoreWindow(FAttributes& state, int32_t argument) override
        {
            UWindow* pending = UWindowLayout::getPendingWindow();
            // Outside a re-open there is no pending window, and the factory acts like its base
            // class.
            if (!pending)
                return DocFactory::restoreWindow(state, argument);
            // Starts a second restore of the same layout from inside the first. That inner restore
            // has to take the pending window for its state by itself: asking this factory again
            // while the window is still pending would recurse without end.
            UWindowLayout::getLayoutBeingRestored()->restore(argument);
            return pending;
        }
    };
    CmRef<ReopeningFactory> factory = CmRef<ReopeningFactory>::adopt(new ReopeningFactory);
    UWindow* window = factory->open(FTypes::Rect(100, 100, 400, 300));
    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(manager().captureLayout(0));
    ASSERT_EQ(layout->getStateCount(), 1);

    EXPECT_TRUE(manager().reopenWindow(window, 0, layout.get()));
    // The list is filled by the base class when it makes a window, so an empty one shows that
    // neither the outer nor the inner restore went that way.
    EXPECT_TRUE(factory->madeWhileRestoring.empty()) << "no new window made";
    EXPECT_EQ(topWindows(), std::vector<std::string>{"doc"});
    EXPECT_EQ(frontManagedWindow(), window);
    // Both statics have to be cleared at the end, or a later restore would take this window for
    // one still being re-opened.
    EXPECT_EQ(UWindowLayout::getPendingWindow(), nullptr);
    EXPECT_EQ(UWindowLayout::getLayoutBeingRestored(), nullptr);

    // Without a state for the window the manager only shows and selects it.
    CmRef<UWindowLayout> empty = CmRef<UWindowLayout>::adopt(new UWindowLayout("Empty"));
    // Hidden first, so that being visible afterwards can only be the work of reopenWindow, which
    // answers false here and still shows the window.
    window->hide();
    EXPECT_FALSE(manager().reopenWindow(window, 0, empty.get()));
    EXPECT_TRUE(window->isVisible());
}

// ----- workspaces -------------------------------------------------------------------------------

TEST_F(WindowManagerTest, Workspaces)
{
    startDesktop(1600, 900);
    CmRef<DocFactory> factory = CmRef<DocFactory>::adopt(new DocFactory("doc"));
    // There are no layouts to copy and no project to read, so a single workspace named Main is
    // made.
    manager().initWorkspaces(nullptr);
    ASSERT_EQ(manager().getWorkspaceCount(), 1);
    EXPECT_STREQ(manager().getWorkspaceName(0), "Main");
    // An index out of range gives a fixed text, so callers can print the name without testing for
    // null.
    EXPECT_STREQ(manager().getWorkspaceName(5), "Not found");
    EXPECT_EQ(manager().getActiveWorkspaceIndex(), 0);
    factory->open(FTypes::Rect(100, 100, 400, 300));

    // Activating the active unlocked workspace does nothing.
    UWindowLayout* main = manager().getWorkspace(0);
    EXPECT_FALSE(manager().activateWorkspace(0));
    EXPECT_EQ(manager().getWorkspace(0), main);
    EXPECT_EQ(topWindows().size(), 1u);

    // Locking the active workspace stores the windows with the desktop size.
    ASSERT_TRUE(manager().toggleWorkspaceLock(0));
    // Locking puts a newly captured object in the place of the old one. Pointers to the workspace
    // taken earlier are out of date from here on, and main serves only for the comparison.
    UWindowLayout* locked = manager().getWorkspace(0);
    EXPECT_NE(locked, main);
    EXPECT_EQ(manager().getActiveWorkspace(), locked);
    EXPECT_TRUE(locked->hasFlag(UWindowLayout::kLocked | UWindowLayout::kWorkspace));
    EXPECT_EQ(locked->getStateCount(), 1);
    EXPECT_EQ(locked->getScreenWidth(), 1600);
    EXPECT_STREQ(locked->getName().text(), "Main");
    ASSERT_TRUE(manager().toggleWorkspaceLock(0));
    // Unlocking works on the object itself, so locked can still be used after the second toggle.
    EXPECT_FALSE(locked->hasFlag(UWindowLayout::kLocked));
    EXPECT_EQ(locked->getStateCount(), 1) << "unlocking keeps the content";

    // A new workspace starts empty and active; the windows stay open and
    // the workspace left keeps them.
    manager().clearModified();
    // Without the dialog the answer is the index of the new workspace, and the name counts from
    // one: index 1 becomes "Workspace 2". The modified mark was cleared just before, so finding it
    // set below is due to this call.
    EXPECT_EQ(manager().newWorkspace(false), 1);
    EXPECT_STREQ(manager().getWorkspaceName(1), "Workspace 2");
    EXPECT_EQ(manager().getActiveWorkspaceIndex(), 1);
    EXPECT_EQ(topWindows().size(), 1u);
    EXPECT_EQ(manager().getWorkspace(0)->getStateCount(), 1);
    EXPECT_TRUE(manager().isModified());

    // The active workspace cannot be removed.
    EXPECT_FALSE(manager().removeWorkspace(1));
    EXPECT_FALSE(manager().removeWorkspace(7));
    EXPECT_EQ(manager().getWorkspaceCount(), 2);

    // Restoring a layout while an unlocked workspace is active makes the
    // workspace a copy of the layout under its old name.
    ASSERT_EQ(manager().captureNewLayout(false), 0);
    EXPECT_STREQ(manager().getLayoutName(0), "Layout 1");
    // Capturing a new layout also makes it the current one, which matters for its removal further
    // down.
    EXPECT_TRUE(manager().isCurrentLayout(0));
    UWindowLayout* before = manager().getWorkspace(1);
    ASSERT_TRUE(manager().restoreLayoutAt(0));
    UWindowLayout* after = manager().getWorkspace(1);
    // As with locking, the workspace is a new object after the restore, so a pointer held across
    // restoreLayoutAt must be fetched again.
    EXPECT_NE(after, before);
    EXPECT_EQ(manager().getActiveWorkspace(), after);
    EXPECT_STREQ(after->getName().text(), "Workspace 2");
    EXPECT_TRUE(after->hasFlag(UWindowLayout::kWorkspace));
    EXPECT_EQ(after->getStateCount(), 1);

    // Conversions, and removing the current layout clears it first.
    EXPECT_TRUE(manager().layoutToWorkspace(0));
    // The conversion adds a workspace and leaves the layout in its own list, which is why the
    // layout made from a workspace next lands at index 1.
    EXPECT_EQ(manager().getWorkspaceCount(), 3);
    EXPECT_TRUE(manager().workspaceToLayout(0));
    EXPECT_FALSE(manager().getLayoutAt(1)->hasFlag(UWindowLayout::kWorkspace));
    EXPECT_TRUE(manager().removeLayout(0));
    // The layout at index 0 was the current one. The current index becomes -1, for none, and does
    // not move on to the layout that takes its place.
    EXPECT_EQ(manager().getCurrentLayoutIndex(), -1);
    // Workspace 0 has not been active since the second one was made, so unlike the active one it
    // may go.
    EXPECT_TRUE(manager().removeWorkspace(0));
    EXPECT_FALSE(manager().removeLayout(9));
}

TEST_F(WindowManagerTest, NamesComeFromTheDialogAndACancelAddsNothing)
{
    startDesktop(1600, 900);
    // Static, so that the lambda can use it without a capture; a lambda with a capture does not
    // convert to a plain function pointer.
    static bool answer = true;
    UWindowManager::NameDialog previous = UWindowManager::setNameDialog(
        [](UWindowLayout& layout, const char*)
        {
            // The name is set even when the answer is a cancel. The counts of 0 below therefore
            // show that the layout was dropped, not kept under its new name.
            layout.setName("Chosen");
            return answer;
        });
    answer = false;
    EXPECT_EQ(manager().captureNewLayout(true), -1);
    EXPECT_EQ(manager().newWorkspace(true), -1);
    EXPECT_EQ(manager().getLayoutCount(), 0);
    EXPECT_EQ(manager().getWorkspaceCount(), 0);
    answer = true;
    EXPECT_EQ(manager().captureNewLayout(true), 1);
    EXPECT_STREQ(manager().getLayoutName(0), "Chosen");
    // Takes no index: it works on the current layout, the one just captured.
    EXPECT_TRUE(manager().recaptureLayout());
    UWindowManager::setNameDialog(previous);
}

TEST_F(WindowManagerTest, TheOrganizerOpensOnceAndIsBroughtBack)
{
    startDesktop(1600, 900);
    // Without a registered organizer none opens.
    UWindowManager::OrganizerFactory installed = UWindowManager::setOrganizerFactory(nullptr);
    EXPECT_FALSE(manager().showOrganizer()) << "no organizer registered";
    // Passes for the organizer panel by its class.
    class OrganizerPanel : public UPanel
    {
    public:
        OrganizerPanel() : UPanel(FTypes::Rect(20, 20, 220, 220), 0, "Organizer") {}
        bool isKindOf(const char* name) const override
        {
            // The manager knows an open organizer by this class name. Without the answer here the
            // second showOrganizer would not recognise the panel and would make another.
            return CmObject::isSameName("UWindowManagerPanel", name) || UPanel::isKindOf(name);
        }
    };
    static int32_t made;
    // A static keeps its value when the test is repeated in one process, so it is set to zero on
    // each run.
    made = 0;
    UWindowManager::setOrganizerFactory(
        []() -> UWindow*
        {
            ++made;
            return new OrganizerPanel;
        });
    ASSERT_TRUE(manager().showOrganizer());
    UView* panel = UDesktop::get()->getFrontPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // A child window of the desktop that stays in the panel plane, and the
    // active window.
    EXPECT_EQ(static_cast<UWindow*>(panel)->getParentWindow(), UDesktop::get());
    EXPECT_FALSE(UDesktop::get()->getTopPlane()->containsWindow(panel));
    EXPECT_EQ(UWindow::getActiveWindow(), panel);
    ASSERT_TRUE(manager().showOrganizer());
    EXPECT_EQ(made, 1) << "the open organizer is selected, not made again";
    EXPECT_EQ(UDesktop::get()->getPanelPlane()->countWindows(), 1);
    // The organizer factory is static and outlives this test's manager, so the one found at the
    // start goes back in.
    UWindowManager::setOrganizerFactory(installed);
}

// ----- factories --------------------------------------------------------------------------------

TEST_F(WindowManagerTest, ComponentFactoriesThroughIWindowManager)
{
    startDesktop(1600, 900);
    // The host classes make the interface for a component.
    FHostClasses::runRegistrations();
    FUnknown* made = nullptr;
    ASSERT_EQ(UPluginContext::get().createInstance(IWindowManager::iid.getBytes(), &made), kResultOk);
    // createInstance and queryInterface each hand over a reference. The first is adopted here and
    // the second released by hand below, so host ends up with exactly one.
    CmRef<IWindowManager> host = CmRef<IWindowManager>::adopt(static_cast<IWindowManager*>(made));
    void* face = nullptr;
    ASSERT_EQ(host->queryInterface(IWindowManager::iid, &face), kResultOk);
    EXPECT_EQ(face, host.get());
    static_cast<IWindowManager*>(face)->release();
    // The interface has a second ID, but this object does not answer to it.
    EXPECT_EQ(host->queryInterface(IWindowManager::secondIid, &face), kNoInterface);

    ComponentFactory managed("editor", 0);
    ComponentFactory unmanaged("meter", 1);
    ASSERT_EQ(host->registerWindowFactory(&managed), kResultOk);
    ASSERT_EQ(host->registerWindowFactory(&unmanaged), kResultOk);
    EXPECT_EQ(managed.references, 2);
    ASSERT_EQ(manager().getFactoryCount(), 2);

    // Windows as the components make them.
    UWindow* editor = manager().findFactory("editor")->createWindow(0);
    // The call goes through the manager's wrapper, which turns the interface pointer from the
    // component back into a UWindow.
    UWindow* meter = manager().findFactory("meter")->createWindow(0);
    ASSERT_TRUE(editor && meter);
    editor->show();
    meter->show();
    // A window belongs to its factory even when that factory calls it unmanaged. The answer of
    // isManaged matters for capture and restore, not for this lookup.
    EXPECT_EQ(manager().findFactoryForWindow(meter), manager().findFactory("meter"));

    // The unmanaged window is neither captured nor closed by a restore.
    CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(manager().captureLayout(0));
    ASSERT_EQ(layout->getStateCount(), 1);
    EXPECT_STREQ(layout->getStateAt(0)->getFactoryId().text(), "editor");
    ASSERT_TRUE(manager().restoreLayout(0, layout.get()));
    std::vector<std::string> open = topWindows();
    // Sorted because the restore may change the stacking, and only the set of open windows matters
    // here.
    std::sort(open.begin(), open.end());
    EXPECT_EQ(open, (std::vector<std::string>{"editor", "meter"}));
    EXPECT_TRUE(UDesktop::get()->getTopPlane()->containsWindow(meter));
    // The restore has closed this window, so editor serves only as an address to look for and must
    // not be followed.
    EXPECT_FALSE(UDesktop::get()->getTopPlane()->containsWindow(editor)) << "closed and made again";

    // Unregistering through another object of the same id; an unknown id.
    ComponentFactory sameId("editor");
    ComponentFactory unknown("nobody");
    EXPECT_EQ(host->unregisterWindowFactory(&sameId), kResultOk);
    EXPECT_EQ(managed.references, 1) << "the wrapper went and let the component go";
    EXPECT_EQ(manager().findFactory("editor"), nullptr);
    // An ID that no factory has gives 1, not kResultOk, and leaves the registered ones alone.
    EXPECT_EQ(host->unregisterWindowFactory(&unknown), 1);
    // The component factories are locals of this test. They have to be unregistered before it
    // ends, or the manager's wrappers would keep pointers to objects that are gone.
    EXPECT_EQ(host->unregisterWindowFactory(&unmanaged), kResultOk);
    EXPECT_EQ(manager().getFactoryCount(), 0);
}

TEST_F(WindowManagerTest, TheApplicationsShutDownDeletesTheManager)
{
    UApplication::ShutdownHook hook = UApplication::setWindowManagerShutdown(nullptr);
    // The setter returns the hook it replaces, so the hook is read by taking it out and is put
    // back at once for the application's real shutdown.
    UApplication::setWindowManagerShutdown(hook);
    ASSERT_NE(hook, nullptr);
    UWindowManager::instance();
    hook();
    // existingInstance only looks, whereas instance() would make a new manager and so could not
    // show that the old one is gone.
    EXPECT_EQ(UWindowManager::existingInstance(), nullptr);
}

// The desktop: plane order, display geometry, searches, broadcasts and
// closing windows.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ishellapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/dataexchange/dataexchangetesthelpers.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "io/paths/fnpath.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace
{

// A window stand-in: counts the messages it gets and, asked to, closes
// itself (leaves its plane and drops its last reference) while handling one.
class TestWindow : public UView
{
    // Goes with the class record defined below the class. The tests look these windows up by the
    // class text "TestWindow", so both macros have to name the same class and parent.
    CM_DECLARE_CLASS_COMMON(TestWindow, UView)
public:
    explicit TestWindow(const char* name = nullptr) : UView(FTypes::Rect(0, 0, 10, 10), name) {}
    // Answers 1 to every message except ModelCompare, where the answer tells whether this window
    // stands for the object asked about.
    int32_t handleMessage(FMessage* message) override
    {
        // Counted before anything else, because the closing branch below may free this object and
        // no member may be touched after that.
        ++received;
        if (message->isName("ModelCompare"))
        {
            // A message that carries "Models" is judged by that alone; "Model" is read only when
            // "Models" is missing or null.
            if (CmObject* askedMany = message->getObject("Models"))
                return askedMany == models ? 1 : 0;
            // Null compares equal to null, so a window whose model was never set matches a message
            // whose "Model" is null.
            return message->getObject("Model") == model ? 1 : 0;
        }
        if (closeOnMessage)
        {
            // The plane has to be looked up and left while the window is still alive. Once
            // release() drops the last reference, only the constant 1 is returned and no member is
            // read.
            UDesktop::get()->findPlaneOf(this)->removeChild(this);
            release();
        }
        return 1;
    }
    int32_t received = 0;
    bool closeOnMessage = false;
    // Both pointers are compared, never dereferenced or released here, so the test that sets them
    // keeps ownership of the objects.
    CmObject* model = nullptr;
    CmObject* models = nullptr;
};

CM_DEFINE_CLASS_RECORD(TestWindow, UView, nullptr, 0)

// The names of the windows in the array, in order.
std::vector<std::string> namesOf(const CmArray& windows)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < windows.getCount(); ++i)
    {
        // The cast is unchecked, so the array may hold nothing but views.
        const char* name = static_cast<UView*>(windows.at(i))->getName().text();
        // A window without a name gives a null text, which std::string must not be built from; it
        // is listed as an empty name instead.
        names.push_back(name ? name : "");
    }
    return names;
}

// Creating the controller is what gives the tests their desktop. The screens member is built
// before SetUp and destroyed after TearDown, so the display settings outlast the controller.
class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override { controller = new UController; }
    void TearDown() override { delete controller; }

    // Returned by value, so a result is a snapshot that later moves in the plane do not change.
    static std::vector<UView*> order(UWindowPlane* plane) { return plane->getWindows(); }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
};

}  // namespace

TEST_F(DesktopTest, PlanesKeepTheirWindowsFrontToBack)
{
    UDesktop* desktop = UDesktop::get();
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(desktop->getChildCount(), UDesktop::kPlaneCount);
    UWindowPlane* plane = desktop->getTopPlane();
    // Each CmRef takes over the reference that new created, so the test still owns its windows
    // after the desktop has closed them.
    CmRef<TestWindow> a = CmRef<TestWindow>::adopt(new TestWindow("A"));
    CmRef<TestWindow> b = CmRef<TestWindow>::adopt(new TestWindow("B"));
    CmRef<TestWindow> stranger = CmRef<TestWindow>::adopt(new TestWindow);
    plane->addChild(a.get());
    plane->addChild(b.get());
    // The window added last stands in front, hence B before A.
    EXPECT_EQ(order(plane), (std::vector<UView*>{b.get(), a.get()}));
    EXPECT_TRUE(plane->bringToFront(a.get()));
    EXPECT_EQ(order(plane), (std::vector<UView*>{a.get(), b.get()}));
    EXPECT_TRUE(plane->sendToBack(a.get()));
    EXPECT_EQ(order(plane), (std::vector<UView*>{b.get(), a.get()}));
    // The stranger was never added to this plane: the call answers false and the order must stay
    // as it was.
    EXPECT_FALSE(plane->bringToFront(stranger.get()));
    EXPECT_EQ(order(plane), (std::vector<UView*>{b.get(), a.get()}));
    EXPECT_EQ(desktop->getFrontWindowOfTopPlane(), b.get());

    // Searches go plane by plane: a pop-up is found before a document.
    CmRef<TestWindow> popup = CmRef<TestWindow>::adopt(new TestWindow("A"));
    // Shares the name "A" with a document window, so the search by name can only give this one if
    // the pop-up plane is searched first.
    desktop->getPopupPlane()->addChild(popup.get());
    EXPECT_EQ(desktop->findWindowByName("A"), popup.get());
    EXPECT_EQ(desktop->findWindowByName("B"), b.get());
    EXPECT_EQ(desktop->findWindowByName(nullptr), nullptr);
    EXPECT_EQ(desktop->findWindowByModel("TestWindow", nullptr), popup.get());
    // From here only a answers 1 for the stranger; the pop-up and b still have a null model, so
    // the search has to go past the pop-up to reach a.
    a->model = stranger.get();
    EXPECT_EQ(desktop->findWindowByModel("TestWindow", stranger.get()), a.get());
    // The three are a, b and the pop-up. The stranger serves as a model only and is on no plane.
    EXPECT_EQ(desktop->countWindows(), 3);
    desktop->closeAllWindows();
    EXPECT_EQ(desktop->countWindows(), 0);
}

TEST_F(DesktopTest, CollectingWindowsByModelsAndByTheObjectOfTheirController)
{
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    UDesktop* desktop = UDesktop::get();
    CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("model"));
    CmRef<TestWindow> plain = CmRef<TestWindow>::adopt(new TestWindow("plain"));
    CmRef<TestWindow> tool = CmRef<TestWindow>::adopt(new TestWindow("tool"));
    // Only the tool window stands for the text through its models; the plain one keeps a null
    // pointer and answers 0 when asked about the text.
    tool->models = text.get();
    desktop->getPanelPlane()->addChild(tool.get());
    desktop->getTopPlane()->addChild(plain.get());
    // Windows whose controllers stand for a text, a view or nothing.
    TestController ofText;
    ofText.object = text.get();
    TestController ofView;
    ofView.object = plain.get();
    TestController ofNothing;
    const std::pair<const char*, TestController*> controlled[] = {
        {"text", &ofText}, {"view", &ofView}, {"none", &ofNothing}};
    std::vector<UDocWindow*> windows;
    for (const auto& [name, windowController] : controlled)
    {
        // The documents are made in the order text, view, none and are expected in the top plane
        // without being shown or added by hand.
        windows.push_back(new UDocWindow(FTypes::Rect(10, 30, 200, 200), 0, name));
        windows.back()->setController(windowController);
    }

    struct Case
    {
        const char* name;
        bool byModels;
        const char* className;
        CmObject* models;
        std::vector<std::string> found;
    };
    // Results run front to back, so "view", made after "text", comes first, and "none" drops out
    // because its controller was given no object. In the fifth case the tool window matches the
    // models but is a TestWindow, not a UDocWindow, so the class filter leaves nothing.
    const Case cases[] = {
        {"every controller with an object", false, nullptr, nullptr, {"view", "text"}},
        {"controllers of texts", false, "CmString", nullptr, {"text"}},
        {"a class no object is", false, "UPoint", nullptr, {}},
        {"windows of the models", true, nullptr, text.get(), {"tool"}},
        {"windows of the models and the class", true, "UDocWindow", text.get(), {}},
        {"no models", true, nullptr, nullptr, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmArray found;
        if (c.byModels)
            desktop->collectWindowsByModels(c.className, &found, c.models);
        else
            desktop->collectWindowsWithController(c.className, &found);
        EXPECT_EQ(namesOf(found), c.found);
    }
    // The documents go while the controllers they point to, which are locals of this test, still
    // exist.
    for (UDocWindow* window : windows)
        window->dispose();
    // These two belong to the CmRefs above, so they are only taken off their planes and not
    // disposed.
    desktop->getTopPlane()->removeChild(plain.get());
    desktop->getPanelPlane()->removeChild(tool.get());
}

namespace
{

// Opens the paths whose name ends in ".orv" and notes every path offered.
class DocumentApplication : public IShellApplication
{
public:
    bool handleKey(const UKeyCode&) override { return false; }
    void setActive(bool) override {}
    bool mayQuit() override { return true; }
    // Only a question, so it records nothing; this lets the test tell a drag over the desktop from
    // a drop.
    bool canOpenDocument(FNPath& path) override { return opens(path); }
    bool openDocument(FPath& path, int32_t) override
    {
        // Noted before the decision, so refused paths show up in the list as well, in the order
        // they were offered.
        offered.push_back(path.getName());
        return opens(path);
    }
    static bool opens(const FPath& path)
    {
        const std::string name = path.getName();
        // The size must exceed 4, so a file named just ".orv" is refused and the subtraction
        // cannot wrap around. For "song.orv", 8 characters long, the comparison starts at index 4.
        // It is case-sensitive.
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".orv") == 0;
    }
    std::vector<std::string> offered;
};

}  // namespace

TEST_F(DesktopTest, PathsDroppedOnTheDesktopGoToTheApplication)
{
    dataexchangetest::ScopedFilters noConverters;
    DocumentApplication application;
    UDesktop* desktop = UDesktop::get();
    // Builds a pack in the order of the items: one starting with '/' becomes a file path, anything
    // else a plain text.
    auto pack = [](std::initializer_list<const char*> items)
    {
        CmRef<UDragPack> drag = CmRef<UDragPack>::adopt(new UDragPack);
        for (const char* item : items)
        {
            // The temporary CmRef lets go at the end of the statement, so the test relies on the
            // pack to keep the item alive from then on.
            if (item[0] == '/')
                drag->add(CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(item, FPath::kFile))).get());
            else
                drag->add(CmRef<CmString>::adopt(new CmString(item)).get());
        }
        return drag;
    };
    CmRef<UDragPack> song = pack({"a text", "/music/notes.txt", "/music/song.orv"});
    EXPECT_FALSE(desktop->onDragOver(FTypes::Point(5, 5), song.get())) << "no application to ask";

    controller->setApplication(&application);
    CmRef<UDragPack> notes = pack({"a text", "/music/notes.txt"});
    // Neither the text nor "notes.txt" can be opened, so the drag is refused; in the song pack a
    // single openable path is enough.
    EXPECT_FALSE(desktop->onDragOver(FTypes::Point(5, 5), notes.get()));
    EXPECT_TRUE(desktop->onDragOver(FTypes::Point(5, 5), song.get()));
    EXPECT_TRUE(application.offered.empty()) << "a drag over the desktop opens nothing";

    EXPECT_EQ(desktop->onDrop(FTypes::Point(5, 5), song.get()), UDesktop::kDocumentsOpened);
    // The text is passed over, while both paths are offered in pack order, although the first one
    // is refused.
    EXPECT_EQ(application.offered, (std::vector<std::string>{"notes.txt", "song.orv"}));
    application.offered.clear();
    // With every path refused the drop answers 0, yet the application was still asked about
    // "notes.txt".
    EXPECT_EQ(desktop->onDrop(FTypes::Point(5, 5), notes.get()), 0);
    EXPECT_EQ(application.offered, std::vector<std::string>{"notes.txt"});
    // The application is a local of this test, so the controller must forget it before it goes out
    // of scope; the controller itself lives until TearDown.
    controller->setApplication(nullptr);
}

TEST_F(DesktopTest, DesktopRectangleCoversEveryDisplayEverSeen)
{
    // The second display starts at the right edge of the first and is 1280 wide, which gives the
    // right edge of 2304 expected below. Its bottom is 1024, so the 1080 can only come from the
    // start-up display.
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}, {{1024, 0, 2304, 1024}, {}}}, 22);
    UDesktop* desktop = UDesktop::get();
    // The default 1920 x 1080 display seen at start-up counts too.
    const FTypes::Rect both(0, 0, 2304, 1080);
    EXPECT_TRUE(desktop->getDesktopRect().equals(both));
    // Taking a display away must not shrink the rectangle.
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    EXPECT_TRUE(desktop->getDesktopRect().equals(both));

    // With one display every point is on display 0, even outside it.
    EXPECT_EQ(desktop->countDisplays(), 1);
    for (const FTypes::Point& where : {FTypes::Point(10, 10), FTypes::Point(5000, -300)})
        EXPECT_EQ(desktop->getDisplayIndexAt(where), 0);
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}, {{1024, 0, 2304, 1024}, {}}}, 22);
    desktop->countDisplays();
    // x = 2000 lies between 1024 and 2304, on the second display. The next point is on neither
    // display and falls back to index 0.
    EXPECT_EQ(desktop->getDisplayIndexAt(FTypes::Point(2000, 10)), 1);
    EXPECT_EQ(desktop->getDisplayIndexAt(FTypes::Point(-5, -5)), 0);

    // Work area: the main display less the menu bar; centring on it.
    EXPECT_TRUE(desktop->getMainWorkArea().equals(FTypes::Rect(0, 22, 1024, 768)));
    FTypes::Rect r(0, 0, 100, 100);
    // The numbers come from the full display, not from the work area: (1024 - 100) / 2 = 462 and
    // (768 - 100) / 2 = 334. Centring below the 22-pixel menu bar would give a top of 345.
    EXPECT_TRUE(desktop->centerOnMainDisplay(r).equals(FTypes::Rect(462, 334, 562, 434)));
    FTypes::Rect bounds;
    // Two displays are set, so index 2 is the first one out of range.
    EXPECT_FALSE(desktop->getDisplayBounds(2, bounds, false));
}

TEST_F(DesktopTest, FindWindowAtAnswersNullOverTheMenuBarAndTheDesk)
{
    PlatformScreens::set({{{0, 0, 800, 600}, {}}}, 22);
    CmRef<TestWindow> window = CmRef<TestWindow>::adopt(new TestWindow);
    PlatformWindow* native = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 400, 400});
    // The test window has no platform window of its own; the user data is what ties this native
    // one to it, so that a hit on the native frame can lead back to the view.
    native->setUserData(window.get());
    native->setVisible(true);
    UDesktop* desktop = UDesktop::get();
    desktop->getTopPlane()->addChild(window.get());
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(100, 100)), window.get());
    // The point is inside the native frame, which starts at the top of the screen, but above y =
    // 22, so the menu bar wins.
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(100, 10)), nullptr);   // the menu bar
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(700, 500)), nullptr);  // the desk
    desktop->getTopPlane()->removeChild(window.get());
    // The native window is still visible and still points to the view; being off its plane is
    // enough for the view not to be found.
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(100, 100)), nullptr);
    // Disposed while the CmRef still holds the view, so the user data never points to a freed
    // object.
    PlatformWindow::dispose(native);
}

TEST_F(DesktopTest, BroadcastSkipsAWindowThatAnEarlierDeliveryClosed)
{
    UDesktop* desktop = UDesktop::get();
    UWindowPlane* plane = desktop->getTopPlane();
    CmRef<TestWindow> back = CmRef<TestWindow>::adopt(new TestWindow);
    TestWindow* closing = new TestWindow;  // released by its own close
    CmRef<TestWindow> front = CmRef<TestWindow>::adopt(new TestWindow);
    CmRef<TestWindow> panel = CmRef<TestWindow>::adopt(new TestWindow);
    plane->addChild(back.get());
    plane->addChild(closing);
    plane->addChild(front.get());
    desktop->getPanelPlane()->addChild(panel.get());
    // Later windows stand in front, so the plane reads front, closing, back. The window that
    // removes itself has a neighbour on either side, and both must still get the message exactly
    // once.
    closing->closeOnMessage = true;

    FMessage message("Anything");
    // Under AddressSanitizer: the closed window is never touched again.
    EXPECT_EQ(desktop->handleMessage(&message), 1);
    EXPECT_EQ(front->received, 1);
    EXPECT_EQ(back->received, 1);
    EXPECT_EQ(panel->received, 1);
    // Front and back remain; the panel window is on another plane. The closed window cannot be
    // asked for its count, as it is gone.
    EXPECT_EQ(plane->countWindows(), 2);
    desktop->closeAllWindows();
}

namespace
{

// The dispose hook is handed nothing but the view, so the count and the list of new windows reach
// it through these two variables.
int32_t disposals = 0;
// Points to a vector owned by the running test and must be set before the hook can run.
std::vector<CmRef<TestWindow>>* made = nullptr;

// Each disposal brings a new window of the class.
void disposeAndReplace(UView*)
{
    ++disposals;
    // The list holds a reference to each new window, so they stay alive until the test ends. The
    // window passed in is left alone.
    made->push_back(CmRef<TestWindow>::adopt(new TestWindow));
    UDesktop::get()->getTopPlane()->addChild(made->back().get());
}

}  // namespace

TEST_F(DesktopTest, CloseWindowsOfClassStopsAfterAThousand)
{
    std::vector<CmRef<TestWindow>> windows;
    made = &windows;
    disposals = 0;
    UDesktop::WindowDispose previous = UDesktop::setWindowDispose(&disposeAndReplace);
    UDesktop* desktop = UDesktop::get();
    // The hook is already in place, but there is no window of the class yet: the answer is false
    // and nothing is counted.
    EXPECT_FALSE(desktop->closeWindowsOfClass("TestWindow"));
    windows.push_back(CmRef<TestWindow>::adopt(new TestWindow));
    desktop->getTopPlane()->addChild(windows.back().get());
    // Each disposal adds another match, so the search would never run dry; only the limit ends it,
    // and the answer is still true.
    EXPECT_TRUE(desktop->closeWindowsOfClass("TestWindow"));
    EXPECT_EQ(disposals, UDesktop::kMaxClassDisposals);
    // The hook is put back and the plane emptied while the windows are still referenced; then the
    // pointer to the local vector is cleared.
    UDesktop::setWindowDispose(previous);
    desktop->getTopPlane()->clear();
    made = nullptr;
}

TEST_F(DesktopTest, TheDesktopIsAWindowWhoseOwnCloseDecidesWhetherAllWindowsClose)
{
    UDesktop* desktop = UDesktop::get();
    EXPECT_TRUE(desktop->isKindOf("UWindow"));
    EXPECT_TRUE(desktop->isShown());
    CmRef<TestWindow> modal = CmRef<TestWindow>::adopt(new TestWindow("modal"));
    struct Case
    {
        const char* what;
        bool modalRuns;
        bool closed;
    };
    for (const Case& c : {Case{"a modal window runs", true, false}, Case{"no modal window", false, true}})
    {
        SCOPED_TRACE(c.what);
        // Made anew for each pass and left to the desktop, which disposes of it when the windows
        // are closed.
        auto* window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), 0, "doc");
        window->show();
        controller->setModalWindow(c.modalRuns ? modal.get() : nullptr);
        EXPECT_EQ(desktop->closeAllWindows(), c.closed);
        // A refused close must leave the document findable, and a successful one must remove it.
        EXPECT_EQ(desktop->findWindowByName("doc") == nullptr, c.closed);
        // With the modal window out of the way the second close succeeds, so the document kept in
        // the first pass does not leak into the next.
        controller->setModalWindow(nullptr);
        desktop->closeAllWindows();
    }
    // Disposing the desktop as a window does nothing.
    desktop->dispose();
    EXPECT_EQ(UDesktop::get(), desktop);
    EXPECT_EQ(desktop->countWindows(), 0);
    EXPECT_NE(desktop->getTopPlane(), nullptr);
}

// Runs without the fixture, since the test has to own the desktop and decide when its last
// reference goes.
TEST(DesktopLifetime, ARedrawPostedToAGoneDesktopIsNeverDelivered)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    auto* desktop = new UDesktop;
    messenger->post(static_cast<CmObject*>(desktop), new FMessage("redrawWindow"), true);
    // Makes sure the message is really waiting; otherwise the test would pass without having tried
    // anything. The same CmObject pointer is used as for posting.
    ASSERT_TRUE(messenger->hasPosted(static_cast<CmObject*>(desktop)));
    desktop->release();
    // Delivering to the freed desktop would be a use after free (caught by
    // AddressSanitizer).
    messenger->dispatchPosted();
}

// View input dispatch: clicks down the tree, focus on click, border clicks,
// disabled views, paging keys, the focus-order searches, idle membership and
// the pointer position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/tests/views/viewhooktesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"

namespace
{

// Logs "name x,y" for a click and "name frame x,y" for a border click and
// answers `answer`.
class ClickView : public UView
{
public:
    // The log is held by reference, so it has to outlive the view. ClickScene sees to that by
    // releasing the root in its destructor body, before its members go.
    ClickView(const FTypes::Rect& frame, const char* name, std::vector<std::string>& log, bool answer = true)
        : UView(frame, name), log(log), answer(answer)
    {
    }
    bool onMouseDown(const FTypes::Point& where) override
    {
        // The point arrives in the view's own coordinates, not the root's: with the frame at (10,
        // 10), a root click at (20, 20) is logged as "10,10".
        log.push_back(std::string(getName().text()) + " " + std::to_string(where.x) + "," + std::to_string(where.y));
        if (answer)
            return true;
        // With `answer` false the click still reaches the base handling, which offers it to the
        // children and may move the focus. A view answering true stops before that.
        return UView::onMouseDown(where);
    }
    bool onFrameMouseDown(const FTypes::Point& where) override
    {
        // Here the point counts from the corner of the frame, border included, so it is not
        // shifted by the size rectangle as the point in onMouseDown is.
        log.push_back(std::string(getName().text()) + " frame " + std::to_string(where.x) + "," +
                      std::to_string(where.y));
        return true;
    }

    std::vector<std::string>& log;
    bool answer;
};

class Bordered : public ClickView
{
public:
    using ClickView::ClickView;
    void updateSize() override
    {
        const URect& frame = getRect();
        // The size rectangle is in frame coordinates and leaves a border two units wide: the frame
        // 10,10,60,60 gives 2,2,48,48.
        setSizeRect(FTypes::Rect(2, 2, frame.right - frame.left - 2, frame.bottom - frame.top - 2));
    }
};

struct ClickScene
{
    // The root goes first, while the platform hook is still installed and the log still exists;
    // the views being destroyed use the hook to have themselves forgotten.
    ~ClickScene() { root->release(); }
    ClickView* add(UView* parent, const FTypes::Rect& frame, const char* name, bool answer = true)
    {
        // The parent takes over the reference that `new` made, so the returned pointer is only
        // borrowed and is good for as long as the tree holds the view.
        ClickView* view = new ClickView(frame, name, log, answer);
        parent->addChild(view);
        return view;
    }

    // Declared before the root so that the hook is in place when the root is built. It reports
    // button 1 unless a test sets another.
    viewtest::FakePlatform platform;
    viewtest::RecordingRoot* root = new viewtest::RecordingRoot;
    std::vector<std::string> log;
};

}  // namespace

TEST(ViewInput, ClicksGoToTheTopmostChildFirst)
{
    ClickScene scene;
    scene.add(scene.root, FTypes::Rect(0, 0, 50, 50), "lower");
    ClickView* upper = scene.add(scene.root, FTypes::Rect(10, 10, 60, 60), "upper", false);
    // The later child lies on top and is asked first. It answers false, so the walk goes on to the
    // child below, each logging the point in its own coordinates.
    EXPECT_TRUE(scene.root->onMouseDown(FTypes::Point(20, 20)));
    EXPECT_EQ(scene.log, (std::vector<std::string>{"upper 10,10", "lower 20,20"}));

    // A disabled parent passes nothing on; a disabled child is passed over.
    scene.log.clear();
    // The new child covers (10, 10) in the upper view, so it would log this click if the disabled
    // parent still passed it on.
    scene.add(upper, FTypes::Rect(0, 0, 20, 20), "inner");
    upper->enable(false);
    EXPECT_TRUE(scene.root->onMouseDown(FTypes::Point(20, 20)));
    EXPECT_EQ(scene.log, (std::vector<std::string>{"lower 20,20"}));
    scene.log.clear();
    // The qualified call skips the logging override and runs the base walk directly. The point
    // lies inside the inner child, so the empty log shows that the walk did not reach it.
    EXPECT_FALSE(upper->UView::onMouseDown(FTypes::Point(5, 5)));
    EXPECT_TRUE(scene.log.empty());
    EXPECT_FALSE(scene.root->onMouseDown(FTypes::Point(300, 300)));
}

TEST(ViewInput, BorderClicksGoToOnFrameMouseDownInFrameCoordinates)
{
    ClickScene scene;
    Bordered* framed = new Bordered(FTypes::Rect(10, 10, 60, 60), "framed", scene.log);
    scene.root->addChild(framed);
    // Called by hand to put the inset in place before the clicks; the border is the part of the
    // frame outside the size rectangle.
    framed->updateSize();
    // In frame coordinates this is (1, 20), and 1 is left of the inset at 2, so it is a border
    // click. The next one is (20, 20) in the frame and (18, 18) once the inset is taken off.
    EXPECT_TRUE(scene.root->onMouseDown(FTypes::Point(11, 30)));
    EXPECT_TRUE(scene.root->onMouseDown(FTypes::Point(30, 30)));
    EXPECT_EQ(scene.log, (std::vector<std::string>{"framed frame 1,20", "framed 18,18"}));
}

TEST(ViewInput, PrimaryClicksMoveTheFocus)
{
    struct Case
    {
        const char* name;
        int32_t buttons;
        FTypes::Point click;
        bool focusOnInner;  // the focus starts on the inner view
        const char* expected;
    };
    // The inner view covers 10 to 30 in the container, so (15, 15) hits it and (100, 100) hits
    // only the container. In the secondary case the focus starts empty and must stay so.
    const Case cases[] = {
        {"primary on the container", 1, {100, 100}, false, "container"},
        {"secondary", 4, {100, 100}, false, "none"},
        {"on the focused descendant", 1, {15, 15}, true, "inner"},
        {"beside the focused descendant", 1, {100, 100}, true, "container"},
    };
    for (const Case& c : cases)
    {
        ClickScene scene;
        // Answering false lets the container's base handling run, and that is what moves the
        // focus. The inner view answers true and skips it, so in the third case it keeps the focus
        // only if the container does not take it.
        ClickView* container = scene.add(scene.root, FTypes::Rect(0, 0, 200, 200), "container", false);
        ClickView* inner = scene.add(container, FTypes::Rect(10, 10, 30, 30), "inner");
        container->setWantsFocus(true);
        inner->setWantsFocus(true);
        scene.platform.buttons = c.buttons;
        scene.platform.focus = c.focusOnInner ? inner : nullptr;
        scene.root->onMouseDown(c.click);
        const char* focus = scene.platform.focus == container ? "container"
                            : scene.platform.focus == inner   ? "inner"
                                                              : "none";
        EXPECT_STREQ(focus, c.expected) << c.name;
    }
}

TEST(ViewInput, AViewRemovingASiblingInItsClickLeavesTheWalkSafe)
{
    ClickScene scene;
    // Added first, so it lies below the remover and would be the next view asked about the same
    // point.
    ClickView* lower = scene.add(scene.root, FTypes::Rect(0, 0, 50, 50), "lower");
    class Remover : public UView
    {
    public:
        Remover(const FTypes::Rect& frame, UView* victim) : UView(frame), victim(victim) {}
        bool onMouseDown(const FTypes::Point&) override
        {
            // The parent is fetched first because removing this view clears its parent link.
            UView* parent = getParent();
            parent->removeChild(victim);
            // removeChild hands the parent's reference back, so it has to be released here or the
            // view would leak.
            victim->release();
            parent->removeChild(this);
            // This may destroy the view while its own method is running, so nothing after it may
            // touch a member; only a constant is returned.
            release();
            // False makes the parent's walk continue, although both the view just asked and the
            // one due next have left the child list.
            return false;
        }
        UView* victim;
    };
    scene.root->addChild(new Remover(FTypes::Rect(0, 0, 50, 50), lower));
    EXPECT_FALSE(scene.root->onMouseDown(FTypes::Point(10, 10)));
    EXPECT_TRUE(scene.log.empty());
    EXPECT_EQ(scene.root->getChildCount(), 0);
}

TEST(ViewInput, PagingKeysNeedNoModifiers)
{
    class Pager : public IViewScrollHook
    {
    public:
        // The old hook is saved before this one replaces it, and the destructor puts it back, so
        // pagers must end in the reverse order of their creation.
        Pager() : previous(UViewHooks::get().scrolling) { UViewHooks::get().scrolling = this; }
        ~Pager() override { UViewHooks::get().scrolling = previous; }
        UValue* getScrollValue(UView*, bool) override { return nullptr; }
        int32_t getScrollStep(UView*, bool) override { return 0; }
        bool startSmoothScroll(UView*, bool, double) override { return true; }
        int32_t adjustScrollTarget(UView*, bool, int32_t target, int32_t) override { return target; }
        bool scrollByPage(UView*, bool forward) override
        {
            // Each paging request that gets through leaves an entry, so an empty list proves that
            // no key led to one.
            pages.push_back(forward);
            return true;
        }
        std::vector<bool> pages;
        IViewScrollHook* previous;
    };
    Pager pager;
    viewtest::RecordingRoot* root = new viewtest::RecordingRoot;
    UView* scroller = new UView(FTypes::Rect(0, 0, 100, 100));
    root->addChild(scroller);
    UView* view = new UView(FTypes::Rect(0, 0, 10, 10));
    scroller->addChild(view);
    struct Case
    {
        UKeyCode key;
        bool handled;
    };
    // Two keys carry a modifier and the third has a different code and none. The view must leave
    // each of them unhandled.
    const Case cases[] = {
        {UKeyCode(0, 16, UKeyCode::kShift), false},
        {UKeyCode(0, 15, UKeyCode::kCommand), false},
        {UKeyCode(0, 17, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->onKeyDown(c.key), c.handled);
    EXPECT_TRUE(pager.pages.empty());
    root->release();
}

TEST(ViewInput, FocusOrderSearchesWalkDescendantsInPostOrder)
{
    viewtest::FakePlatform platform;
    viewtest::RecordingRoot* root = new viewtest::RecordingRoot;
    auto add = [](UView* parent, const char* name, int32_t x)
    {
        UView* view = new UView(FTypes::Rect(x, 0, x + 20, 20), name);
        view->setWantsFocus(true);
        parent->addChild(view);
        return view;
    };
    UView* a = add(root, "a", 0);
    UView* a1 = add(a, "a1", 0);
    UView* a2 = add(a, "a2", 0);
    UView* b = add(root, "b", 30);
    UView* c = add(root, "c", 60);
    UView* c1 = add(c, "c1", 0);
    UView* hidden = add(c, "hidden", 0);
    hidden->hide();
    // Both this view and the hidden one stay in the tree and want the focus, so the searches have
    // to step over them.
    a2->enable(false);
    auto name = [](UView* view) { return view ? std::string(view->getName().text()) : std::string("none"); };
    EXPECT_EQ(name(root->findFirstFocusable()), "a1");
    // The backward order is not the forward one reversed. Forward it runs a1, a, b, c1, c;
    // backward it is c1, c, b, a1, a, since children come before their parent both ways.
    EXPECT_EQ(name(root->findLastFocusable()), "c1");
    EXPECT_EQ(name(root->findNextFocusable(a1)), "a");  // a2 is disabled
    EXPECT_EQ(name(root->findNextFocusable(a)), "b");   // a's children come before it
    EXPECT_EQ(name(root->findPreviousFocusable(c)), "b");
    EXPECT_EQ(name(root->findPreviousFocusable(b)), "a1");  // reverse: a's children last to first, then a
    EXPECT_EQ(name(root->findNextFocusable(c)), "none");    // the root itself is never found
    EXPECT_EQ(name(a->findFirstFocusable()), "a1");
    EXPECT_TRUE(b->isFocusCandidate());
    EXPECT_FALSE(a2->isFocusCandidate());
    EXPECT_FALSE(a2->canTakeFocus());
    (void)c1;
    root->release();
}

TEST(ViewInput, IdleMembershipAndPointerGoThroughTheController)
{
    viewtest::FakePlatform platform;
    viewtest::FakeWindows windows;
    viewtest::RecordingRoot* root = new viewtest::RecordingRoot;
    UView* view = new UView(FTypes::Rect(30, 40, 130, 140));
    root->addChild(view);
    view->setIdleEnabled(true);
    view->setIdleEnabled(true);
    EXPECT_EQ(platform.idleViews.size(), 2u);  // appended without a duplicate test
    // One call is enough after two additions, because the fake erases every entry equal to the
    // view.
    view->setIdleEnabled(false);
    EXPECT_TRUE(platform.idleViews.empty());

    // The fake reports this point unchanged, and the view takes its own origin off: 35 - 30 = 5
    // and 50 - 40 = 10.
    windows.mouse = FTypes::Point(35, 50);
    FTypes::Point local;
    view->getMousePosition(local);
    EXPECT_EQ(local.x, 5);
    EXPECT_EQ(local.y, 10);
    platform.focus = view;
    EXPECT_TRUE(view->isFocused());
    // Destroying the tree makes the view ask the platform hook to forget it, which clears the
    // focus pointer before it can dangle.
    root->release();
    EXPECT_EQ(platform.focus, nullptr);
}

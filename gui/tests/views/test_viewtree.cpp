// The view tree: ownership of children, z-order, attachment on insertion, the
// hooks a destroyed view is forgotten by, and the searches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/views/uview.h"
#include "gui/views/uviewhooks.h"

using viewtest::LoggingView;
using viewtest::RecordingRoot;

namespace
{

// Names come in list order, which is also the z-order: the first is at the back and the last in
// front.
std::vector<std::string> namesOf(const UView& parent)
{
    std::vector<std::string> names;
    for (UView* child = parent.getFirstChild(); child; child = parent.getNextSibling(child))
        names.push_back(child->getName().text());
    return names;
}

// Records which neighbour forgot or withdrew which view.
class ForgetLog : public IViewPlatformHook, public IViewToolTipHook, public IViewEventHook
{
public:
    // Copies the whole set of hooks, so the destructor can restore the three replaced here in one
    // assignment.
    ForgetLog() : saved(UViewHooks::get())
    {
        UViewHooks::get().platform = this;
        UViewHooks::get().toolTips = this;
        UViewHooks::get().events = this;
    }
    ~ForgetLog() override { UViewHooks::get() = saved; }

    // This one override serves both the platform hook and the event hook, so a destroyed view is
    // logged here twice, before and after its tool tip is withdrawn.
    void forgetView(UView* view) override { log.push_back(view == focus ? "focus forgotten" : "forgotten"); }
    UView* getFocusView() override { return focus; }
    void processWindowDrawing() override { log.push_back("drawing"); }
    void withdrawView(UView*) override { log.push_back("tool tip withdrawn"); }

    UViewHooks saved;
    // Set by the test and left alone by forgetView, so both calls for the same view still see it
    // as the focus.
    UView* focus = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST(ViewTree, ChildrenAreHeldOnceAndHandedBackOrReleased)
{
    CmRef<UView> parent = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 100)));
    CmRef<UView> kept = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 10, 10), "a"));
    EXPECT_FALSE(parent->insertChild(0, nullptr));
    EXPECT_FALSE(parent->removeChild(kept.get())) << "no child list yet";

    // Copying the CmRef adds a reference and detach passes it on to the parent, which leaves two:
    // ours and the parent's.
    ASSERT_TRUE(parent->addChild(CmRef<UView>(kept).detach()));
    EXPECT_EQ(kept->getRefCount(), 2);
    ASSERT_TRUE(parent->insertChild(0, new UView(FTypes::Rect(), "b")));
    // The index is the place in the list before which the child goes: b, a becomes b, c, a.
    ASSERT_TRUE(parent->insertChild(1, new UView(FTypes::Rect(), "c")));
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(kept->getParent(), parent.get());
    EXPECT_EQ(kept->getDepth(), 1);
    EXPECT_TRUE(parent->containsView(kept.get()));

    UView* b = parent->getFirstChild();
    // Front means the end of the list, so b moves from first to last; sendToBack does the
    // opposite.
    parent->bringToFront(b);
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"c", "a", "b"}));
    parent->sendToBack(kept.get());
    EXPECT_EQ(namesOf(*parent), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(parent->getPreviousSibling(parent->getLastChild())->getName().text(), std::string("c"));
    EXPECT_EQ(parent->getNextSibling(parent->getLastChild()), nullptr);

    // removeChild hands the reference back: the child lives on with ours.
    ASSERT_TRUE(parent->removeChild(kept.get()));
    EXPECT_EQ(kept->getParent(), nullptr);
    // Gives up the reference that removeChild handed back, leaving only the one held by the CmRef.
    kept->release();
    EXPECT_EQ(kept->getRefCount(), 1);

    // A view that is not a child: true, and its parent is cleared.
    UView* stranger = new UView;
    parent->addChild(stranger);
    CmRef<UView> other = CmRef<UView>::adopt(new UView);
    // The other view needs a child list of its own first; without one removeChild would answer
    // false, as it did above.
    ASSERT_TRUE(other->addChild(new UView));
    EXPECT_TRUE(other->removeChild(stranger));
    EXPECT_EQ(stranger->getParent(), nullptr);
    // Only the stranger's parent link was cleared. The real parent still lists it beside c and b,
    // so it has to be removed there too before its reference is released.
    EXPECT_EQ(parent->getChildCount(), 3);
    parent->removeChild(stranger);
    stranger->release();

    // retain adds a reference, so the view can still be examined after the parent has let go of
    // its own.
    CmRef<UView> watched = CmRef<UView>::retain(parent->getFirstChild());
    ASSERT_TRUE(parent->removeAll());
    EXPECT_EQ(parent->getChildCount(), 0);
    EXPECT_EQ(watched->getRefCount(), 1) << "removeAll releases the parent's reference";
    EXPECT_EQ(watched->getParent(), nullptr);
}

TEST(ViewTree, ACopyOfAViewHasItsSettingsButNoPlaceInATree)
{
    CmRef<UView> parent = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 100)));
    UView* view = new UView(FTypes::Rect(5, 6, 45, 36), "named");
    parent->addChild(view);
    view->setTooltip("the tip");
    view->setAttachment(UView::kAttachLeft | UView::kAttachBottom);
    view->setWantsFocus(true);
    // Gives the original a child, so that the copy's empty child list means something.
    view->addChild(new UView(FTypes::Rect(0, 0, 10, 10), "child"));

    // clone returns a new object with a reference of its own, which adopt takes over.
    CmRef<UView> copy = CmRef<UView>::adopt(cmCast<UView>(view->clone()));
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->getName().text(), "named");
    EXPECT_STREQ(copy->getTooltipText().text(), "the tip");
    EXPECT_EQ(copy->getFlags(), view->getFlags());
    EXPECT_TRUE(copy->getRect().equals(view->getRect()));
    EXPECT_TRUE(copy->getSize().equals(view->getSize()));
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getChildCount(), 0);
    EXPECT_EQ(view->getChildCount(), 1) << "the original keeps its child";

    // A kind of view that does not copy itself gives no plain copy.
    CmRef<LoggingView> logging = CmRef<LoggingView>::adopt(new LoggingView(FTypes::Rect(0, 0, 10, 10), "logging"));
    // Null is the rule for a class without its own clone: a plain UView copy would lose what the
    // derived class adds.
    EXPECT_EQ(logging->clone(), nullptr);
}

TEST(ViewTree, InsertingAttachesOnlyUnderAVisibleParent)
{
    struct Case
    {
        bool parentShown;
        std::vector<std::string> childLog;
        std::vector<std::string> invalidated;
    };
    const Case cases[] = {
        {true, {"attached"}, {"10,20,40,60"}},
        {false, {}, {}},
    };
    for (const Case& c : cases)
    {
        CmRef<RecordingRoot> root = CmRef<RecordingRoot>::adopt(new RecordingRoot);
        if (!c.parentShown)
            root->hide();
        // Drops what the setup may have recorded, so the list holds only what the insertion
        // causes.
        root->invalidated.clear();
        LoggingView* child = new LoggingView(FTypes::Rect(10, 20, 40, 60));
        // Works out the size before the insertion, 40 - 10 = 30 by 60 - 20 = 40, so it is right in
        // the hidden case too, where no attachment happens.
        child->updateSize();
        // Under a shown root the child is attached and its frame is invalidated in the root's
        // coordinates; under a hidden root neither happens.
        root->addChild(child);
        EXPECT_EQ(child->log, c.childLog) << c.parentShown;
        EXPECT_EQ(root->invalidated, c.invalidated) << c.parentShown;
        EXPECT_EQ(viewtest::describe(child->getSize()), "0,0,30,40");

        child->log.clear();
        // Takes charge of the reference that the next line gets back from the root, so no release
        // is needed and the child outlives its removal.
        CmRef<UView> back = CmRef<UView>::adopt(child);
        root->removeChild(child);
        // Detaching mirrors attaching: a child that was not attached is not told that it is
        // detached.
        EXPECT_EQ(child->log, c.parentShown ? std::vector<std::string>{"detached"} : std::vector<std::string>{});
    }
}

TEST(ViewTree, DestroyedViewIsForgottenAndReleasesItsChildren)
{
    ForgetLog hooks;
    viewtest::ChangeListener listener;
    UView* parent = new UView(FTypes::Rect(0, 0, 50, 50));
    UView* child = new UView(FTypes::Rect(0, 0, 10, 10));
    parent->addChild(child);
    // Keeps the child alive past its parent, so that the cleared parent link and the remaining
    // count can be checked.
    CmRef<UView> survivor = CmRef<UView>::retain(child);
    hooks.focus = parent;
    parent->addDependent(&listener);
    CmRef<UView> copy = CmRef<UView>::adopt(cmCast<UView>(parent->clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getChildCount(), 0) << "a copy never shares the children";
    // Destroying the copy writes to the log as well, so the log is cleared after this and before
    // the release under test.
    copy = nullptr;
    hooks.log.clear();

    // This is the last reference, so the parent is destroyed here and releases its child on the
    // way.
    parent->release();
    EXPECT_EQ(survivor->getParent(), nullptr);
    EXPECT_EQ(survivor->getRefCount(), 1);
    // The controller and the event collection both forget it.
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"focus forgotten", "tool tip withdrawn", "focus forgotten"}));
    // Dependents get exactly one message, and the copy destroyed earlier sent this listener none.
    EXPECT_EQ(listener.messages, std::vector<int32_t>{UView::kDestroyed});
    parent = nullptr;
    hooks.log.clear();
    // Now the child dies too. It is not the focus view, so the log has the plain wording, in the
    // same order as for the parent.
    survivor = nullptr;
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"forgotten", "tool tip withdrawn", "forgotten"}));
}

TEST(ViewTree, FindsViewsUnderAPoint)
{
    CmRef<UView> root = CmRef<RecordingRoot>::adopt(new RecordingRoot);
    UView* lower = new UView(FTypes::Rect(10, 10, 60, 60), "lower");
    UView* upper = new UView(FTypes::Rect(40, 40, 90, 90), "upper");
    // In the root's coordinates this covers 45 to 55, because the upper view starts at 40.
    UView* inner = new UView(FTypes::Rect(5, 5, 15, 15), "inner");
    root->addChild(lower);
    root->addChild(upper);
    upper->addChild(inner);

    struct Case
    {
        FTypes::Point point;
        bool deep;
        const char* found;
    };
    // The point (60, 60) is just outside the lower view and is (20, 20) in the upper one, past the
    // inner view's edge at 15, so even the deep search stops at the upper view.
    const Case cases[] = {
        {{50, 50}, false, "upper"},                             // overlap: the later child wins
        {{20, 20}, false, "lower"}, {{47, 47}, true, "inner"},  // (7, 7) in upper's coordinates
        {{60, 60}, true, "upper"},                              // right and bottom edges are outside
        {{5, 5}, false, ""},                                    // no child: the view itself
    };
    auto nameOf = [](UView* view) { return std::string(view->getName().isEmpty() ? "" : view->getName().text()); };
    for (const Case& c : cases)
        EXPECT_EQ(nameOf(root->findViewAt(c.point, c.deep)), c.found) << c.point.x << "," << c.point.y;

    upper->hide();
    EXPECT_EQ(root->findViewAt({50, 50}, false), lower) << "hidden children are not hit";
    // Shown again because the collecting search below expects the upper view and its child.
    upper->show();

    CmArray at;
    // Unlike findViewAt, this does not stop at the topmost hit: the lower view is listed although
    // the upper one covers it at this point.
    root->collectViewsAt({47, 47}, &at, true);
    ASSERT_EQ(at.getCount(), 4);  // outermost to innermost, both overlapping children
    EXPECT_EQ(at.at(0), root.get());
    EXPECT_EQ(at.at(1), lower);
    EXPECT_EQ(at.at(2), upper);
    EXPECT_EQ(at.at(3), inner);

    CmArray all;
    EXPECT_TRUE(root->collectViewsOfClass("UView", &all, true));
    // These are the three descendants; the view that is asked does not list itself.
    EXPECT_EQ(all.getCount(), 3);
    // The name's text is tested before a string is built from it, since a std::string must not be
    // made from a null pointer.
    auto named = [](UView* view, void* argument)
    { return view->getName().text() && std::string(view->getName().text()) == static_cast<const char*>(argument); };
    EXPECT_EQ(root->findChildView(named, const_cast<char*>("inner"), true), inner);
    // Without the deep flag only direct children are tried, and the inner view is a grandchild.
    EXPECT_EQ(root->findChildView(named, const_cast<char*>("inner"), false), nullptr);
    EXPECT_EQ(inner->findParentByClass("RecordingRoot"), nullptr) << "the exact class name only";
    EXPECT_EQ(inner->findParentByClass("UView"), upper);
}

// View geometry: resizing with its invalidation strips, the attachment
// layout, fitting to the children, coordinate conversions, the visible
// rectangle, the shifting insert and remove, and scrolling into view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/uview.h"
#include "gui/views/uviewhooks.h"

using viewtest::describe;
using viewtest::LoggingView;
using viewtest::RecordingRoot;

namespace
{

// A view with a border: its client area is inset by `border` on every side.
class BorderedView : public LoggingView
{
public:
    // The override has to be called from this body: a virtual call made in the base constructor
    // would not reach it. The border is already set by then.
    BorderedView(const FTypes::Rect& frame, int32_t border) : LoggingView(frame), border(border) { updateSize(); }
    void updateSize() override
    {
        // The base call brings the client area back to the full frame first. Without it a second
        // call would inset the already inset rectangle, and this class is updated repeatedly: in
        // the constructor, by a test and on resizing.
        UView::updateSize();
        URect inset = getSize();
        inset.inset(border);
        setSizeRect(inset);
    }
    int32_t border;
};

}  // namespace

TEST(ViewGeometry, AttachmentLayoutFollowsTheParentsGrowth)
{
    struct Case
    {
        const char* name;
        uint32_t attachment;
        bool noChildLayout;
        const char* frameAfter;
    };
    // The parent grows by 10 across and 5 down. An edge attached on the far side follows that
    // growth: right alone moves the child from 20..40 to 30..50, while left and right together
    // keep 20 and carry only the right edge to 50.
    const Case cases[] = {
        {"right only moves", UView::kAttachRight, false, "30,10,50,20"},
        {"left and right widen", UView::kAttachLeft | UView::kAttachRight, false, "20,10,50,20"},
        {"bottom only moves", UView::kAttachBottom, false, "20,15,40,25"},
        {"top and bottom heighten", UView::kAttachTop | UView::kAttachBottom, false, "20,10,40,25"},
        {"left and top keep", UView::kAttachLeft | UView::kAttachTop, false, "20,10,40,20"},
        {"unattached stays", 0, false, "20,10,40,20"},
        {"no child layout", UView::kAttachRight | UView::kAttachBottom, true, "20,10,40,20"},
    };
    for (const Case& c : cases)
    {
        CmRef<UView> parent = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 50)));
        LoggingView* child = new LoggingView(FTypes::Rect(20, 10, 40, 20));
        child->setAttachment(c.attachment);
        parent->addChild(child);
        // Has to be set before the resize. In the last case it overrides right and bottom
        // attachments that would otherwise move the child.
        parent->setNoChildLayout(c.noChildLayout);
        viewtest::ChangeListener listener;
        parent->addDependent(&listener);

        parent->setRect(FTypes::Rect(0, 0, 110, 55), true);
        // The listener is a local that is destroyed before the parent, so it is taken off while
        // both exist.
        parent->removeDependent(&listener);
        EXPECT_EQ(describe(child->getRect()), c.frameAfter) << c.name;
        // Exactly one message for each resize, including the case where the children are not laid
        // out.
        EXPECT_EQ(listener.messages, std::vector<int32_t>{UView::kSizeChanged}) << c.name;
    }
}

TEST(ViewGeometry, RelayoutWithParentTellsAnUnmovedChild)
{
    CmRef<UView> parent = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 50)));
    LoggingView* flagged = new LoggingView(FTypes::Rect(0, 0, 10, 10));
    // Both children have the same frame, so this flag is the one difference between them.
    flagged->setRelayoutWithParent(true);
    LoggingView* plain = new LoggingView(FTypes::Rect(0, 0, 10, 10));
    parent->addChild(flagged);
    parent->addChild(plain);
    parent->setRect(FTypes::Rect(0, 0, 120, 50), false);
    // One "size" call and no "moved": the flagged child is told of the parent's resize although
    // its own place stays the same.
    EXPECT_EQ(flagged->log, std::vector<std::string>{"size"});
    EXPECT_TRUE(plain->log.empty());
}

TEST(ViewGeometry, SetRectInvalidatesOnlyWhatChanged)
{
    struct Case
    {
        const char* name;
        // The new frame, in the parent's coordinates. The two lists after it hold the exact
        // invalidations and the exact calls, in order.
        FTypes::Rect frame;
        std::vector<std::string> invalidated;
        std::vector<std::string> calls;
    };
    // The child starts at (10, 10, 60, 40).
    const Case cases[] = {
        {"same rectangle", {10, 10, 60, 40}, {}, {}},
        {"wider by 20", {10, 10, 80, 40}, {"59,10,80,40"}, {"size"}},
        {"narrower by 20", {10, 10, 40, 40}, {"39,10,60,40"}, {"size"}},
        {"taller by 10", {10, 10, 60, 50}, {"10,39,60,50"}, {"size"}},
        {"wider and taller", {10, 10, 80, 50}, {"59,10,80,50", "10,39,60,50"}, {"size"}},
        {"moved", {15, 10, 65, 40}, {"10,10,60,40", "15,10,65,40"}, {"size", "moved"}},
    };
    for (const Case& c : cases)
    {
        CmRef<RecordingRoot> root = CmRef<RecordingRoot>::adopt(new RecordingRoot);
        LoggingView* child = new LoggingView(FTypes::Rect(10, 10, 60, 40));
        root->addChild(child);
        // Both records are cleared after addChild(), so that the comparison covers setRect()
        // alone.
        root->invalidated.clear();
        child->log.clear();
        EXPECT_TRUE(child->setRect(c.frame, true));
        // A strip starts one pixel inside the smaller extent. Growing from 60 to 80 gives 59..80
        // and shrinking from 60 to 40 gives 39..60. Growing both ways gives two strips, the lower
        // one ending at the old right edge. A move invalidates the old frame and then the new one.
        EXPECT_EQ(root->invalidated, c.invalidated) << c.name;
        // A pure move still logs "size" before "moved", while an unchanged rectangle logs nothing.
        EXPECT_EQ(child->log, c.calls) << c.name;
        EXPECT_EQ(describe(child->getRect()), describe(c.frame)) << c.name;
    }

    // A 3-pixel border at the right is redrawn at its new place: the strip
    // reaches back over it and one pixel more.
    CmRef<RecordingRoot> root = CmRef<RecordingRoot>::adopt(new RecordingRoot);
    BorderedView* framed = new BorderedView(FTypes::Rect(10, 10, 60, 40), 3);
    root->addChild(framed);
    root->invalidated.clear();
    framed->setRect(FTypes::Rect(10, 10, 80, 40), true);
    // The old right edge 60, less the border of 3 and the one extra pixel, gives 56.
    EXPECT_EQ(root->invalidated, std::vector<std::string>{"56,10,80,40"});
    // The client area follows the new 70 x 30 frame: 70 - 3 = 67 and 30 - 3 = 27, relative to the
    // frame's corner.
    EXPECT_EQ(describe(framed->getSize()), "3,3,67,27");
}

TEST(ViewGeometry, SizeToFitReachesTheChildrensFarEdges)
{
    struct Case
    {
        // A margin of -1 leaves that direction's size alone; 0 is a real margin that fits tightly.
        int32_t marginX, marginY;
        const char* frame;
    };
    // Children reach right 70 and bottom 45 (a hidden one included).
    const Case cases[] = {
        {-1, 5, "100,100,300,150"},
        {4, -1, "100,100,174,300"},
        {0, 0, "100,100,170,145"},
    };
    for (const Case& c : cases)
    {
        CmRef<UView> parent = CmRef<UView>::adopt(new UView(FTypes::Rect(100, 100, 300, 300)));
        parent->addChild(new UView(FTypes::Rect(10, 10, 70, 30)));
        UView* hidden = new UView(FTypes::Rect(20, 20, 40, 45));
        // This child alone reaches down to 45, so skipping hidden children would give a smaller
        // height.
        hidden->hide();
        parent->addChild(hidden);
        EXPECT_TRUE(parent->sizeToFit(c.marginX, c.marginY));
        // The parent's corner stays at 100. With margins (4, -1) the right edge is 100 + 70 + 4 =
        // 174 and the bottom keeps its 300.
        EXPECT_EQ(describe(parent->getRect()), c.frame) << c.marginX << "," << c.marginY;
    }
    CmRef<UView> empty = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 10, 10)));
    // Without children there is nothing to fit to, and the call reports that with false.
    EXPECT_FALSE(empty->sizeToFit(5, 5));
}

TEST(ViewGeometry, ConversionsAndVisibleRectangleFollowFramesAndInsets)
{
    // The root is placed away from the origin so that window and screen coordinates differ; a
    // mix-up of the two would show in the numbers.
    CmRef<RecordingRoot> root = CmRef<RecordingRoot>::adopt(new RecordingRoot(FTypes::Rect(100, 200, 500, 600)));
    // Middle: frame at (10, 20), client area inset by 2.
    BorderedView* middle = new BorderedView(FTypes::Rect(10, 20, 110, 70), 2);
    root->addChild(middle);
    middle->updateSize();
    UView* leaf = new UView(FTypes::Rect(90, 30, 130, 60));
    middle->addChild(leaf);

    FTypes::Point p(1, 1);
    // The point is converted in place, which is why p.y can be checked next and p can go straight
    // into the way back. The sum is the leaf's frame, then middle's border, then middle's frame.
    EXPECT_EQ(leaf->localToWindow(p).x, 1 + 90 + 2 + 10);
    EXPECT_EQ(p.y, 1 + 30 + 2 + 20);
    EXPECT_EQ(leaf->windowToLocal(p).x, 1);
    FTypes::Point s(0, 0);
    leaf->localToScreen(s);  // no platform content view: the root's frame gives the screen place
    EXPECT_EQ(s.x, 100 + 102);
    EXPECT_EQ(s.y, 200 + 52);
    FTypes::Point back = s;
    EXPECT_EQ(leaf->screenToLocal(back).x, 0);
    FTypes::Point f(0, 0);
    // Frame coordinates start at the outer corner, so the border of 2 is not added: 10, where the
    // client origin would give 12.
    EXPECT_EQ(middle->frameToWindow(f).x, 10);
    EXPECT_EQ(middle->windowToFrame(f).x, 0);
    FTypes::Point q(5, 5);
    middle->parentToLocal(q);
    // Going from parent to local takes off both the frame position and the border: 10 + 2 = 12.
    EXPECT_EQ(q.x, 5 - 12);
    EXPECT_EQ(middle->localToParent(q).x, 5);

    // The leaf sticks out of middle's client area (96 wide inside the
    // border) on the right: only its first 6 columns are visible.
    FTypes::Rect visible;
    EXPECT_TRUE(leaf->getVisibleRect(visible));
    // The height is cut in the same way: middle's client area is 50 - 4 = 46 high and the leaf
    // starts at 30, which leaves 16 rows.
    EXPECT_EQ(describe(visible), "0,0,6,16");
    // The leaf has no border, so its frame and its client area give the same answer.
    EXPECT_TRUE(leaf->getVisibleFrameRect(visible));
    EXPECT_EQ(describe(visible), "0,0,6,16");
    leaf->setRect(FTypes::Rect(200, 30, 240, 60), false);
    // At x = 200 the leaf lies wholly past the 96-pixel client area, and false reports that
    // nothing is visible.
    EXPECT_FALSE(leaf->getVisibleRect(visible));

    // Invalidation reaches the window clipped and in window coordinates.
    root->invalidated.clear();
    // Puts the leaf back. Passing false keeps this move out of the record, which must hold just
    // the entry from invalidate().
    leaf->setRect(FTypes::Rect(90, 30, 130, 60), false);
    leaf->invalidate();
    // The visible part (0, 0, 6, 16) moved by 90 + 2 + 10 = 102 and 30 + 2 + 20 = 52.
    EXPECT_EQ(root->invalidated, std::vector<std::string>{"102,52,108,68"});
}

TEST(ViewGeometry, ShiftingInsertMakesRoomAndRemoveGivesItBack)
{
    CmRef<UView> parent = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 300)));
    UView* first = new UView(FTypes::Rect(0, 20, 100, 40));
    UView* middle = new UView(FTypes::Rect(0, 40, 100, 80));
    // Attached at both ends, so it takes up a shift by changing its height rather than passing it
    // on.
    middle->setAttachment(UView::kAttachTop | UView::kAttachBottom);
    UView* third = new UView(FTypes::Rect(0, 80, 100, 100));
    UView* aside = new UView(FTypes::Rect(200, 20, 220, 40));  // not across the inserted view
    for (UView* view : {first, middle, third, aside})
        parent->addChild(view);

    UView* inserted = new UView(FTypes::Rect(0, 10, 100, 20));
    // Its height of 10 and the gap of 5 make the shift of 15 that the siblings below must absorb.
    ASSERT_TRUE(parent->insertChildShifting(inserted, 5, UView::kShiftDown));
    EXPECT_EQ(inserted->getParent(), parent.get());
    EXPECT_EQ(describe(first->getRect()), "0,35,100,55");   // moved by 10 + 5
    EXPECT_EQ(describe(middle->getRect()), "0,55,100,80");  // stretched: top only
    EXPECT_EQ(describe(third->getRect()), "0,80,100,100");  // beyond the stretching view
    EXPECT_EQ(describe(aside->getRect()), "200,20,220,40");

    ASSERT_TRUE(parent->removeChildShifting(inserted, UView::kShiftDown));
    EXPECT_EQ(inserted->getParent(), nullptr);
    // After removal the view has no parent, and the test gives up the reference itself.
    inserted->release();
    // The nearest sibling comes up to the removed view's top; the stretching
    // one gives back as much at its top.
    EXPECT_EQ(describe(first->getRect()), "0,10,100,30");
    // Removal is not the exact reverse of insertion. The first view rises from 35 to 10, and this
    // one's top follows by the same 25, from 55 to 30 and not back to 40, while its bottom stays.
    EXPECT_EQ(describe(middle->getRect()), "0,30,100,80");
    EXPECT_EQ(describe(third->getRect()), "0,80,100,100");

    // Nothing touches it: added as it is.
    UView* apart = new UView(FTypes::Rect(0, 200, 50, 210));
    ASSERT_TRUE(parent->insertChildShifting(apart, 5, UView::kShiftDown));
    EXPECT_EQ(describe(third->getRect()), "0,80,100,100");

    // Sideways, to the left: a view on the left moves by width + gap.
    CmRef<UView> row = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 300, 50)));
    UView* left = new UView(FTypes::Rect(50, 0, 100, 50));
    row->addChild(left);
    ASSERT_TRUE(row->insertChildShifting(new UView(FTypes::Rect(100, 0, 120, 50)), 0, UView::kShiftLeft));
    // The shift is 20 + 0, so 50..100 becomes 30..80 with the width kept.
    EXPECT_EQ(describe(left->getRect()), "30,0,80,50");
}

namespace
{

// Stands for a scroll view: the view searches find it by class name.
class FakeScrollView : public UView
{
public:
    using UView::UView;
    bool isKindOf(const char* name) const override
    {
        // Answers to the one extra name and leaves others to the base, so the view still counts as
        // what it really is.
        return CmObject::isSameName("UScrollView", name) || UView::isKindOf(name);
    }
};

class ScrollHook : public IViewScrollHook
{
public:
    // Copies the whole set of hooks before installing itself, so the destructor can put back
    // whatever was there. Copies nested in scope must therefore end in reverse order, as locals
    // do.
    ScrollHook() : saved(UViewHooks::get()) { UViewHooks::get().scrolling = this; }
    ~ScrollHook() override { UViewHooks::get() = saved; }

    // Null for the horizontal direction leaves the tests with vertical scrolling alone.
    UValue* getScrollValue(UView*, bool isVertical) override { return isVertical ? &vertical : nullptr; }
    int32_t getScrollStep(UView*, bool) override { return step; }
    bool startSmoothScroll(UView*, bool, double factor) override
    {
        factors.push_back(factor);
        // Records the request even when it refuses it, so a test can tell a refused scroll from
        // one never asked for.
        return !busy;
    }
    // Passes the target through unchanged, so the values expected below come from the geometry
    // alone.
    int32_t adjustScrollTarget(UView*, bool, int32_t target, int32_t) override { return target; }
    bool scrollByPage(UView*, bool) override { return false; }

    UViewHooks saved;
    UIntValue vertical{0, 1000};
    int32_t step = 1;
    bool busy = false;
    std::vector<double> factors;
};

}  // namespace

TEST(ViewGeometry, ScrollRectIntoViewAlignsTheNearerEdge)
{
    struct Case
    {
        const char* name;
        FTypes::Rect rect;  // in the content's coordinates
        int32_t step;
        bool scrolled;
        int32_t value;
    };
    // The scroll view shows 100 rows of the content, from row 50 (value 50).
    const Case cases[] = {
        {"inside", {0, 60, 10, 90}, 1, false, 50},
        {"taller than the view: its top comes to the top", {0, 120, 10, 300}, 1, true, 120},
        {"below: its bottom comes to the bottom", {0, 140, 10, 170}, 1, true, 70},
        {"above: its top comes to the top", {0, 20, 10, 40}, 1, true, 20},
        {"covering the whole height", {0, 40, 10, 200}, 1, false, 50},
        {"step of 10 pixels", {0, 140, 10, 170}, 10, true, 7},
    };
    for (const Case& c : cases)
    {
        // Made first in the loop body and so destroyed last: the views are gone before the earlier
        // hooks return.
        ScrollHook hook;
        hook.step = c.step;
        // The value counts steps, not pixels: 5 steps of 10 are the same 50 rows. The target row
        // 70 then comes out as 7.
        hook.vertical.setValue(c.step > 1 ? 5 : 50);
        CmRef<UView> root = CmRef<RecordingRoot>::adopt(new RecordingRoot);
        FakeScrollView* scroller = new FakeScrollView(FTypes::Rect(0, 0, 200, 100));
        root->addChild(scroller);
        // The frame's top of -50 matches the scroll value of 50. Frame and value are set
        // separately here and must agree for the visible rows to be right.
        UView* content = new UView(FTypes::Rect(0, -50, 200, 950));
        scroller->addChild(content);
        // One level deeper than the content, so the search for the scroll view has to go up past
        // the direct parent. At (0, 0) its coordinates equal the content's.
        UView* item = new UView(FTypes::Rect(0, 0, 200, 1000));
        content->addChild(item);

        EXPECT_EQ(item->scrollRectIntoView(c.rect), c.scrolled) << c.name;
        EXPECT_EQ(hook.vertical.getValue(), c.value) << c.name;
    }

    ScrollHook hook;
    hook.vertical.setValue(50);
    hook.busy = true;
    CmRef<UView> scroller = CmRef<FakeScrollView>::adopt(new FakeScrollView(FTypes::Rect(0, 0, 200, 100)));
    UView* content = new UView(FTypes::Rect(0, -50, 200, 950));
    scroller->addChild(content);
    EXPECT_FALSE(content->scrollRectIntoView(FTypes::Rect(0, 140, 10, 170))) << "a smooth scroll still runs";
    // The numerator is the distance still to go: the bottom at 170 less the visible end at 150.
    // The entry shows that the hook was asked before the call gave up.
    EXPECT_EQ(hook.factors, std::vector<double>{20 / 50.0});
    // A refused scroll leaves the value as it was.
    EXPECT_EQ(hook.vertical.getValue(), 50);

    CmRef<UView> plain = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 10, 10)));
    UView* lonely = new UView(FTypes::Rect(0, 0, 10, 10));
    plain->addChild(lonely);
    EXPECT_FALSE(lonely->scrollRectIntoView(FTypes::Rect(0, 50, 10, 60))) << "no scroll view";
}

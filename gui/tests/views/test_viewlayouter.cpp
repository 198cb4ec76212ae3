// The row/column layouter: stacking with margins and spacing, equal
// distribution, hiding what does not fit, wrapping, nested alignment,
// fitting the container and the suspended flag; and the sub-view record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/views/usubview.h"
#include "gui/views/uview.h"
#include "gui/views/uviewlayouter.h"

using viewtest::describe;

namespace
{

// A container with children of the given sizes, all at (0, 0).
CmRef<UView> containerWith(const FTypes::Rect& frame, const std::vector<FTypes::Point>& sizes)
{
    // adopt takes over the reference made by `new` without adding one, so the container dies with
    // the last CmRef.
    CmRef<UView> container = CmRef<UView>::adopt(new UView(frame));
    for (const FTypes::Point& size : sizes)
        container->addChild(new UView(FTypes::Rect(0, 0, size.x, size.y)));
    return container;
}

std::vector<std::string> framesOf(const UView& container)
{
    std::vector<std::string> frames;
    // Siblings are looked up through the container, in list order, and hidden children are
    // included.
    for (UView* child = container.getFirstChild(); child; child = container.getNextSibling(child))
        frames.push_back(describe(child->getRect()));
    return frames;
}

// Stands for a row/column view: it embeds a layouter and is found by class
// name.
class FakeRowColumn : public UView, public IViewLayouterHost
{
public:
    FakeRowColumn(const FTypes::Rect& frame, uint32_t options) : UView(frame), layouter(options) {}
    bool isKindOf(const char* name) const override
    {
        return CmObject::isSameName("URowColumn", name) || UView::isKindOf(name);
    }
    // The reference points into the view itself and must not be kept longer than the view.
    const UViewLayouter& getLayouter() const override { return layouter; }
    UViewLayouter layouter;
};

}  // namespace

TEST(ViewLayouter, ColumnStacksWithMarginsAndSpacingAndFitsTheContainer)
{
    CmRef<UView> container = containerWith(FTypes::Rect(0, 0, 200, 200), {{30, 10}, {40, 20}});
    // An empty frame is neither moved nor counted.
    container->insertChild(1, new UView(FTypes::Rect(150, 150, 150, 190)));
    // Without options the children are stacked in a column and the container is then fitted around
    // them.
    UViewLayouter layouter(0);
    // Margins come first, then spacing, each as x and y. The first child ends at 5 + 10 = 15, the
    // second starts at 15 + 3 = 18 and ends at 38, and the margin below makes the container 43
    // high. Its width is 5 + 40 + 5 = 50.
    layouter.setMarginsAndSpacing(5, 5, 0, 3);
    layouter.layoutChildren(container.get());
    EXPECT_EQ(framesOf(*container), (std::vector<std::string>{"5,5,35,15", "150,150,150,190", "5,18,45,38"}));
    EXPECT_EQ(describe(container->getRect()), "0,0,50,43");

    // A row with a fixed cell size and equal heights.
    CmRef<UView> row = containerWith(FTypes::Rect(0, 0, 300, 100), {{30, 10}, {20, 25}});
    UViewLayouter rows(UViewLayouter::kHorizontal | UViewLayouter::kEqualCrossExtent);
    // One number serves as both margin and spacing along its axis: the first cell starts at 2 and
    // the second at 2 + 50 + 2 = 54.
    rows.setMarginAndSpacing(2, 4);
    // The cell size sets the step from one child to the next, not the child's width, so the
    // children stay 30 and 20 wide.
    rows.setCellSize(50);
    rows.layoutChildren(row.get());
    // Both children get the height of the taller one, 25, and so end at 4 + 25 = 29.
    EXPECT_EQ(framesOf(*row), (std::vector<std::string>{"2,4,32,29", "54,4,74,29"}));
    EXPECT_EQ(describe(row->getRect()), "0,0,76,33");
}

TEST(ViewLayouter, DistributesTheInnerAreaEqually)
{
    struct Case
    {
        uint32_t options;
        int32_t margin;
        std::vector<std::string> frames;
    };
    // Edges are whole-number shares of the full length, so no remainder is lost: 100 / 3 = 33, 200
    // / 3 = 66 and 300 / 3 = 100, which makes the last child one unit wider. Down the height of 50
    // the edges are 16, 33 and 50.
    const Case cases[] = {
        {UViewLayouter::kDistributeEqually | UViewLayouter::kHorizontal, 0, {"0,0,33,50", "33,0,66,50", "66,0,100,50"}},
        {UViewLayouter::kDistributeEqually | UViewLayouter::kHorizontal,
         10,
         {"10,10,43,40", "43,10,76,40", "76,10,110,40"}},
        {UViewLayouter::kDistributeEqually, 0, {"0,0,100,16", "0,16,100,33", "0,33,100,50"}},
    };
    for (const Case& c : cases)
    {
        // Widening the container by both margins keeps the inner width at 100, so the second case
        // has the edges of the first moved by 10. The height is not widened and leaves 50 - 20 =
        // 30 inside.
        CmRef<UView> container = containerWith(FTypes::Rect(0, 0, 100 + 2 * c.margin, 50), {{5, 5}, {5, 5}, {5, 5}});
        UViewLayouter layouter(c.options);
        layouter.setMarginAndSpacing(c.margin, c.margin);
        layouter.layoutChildren(container.get());
        EXPECT_EQ(framesOf(*container), c.frames) << c.options << " " << c.margin;
        EXPECT_EQ(container->getWidth(), 100 + 2 * c.margin) << "the container keeps its size";
    }
}

TEST(ViewLayouter, HidesWhatDoesNotFitButKeepsTheFirstUnlessAsked)
{
    struct Case
    {
        const char* name;
        uint32_t extra;
        std::vector<int32_t> widths;
        std::vector<bool> shown;
    };
    // In the first case the children need 40, 80 and 120 of the 100 available, so the third goes.
    // In the last case the second child stays hidden as well, although its 20 would fit alone,
    // because its place comes after the 150 of the first.
    const Case cases[] = {
        {"third passes the edge", 0, {40, 40, 40}, {true, true, false}},
        {"first too wide stays", 0, {150, 20}, {true, false}},
        {"first too wide hidden with 0x40", UViewLayouter::kHideFirst, {150, 20}, {false, false}},
    };
    for (const Case& c : cases)
    {
        std::vector<FTypes::Point> sizes;
        for (int32_t width : c.widths)
            sizes.push_back({width, 10});
        CmRef<UView> container = containerWith(FTypes::Rect(0, 0, 100, 30), sizes);
        UViewLayouter layouter(UViewLayouter::kHorizontal | UViewLayouter::kHideOverflow | c.extra);
        layouter.layoutChildren(container.get());
        std::vector<bool> shown;
        // The walk includes hidden children, so the flags line up with the widths of the case.
        for (UView* child = container->getFirstChild(); child; child = container->getNextSibling(child))
            shown.push_back(child->isShown());
        EXPECT_EQ(shown, c.shown) << c.name;
        // With overflow hiding the container is the fixed limit and is not fitted to its children.
        EXPECT_EQ(describe(container->getRect()), "0,0,100,30") << c.name;
    }

    // Growing the container along the row shows what fits again.
    CmRef<UView> container = containerWith(FTypes::Rect(0, 0, 100, 30), {{40, 10}, {40, 10}, {40, 10}});
    UViewLayouter layouter(UViewLayouter::kHorizontal | UViewLayouter::kHideOverflow);
    layouter.layoutChildren(container.get());
    // The old size has to be read before the frame changes, since onContainerResized is handed it
    // to go with the new one.
    const URect oldSize = container->getSize();
    container->setRect(FTypes::Rect(0, 0, 130, 30), false);
    // The test tells the layouter about the change itself. Three children need 120, which now fits
    // into 130, so the last one comes back.
    layouter.onContainerResized(container.get(), oldSize);
    EXPECT_TRUE(container->getLastChild()->isShown());
}

TEST(ViewLayouter, WrapsIntoRowsOrColumnsAndFitsThem)
{
    struct Case
    {
        uint32_t options;
        FTypes::Rect frame;
        std::vector<std::string> frames;
    };
    // With kWrap the horizontal flag gives columns that are filled downwards and placed side by
    // side; without it the children fill rows.
    const Case cases[] = {
        // Rows: available width 100, children 60 wide: one per row, each row
        // one cell height plus spacing y lower.
        {UViewLayouter::kWrap, {0, 0, 100, 200}, {"0,0,60,20", "0,24,60,44", "0,48,60,68"}},
        // Columns: available height 50 holds two children 20 high.
        {UViewLayouter::kWrap | UViewLayouter::kHorizontal,
         {0, 0, 200, 50},
         {"0,0,60,20", "0,24,60,44", "62,0,122,20"}},
    };
    for (const Case& c : cases)
    {
        CmRef<UView> container = containerWith(c.frame, {{60, 20}, {60, 20}, {60, 20}});
        UViewLayouter layouter(c.options);
        // Spacing is 2 across and 4 down. Two children in a row would need 60 + 2 + 60 = 122 of
        // 100, so each gets its own row, 24 apart. In a column two need 20 + 4 + 20 = 44 of 50 and
        // a third would end at 68, so it opens a column at 60 + 2 = 62.
        layouter.setMarginsAndSpacing(0, 0, 2, 4);
        layouter.layoutChildren(container.get());
        EXPECT_EQ(framesOf(*container), c.frames) << c.options;
        EXPECT_EQ(describe(container->getRect()), describe(c.frame)) << "wrapping keeps the container's size";
    }

    // Fitting shows every child and brings the far edge to the content.
    CmRef<UView> container = containerWith(FTypes::Rect(0, 0, 100, 200), {{60, 20}, {60, 20}});
    UViewLayouter layouter(UViewLayouter::kWrap);
    layouter.setMarginAndSpacing(3, 3);
    layouter.layoutChildren(container.get());
    // Hidden by hand so that the fit has something to bring back; a child left out would also make
    // the container shorter.
    container->getLastChild()->hide();
    // The rows lie at 3 to 23 and 26 to 46, and the margin of 3 below gives the height 49. Only
    // that edge moves; the width stays 100.
    layouter.fitContainer(container.get(), 0, 0);
    EXPECT_TRUE(container->getLastChild()->isShown());
    EXPECT_EQ(describe(container->getRect()), "0,0,100,49");
    EXPECT_FALSE(container->hasNoChildLayout()) << "the attachment layout is on again";
}

TEST(ViewLayouter, AlignsNestedRowsByItemIndex)
{
    CmRef<UView> table = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 200, 200)));
    FakeRowColumn* first = new FakeRowColumn(FTypes::Rect(0, 0, 100, 20), UViewLayouter::kHorizontal);
    first->addChild(new UView(FTypes::Rect(0, 0, 10, 20)));
    first->addChild(new UView(FTypes::Rect(10, 0, 40, 20)));
    FakeRowColumn* second = new FakeRowColumn(FTypes::Rect(0, 20, 100, 40), UViewLayouter::kHorizontal);
    second->addChild(new UView(FTypes::Rect(0, 0, 20, 20)));
    second->addChild(new UView(FTypes::Rect(30, 0, 35, 20)));
    // A plain view among the rows: it does not answer to the row/column class name, so the
    // alignment must pass it by.
    UView* other = new UView(FTypes::Rect(0, 50, 7, 60));
    table->addChild(first);
    table->addChild(second);
    table->addChild(other);

    // Items with the same index get the widest width found in the rows: 10 and 20 give 20, 30 and
    // 5 give 30. The left edges stay where they were, so in the first row the second item still
    // starts at 10.
    UViewLayouter layouter(UViewLayouter::kAlignNested);
    layouter.layoutChildren(table.get());
    EXPECT_EQ(framesOf(*first), (std::vector<std::string>{"0,0,20,20", "10,0,40,20"}));
    EXPECT_EQ(framesOf(*second), (std::vector<std::string>{"0,0,20,20", "30,0,60,20"}));
    EXPECT_EQ(describe(other->getRect()), "0,50,7,60");
    EXPECT_EQ(describe(table->getRect()), "0,0,200,200");
}

TEST(ViewLayouter, SuspendedLayouterMovesNothing)
{
    for (uint32_t options : {0u, UViewLayouter::kWrap, UViewLayouter::kDistributeEqually, UViewLayouter::kHideOverflow})
    {
        // The first child is larger than the container, so a layouter at work would have reason to
        // hide, move or refit something.
        CmRef<UView> container = containerWith(FTypes::Rect(0, 0, 50, 50), {{80, 80}, {30, 30}});
        // Moved off the origin so that a restacking would show in its frame.
        container->getLastChild()->setRect(FTypes::Rect(7, 9, 37, 39), false);
        UViewLayouter layouter(options);
        layouter.setMarginAndSpacing(4, 4);
        layouter.setSuspended(true);
        layouter.layoutChildren(container.get());
        // Hiding and fitting are also called directly, because the suspended flag has to stop them
        // too and not only layoutChildren.
        layouter.hideOverflowing(container.get());
        layouter.fitWrapped(container.get());
        EXPECT_EQ(framesOf(*container), (std::vector<std::string>{"0,0,80,80", "7,9,37,39"})) << options;
        EXPECT_TRUE(container->getFirstChild()->isShown());
        EXPECT_EQ(describe(container->getRect()), "0,0,50,50");
    }
}

TEST(SubView, CloneCopiesRectangleAndValue)
{
    USubView record(7, FTypes::Rect(1, 2, 3, 4));
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(record.clone());
    // The cast gives null for an object of another kind, so the assertion must come before the
    // pointer is used.
    USubView* sub = cmCast<USubView>(copy.get());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getValue(), 7);
    EXPECT_EQ(describe(sub->getRect()), "1,2,3,4");
    USubView empty;
    EXPECT_EQ(empty.getValue(), 0);
    EXPECT_TRUE(empty.getRect().isEmpty());
}

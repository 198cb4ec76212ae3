// The column header by script: the hit zones and cursors, divider resizing
// with its minimum, a header dragged to a new place (with the sprite), moves
// refused across a fixed column, sort clicks, and the width that follows the
// owner.

#include <gtest/gtest.h>

#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/cursors/ucursor.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ucolumnview.h"
#include "gui/tables/umatrixview.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "platform/events/platforminput.h"

namespace
{

using tabletest::FlagRecorder;

// Drives a UColumnView with scripted mouse input and checks what becomes of the UColumnList it
// shows. A test builds list and header, and drag() queues a whole press, path and release in
// PlatformInputScript before it calls onMouseDown, since the header reads the later events from
// that queue while it tracks. Results are then read from the list (order, widths, sorting column)
// or from a FlagRecorder that notes its announcements. The list member is the shared state: a test
// that builds a second header replaces it, and order() then reports on the new list only.
class ColumnViewTest : public controltest::ControlWindow
{
protected:
    // Three columns of 100 pixels under a 300-pixel header in the window.
    UColumnView* makeHeader(int32_t listFlags, uint32_t middleExclusions = 0)
    {
        // adopt() takes over the reference that new returns, so the fixture keeps the list alive
        // for checks after a drag. A second call drops the fixture's hold on the previous list.
        list = CmRef<UColumnList>::adopt(new UColumnList(listFlags));
        list->addColumn(100, "One", 40);
        // The exclusions take abilities away from the middle column: passing UColumn::kMovable
        // makes it the fixed one, and 0 leaves it like its neighbours.
        list->addColumn(100, "Two", 40, int32_t(middleExclusions));
        list->addColumn(100, "Three", 40);
        UColumnView* header = new UColumnView(FTypes::Rect(0, 0, 300, 16), list.get(), nullptr);
        window->addChild(header);
        return header;
    }
    std::vector<int32_t> order() const
    {
        // Numbers travel with their columns, so {1, 0, 2} means that the column added second now
        // stands first.
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < list->getCount(); i++)
            numbers.push_back(list->getColumn(i)->getNumber());
        return numbers;
    }
    // A press at x that moves through the given points and lets go at the
    // last, 20 ms a step.
    void drag(UColumnView* header, int32_t x, std::vector<int32_t> path)
    {
        PlatformInputScript::push(at(header, 0, 1, x, 8));
        uint64_t time = 0;
        for (int32_t step : path)
            PlatformInputScript::push(at(header, time += 20, 1, step, 8));
        // With an empty path the release falls on the press position 20 ms later, which makes a
        // plain click.
        PlatformInputScript::push(at(header, time += 20, 0, path.empty() ? x : path.back(), 8));
        press();
        // The move comes first because it sets the hover or resize column for x, as a real pointer
        // would before its button goes down.
        header->onMouseMove(FTypes::Point(x, 8));
        EXPECT_TRUE(header->onMouseDown(FTypes::Point(x, 8)));
        // The state must be back at 0 once the press has been handled, or the next drag in the
        // same test would start from a header still busy.
        EXPECT_EQ(header->getState(), 0u);
    }

    texttest::FixedMeasurer measurer;
    CmRef<UColumnList> list;
};

TEST_F(ColumnViewTest, DividerZoneIsSevenPixelsAndWinsOverTheNextHeader)
{
    // The dividers lie at 100 and 200. The zone takes three pixels on either side, so 97 to 103
    // resize column 0, while 96 and 104 already belong to the headers beside it.
    UColumnView* header = makeHeader(0x3);
    struct Case
    {
        int32_t x;
        int32_t resize;  // list position, -1 none
        // List position of the header under the pointer, -1 for none. A case sets either this or
        // resize, because a divider zone suppresses the hover.
        int32_t hover;
        int32_t cursor;
    };
    const Case cases[] = {
        {50, -1, 0, UColumnView::kMoveCursor},   {96, -1, 0, UColumnView::kMoveCursor},
        {97, 0, -1, UColumnView::kResizeCursor}, {103, 0, -1, UColumnView::kResizeCursor},
        {104, -1, 1, UColumnView::kMoveCursor},  {203, 1, -1, UColumnView::kResizeCursor},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        // Leaving first clears hover and resize column, so that a case cannot pass on what the one
        // before it left behind.
        header->onMouseLeave(FTypes::Point(-1, -1));
        header->onMouseMove(FTypes::Point(c.x, 8));
        EXPECT_EQ(header->getResizeColumn(), c.resize < 0 ? nullptr : list->getColumn(c.resize));
        EXPECT_EQ(header->getHoverColumn(), c.hover < 0 ? nullptr : list->getColumn(c.hover));
        EXPECT_EQ(PlatformInput::getCursor(), UCursor::kStandardResourceBase + c.cursor);
    }
    header->onMouseLeave(FTypes::Point(-1, -1));
    EXPECT_EQ(header->getResizeColumn(), nullptr);
    EXPECT_EQ(header->getHoverColumn(), nullptr);

    // Without "size", or with one column, the header leaves the mouse alone.
    list->setFlags(UColumnList::kMove);
    // x = 100 is the middle of the divider zone, so only the missing flag can explain that no
    // resize column is found.
    header->onMouseMove(FTypes::Point(100, 8));
    EXPECT_EQ(header->getResizeColumn(), nullptr);
    list->setFlags(0x3);
    // Removed from the end, since taking out position 1 first would shift the third column down to
    // it.
    list->removeColumn(list->getColumn(2));
    list->removeColumn(list->getColumn(1));
    header->onMouseMove(FTypes::Point(100, 8));
    EXPECT_EQ(header->getResizeColumn(), nullptr);
    // A lone column has nowhere to go. drag() still expects the press to be taken, even though
    // nothing moves.
    drag(header, 50, {150});
    EXPECT_EQ(list->getCount(), 1);
}

TEST_F(ColumnViewTest, ResizingKeepsTheMinimumAndReturnsToTheStart)
{
    UColumnView* header = makeHeader(0x3);
    FlagRecorder recorder(*list);
    // The divider goes from 100 to 160, so the width grows by 60 from 100 to 160.
    drag(header, 100, {130, 160});
    EXPECT_EQ(list->getColumn(0)->getWidth(), 160);
    // Following the pointer would give 160 - 140 = 20, but the 40 passed to addColumn as the
    // minimum holds.
    drag(header, 160, {20});
    EXPECT_EQ(list->getColumn(0)->getWidth(), 40) << "never below the minimum";
    const size_t announcements = recorder.seen.size();
    EXPECT_GE(announcements, 2u);

    // Out and back again leaves the width as it was.
    drag(header, 40, {90, 40});
    EXPECT_EQ(list->getColumn(0)->getWidth(), 40);
}

TEST_F(ColumnViewTest, ResizingPastTheEdgeScrollsTheTable)
{
    tabletest::TableScheme scheme;
    list = CmRef<UColumnList>::adopt(new UColumnList(0x3));
    for (const char* name : {"One", "Two", "Three"})
        list->addColumn(150, name, 40);
    // The view takes over one reference to the list and the fixture's CmRef holds another, so the
    // count has to be raised before the list is handed on.
    list->addRef();
    UMatrixView* view = new UMatrixView(FTypes::Rect(0, 0, 200, 150), UScrollView::kTitle | UScrollView::kHorizontalBar,
                                        nullptr, list.get(), 16);
    window->addChild(view);
    UColumnView* header = cmCast<UColumnView>(view->getHeaderView());
    ASSERT_NE(header, nullptr);
    // The view is 200 wide, so 260 lies past its right edge. The repeated step keeps the pointer
    // held out there for another round of scrolling.
    drag(header, 150, {190, 260, 260});
    EXPECT_GT(view->getHorizontalPosition(), 0);
    // The pointer alone accounts for 150 + (260 - 150) = 260. A larger width shows that the
    // scrolled distance was added.
    EXPECT_GT(list->getColumn(0)->getWidth(), 260) << "scrolling counts as movement";
    EXPECT_EQ(header->getRect().left, -view->getHorizontalPosition()) << "the header follows";
}

TEST_F(ColumnViewTest, DraggedHeadersMoveUnlessAFixedColumnIsInTheWay)
{
    UColumnView* header = makeHeader(0x3);
    drag(header, 50, {120, 200});
    EXPECT_EQ(order(), (std::vector<int32_t>{1, 0, 2})) << "dropped 150 pixels right: position 1";
    // The order is now 1, 0, 2, so x = 250 grabs column 2. Let go at 20 it has moved 230 pixels
    // left and lands in front of both others.
    drag(header, 250, {150, 20});
    EXPECT_EQ(order(), (std::vector<int32_t>{2, 1, 0}));

    // The first header gives its cursor back before the second shows the same.
    header->onMouseLeave(FTypes::Point(-1, -1));
    UColumnView* fixed = makeHeader(0x3, UColumn::kMovable);
    // The same kind of drag, 200 pixels right, would carry column 0 to the last position and so
    // across the fixed one.
    drag(fixed, 50, {150, 250});
    EXPECT_EQ(order(), (std::vector<int32_t>{0, 1, 2})) << "moving across column 1 is refused";
    fixed->onMouseMove(FTypes::Point(150, 8));
    EXPECT_EQ(fixed->getHoverColumn(), nullptr) << "a fixed column is not grabbed";
}

TEST_F(ColumnViewTest, ClicksChooseTheSortingColumnAndReverseIt)
{
    UColumnView* header = makeHeader(0x1B);
    list->setSortingColumn(0);
    // Attached after setSortingColumn, so that only the announcements of the clicks are counted.
    FlagRecorder recorder(*list);
    drag(header, 150, {});
    EXPECT_EQ(list->getSortingColumn(), 1);
    drag(header, 150, {});
    drag(header, 150, {});
    ASSERT_EQ(recorder.seen.size(), 3u);
    // The mask 0xE0 keeps the three sorting bits and drops the rest of the message. The first
    // click picks another column, so no direction change is reported.
    EXPECT_EQ(recorder.seen[0] & 0xE0, UColumnList::kSortingChanged);
    EXPECT_EQ(recorder.seen[1] & 0xE0,
              UColumnList::kSortingChanged | UColumnList::kDirectionChanged | UColumnList::kReversed);
    // The third click turns the direction back: the change is announced, but kReversed is no
    // longer set.
    EXPECT_EQ(recorder.seen[2] & 0xE0, UColumnList::kSortingChanged | UColumnList::kDirectionChanged);
    EXPECT_EQ(list->getFlags() & 0x1C0, 0);
    EXPECT_EQ(order(), (std::vector<int32_t>{0, 1, 2}));

    // A drag still moves a sortable column.
    drag(header, 50, {120, 200});
    EXPECT_EQ(order(), (std::vector<int32_t>{1, 0, 2}));
    // Still 1 although that column now stands at position 0, so the value names the column's
    // number and not its place. A drag taken for a click would have made it 0.
    EXPECT_EQ(list->getSortingColumn(), 1);
}

TEST_F(ColumnViewTest, HeaderFollowsTheOwnersWidth)
{
    list = CmRef<UColumnList>::adopt(new UColumnList(0x13));
    list->addColumn(100, "One");
    list->addColumn(100, "Two");
    UView* owner = new UView(FTypes::Rect(0, 20, 250, 100));
    window->addChild(owner);
    UColumnView* header = new UColumnView(FTypes::Rect(0, 0, 100, 16), list.get(), owner);
    window->addChild(header);
    // The header starts 100 wide and ends at 260, so it takes the owner's full width rather than
    // adding the 10 pixels the owner grew by.
    owner->setRect(FTypes::Rect(0, 20, 260, 100), false);
    EXPECT_EQ(header->getRect().right, 260);
    list->setColumnVisible(1, false);
    owner->setRect(FTypes::Rect(0, 20, 200, 100), false);
    // 200 + 30 = 230, after hiding column 1 left a single visible column.
    EXPECT_EQ(header->getRect().right, 230) << "30 pixels more with one visible column";

    CmRef<CmObject> copy = CmRef<CmObject>::adopt(header->clone());
    UColumnView* other = cmCast<UColumnView>(copy.get());
    ASSERT_NE(other, nullptr);
    // The copy refers to the same list and owner objects; neither is duplicated.
    EXPECT_EQ(other->getColumnList(), list.get());
    EXPECT_EQ(other->getOwner(), owner);
}

}  // namespace

// The cell grid: cell rectangles and bounds in both orders, grids without
// cells, and the grid pop-up of the control tracked with a scripted mouse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/cellgrid/upopupwindowcontrol.h"
#include "gui/cellgrid/usubrectview.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udocwindow.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminputscript.h"

namespace
{

using namespace dialogtest;

// One grid of 20 by 10 cells with the rectangles expected from it. perLine counts the cells in a
// row, or in a column when order is 1.
struct GridCase
{
    const char* name;
    int32_t perLine;
    int32_t count;
    int32_t order;
    int32_t index;
    FTypes::Rect cell;
    FTypes::Rect bounds;
};

TEST(SubRects, CellsAndBoundsFollowTheOrderAndAGridWithoutCellsIsEmpty)
{
    const FTypes::Rect none(0, 0, 0, 0);
    // Row-major cell 4 with three per line is row 4 / 3 = 1, column 4 % 3 = 1, hence left 20 and
    // top 10. In column-major order the two swap: cell 5 is column 1, row 2, hence left 20 and top
    // 20. Seven cells need three lines, the last one partly filled, and the bounds cover it in
    // full: 60 by 30 in both orders.
    const GridCase cases[] = {
        {"row-major cell 4", 3, 7, 0, 4, {20, 10, 40, 20}, {0, 0, 60, 30}},
        {"row-major cell 6 starts the third row", 3, 7, 0, 6, {0, 20, 20, 30}, {0, 0, 60, 30}},
        {"column-major cell 4", 3, 7, 1, 4, {20, 10, 40, 20}, {0, 0, 60, 30}},
        {"column-major cell 5", 3, 7, 1, 5, {20, 20, 40, 30}, {0, 0, 60, 30}},
        {"column-major cell 6 starts the third column", 3, 7, 1, 6, {40, 0, 60, 10}, {0, 0, 60, 30}},
        {"any order but 1 is row-major", 3, 7, 2, 5, {40, 10, 60, 20}, {0, 0, 60, 30}},
        {"cells per line 0", 0, 7, 0, 4, none, none},
        {"negative cells per line", -3, 7, 0, 4, none, none},
        {"negative cell count", 3, -2, 0, 1, none, none},
        {"no cells", 3, 0, 0, 0, none, none},
    };
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        USubRects grid(c.perLine, c.count, 20, 10, c.order);
        // No case expects -1, so a rectangle handed back unwritten cannot pass for an empty one.
        FTypes::Rect cell(-1, -1, -1, -1);
        FTypes::Rect bounds(-1, -1, -1, -1);
        EXPECT_EQ(box(grid.getSubRect(cell, c.index)), box(c.cell));
        EXPECT_EQ(box(grid.getBounds(bounds)), box(c.bounds));
    }
}

// Records every cell drawn as "index" or "index*" (highlighted).
class RecordingGrid : public USubRectView
{
public:
    RecordingGrid(int32_t perLine, int32_t count) : USubRectView(perLine, count, 20, 10, 0) {}
    // Nothing is painted, as the base method is not called. A negative index still updates the
    // origin but is left out of the log.
    void drawCell(int32_t index, bool highlighted) override
    {
        // The position has to be taken during a draw, because after tracking the grid has no
        // parent left to place it on the screen.
        origin = FTypes::Point(0, 0);
        localToScreen(origin);
        if (index >= 0)
            drawn.push_back(std::to_string(index) + (highlighted ? "*" : ""));
    }
    std::vector<std::string> drawn;
    // Where the grid was on the screen when it last drew.
    FTypes::Point origin{-1, -1};
};

class GridPopupTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // A sleep moves the manual clock on by ms * 1000000 nanoseconds instead of waiting, so
        // that scripted events fall due while the grid is tracked. The previous hook is kept for
        // TearDown.
        savedSleep = USubRectView::setSleepHook(
            [](int32_t ms) { PlatformClock::setManualNanos(PlatformClock::manualNanos() + uint64_t(ms) * 1000000u); });
    }
    void TearDown() override
    {
        USubRectView::setSleepHook(savedSleep);
        DialogFixture::TearDown();
    }
    // The button goes down at the pointer's first place now; each further
    // place comes 10 ms later, and the button is released at the last one.
    static void script(const std::vector<FTypes::Point>& places)
    {
        // Script times are in milliseconds, the clock's in nanoseconds. The list must hold at
        // least one place, and a list of just one would leave the button down.
        uint64_t time = PlatformClock::nowNanos() / 1000000;
        PlatformInputScript::push({time, 1, places.front().x, places.front().y, 0});
        // The first event is due at once, so this makes the button count as down before the caller
        // starts tracking.
        PlatformInputScript::advance();
        // With five places the button is held at +10, +20 and +30 ms and up at +40, where the last
        // place is reached.
        for (size_t i = 1; i < places.size(); i++)
            PlatformInputScript::push({time += 10, i + 1 < places.size() ? 1u : 0u, places[i].x, places[i].y, 0});
    }

    USubRectView::SleepHook savedSleep = nullptr;
};

TEST_F(GridPopupTest, TrackingHighlightsTheCellUnderThePointerAndAnswersItAtTheRelease)
{
    RecordingGrid grid(3, 7);
    grid.addRef();  // the stack object outlives every window that holds it
    const FTypes::Point at(100, 100);
    // Cell 2 (50, 5), cell 5 (50, 15), outside, back to cell 5.
    script({{0, 0}, {150, 105}, {150, 115}, {300, 300}, {150, 115}});
    EXPECT_EQ(USubRectView::trackPopup(&grid, at), 5);
    // Leaving a cell redraws it plain before the next one is highlighted. The places outside the
    // grid add no entry, and the cell under the pointer at the release keeps its highlight.
    EXPECT_EQ(grid.drawn, (std::vector<std::string>{"2*", "2", "5*", "5", "5*"}));
    EXPECT_EQ(grid.getParent(), nullptr);

    grid.drawn.clear();
    script({{0, 0}, {150, 105}, {400, 400}});
    EXPECT_EQ(USubRectView::trackPopup(&grid, at), -1);
    EXPECT_EQ(grid.drawn, (std::vector<std::string>{"2*", "2"}));

    // Zero cells per line make the grid empty. No new script is pushed, so the call must answer -1
    // without needing a release.
    RecordingGrid empty(0, 7);
    empty.addRef();
    EXPECT_EQ(USubRectView::trackPopup(&empty, at), -1);
}

TEST_F(GridPopupTest, TheControlOpensTheGrid18PixelsBelowItAndSetsTheChosenCell)
{
    struct Case
    {
        const char* name;
        FTypes::Point controlAt;  // in the window
        FTypes::Point pick;       // offset into the grid from its expected corner
        bool release;             // false: release outside every cell
        int32_t value;
    };
    const Case cases[] = {
        {"below the control", {40, 40}, {25, 15}, true, 4},
        {"released outside keeps the value", {40, 40}, {0, 0}, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmRef<UDocWindow> window = CmRef<UDocWindow>::adopt(new UDocWindow(FTypes::Rect(0, 0, 1024, 768), 0, "w"));
        // At the end of a case the window is both disposed of and released by its CmRef, hence the
        // second reference.
        window->addRef();
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 8));
        // 3 differs from the picked cell 4, so a change and a kept value can be told apart.
        value->setValue(3);
        RecordingGrid* grid = new RecordingGrid(3, 9);
        UPopupWindowControl* control =
            new UPopupWindowControl(FTypes::Rect(c.controlAt.x, c.controlAt.y, c.controlAt.x + 50, c.controlAt.y + 16),
                                    "grid", grid, value.get());
        window->addChild(control);
        // The nine cells have indices 0 to 8, and building the control leaves the maximum at the
        // last of them.
        EXPECT_EQ(value->getMax(), 8);

        // The expected corner is the control's left edge, kPopupOffset below its top, turned into
        // screen coordinates. Offset (25, 15) from there is column 1, row 1, so cell 1 * 3 + 1 =
        // 4.
        FTypes::Point corner(0, UPopupWindowControl::kPopupOffset);
        control->localToScreen(corner);
        FTypes::Point pick(corner.x + c.pick.x, corner.y + c.pick.y);
        if (!c.release)
            pick = FTypes::Point(corner.x - 5, corner.y - 5);
        // The pointer starts at the corner, reaches the pick with the button held, and the button
        // comes up at the same place.
        script({corner, pick, pick});
        // The whole tracking runs inside this call, so the script must be ready before it and the
        // value can be checked right after it.
        EXPECT_TRUE(control->onMouseDown(FTypes::Point(1, 1)));
        EXPECT_EQ(value->getValue(), c.value);
        if (c.release)
        {
            EXPECT_EQ(box(grid->origin), box(corner));
        }
        window->dispose();
    }
}

}  // namespace

// Pop-up selectors over a string list, driven by the scripted input source
// on the manual clock: placement inside the display, the auto-scroll rate,
// outside clicks, quick clicks, Return and Escape, a second pick refused
// while one runs, and the pick ending when its window is closed from
// outside.

#include <gtest/gtest.h>

#include <functional>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/keys/ukeycode.h"
#include "gui/overlays/upopupwindow.h"
#include "gui/scroll/uscrollview.h"
#include "gui/selectors/umatrixpopupselector.h"
#include "gui/selectors/upopupselectorwindow.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platformevent.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"

namespace
{

constexpr uint8_t kReturn = 4;
constexpr uint8_t kEscape = 6;

// Runs an action when the pick's loop delivers its posted message.
class Driver : public CmObject
{
public:
    int32_t handleMessage(FMessage*) override
    {
        runs++;
        if (action)
            action();
        return 1;
    }
    std::function<void()> action;
    int32_t runs = 0;
};

// Counts the clicks that reach it.
class ClickWindow : public UDocWindow
{
public:
    explicit ClickWindow(const FTypes::Rect& frame) : UDocWindow(frame, 0, "other") {}
    bool onMouseDown(const FTypes::Point& where) override
    {
        clicks++;
        return UDocWindow::onMouseDown(where);
    }
    int32_t clicks = 0;
};

// Counts cell lookups and runs an action at one of them.
class CountingSelector : public UMatrixPopupSelector
{
public:
    using UMatrixPopupSelector::UMatrixPopupSelector;
    bool findCell(const FTypes::Point& where, int32_t& row, int32_t& column) override
    {
        if (++lookups == actAt && action)
            action();
        return UMatrixPopupSelector::findCell(where, row, column);
    }
    int32_t lookups = 0;
    int32_t actAt = -1;
    std::function<void()> action;
};

class PopupSelectorTest : public controltest::ControlWindow
{
protected:
    void TearDown() override
    {
        if (UDesktop* desktop = UDesktop::get())
            desktop->closeWindowsOfClass("UPopupWindow");
        // Closed pop-ups are released on the next idle pass.
        controller->setNextIdleTime(UController::milliseconds());
        controller->idle();
        ControlWindow::TearDown();
    }
    // A 120 x 100 list (five rows of 20 pixels) of count rows "0", "1", ...
    CmRef<UStringList> makeList(int32_t count, uint32_t options = 0)
    {
        CmRef<UStringList> list =
            CmRef<UStringList>::adopt(new UStringList(FTypes::Rect(0, 0, 120, 100), options, 0, nullptr));
        for (int32_t i = 0; i < count; i++)
            list->addString(std::to_string(i).c_str());
        return list;
    }
    // Runs action inside the next pick's loop.
    void during(std::function<void()> action)
    {
        driver->action = std::move(action);
        FMessenger::getGlobal()->post(driver.get(), new FMessage("drive"));
    }
    static UPopupSelectorWindow* open() { return UPopupSelector::getOpenWindow(); }
    // A point of the open window's content in window coordinates.
    static FTypes::Point inWindow(int32_t x, int32_t y)
    {
        FTypes::Point point(x, y);
        open()->getContent()->localToWindow(point);
        return point;
    }
    static void key(uint8_t virtualKey) { open()->onKeyDown(UKeyCode(0, virtualKey, 0)); }
    static void postClick(int32_t x, int32_t y)
    {
        PlatformEvent click(platformFourCC("mous"), 1);
        click.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
                  UCarbonEventHandler::HIPoint{float(x), float(y)});
        PlatformEventLoop::postEvent(click);
    }

    tabletest::TableScheme scheme;
    texttest::FixedMeasurer measurer;
    CmRef<Driver> driver = CmRef<Driver>::adopt(new Driver);
};

}  // namespace

TEST_F(PopupSelectorTest, TheWindowStaysEightPixelsInsideTheDisplayOfThePoint)
{
    struct Case
    {
        FTypes::Point where;
        FTypes::Rect frame;
    };
    const Case cases[] = {
        {{1020, 760}, {896, 660, 1016, 760}},
        {{2, 300}, {8, 300, 128, 400}},
        {{300, 200}, {300, 200, 420, 300}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where.x);
        CmRef<UStringList> list = makeList(3);
        UMatrixPopupSelector selector(list.get());
        FTypes::Rect seen;
        during(
            [&]
            {
                seen = open()->getRect();
                key(kEscape);
            });
        int32_t row = -1;
        int32_t column = -1;
        EXPECT_FALSE(selector.popup(c.where, row, column, 0));
        EXPECT_TRUE(seen.equals(c.frame)) << seen.left << "," << seen.top << "," << seen.right << "," << seen.bottom;
        EXPECT_EQ(open(), nullptr);
        EXPECT_EQ(UCarbonEventHandler::getModalPopupWindow(), nullptr);
    }
}

TEST_F(PopupSelectorTest, AutoScrollWaitsLessTheFartherTheMouseIs)
{
    const std::pair<int32_t, int32_t> intervals[] = {{0, 105}, {9, 105}, {10, 90}, {25, 75},
                                                     {60, 15}, {69, 15}, {70, 5},  {400, 5}};
    for (const auto& [distance, interval] : intervals)
        EXPECT_EQ(UPopupSelectorWindow::autoScrollInterval(distance), interval) << distance;

    // Pressed on the list, held below it for 200 ms, then released on the
    // top row: one row per step, a step whenever more than the interval has
    // passed. The loop's passes follow the 60 Hz tick, so from 17 pixels
    // below on every pass steps.
    struct Case
    {
        int32_t below;
        int32_t fewest, most;
    };
    for (const Case& c : {Case{25, 2, 3}, Case{75, 10, 13}})
    {
        SCOPED_TRACE(c.below);
        CmRef<UStringList> list = makeList(50);
        UMatrixPopupSelector selector(list.get());
        during(
            [&]
            {
                const uint64_t t = UController::milliseconds() + 1000;
                PlatformInputScript::push({at(list.get(), t, 1, 10, 5), at(list.get(), t + 1, 1, 10, 100 + c.below),
                                           at(list.get(), t + 201, 1, 10, 5), at(list.get(), t + 202, 0, 10, 5)});
                press();
                open()->onMouseDown(inWindow(10, 5));
            });
        int32_t row = -1;
        int32_t column = -1;
        EXPECT_TRUE(selector.popup(FTypes::Point(200, 200), row, column, 0));
        const int32_t scrolled = list->getVerticalPosition();
        EXPECT_GE(scrolled, c.fewest);
        EXPECT_LE(scrolled, c.most);
        // The top row in view was picked.
        EXPECT_EQ(row, scrolled);
    }
}

TEST_F(PopupSelectorTest, AClickInAnotherWindowEndsThePickAndReachesNoWindow)
{
    ClickWindow* other = new ClickWindow(FTypes::Rect(500, 100, 700, 300));
    other->show();
    CmRef<UStringList> list = makeList(3);
    list->selectRow(1);
    UMatrixPopupSelector selector(list.get());
    during([] { postClick(600, 200); });
    int32_t row = -1;
    int32_t column = -1;
    EXPECT_FALSE(selector.popup(FTypes::Point(100, 400), row, column, 0));
    EXPECT_EQ(driver->runs, 1);
    EXPECT_EQ(open(), nullptr);
    controller->processDeferred();
    EXPECT_EQ(other->clicks, 0);
    other->dispose();
}

TEST_F(PopupSelectorTest, AQuickClickReturnsTheCurrentHighlight)
{
    struct Case
    {
        int32_t selected;
        bool picked;
    };
    for (const Case& c : {Case{2, true}, Case{-1, false}})
    {
        SCOPED_TRACE(c.selected);
        // The pointer rests away from where the pop-up opens: an idle pass
        // of the pick's loop would otherwise highlight the row under it.
        PlatformInputState away = PlatformInput::get();
        away.x = 0;
        away.y = 0;
        PlatformInput::set(away);
        CmRef<UStringList> list = makeList(4);
        list->selectRow(c.selected);
        UMatrixPopupSelector selector(list.get());
        during(
            [&]
            {
                // The button is up before tracking starts; the mouse is over row 0.
                PlatformInputScript::push(at(list.get(), 5, 0, 10, 5));
                press();
                open()->onMouseDown(inWindow(10, 5));
            });
        int32_t row = -1;
        int32_t column = -1;
        EXPECT_EQ(selector.popup(FTypes::Point(100, 400), row, column, 0), c.picked);
        if (c.picked)
        {
            EXPECT_EQ(row, c.selected);
        }
        EXPECT_EQ(open(), nullptr);
    }
}

TEST_F(PopupSelectorTest, ReturnPicksTheSelectionAndEscapeCancels)
{
    CmRef<UStringList> list = makeList(4, UMatrixView::kSelect | UMatrixView::kExclusive);
    UMatrixPopupSelector selector(list.get());
    bool stayedOpen = false;
    during(
        [&]
        {
            // Nothing selected: Return keeps the pop-up open.
            key(kReturn);
            stayedOpen = open() != nullptr;
            list->selectRow(3);
            key(kReturn);
        });
    int32_t row = -1;
    int32_t column = -1;
    EXPECT_TRUE(selector.popup(FTypes::Point(100, 400), row, column, 0));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(row, 3);

    during([] { key(kEscape); });
    EXPECT_FALSE(selector.popup(FTypes::Point(100, 400), row, column, 0));
}

TEST_F(PopupSelectorTest, TheWindowScrollsTheOneScrollViewInsideElseTheContentItself)
{
    // Content trees: 'S' a scroll view, 'V' a plain view; the children of
    // a view follow in brackets. The expected scroll view is named by its
    // path of child positions from the content ("" the content itself,
    // "-" none).
    struct Case
    {
        const char* tree;
        const char* expected;
    };
    const Case cases[] = {
        {"V", "-"}, {"V[V[S]]", "00"}, {"V[S S]", "-"}, {"V[S[S]]", "-"},
        {"S", ""},  {"S[V[S]]", "00"}, {"S[S S]", ""},  {"V[V V[V[S]]]", "100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tree);
        // Builds the tree of text from position i on.
        std::function<UView*(size_t&)> build = [&](size_t& i) -> UView*
        {
            UView* view = c.tree[i++] == 'S' ? new UScrollView : new UView;
            if (c.tree[i] != '[')
                return view;
            i++;
            while (c.tree[i] != ']')
            {
                if (c.tree[i] == ' ')
                {
                    i++;
                    continue;
                }
                view->addChild(build(i));  // takes over the new child's reference
            }
            i++;
            return view;
        };
        size_t at = 0;
        CmRef<UView> content = CmRef<UView>::adopt(build(at));
        UView* expected = content.get();
        if (c.expected[0] == '-')
            expected = nullptr;
        else
            for (const char* step = c.expected; *step; step++)
            {
                UView* child = expected->getFirstChild();
                for (int n = 0; n < *step - '0'; n++)
                    child = expected->getNextSibling(child);
                expected = child;
            }

        CmRef<UStringList> list = makeList(3);
        list->selectRow(1);
        UMatrixPopupSelector selector(list.get());
        int32_t row = -1;
        int32_t column = -1;
        bool chosen = true;
        CmRef<UPopupSelectorWindow> window = CmRef<UPopupSelectorWindow>::adopt(new UPopupSelectorWindow(
            &selector, 0, content.get(), FTypes::Rect(0, 0, 120, 100), &row, &column, &chosen));
        window->addRef();  // the window's own reference, given back when it closes
        EXPECT_EQ(static_cast<UView*>(window->getScrollView()), expected);
        EXPECT_EQ(content->getParent(), window.get());
        EXPECT_FALSE(chosen) << "the chosen flag starts cleared";
        EXPECT_EQ(row, 1) << "the selector's current choice is the starting highlight";
        // The toolkit sees a plain pop-up window by its class name; it is
        // not cloned, since a plain pop-up window would lose the selector.
        EXPECT_STREQ(window->getClassName(), "UPopupWindow");
        EXPECT_TRUE(window->isClass("UPopupWindow"));
        EXPECT_TRUE(window->isKindOf("UPopupWindow"));
        EXPECT_EQ(window->clone(), nullptr);
        window->close();
    }
}

TEST_F(PopupSelectorTest, OnlyOnePickRunsAtATime)
{
    CmRef<UStringList> first = makeList(2);
    CmRef<UStringList> second = makeList(2);
    UMatrixPopupSelector outer(first.get());
    UMatrixPopupSelector inner(second.get());
    bool innerAnswer = true;
    during(
        [&]
        {
            int32_t row = -1;
            int32_t column = -1;
            innerAnswer = inner.popup(FTypes::Point(10, 10), row, column, 0);
            key(kEscape);
        });
    int32_t row = -1;
    int32_t column = -1;
    EXPECT_FALSE(outer.popup(FTypes::Point(100, 400), row, column, 0));
    EXPECT_FALSE(innerAnswer);
    EXPECT_EQ(second->getParent(), nullptr);
}

TEST_F(PopupSelectorTest, ANoticeClosingTheWindowEndsThePick)
{
    // While the pick waits.
    CmRef<UStringList> list = makeList(3);
    list->selectRow(0);
    UMatrixPopupSelector selector(list.get());
    during([] { UPopupWindow::showMessage("Saved", 0); });
    int32_t row = -1;
    int32_t column = -1;
    EXPECT_FALSE(selector.popup(FTypes::Point(100, 400), row, column, 0));
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(UCarbonEventHandler::getModalPopupWindow(), nullptr);

    // While the button is held: the tracking loop makes no further pass.
    CmRef<UStringList> tracked = makeList(3);
    CountingSelector counting(tracked.get());
    counting.actAt = 3;
    counting.action = [] { UPopupWindow::showMessage("Saved", 0); };
    during(
        [&]
        {
            PlatformInputScript::push({at(tracked.get(), 10, 1, 10, 5), at(tracked.get(), 900, 0, 10, 5)});
            press();
            open()->onMouseDown(inWindow(10, 5));
        });
    EXPECT_FALSE(counting.popup(FTypes::Point(100, 400), row, column, 0));
    EXPECT_EQ(counting.lookups, 3);
    EXPECT_EQ(open(), nullptr);

    // A new pick can run afterwards.
    during([] { key(kEscape); });
    EXPECT_FALSE(selector.popup(FTypes::Point(100, 400), row, column, 0));
    EXPECT_EQ(driver->runs, 3);
}

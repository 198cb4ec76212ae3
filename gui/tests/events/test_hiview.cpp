// The root view: class names per loaded copy, size answers, the wheel,
// consumed keys and clicks on the hosted window.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "gui/events/hiclassregisterer.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/uhiview.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udocwindow.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace
{

TEST(HIClassRegisterer, EachCopyHasItsOwnFull64BitClassId)
{
    HIClassRegisterer first;
    HIClassRegisterer second;
    const std::string id = first.getClassId();
    EXPECT_EQ(first.getClassId(), id);
    EXPECT_NE(second.getClassId(), id);
    const std::string prefix = HIClassRegisterer::kPrefix;
    ASSERT_EQ(id.compare(0, prefix.size(), prefix), 0);
    const std::string number = id.substr(prefix.size());
    EXPECT_EQ(number.size(), 16u);
    EXPECT_EQ(std::stoull(number, nullptr, 16), reinterpret_cast<uintptr_t>(&first));
}

TEST(HIViewSizeLimits, MinimumsRaisedAndMaximumsKeptOnTheDesktop)
{
    const FTypes::Rect desktop(0, 0, 1024, 768);
    struct Case
    {
        const char* name;
        FTypes::Rect limits;
        uint32_t kind;
        int16_t width;
        int16_t height;
    };
    const Case cases[] = {
        {"small minimum", FTypes::Rect(5, 0, 500, 400), 81, 10, 10},
        {"minimum kept", FTypes::Rect(80, 20, 500, 400), 81, 80, 20},
        {"maximum inside", FTypes::Rect(5, 0, 500, 400), 82, 500, 400},
        {"maximum beyond the desktop", FTypes::Rect(80, 20, 10000, 10000), 82, 1024, 768},
        {"maximum width 0 is not clamped", FTypes::Rect(80, 20, 0, 10000), 82, 0, 10000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UHIView::QDPoint answer = UHIView::answerSizeLimits(c.limits, c.kind, desktop);
        EXPECT_EQ(answer.h, c.width);
        EXPECT_EQ(answer.v, c.height);
    }
}

// Answers wheel messages and logs the clicks and keys it gets.
class WheelView : public UView
{
public:
    using UView::UView;
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("Wheel"))
            return UView::handleMessage(message);
        distances.push_back(int32_t(message->getInt("Distance")));
        axes.push_back(int32_t(message->getInt("Axis")));
        return 1;
    }
    bool onMouseDown(const FTypes::Point& where) override
    {
        clicks.push_back(where);
        return true;
    }
    bool onKeyDown(const UKeyCode&) override
    {
        ++keys;
        return true;
    }
    std::vector<int32_t> distances;
    std::vector<int32_t> axes;
    std::vector<FTypes::Point> clicks;
    int keys = 0;
};

class HIViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "doc");
        window->show();
        inner = new WheelView(FTypes::Rect(10, 10, 110, 110));
        window->addChild(inner);
        rootView = new UHIView(window);
    }
    void TearDown() override
    {
        delete rootView;
        window->dispose();
        UCarbonEventHandler::get()->removeAllHandlers();
        delete controller;
    }
    int32_t send(PlatformEvent& event) { return window->getNativeWindow()->getEventTarget().send(event); }
    PlatformEvent mouseAt(uint32_t kind, int32_t localX, int32_t localY)
    {
        FTypes::Point point(localX, localY);
        window->localToScreen(point);
        PlatformEvent event(platformFourCC("mous"), kind);
        event.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
                  UCarbonEventHandler::HIPoint{float(point.x), float(point.y)});
        event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
        return event;
    }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
    UDocWindow* window = nullptr;
    WheelView* inner = nullptr;
    UHIView* rootView = nullptr;
};

TEST_F(HIViewTest, WheelReachesTheDeepestViewWithDistanceAndAxis)
{
    ASSERT_TRUE(rootView->isInstalled());
    struct Case
    {
        uint16_t axis;
        int32_t delta;
        int32_t distance;
        int32_t axisOut;
    };
    const Case cases[] = {{0, 3, -3, 2}, {1, 3, 3, 1}, {1, -2, -2, 1}};
    for (const Case& c : cases)
    {
        PlatformEvent wheel = mouseAt(10, 20, 20);
        wheel.set(UHIView::kWheelAxisParam, UHIView::kWheelAxisParam, c.axis);
        wheel.set(UHIView::kWheelDeltaParam, UHIView::kLongType, c.delta);
        EXPECT_EQ(send(wheel), kPlatformEventNoErr);
        EXPECT_EQ(inner->distances.back(), c.distance);
        EXPECT_EQ(inner->axes.back(), c.axisOut);
    }
    // Outside every view that answers: not handled.
    PlatformEvent outside = mouseAt(10, 200, 150);
    EXPECT_EQ(send(outside), kPlatformEventNotHandled);
    EXPECT_EQ(inner->distances.size(), 3u);
}

TEST_F(HIViewTest, ClicksSizesAndConsumedKeys)
{
    PlatformEvent click = mouseAt(1, 20, 30);
    EXPECT_EQ(send(click), kPlatformEventNoErr);
    ASSERT_EQ(inner->clicks.size(), 1u);
    EXPECT_EQ(inner->clicks[0].x, 10);
    EXPECT_EQ(inner->clicks[0].y, 20);

    PlatformEvent minimum(platformFourCC("wind"), 81);
    EXPECT_EQ(send(minimum), kPlatformEventNoErr);
    const UHIView::QDPoint dims = minimum.get<UHIView::QDPoint>(UHIView::kDimensionsParam, UHIView::kQDPointType);
    EXPECT_GE(dims.h, UHIView::kMinimumSide);
    EXPECT_GE(dims.v, UHIView::kMinimumSide);

    controller->setFocusView(inner);
    PlatformEvent key(platformFourCC("keyb"), 1);
    key.set(UCarbonEventHandler::kKeyCharParam, UCarbonEventHandler::kCharType, uint8_t('a'));
    EXPECT_EQ(send(key), kPlatformEventNoErr);
    EXPECT_EQ(inner->keys, 1);
    key.set(UHIView::kConsumedKeyParam, UHIView::kBooleanType, true);
    EXPECT_EQ(send(key), kPlatformEventNotHandled);
    EXPECT_EQ(inner->keys, 1);
}

}  // namespace

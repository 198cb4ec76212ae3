#pragma once
// What the dialog tests share: a platform controller on one 1024 x 768
// display, the scripted input source on the manual clock, main and dialog
// schemes with known metrics and text buttons from the scheme's factory, and
// scripted actions that run at set times inside a modal loop.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/object/cmref.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/geometry/urect.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformscreens.h"

namespace dialogtest
{

constexpr int32_t kMargin = 10;
constexpr int32_t kButtonHeight = 20;
constexpr int32_t kButtonWidth = 80;
constexpr int32_t kScrollBarWidth = 15;

// Rects and points compare through their numbers.
inline std::vector<int32_t> box(const FTypes::Rect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}
inline std::vector<int32_t> box(const FTypes::Point& point)
{
    return {point.x, point.y};
}

inline UView* makeTextButton(const URect& rect, int32_t options, UValue* value, const char* title)
{
    return new UTextButton(rect, options, value, title);
}

class DialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        for (UScheme* scheme : {mainScheme.get(), dialogScheme.get()})
        {
            scheme->setMetric(UScheme::kMetricMargin, kMargin);
            scheme->setMetric(1, kButtonHeight);
            scheme->setMetric(2, kButtonWidth);
            scheme->setMetric(UScheme::kMetricScrollBarWidth, kScrollBarWidth);
        }
        savedMain = UScheme::getMainScheme();
        if (savedMain)
            savedMain->addRef();
        UScheme::setMainScheme(mainScheme.get());
        UScheme::setDialogScheme(dialogScheme.get());
        savedCurrent = UScheme::setCurrentScheme(nullptr);
        savedText = UScheme::setControlCreator(0, &makeTextButton);
        savedHelp = UScheme::setControlCreator(1, &makeTextButton);
        // Scroll views get the bars a start-up earlier in the process may
        // have registered: none, as in a process of their own.
        savedScrollBar = UScheme::setControlCreator(UScrollBar::kControlKind, nullptr);
    }
    void TearDown() override
    {
        UScheme::setControlCreator(0, savedText);
        UScheme::setControlCreator(1, savedHelp);
        UScheme::setControlCreator(UScrollBar::kControlKind, savedScrollBar);
        UScheme::setCurrentScheme(savedCurrent);
        UScheme::setDialogScheme(nullptr);
        UScheme::setMainScheme(savedMain);
        if (savedMain)
            savedMain->release();
        UWindowHooks::get() = savedHooks;
        delete controller;
        PlatformEventLoop::reset();
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0) << "a modal loop ran out of script";
    }

    // Runs action at the manual clock's time ms (while a loop pumps).
    void at(uint64_t ms, std::function<void()> action)
    {
        actions.push_back(std::make_unique<std::function<void()>>(std::move(action)));
        const double delay = double(ms) / 1000.0 - double(PlatformClock::nowNanos()) / 1e9;
        PlatformEventLoop::installTimer(
            delay > 0 ? delay : 0, 0, [](uint64_t, void* data) { (*static_cast<std::function<void()>*>(data))(); },
            actions.back().get());
    }
    // A primary click on the view's centre, through its window.
    static void click(UView* view)
    {
        FTypes::Point centre(view->getWidth() / 2, view->getHeight() / 2);
        FTypes::Point screen = centre;
        view->localToScreen(screen);
        const uint64_t now = PlatformClock::nowNanos() / 1000000;
        PlatformInputScript::push({{now, 1, screen.x, screen.y, 0}, {now + 20, 0, screen.x, screen.y, 0}});
        PlatformInputScript::advance();
        UView* window = view->getWindow();
        FTypes::Point local = centre;
        view->localToScreen(local);
        FTypes::Point origin(0, 0);
        window->localToScreen(origin);
        window->onMouseDown(FTypes::Point(local.x - origin.x, local.y - origin.y));
    }

    PlatformScreens::Scope screens;
    UWindowHooks savedHooks = UWindowHooks::get();
    PlatformInputScript::Scope script;
    UController* controller = nullptr;
    CmRef<UScheme> mainScheme = CmRef<UScheme>::adopt(new UScheme);
    CmRef<UScheme> dialogScheme = CmRef<UScheme>::adopt(new UScheme);
    UScheme* savedMain = nullptr;
    UScheme* savedCurrent = nullptr;
    UScheme::ControlCreator savedText = nullptr;
    UScheme::ControlCreator savedHelp = nullptr;
    UScheme::ControlCreator savedScrollBar = nullptr;
    std::vector<std::unique_ptr<std::function<void()>>> actions;
};

}  // namespace dialogtest

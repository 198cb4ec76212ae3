#pragma once
// Scoped stand-ins for the platform controller and the window layer as the
// view tree sees them through UViewHooks: a focus view, the buttons of the
// current click, the idle-pass flag, and a platform window per window view.
// Each restores the hook it replaced.

#include <cstdint>
#include <map>
#include <vector>

#include "gui/views/uview.h"
#include "gui/views/uviewhooks.h"

namespace viewtest
{

class FakePlatform : public IViewPlatformHook
{
public:
    FakePlatform() : previous(UViewHooks::get().platform) { UViewHooks::get().platform = this; }
    ~FakePlatform() override { UViewHooks::get().platform = previous; }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    void forgetView(UView* view) override
    {
        if (focus == view)
            focus = nullptr;
    }
    UView* getFocusView() override { return focus; }
    void processWindowDrawing() override {}
    void setFocusView(UView* view) override { focus = view; }
    int32_t getMouseButtons() override { return buttons; }
    bool isIdlePassRunning() override { return idlePass; }
    void setIdleView(UView* view, bool state) override
    {
        if (state)
            idleViews.push_back(view);
        else
            std::erase(idleViews, view);
    }

    std::vector<UView*> idleViews;
    UView* focus = nullptr;
    int32_t buttons = 1;
    bool idlePass = false;

private:
    IViewPlatformHook* previous;
};

class FakeWindows : public IViewWindowHook
{
public:
    FakeWindows() : previous(UViewHooks::get().window) { UViewHooks::get().window = this; }
    ~FakeWindows() override { UViewHooks::get().window = previous; }
    FakeWindows(const FakeWindows&) = delete;
    FakeWindows& operator=(const FakeWindows&) = delete;

    bool getContentOrigin(UView*, FTypes::Point& origin) override
    {
        origin = FTypes::Point(0, 0);
        return false;
    }
    PlatformWindow* getPlatformWindow(UView* window) override
    {
        auto found = windows.find(window);
        return found == windows.end() ? nullptr : found->second;
    }
    bool getMousePosition(UView*, FTypes::Point& point) override
    {
        point = mouse;
        return true;
    }

    std::map<UView*, PlatformWindow*> windows;
    FTypes::Point mouse;

private:
    IViewWindowHook* previous;
};

}  // namespace viewtest

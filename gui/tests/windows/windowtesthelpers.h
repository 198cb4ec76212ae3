#pragma once
// Stand-ins the window tests share: a controller that answers and logs
// messages by name, a view that passes for the content base view, and the
// pointer put over a view.

#include <string>
#include <utility>
#include <vector>

#include "base/messaging/fmessage.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/views/uview.h"
#include "platform/events/platforminput.h"

// Answers messages by name and logs their names; getObject answers object.
class TestController : public IController
{
public:
    int32_t handleMessage(FMessage* message) override
    {
        names.push_back(message->getName() ? message->getName() : "");
        for (const auto& [name, answer] : answers)
            if (message->isName(name.c_str()))
                return answer;
        return 0;
    }
    UValue* getValue(const char*) override { return nullptr; }
    CmObject* getObject() override { return object; }
    std::vector<std::pair<std::string, int32_t>> answers;
    std::vector<std::string> names;
    CmObject* object = nullptr;
};

// Stands for the content base view by its kind; className gives its class
// name ("UBaseView" for the plain one).
class BaseView : public UView
{
public:
    explicit BaseView(const char* className = "UBaseView") : UView(FTypes::Rect(0, 0, 50, 50)), className(className) {}
    const char* getClassName() const override { return className; }
    bool isKindOf(const char* name) const override
    {
        return CmObject::isSameName("UBaseView", name) || UView::isKindOf(name);
    }
    // Logs the messages it gets and answers 1.
    int32_t handleMessage(FMessage* message) override
    {
        names.push_back(message->getName() ? message->getName() : "");
        return 1;
    }
    const char* className;
    std::vector<std::string> names;
};

// Puts the pointer over the view's local point; answers it on the screen.
inline FTypes::Point pointerOver(UView* view, int32_t x = 5, int32_t y = 5)
{
    FTypes::Point point(x, y);
    view->localToScreen(point);
    PlatformInputState state = PlatformInput::get();
    state.x = point.x;
    state.y = point.y;
    PlatformInput::set(state);
    return point;
}

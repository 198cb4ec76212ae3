#pragma once
// A recording controller for the controller tests: fixed answers, a log of
// what it is asked and counts of retain and release.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/values/interfaces/icontroller.h"

namespace controllertest
{

using Log = std::vector<std::string>;

// Distinct view addresses for the view operations (views are never touched).
inline UView* fakeView(int32_t index)
{
    static char views[8];
    return reinterpret_cast<UView*>(&views[index]);
}

// Answers from its fields and logs "<name> <operation>" into a shared log.
class Recorder : public IController
{
public:
    enum ViewAnswer
    {
        kSameView,
        kNoView,
        kOtherView
    };

    explicit Recorder(std::string name, Log* log = nullptr) : name(std::move(name)), log(log) {}

    void retain() override { ++retains; }
    void release() override { ++releases; }
    CmObject* getObject() override { return object; }
    int32_t handleMessage(FMessage*) override
    {
        note("message");
        if (onMessage)
            onMessage();
        return messageAnswer;
    }
    UValue* getValue(const char*) override
    {
        note("value");
        return value;
    }
    bool checkCondition(const char*) override
    {
        note("condition");
        return condition;
    }
    IController* getSubController(const char* subName) override
    {
        auto found = subControllers.find(subName ? subName : "");
        return found == subControllers.end() ? nullptr : found->second;
    }
    UView* viewCreated(UView* view, FViewNode*) override
    {
        note("viewCreated");
        return viewAnswer == kSameView ? view : viewAnswer == kNoView ? nullptr : fakeView(7);
    }
    void viewsCreated(UView*, FViewNode*) override { note("viewsCreated"); }

    std::string name;
    Log* log;
    int32_t retains = 0;
    int32_t releases = 0;
    CmObject* object = nullptr;
    int32_t messageAnswer = 0;
    UValue* value = nullptr;
    bool condition = false;
    ViewAnswer viewAnswer = kSameView;
    std::map<std::string, IController*> subControllers;
    std::function<void()> onMessage;

private:
    void note(const char* operation)
    {
        if (log)
            log->push_back(name + " " + operation);
    }
};

}  // namespace controllertest

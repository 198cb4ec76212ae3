#pragma once
// Observers for the value tests: a log of what the dependents and the
// controller of a value hear, and a plug-in controller that logs what reaches
// the plug-in side.

#include <cstdint>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmobject.h"
#include "gui/values/interfaces/iplugcontroller.h"
#include "gui/values/uvalue.h"

namespace valuetest
{

using Log = std::vector<std::string>;

// Logs "update <value> <message>" for each notice, the subject read back as
// its getValue, and "message <name>" for each message.
class Listener : public CmObject
{
public:
    void update(CmObject* subject, int32_t message) override
    {
        UValue* value = static_cast<UValue*>(subject);
        log.push_back("update " + std::to_string(value->getValue()) + " " + std::to_string(message));
    }
    int32_t handleMessage(FMessage* message) override
    {
        log.push_back(std::string("message ") + message->getName());
        return 1;
    }
    // The log so far, and a fresh one.
    Log take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }

    Log log;
};

// A value's dependent for the length of a scope.
class Dependent
{
public:
    explicit Dependent(UValue& value) : value(value) { value.addDependent(&listener); }
    ~Dependent() { value.removeDependent(&listener); }
    Dependent(const Dependent&) = delete;
    Dependent& operator=(const Dependent&) = delete;

    Log take() { return listener.take(); }

    UValue& value;
    Listener listener;
};

// The value's text.
inline std::string textOf(UValue& value)
{
    FString text;
    value.toString(text);
    return text.text() ? text.text() : "";
}

// Delivers every queued change.
inline void deliverDeferred()
{
    FDependencies::getInstance()->deliverDeferred(nullptr);
}

// A plug-in controller built elsewhere; with withEditHandler it also offers
// the edit brackets under the identifier such controllers answer,
// FD4E5827-C8984306-B49DF0B7-8A80AF22. Logs "changed <value> tag <tag>",
// "begin <value>" and "end <value>", each value read through its interface.
class PlugController : public IPlugController, public IValueEditHandler
{
public:
    explicit PlugController(bool withEditHandler) : withEditHandler(withEditHandler) {}
    virtual ~PlugController() = default;

    int32_t queryInterface(const FUID& iid, void** object) override
    {
        static const FUID editBracketsId(0xFD4E5827, 0xC8984306, 0xB49DF0B7, 0x8A80AF22);
        if (iid == editBracketsId && withEditHandler)
            *object = static_cast<IValueEditHandler*>(this);
        else if (iid == IPlugController::iid || iid == FUnknown::iid)
            *object = static_cast<IPlugController*>(this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        ++count;
        return kResultOk;
    }
    int32_t addRef() override { return ++count; }
    int32_t release() override { return --count; }

    int32_t getParameter(const char*, IParameter** parameter) override
    {
        *parameter = nullptr;
        return kResultFalse;
    }
    int32_t changed(IParameter* parameter, int32_t tag) override
    {
        log.push_back("changed " + std::to_string(parameter->getIntValue()) + " tag " + std::to_string(tag));
        return kResultOk;
    }
    int32_t beginEdit(IValue2* value) override
    {
        log.push_back("begin " + std::to_string(value->getIntValue()));
        return kResultOk;
    }
    int32_t endEdit(IValue2* value) override
    {
        log.push_back("end " + std::to_string(value->getIntValue()));
        return kResultOk;
    }

    Log take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }

    bool withEditHandler;
    // The plug-in side keeps its controller alive itself; the count only
    // shows that every reference handed out was given back.
    int32_t count = 1;
    Log log;
};

}  // namespace valuetest

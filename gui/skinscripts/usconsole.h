#pragma once
// USConsole: the script object "console" ("Console"): "print"(text) writes
// the text to the output console of its script context, when that has one.
// Every call succeeds.

#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class FScriptContext;

class USConsole : public FScriptObject
{
    CM_DECLARE_CLASS(USConsole, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    static constexpr int8_t kPrint = 0;

    // The context is not counted: it holds the engine context that holds
    // this object.
    explicit USConsole(FScriptContext* context = nullptr) : context(context) {}
    USConsole(const USConsole& other) : FScriptObject(other), context(other.context) {}
    USConsole& operator=(const USConsole&) = delete;

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;

private:
    FScriptContext* context;
};

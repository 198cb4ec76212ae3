#pragma once
// USAlert: the script object "alert" ("Alert"): "warn"(text) shows a modal
// note alert with the text. Every call succeeds.

#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class USAlert : public FScriptObject
{
    CM_DECLARE_CLASS(USAlert, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    static constexpr int8_t kWarn = 0;

    USAlert() = default;
    USAlert(const USAlert& other) : FScriptObject(other) {}
    USAlert& operator=(const USAlert&) = delete;

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;
};

#pragma once
// USApplication: the script object "theApp" ("Application"): the
// application's "name" and "version" (read only) and "command"(category,
// name, run): the command run by the command manager, or with run 0 only
// tested; the answer is 1 when the manager reported success, else 0.
// Without the application object every access fails.

#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class USApplication : public FScriptObject
{
    CM_DECLARE_CLASS(USApplication, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    static constexpr int8_t kName = 0;
    static constexpr int8_t kVersion = 1;
    static constexpr int8_t kCommand = 0;

    USApplication() = default;
    USApplication(const USApplication& other) : FScriptObject(other) {}
    USApplication& operator=(const USApplication&) = delete;

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;
};

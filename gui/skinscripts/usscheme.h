#pragma once
// USScheme: the script object "scheme" ("Scheme"): the application's main
// colour scheme, read only. Properties 0 to 15 are its metrics, 16 to 54 its
// colours packed as 0xBBGGRR; "getColor"(name) packs the colour of a name
// (black for a name the scheme does not know).

#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class UColor;

class USScheme : public FScriptObject
{
    CM_DECLARE_CLASS(USScheme, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    static constexpr int8_t kGetColor = 0;
    static constexpr int32_t kMetricCount = 16;
    static constexpr int32_t kFirstColor = 16;
    static constexpr int32_t kLastColor = 54;

    USScheme() = default;
    USScheme(const USScheme& other) : FScriptObject(other) {}
    USScheme& operator=(const USScheme&) = delete;

    // (high byte of the 16-bit red) | (16-bit green) | (16-bit blue << 8).
    static int32_t pack(const UColor& color);

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;
};

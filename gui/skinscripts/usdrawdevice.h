#pragma once
// USDrawDevice: the script object "port" ("Port"): drawing into the view a
// script runs for, through a draw port that exists only during that run.
// Methods: "lineTo"(x, y), "moveTo"(x, y), "setPen"(colour 0xBBGGRR),
// "drawString"(text, x, y), "drawBitmap"(bitmap, x, y). Without a bound
// port every call fails; with one, calls with too few arguments do
// nothing and succeed.

#include <memory>

#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class UDrawPort;
class UView;

class USDrawDevice : public FScriptObject
{
    CM_DECLARE_CLASS(USDrawDevice, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    enum Method : int8_t
    {
        kLineTo = 0,
        kMoveTo = 1,
        kSetPen = 2,
        kDrawString = 3,
        kDrawBitmap = 4,
    };

    USDrawDevice();
    // A copy starts without a draw port.
    USDrawDevice(const USDrawDevice& other);
    USDrawDevice& operator=(const USDrawDevice&) = delete;
    ~USDrawDevice() override;

    // A new draw port on the view (with font 1 of the scheme), or none for
    // null.
    void bindView(UView* view);
    UDrawPort* getPort() const { return port.get(); }

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;

private:
    std::unique_ptr<UDrawPort> port;
};

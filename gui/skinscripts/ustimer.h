#pragma once
// USTimer: the script class "Timer": calls a script function every period
// (milliseconds, 100 unless set) on the GUI thread. Timer(period, function);
// properties "period" (0 keeps the period) and "onTimer"; "start"() (0 and
// the script error "Timer::onTimer not assigned!" without a function, else
// 1) and "kill"() (1). A call that fails or answers anything but a non-zero
// integer stops the timer.

#include <cstdint>

#include "base/object/cmref.h"
#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class FScriptContext;
class UTimer;

class USTimer : public FScriptObject
{
    CM_DECLARE_CLASS(USTimer, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    static constexpr int8_t kPeriod = 0;
    static constexpr int8_t kOnTimer = 1;
    static constexpr int8_t kStart = 0;
    static constexpr int8_t kKill = 1;
    static constexpr uint32_t kDefaultPeriod = 100;

    // Keeps the context (may be null) with a reference.
    explicit USTimer(FScriptContext* context = nullptr);
    // The same context, period and function; not running.
    USTimer(const USTimer& other);
    USTimer& operator=(const USTimer&) = delete;
    // Stops the timer.
    ~USTimer() override;

    static IScriptObject* create(int32_t count, const FTaggedValue* arguments, FUnknown* context);

    uint32_t getPeriod() const { return period; }
    uint32_t getFunction() const { return function; }
    bool isRunning() const { return timer != nullptr; }

    // "Timer": the function called; always handled.
    int32_t handleMessage(FMessage* message) override;

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;

private:
    void stop();

    CmRef<FScriptContext> context;
    uint32_t period = kDefaultPeriod;
    uint32_t function = 0;
    UTimer* timer = nullptr;
};

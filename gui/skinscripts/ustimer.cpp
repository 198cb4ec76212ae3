/*
 * Runs a script function from a GUI timer. Starting creates a UTimer that targets this object, and
 * its "Timer" messages arrive in handleMessage, which calls the function through the script
 * context's engine. The function's answer decides whether the timer goes on. The timer pointer
 * doubles as the running state, and the kill method, an unwanted answer and the destructor all end
 * in stop.
 */
#include "gui/skinscripts/ustimer.h"

#include <cmath>

#include "base/messaging/fmessage.h"
#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "gui/shell/utimer.h"
#include "gui/skinscripts/scriptvalues.h"
#include "io/components/scripts/fscriptcontext.h"

CM_DEFINE_CLASS(USTimer, FScriptObject)

namespace
{
constexpr FScriptPropertyInfo kProperties[] = {
    {USTimer::kPeriod, "period", 0},
    {USTimer::kOnTimer, "onTimer", 0},
};
constexpr FScriptMethodInfo kMethods[] = {
    {USTimer::kStart, "start", 0, 0},
    {USTimer::kKill, "kill", 0, 0},
};
constexpr char kNotAssigned[] = "Timer::onTimer not assigned!";

// A value as an unsigned 32-bit number, pinned to 0..4294967295; 0 for
// other types.
uint32_t toPeriod(const FTaggedValue& value)
{
    double number = 0;
    if (value.type == FTaggedValue::kInteger)
        number = double(value.value.integer);
    else if (value.type == FTaggedValue::kFloat && !std::isnan(value.value.floatValue))
        number = std::trunc(value.value.floatValue);
    // Negative numbers, NaN and fractions below 1 all end as 0, which callers take as "keep the
    // old period".
    if (number <= 0)
        return 0;
    // The limit is tested before the cast because converting a double beyond the 32-bit range is
    // undefined; 5000000000.0 gives 4294967295.
    return number >= 4294967295.0 ? UINT32_MAX : uint32_t(number);
}
}  // namespace

const ScriptClassInfo USTimer::classInfo = {"Timer", &USTimer::create, 2, kProperties, 2, kMethods};

USTimer::USTimer(FScriptContext* context) : context(CmRef<FScriptContext>::retain(context)) {}

// The timer pointer keeps its null default, so a copy of a running timer has to be started itself.
USTimer::USTimer(const USTimer& other)
    : FScriptObject(other), context(other.context), period(other.period), function(other.function)
{
}

USTimer::~USTimer()
{
    stop();
}

IScriptObject* USTimer::create(int32_t count, const FTaggedValue* arguments, FUnknown* host)
{
    auto* made = new USTimer(cmCast<FScriptContext>(castToClass(host, "CmObject")));
    // A period of 0 leaves the default of 100 in place.
    if (count >= 1)
        if (const uint32_t period = toPeriod(arguments[0]))
            made->period = period;
    if (count >= 2)
        made->function = scriptvalue::toFunction(arguments[1]);
    return made->asIScriptObject();
}

void USTimer::stop()
{
    if (UTimer* running = timer)
    {
        // Cleared before the kill, so a stop reached from inside it would find nothing left to do.
        timer = nullptr;
        UTimer::kill(running);
    }
}

int32_t USTimer::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Timer"))
        return FScriptObject::handleMessage(message);
    IScriptEngineContext* engine = context ? context->getEngineContext() : nullptr;
    // Without an engine or a function the tick counts as handled and the timer keeps running.
    if (engine && function)
    {
        FTaggedValue result;
        const int32_t answer = engine->callFunction(nullptr, function, nullptr, 0, &result);
        // The function may already have called "kill" itself; stop then does nothing.
        if (answer != kResultOk || !scriptvalue::isInteger(result) || result.value.integer == 0)
            stop();
    }
    return 1;
}

int32_t USTimer::setProperty(int8_t id, const FTaggedValue& value)
{
    if (id == kPeriod)
    {
        // Only the stored value changes; a running timer is not restarted, as the period is handed
        // over in "start".
        if (const uint32_t newPeriod = toPeriod(value))
            period = newPeriod;
    }
    else if (id == kOnTimer)
    {
        function = scriptvalue::toFunction(value);
    }
    return kResultOk;
}

int32_t USTimer::getProperty(int8_t id, FTaggedValue& value)
{
    if (id == kPeriod)
        scriptvalue::setInteger(value, period);
    else if (id == kOnTimer)
        scriptvalue::setFunction(value, function);
    return kResultOk;
}

int32_t USTimer::invoke(int8_t method, const FTaggedValue*, int32_t, FTaggedValue& result)
{
    // A "start" while running skips this branch and answers 1 without creating a second timer.
    if (method == kStart && !timer)
    {
        if (!function)
        {
            if (IScriptEngineContext* engine = context ? context->getEngineContext() : nullptr)
                engine->raiseError(kNotAssigned, 0);
            // The call itself succeeds; the script learns of the missing function from the 0 and
            // the raised error.
            scriptvalue::setInteger(result, 0);
            return kResultOk;
        }
        timer = UTimer::create(this, 0, period);
    }
    else if (method == kKill)
    {
        stop();
    }
    scriptvalue::setInteger(result, 1);
    return kResultOk;
}

#pragma once
// What the switch, button and up/down tests share: a controller that logs
// each announced value with the time on the event loop's clock, an integer
// value bound to it, and a sleep that moves the manual clock instead of
// blocking.

#include <cstdint>
#include <ostream>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/values/numbers/uintvalue.h"
#include "platform/events/platformclock.h"

namespace switchtest
{

struct Announcement
{
    int32_t value;
    uint64_t timeMs;
    bool operator==(const Announcement&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Announcement& entry)
{
    return out << entry.value << "@" << entry.timeMs << "ms";
}

// Logs (value, time) of every announcement (update with message 1).
class TimedRecorder : public CmObject
{
public:
    void update(CmObject* subject, int32_t message) override
    {
        if (message == UValue::kChanged)
            if (UValue* value = cmCast<UValue>(subject))
                log.push_back({value->getValue(), PlatformClock::nowNanos() / 1000000u});
    }
    std::vector<int32_t> values() const
    {
        std::vector<int32_t> out;
        for (const Announcement& entry : log)
            out.push_back(entry.value);
        return out;
    }
    std::vector<Announcement> log;
};

// An integer value min..max at number whose controller is the recorder.
inline CmRef<UIntValue> recordedValue(TimedRecorder& recorder, int32_t minimum, int32_t maximum, int32_t number,
                                      int32_t tag = 7)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
    value->setValue(number);
    value->setController(&recorder, tag, false);
    return value;
}

// Stands for a blocking sleep: the manual clock moves on.
inline void manualSleep(int32_t milliseconds)
{
    PlatformClock::setManualNanos(PlatformClock::manualNanos() + uint64_t(milliseconds) * 1000000u);
}

}  // namespace switchtest

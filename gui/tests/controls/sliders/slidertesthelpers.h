#pragma once
// What the slider and knob tests share: a dependent that records every
// value a value announces (with the manual clock's time), and drawing a
// view into a recording device.

#include <cstdint>
#include <utility>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "platform/events/platformclock.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace slidertest
{

// Watches a value (synchronous announcements) and records (ms, value).
class Recorder : public CmObject
{
public:
    explicit Recorder(UValue* value) : watched(value)
    {
        watched->setSyncNotify(true);
        watched->addDependent(this);
    }
    ~Recorder() override { watched->removeDependent(this); }
    void update(CmObject* subject, int32_t message) override
    {
        if (message == UValue::kChanged)
            if (UValue* value = cmCast<UValue>(subject))
                seen.push_back({PlatformClock::nowNanos() / 1000000, value->getValue()});
    }
    std::vector<int32_t> values() const
    {
        std::vector<int32_t> out;
        for (const auto& entry : seen)
            out.push_back(entry.second);
        return out;
    }
    UValue* watched;
    std::vector<std::pair<uint64_t, int32_t>> seen;
};

// The calls a whole draw of the view makes.
inline CmRef<RecordingDrawDevice> paint(UView& view)
{
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    view.setDrawDevice(device.get());
    view.draw(view.getClientRect());
    view.setDrawDevice(nullptr);
    return device;
}

}  // namespace slidertest

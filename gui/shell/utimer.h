#pragma once
// UTimer: a periodic tick on the GUI thread for any toolkit object. Every
// period the target receives the message "Timer" whose object attribute
// "Timer" is the timer, so a target with several timers tells them apart by
// pointer. The timer repeats until killed; the first tick comes one period
// after creation, never at once (a period of 0 ticks once, as soon as the
// event loop runs). A one-shot delay kills its timer in the first tick.
//
// The target is a plain pointer: its owner kills the timer before the
// target goes away. GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"

class UTimer : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UTimer, CmObject)
public:
    // A running timer with one reference, the creator's.
    static UTimer* create(CmObject* target, int32_t id, uint32_t periodMs);
    // Drops the creator's reference; the last one removes the event-loop
    // timer at once, so no further tick arrives (also from inside a tick).
    // The timer must not be null.
    static void kill(UTimer* timer);

    UTimer(const UTimer&) = delete;
    UTimer& operator=(const UTimer&) = delete;
    // A copy would share the event-loop timer: timers refuse to clone.
    CmObject* clone() const override { return nullptr; }
    // Handles nothing: 0.
    int32_t handleMessage(FMessage* message) override;

    bool isRunning() const { return nativeTimer != 0; }
    CmObject* getTarget() const { return target; }
    int32_t getId() const { return id; }
    uint32_t getPeriod() const { return period; }

private:
    UTimer(CmObject* target, int32_t id, uint32_t periodMs);
    ~UTimer() override;
    static void onEventLoopTimer(uint64_t timerRef, void* userData);

    CmObject* target;
    int32_t id;
    uint32_t period;
    uint64_t nativeTimer = 0;
};

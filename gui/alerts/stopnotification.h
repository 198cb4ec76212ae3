#pragma once
// The attention request of an alert, and StopNotification, the receiver of
// the timer that ends it. When the program is not the frontmost process an
// alert asks the window system to draw the user's attention to it, and takes
// the request back one second later.

#include "base/object/cmobject.h"

class StopNotification : public CmObject
{
    CM_DECLARE_CLASS(StopNotification, CmObject)
public:
    StopNotification() = default;
    StopNotification(const StopNotification& other) = default;

    // "Timer": removes the pending request, kills the timer named by the
    // message's "Timer" attribute and answers 1; 0 for other messages.
    int32_t handleMessage(FMessage* message) override;

    // The one receiver of the request timers.
    static StopNotification& get();
    // Installs a request unless the program is frontmost and starts its
    // 1000 ms timer through the alert shell. GUI thread only.
    static void requestAttention();
};

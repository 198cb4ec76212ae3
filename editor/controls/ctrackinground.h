#pragma once
// One round of a classic control's own mouse loop: the event loop is pumped
// once (so a scripted user moves on and the clock runs), then the control's
// idle pass, which also takes over the modifier keys held now.
//
// GUI thread only.

#include "platform/events/platformeventloop.h"
#include "plugin/adapters/ccontrol.h"

inline void classicTrackingRound(CControl& control)
{
    PlatformEventLoop::pump();
    control.runIdle();
}

// The mouse-button word bits of the classic view classes.
enum ClassicMouseBits : int32_t
{
    kClassicLeftButton = 0x01,
    kClassicMiddleButton = 0x02,
    kClassicRightButton = 0x04,
    kClassicShift = 0x08,
    kClassicCommand = 0x10,
    kClassicOption = 0x20,
    kClassicControl = 0x40,
    kClassicAnyButton = 0x07,
};

// Width and height of a classic bitmap; 0 x 0 without one.
class CBitmap;
void classicBitmapSize(CBitmap* bitmap, int32_t& width, int32_t& height);

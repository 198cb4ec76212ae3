#pragma once
// The loop of a button held down: from the press until no mouse button is
// held, the pressed look follows whether the pointer is over the control,
// and events are pumped on every round (so a scripted user moves and the
// manual clock runs). Switches and text buttons share it.
//
// GUI thread only.

#include <functional>

class UControl;

namespace PressTracking
{

struct Loop
{
    // Any mouse button held; one pass of the event pump.
    bool (*isMouseDown)();
    void (*pump)();
    // Sets or clears the control's pressed look and redraws it.
    std::function<void(bool)> setPressed;
};

// Shows the press, tracks it to the release and clears the pressed flag
// through setPressed(false) only when the pointer was inside (an outside
// release has cleared it already). True when released inside.
bool track(UControl& control, const Loop& loop);

}  // namespace PressTracking

#pragma once
// What the controls' mouse-tracking loops share: whether a mouse button is
// held, one pass of the platform controller's event pump, and a millisecond
// clock for auto-repeat. With the scripted input source the pump applies
// the script's steps and moves the manual clock on, so a loop sees the
// scripted user and the time passing.
//
// GUI thread only.

#include <cstdint>

namespace ControlTracking
{

// Any mouse button is held in the platform's input state.
bool isMouseDown();
// One pass of the controller's event pump (the event loop's pump when no
// controller exists). True while the pump wants the loop to go on.
bool pump();
// Milliseconds on the event loop's clock (manual in tests).
uint64_t milliseconds();

}  // namespace ControlTracking

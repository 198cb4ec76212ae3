#pragma once
// keepEventLoopAlive: lets the GUI breathe while a long operation holds the
// main thread. Progress displays call it whenever their text or position
// changes; it is cheap enough for every small unit of work because it acts
// at most every 30 ms.
//
// On the platform controller's millisecond clock (manual in tests), one call
// does at most one of two things:
// - an event pass (pending events, posted messages, deferred changes) when
//   more than kEventInterval ms passed since the last one, or at once while
//   a mouse button is held, so that a cancel button and window dragging
//   respond;
// - otherwise, when more than kRedrawInterval ms passed since the last
//   redraw pass: the deferred changes, then at most one pending window
//   update, window draw or control draw event.
// The controller's idle pass stays suspended meanwhile, so nothing started
// from it runs inside a progress report. Without a controller it does
// nothing.
//
// The two time stamps are process-wide (resetTimeStamps forgets them). Main
// thread only: the event loop's thread.

#include <cstdint>

namespace ProgressEvents
{

// Milliseconds between event passes (strictly more than this).
constexpr uint32_t kEventInterval = 250;
// Milliseconds between redraw passes (strictly more than this).
constexpr uint32_t kRedrawInterval = 30;

// The window event kinds of the redraw pass.
constexpr uint32_t kWindowUpdate = 1;
constexpr uint32_t kWindowDrawContent = 2;

// Forgets the last passes: the next call measures from clock time 0, as at
// program start (a test that sets the clock back).
void resetTimeStamps();

}  // namespace ProgressEvents

void keepEventLoopAlive();

// Takes the first queued window update, window draw or control draw event,
// without waiting, and dispatches it; every other event stays queued. False
// when none was queued.
bool dispatchOneDrawEvent();

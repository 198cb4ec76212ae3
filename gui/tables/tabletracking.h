#pragma once
// What the table views' tracking loops read of the user: the mouse buttons
// and modifier keys held, one pass of the platform controller's event pump
// (which also moves a scripted user on), whether the press that started the
// handling was the second of a double click, and the clock.

#include <cstdint>

namespace tabletracking
{

// Any mouse button is held.
bool isButtonDown();
// Shift 1, option 2, command 4, control 8.
int32_t getModifiers();
void pump();
bool isDoubleClick();
uint32_t milliseconds();

}  // namespace tabletracking

#pragma once
// Free helpers of the classic view classes.

#include <cstdint>

class CView;

// Mouse-button word: 0x01 primary, 0x02 third, 0x04 secondary button; 0x08
// shift, 0x10 command, 0x20 option, 0x40 control. The primary button with
// control is the secondary button alone (0x04).
int32_t getMouseButtons();
// The toolkit's millisecond clock.
uint32_t getMilliseconds();
// One idle pass of the controller.
int32_t runIdleStuff();
// True when a drag began before the button went up.
bool waitForDrag();
// False at once without a pressed button; true when a second press follows
// within the double-click time.
bool waitForDoubleClick();
// Makes the theme cursor of that index current for view.
void setViewCursor(CView* view, int32_t cursorIndex);

/*
 * Draws the box through the scheme, first the frame and then, when the value is on, the cross over
 * it; without a scheme nothing is drawn.
 */
#include "gui/controls/ucrossbox.h"

#include "gui/schemes/uscheme.h"
#include "gui/views/udrawport.h"

void UCrossBox::drawBox(UDrawPort& port)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    const int32_t top = (getHeight() - kBoxSize) / 2;
    URect box(0, top, kBoxSize, top + kBoxSize);
    const bool pressed = isOff() || (getFlags() & kHilite) != 0;
    scheme->drawElement(port, box, pressed ? kPressedFrameKind : kFrameKind, nullptr);
    if (!isOn())
        return;
    // Leaves 7 x 7 pixels of the 13 x 13 frame.
    box.inset(kCrossInset);
    UScheme::drawCross(port, box, scheme->getColor(kCrossColor));
}

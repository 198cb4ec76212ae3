#pragma once
// Widening a captioned button to the width its caption needs, shared by the
// text button and the text switch. The frame grows on the side its
// attachment leaves free: attached left only, the right edge moves; attached
// right only, the left edge; otherwise both, keeping the centre. A frame
// already that wide is left as it is: buttons never shrink.

#include <cstdint>

class UView;

namespace CaptionFit
{

// Places the view at its new frame through its parent (redrawing when it is
// visible), or sets the frame itself without one. True when nothing had to
// change or the new frame was taken.
bool growToWidth(UView& view, int32_t needed);

}  // namespace CaptionFit

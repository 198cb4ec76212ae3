#pragma once
// What the wave-loop page's views share: the pen of a colour, the frame
// count a view works with, and the wheel rule that scrolls and zooms the
// visible window.
//
// GUI thread only.

#include <cstdint>

#include "gui/drawing/upen.h"
#include "plugin/adapters/crgbacolor.h"

class CControl;
class CDrawContext;
class UDrawDevice;
class VsWaveSource;

// The cursors the wave views show (theme cursor indexes).
enum VsWaveCursor : int32_t
{
    kVsWaveCursorArrow = 0,
    kVsWaveCursorResize = 5,
    kVsWaveCursorMove = 9,
};

// The view's background: its bitmap over the view when it has one, else
// the view filled with color.
void vsWaveDrawBackground(CControl& view, CDrawContext* context, const CRgbaColor& color);

// A copy of the device's pen in that colour and its alpha.
UPen vsWavePen(UDrawDevice* device, const CRgbaColor& color);

// The source's frame count as the views count frames (32 bits); 0 without
// a source.
int32_t vsWaveFrameCount(const VsWaveSource* source);

// The wheel on the visible window [first, end) of a file of frames frames:
// distance x 2000 frames, the end the opposite way with command or the right
// button (a zoom), a tenth with shift; the window stays inside the file and
// at least one frame wide. buttons is the classic mouse-button word.
void vsWaveWheelWindow(int32_t& first, int32_t& end, int32_t frames, float distance, int32_t buttons);

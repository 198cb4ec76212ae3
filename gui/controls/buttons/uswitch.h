#pragma once
// USwitch: the switch drawn from a vertical film strip. The strip holds one
// row of frames per value state (getStateCount) and, within a row, the
// normal, pressed and (with "rollover") rollover frames, all as wide as the
// bitmap and frameHeight = bitmap height / (states x frames per state) high.
// A "shaped" switch takes only clicks on pixels of the shown frame that are
// not fully transparent.
//
// Frames outside the strip (a "multiple" value outside 0 .. max - 1, or a
// strip without rows) are not drawn and take no clicks; no pixel outside the
// bitmap is ever read.

#include <cstdint>

#include "gui/controls/buttons/uswitchbase.h"

class UDrawPort;

class USwitch : public USwitchBase
{
    CM_DECLARE_CLASS_COMMON(USwitch, USwitchBase)
public:
    // As the base, then sized to the bitmap's width and one frame's height.
    USwitch(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style);
    USwitch(const FTypes::Rect& frame, UValue* value, UBitmap* bitmap, uint32_t style);
    USwitch() = default;
    CmObject* clone() const override;

    // "Wheel" is not handled (0); other messages as the control.
    int32_t handleMessage(FMessage* message) override;
    // The shape test, then the base.
    bool onMouseDown(const FTypes::Point& where) override;
    // The frame (greyed for a disabled value), then the focus frame.
    bool draw(const FTypes::Rect& update) override;
    // An opaque, enabled switch draws at once; a transparent or greyed one
    // has its window redraw the area, so that what lies behind comes first.
    bool redrawRect(const FTypes::Rect& rect) override;

    // state x framesPerState + sub-frame; 64-bit because a "multiple" value
    // may be anything.
    int64_t getFrameIndex();
    // The bitmap height / frames in the strip; 0 when the strip has no rows;
    // the view's height without a bitmap.
    int32_t getFrameHeight();
    // Right edge at left + bitmap width, bottom at top + frameHeight; the
    // parent is not told. Nothing without a bitmap.
    void sizeToBitmap();
    // Copies the shown frame's part that lies inside the bitmap to the
    // switch's top-left corner with the bitmap mode; nothing without a
    // bitmap or for a frame outside the strip.
    void drawFrame(UDrawPort& port, int32_t mode);

private:
    // Frames in the strip (states x frames per state), 0 when none.
    int64_t getFrameCount();
    // The click is on a fully transparent pixel of the shown frame, or
    // outside the frame's pixels.
    bool missesShape(const FTypes::Point& where);
};

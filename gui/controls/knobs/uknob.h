#pragma once
// UKnob: the rotary control. It shows its bound value as a pointer on a
// circle (270 degrees with the dead zone at the bottom, or a full-circle
// "alphaDial") and is turned by dragging in the process-wide knob mode:
// circular (the value follows the mouse's angle around the centre), relative
// circular (the value turns with the mouse's change of angle) or linear
// (1/200 of the range per pixel up or right, 1/350 with shift). Shift and
// option at the click switch between the modes; the reset click of the
// controls resets the value; "popup-slider" (or option alone) opens a
// pop-up slider instead.
//
// Only the inscribed circle takes clicks. The rotation centre is
// (radius, radius) in the size rectangle.
//
// The knob mode is stored in the defaults store under "General" /
// "Knob Mode".
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"

class UDrawPort;

class UKnob : public UControl
{
    CM_DECLARE_CLASS_COMMON(UKnob, UControl)
public:
    // Style bits.
    static constexpr uint16_t kPopupSlider = 0x200;
    static constexpr uint16_t kAlphaDial = 0x400;
    static constexpr uint16_t kRotateHandle = 0x1000;
    static constexpr uint16_t kShowValue = 0x2000;

    enum Mode : int16_t
    {
        kCircular = 0,
        kRelativeCircular = 1,
        kLinear = 2,
    };
    static constexpr const char* kModeGroup = "General";
    static constexpr const char* kModeKey = "Knob Mode";
    // Linear drag: share of the range per pixel.
    static constexpr float kLinearStep = 1.0f / 200.0f;
    static constexpr float kFineLinearStep = 1.0f / 350.0f;

    UKnob(const FTypes::Rect& frame, uint16_t style, int32_t initial, int32_t minimum, int32_t maximum);
    // Bound to value (a new integer value 0..100 for null).
    UKnob(const FTypes::Rect& frame, uint16_t style, UValue* value);
    UKnob();
    CmObject* clone() const override;

    // ----- the process-wide knob mode ------------------------------------------------
    static int16_t getKnobMode();
    // Sets the mode and writes it to the defaults store.
    static void setKnobMode(int16_t mode);
    // Reads the mode from the defaults store (unchanged when absent); true
    // when found.
    static bool loadKnobMode();
    // The skin's "knobmode" text: the mode of the word it holds as a whole
    // word ("relativ-circular" before "linear" before "circular"); 0 when
    // it holds none.
    static int16_t knobModeFromText(const char* text);
    // Lets a skin's "knobmode" set the mode for this run, without storing
    // it (the start-up does this).
    static bool registerSkinModeSetter();

    // ----- geometry -------------------------------------------------------------------
    // The handle point for a normalized value.
    FTypes::Point computeHandlePoint(float normalized);
    // The value (0..1) of a point's angle around the centre.
    float valueOfPoint(const FTypes::Point& point);
    int32_t getRadius() const { return radius; }
    uint16_t getStyle() const { return style; }
    const FTypes::Point& getLastHandlePosition() const { return lastHandle; }

    // ----- own operations ----------------------------------------------------------------
    // Repaints what lies under the handle.
    virtual void eraseHandle(UDrawPort& port, bool whole);
    // The knob without its handle.
    virtual void drawBody(UDrawPort& port, bool whole);
    // The handle at point; records point as the last handle position.
    virtual void drawHandle(UDrawPort& port, const FTypes::Point& point, bool flag);

    // ----- UView -------------------------------------------------------------------------
    bool draw(const FTypes::Rect& update) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    // Only the inscribed circle.
    bool hitTest(const FTypes::Point& where) override;

protected:
    void setRadius(int32_t value) { radius = value; }
    void setLastHandlePosition(const FTypes::Point& point) { lastHandle = point; }
    // The plain pointer line from the centre to point.
    void drawPointerLine(UDrawPort& port, const FTypes::Point& point);

private:
    void drag(const FTypes::Point& where);

    int32_t radius = 0;
    FTypes::Point lastHandle{-1, -1};
    uint16_t style = 0;
};

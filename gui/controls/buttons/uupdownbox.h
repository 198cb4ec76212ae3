#pragma once
// UUpDownBox: a small stepping control. With "updown" or "leftright" it is
// a pair of arrow buttons that step the value down and up while pressed
// (at once, after 200 ms, then every 50 ms; the half under the pointer
// decides the direction on each step). Otherwise it is one arrow button that
// acts as a momentary switch: the value is at its maximum while the button
// is held (re-triggered through the minimum 300 ms after the press and then
// every 50 ms with "repeat") and back at its minimum after the release.
//
// Arrows are filled triangles on the scheme's bevel-button faces, or flat in
// the LED style (option 0x100); "transparent" draws nothing at all.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"

class UDrawPort;

class UUpDownBox : public UControl
{
    CM_DECLARE_CLASS_COMMON(UUpDownBox, UControl)
public:
    static constexpr int32_t kUpDown = 0x1;
    static constexpr int32_t kLeftRight = 0x2;
    static constexpr int32_t kUp = 0x4;
    static constexpr int32_t kDown = 0x8;
    static constexpr int32_t kLeft = 0x10;
    static constexpr int32_t kRight = 0x20;
    static constexpr int32_t kTransparent = 0x40;
    static constexpr int32_t kRepeat = 0x80;
    static constexpr int32_t kLed = 0x100;
    // Two-button stepping: the first repeat, then the rest.
    static constexpr uint64_t kFirstStepDelayMs = 200;
    static constexpr uint64_t kStepDelayMs = 50;
    // Single-button re-trigger.
    static constexpr uint64_t kFirstRetriggerMs = 300;
    static constexpr uint64_t kRetriggerMs = 50;

    // The value (null: a new integer value 0..100 of the box's own).
    UUpDownBox(const FTypes::Rect& frame, int32_t options, UValue* value, const char* name);
    UUpDownBox();
    // The control part (the same value, with a reference of its own),
    // colour, brush and options.
    CmObject* clone() const override;

    bool draw(const FTypes::Rect& update) override;
    bool onMouseDown(const FTypes::Point& where) override;
    // Nothing with "transparent".
    bool redrawRect(const FTypes::Rect& rect) override;

    virtual void decrement();
    virtual void increment();

    // The colour of the LED style's marks, which the value boxes share: the
    // current colour theme's "datafieldledgadget", White when the theme has
    // no such item.
    static UColor getLedGadgetColor();

    int32_t getOptions() const { return options; }
    UBrush& getBrush() { return brush; }
    const UColor& getColor() const { return color; }

private:
    // "updown" (also with "leftright" set) or "leftright".
    bool isPair() const { return (options & (kUpDown | kLeftRight)) != 0; }
    bool isVertical() const { return (options & kUpDown) != 0; }
    // The first or second half (index 0 or 1) of a pair.
    URect getHalf(int32_t index) const;
    // 1 increment, -1 decrement, 0 outside both halves.
    int32_t directionAt(const FTypes::Point& where) const;
    void drawPair(UDrawPort& port);
    void drawSingle(UDrawPort& port);
    // Draws the half pressed at once (not in the LED style of "updown").
    void drawPressedHalf(int32_t index);
    void trackPair(const FTypes::Point& where);
    void trackSingle();

    UColor color;
    UBrush brush;
    int32_t options = 0;
};

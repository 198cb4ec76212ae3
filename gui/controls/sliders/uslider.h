#pragma once
// USlider: the linear slider. A handle moves along a horizontal or vertical
// track and shows the bound value's normalized position (0..1); the user
// drags it, clicks beside it (jump, touch, ramp or relative, after the
// process-wide slider mode or the slider's own option), or steps it with the
// keyboard. One options word picks orientation, handle size, mouse mode and
// one of the looks (plain track, volume wedge, value bar, framed).
//
// Geometry works in the size rectangle (the client area): along the axis the
// handle travels over length - handle size pixels, 24 fewer when the scale
// margins are in force (ramp together with a small or reversed-small kind),
// which also shift the handle by 12.
//
// GUI thread only. The drag and ramp loops are nested loops that pump the
// event loop on every pass and end when the mouse buttons are released.

#include <cstdint>

#include "gui/controls/ucontrol.h"

class UDrawPort;
class URect;

class USlider : public UControl
{
    CM_DECLARE_CLASS_COMMON(USlider, UControl)
public:
    // Option bits.
    static constexpr uint32_t kVertical = 0x1;
    static constexpr uint32_t kVerticalSmall = 0x2;
    static constexpr uint32_t kVerticalSmallReversed = 0x4;
    static constexpr uint32_t kHorizontal = 0x8;
    static constexpr uint32_t kHorizontalSmall = 0x10;
    static constexpr uint32_t kHorizontalSmallReversed = 0x20;
    static constexpr uint32_t kNoReverse = 0x40;
    static constexpr uint32_t kJump = 0x80;
    static constexpr uint32_t kTouch = 0x100;
    static constexpr uint32_t kRamp = 0x200;
    static constexpr uint32_t kBorder = 0x400;
    static constexpr uint32_t kPopup = 0x800;
    static constexpr uint32_t kVolume = 0x1000;
    static constexpr uint32_t kMouseTransparent = 0x2000;

    // The process-wide mouse modes.
    enum Mode : int16_t
    {
        kModeJump = 0,
        kModeTouch = 1,
        kModeRamp = 2,
        kModeRelative = 3,
    };
    static constexpr int32_t kScaleMargin = 12;
    static constexpr int32_t kLargeHandle = 16;
    static constexpr int32_t kSmallHandle = 10;
    // Ramp steps as shares of the range, and its timing in milliseconds.
    static constexpr float kRampStep = 0.01f;
    static constexpr float kFineRampStep = 1.0f / 300.0f;
    static constexpr uint64_t kRampDelayMs = 500;
    static constexpr uint64_t kRampIntervalMs = 50;

    // Bound to value (a new integer value 0..100 for null).
    USlider(const FTypes::Rect& frame, uint32_t options, UValue* value);
    // A new integer value min..max set to initial.
    USlider(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum, int32_t maximum);
    // The same with a default.
    USlider(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum, int32_t maximum,
            int32_t defaultValue);
    USlider() = default;
    // Options, handle size and drawn position, bound to the same value.
    CmObject* clone() const override;

    // Makes the scheme's slider (control kind 5) a USlider (start-up hook).
    // True.
    static bool registerControlCreator();

    // ----- the process-wide mode (0 Jump, 1 Touch, 2 Ramp, 3 Relative) ------------
    static int16_t getSliderMode();
    static void setSliderMode(int16_t mode);

    // ----- the pop-up slider -----------------------------------------------------------
    // The pop-up slider lives above the controls; it registers how it opens.
    using PopupHandler = void (*)(UView* caller, const FTypes::Point& screenPoint, UValue* value, int32_t options);
    static void setPopupHandler(PopupHandler handler);
    // Opens a pop-up slider for value at the screen point (options 1
    // vertical, 8 horizontal); nothing while no handler is registered.
    static void openPopupSlider(UView* caller, const FTypes::Point& screenPoint, UValue* value, int32_t options);

    // ----- own operations ---------------------------------------------------------
    virtual int32_t getHandleSize() { return handleSize; }
    // Stores the size; nothing is redrawn.
    virtual void setHandleSize(int32_t size) { handleSize = size; }
    // The track for the area rect; partial for an incremental update.
    virtual void drawBackground(UDrawPort& port, const URect& rect, bool partial);
    virtual void drawHandle(UDrawPort& port, const URect& handle, bool partial);
    // The handle rectangle for a normalized position; travel (when given)
    // receives the pixels the handle can move.
    virtual void getHandleRect(URect& out, float position, int32_t* travel);

    // ----- UView and UControl ------------------------------------------------------
    bool draw(const FTypes::Rect& update) override;
    // With the border option: the frame area in the background brush and
    // the scheme's list frame around it.
    bool drawBackground(const FTypes::Rect& update) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    void showFocus(bool) override {}
    // Size rectangle = frame bounds inset by 2 with the border option.
    void updateSize() override;
    bool onAttached(UView* parent) override;

    // The position for a point: travel, the fine flag, the anchor (the
    // position fine moves start from) and the grab offset along the axis.
    float positionFromPoint(const FTypes::Point& point, int32_t travel, bool fine, float anchor, int32_t grab);
    bool isVertical() const { return (options & 7) != 0; }
    bool hasScaleMargins() const { return (options & kRamp) != 0 && (options & 0x16) != 0; }
    // By kind, or by the value's reversal hint unless kNoReverse is set.
    bool isReversed();
    uint32_t getOptions() const { return options; }
    // Stores the word; callers redraw.
    void setOptions(uint32_t value) { options = value; }
    float getDrawnPosition() const { return drawnPosition; }

protected:
    // Handle size from the options, size rectangle, drawn position 0.
    void initHandleSize();
    // The value's reversal hint applies (sub type bit 4 without kNoReverse).
    bool valueHintReverses();

private:
    enum class Loop
    {
        kDrag,
        kRamp,
    };
    void drawDefaultBackground(UDrawPort& port, const URect& rect);
    void drawScaleArrows(UDrawPort& port);
    void drawVolumeBackground(UDrawPort& port, const URect& rect);
    void drawValueBarBackground(UDrawPort& port);
    void drawValueBarHandle(UDrawPort& port, const URect& handle);
    void openPopup();
    // The mouse mode for a click after the options.
    int16_t effectiveMode(const FTypes::Point& where);
    // where: the click, from which a drag on the handle or in Relative mode
    // must move along the axis before the value changes.
    void dragLoop(const FTypes::Point& where, int32_t travel, int32_t grab, bool onHandle, bool relative,
                  const FTypes::Point& shift, bool hasDetent, float detent);
    void rampLoop(int32_t travel, int32_t grab, const FTypes::Point& where);
    int32_t along(const FTypes::Point& point) const { return isVertical() ? point.y : point.x; }

    uint32_t options = 0;
    int32_t handleSize = 0;
    float drawnPosition = 0.0f;
};

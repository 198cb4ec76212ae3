#pragma once
// USwitchBase: the control behind every clickable switch and bitmap button.
// The low byte of its style word chooses how the mouse and the Return key
// change the bound value (the switch kind); the bits above are options.
// Press, hold and release are handled inside one onMouseDown call, which
// tracks the mouse and pumps events until the button is released.
//
// The bitmap is shared (one reference held); the action is created by
// setAction and runs on every change of the value with the "action" option.
// A clone takes references of its own to the value, the bitmap and the
// action.
//
// Switch events ("onSwitchon" 4, "onSwitchoff" 5) go to the skin's event
// handlers through the fire-event hook that the skin layer registers; with
// no hook they go nowhere.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"

class GAction;
class UBitmap;
class UKeyCode;

class USwitchBase : public UControl
{
    CM_DECLARE_CLASS_COMMON(USwitchBase, UControl)
public:
    // Switch kinds (the low byte of the style word).
    enum Kind : uint32_t
    {
        kPush = 0,
        kOnOff = 1,
        kOn = 2,
        kButton = 3,
        kMenu = 4,
        kCommandMenu = 5,
        kRepeat = 6,
        kMultiple = 7,
        kNotify = 8,
    };
    static constexpr uint32_t kKindMask = 0xFF;
    // Option bits of the style word.
    static constexpr uint32_t kImmediate = 0x100;
    static constexpr uint32_t kRollover = 0x400;
    static constexpr uint32_t kNoDraw = 0x800;
    static constexpr uint32_t kModifiedClick = 0x1000;
    static constexpr uint32_t kClickThrough = 0x2000;
    static constexpr uint32_t kShaped = 0x4000;
    static constexpr uint32_t kScheme = 0x8000;
    static constexpr uint32_t kAction = 0x10000;
    // UI events fired by "onoff" and "on" switches.
    static constexpr int32_t kEventSwitchOn = 4;
    static constexpr int32_t kEventSwitchOff = 5;
    // The Return key's virtual key, and how long Return holds a switch down.
    static constexpr uint8_t kReturnKey = 4;
    static constexpr int32_t kReturnHoldMs = 130;
    // "repeat": the first repeat after 250 ms, then one every 50 ms.
    static constexpr uint64_t kFirstRepeatMs = 250;
    static constexpr uint64_t kRepeatMs = 50;

    // Runs the skin's handler for the event of the view, if any.
    using FireEventHook = void (*)(UView* view, int32_t event);
    // Waits the milliseconds (the platform's sleep by default).
    using SleepHook = void (*)(int32_t milliseconds);

    // A new boolean value; style and bitmap (a reference taken) stored.
    USwitchBase(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style);
    // The value (a new boolean value for null).
    USwitchBase(const FTypes::Rect& frame, UValue* value, UBitmap* bitmap, uint32_t style);
    // The control's default binding, style 0, no bitmap, no action.
    USwitchBase();
    ~USwitchBase() override;
    CmObject* clone() const override;

    // ----- CmObject, UView and UControl ---------------------------------------------
    // Runs the action on a change of the value with "action", then the
    // control's update.
    void update(CmObject* subject, int32_t message) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point&) override { return true; }
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    // A dotted frame inside the edge; off redraws the switch.
    void showFocus(bool focused) override;

    // ----- the switch's own operations -------------------------------------------------
    // Stored; nothing is redrawn.
    virtual void setStyle(uint32_t newStyle) { style = newStyle; }
    virtual uint32_t getStyle() const { return style; }
    // Replaces the bitmap (null allowed) and invalidates the switch; the
    // size stays.
    virtual void setBitmap(UBitmap* newBitmap);
    // Creates the action the first time; later calls rename it.
    virtual void setAction(const char* category, const char* name);

    UBitmap* getBitmap() const { return bitmap.get(); }
    GAction* getAction() const { return action.get(); }
    // The kind; kinds above "notify" count as "push".
    uint32_t getKind() const;

    // Film-strip layout: rows of frames per value state.
    // 1 pressed (hilite), 2 rollover under the mouse, 1 for a "push",
    // "button" or "repeat" value away from min and a "menu" value above
    // min, else 0.
    int32_t getSubFrame();
    // States in the strip: 2 for "onoff", "on", "menu" and "commandmenu",
    // the value's max for "multiple", else 1.
    int32_t getStateCount();
    int32_t getFramesPerState() const { return (style & kRollover) ? 3 : 2; }
    // 0 for a disabled value; "onoff" and "on": 1 when away from min;
    // "multiple": the value; else 0.
    int32_t getState();

    // Sends "Switch Mouse Down" (integer "Tag", object "Control") to the
    // value's controller; false, nothing sent, without a controller or with
    // a disabled value; otherwise whether the controller answered non-zero.
    bool sendSwitchMouseDown();

    // The skin layer's hook; returns the one registered before.
    static FireEventHook setFireEventHook(FireEventHook hook);
    static SleepHook setSleepHook(SleepHook hook);

protected:
    // The clone's members: the value, style, bitmap and action shared with
    // references of the copy's own, geometry and tool tip.
    void copyTo(USwitchBase& copy) const;
    // Sets or clears the pressed look and redraws the whole switch.
    void setPressed(bool state);
    void redrawAll() { redrawRect(getClientRect()); }
    // Has the window redraw the rect, so that what lies behind comes first:
    // false when the switch is not shown; at once unless drawing is
    // deferred.
    bool redrawThroughWindow(const FTypes::Rect& rect);
    void fireEvent(int32_t event);
    static void sleepFor(int32_t milliseconds);

private:
    // Tracks a press until release: the pressed look follows the pointer.
    // True when released inside.
    bool trackPress();
    void pressAndRelease(uint32_t kind, bool bracket, bool tracked);
    void toggle(bool bracket, bool byKey);
    void popupMenu(uint32_t kind);
    void notifyController();

    uint32_t style = 0;
    CmRef<UBitmap> bitmap;
    CmRef<GAction> action;
};

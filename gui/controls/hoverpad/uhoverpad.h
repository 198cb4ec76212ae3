#pragma once
// UHoverPad: an invisible control whose value is 1 while it is the hovered
// control and 0 otherwise. Exactly one control in the program is hovered at
// a time; a newly hovered control first drops the previous one to 0.
//
// Options: kHesitate hovers only when the pointer is still inside 75 ms after
// entering; kModified hovers only while a modifier key is held and looks
// again on every move and press. While a text field holds the capture
// (typing), leaving does not end the hover: the field is watched and its next
// change ends it.
//
// Each pad owns at most one pending timer, and at most one text field is
// watched program-wide; replacing either releases the earlier one, and a
// destroyed pad leaves neither timer nor dependent registration behind.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"

class UTimer;

class UHoverPad : public UControl
{
    CM_DECLARE_CLASS_COMMON(UHoverPad, UControl)
public:
    static constexpr uint32_t kHesitate = 0x1;
    static constexpr uint32_t kModified = 0x2;
    static constexpr int32_t kTimerId = 1;
    static constexpr uint32_t kHesitateMs = 75;

    UHoverPad(const FTypes::Rect& frame, UValue* value, uint32_t options);
    ~UHoverPad() override;
    // Bound to the same value with the same options, name and tool tip; no
    // pending timer.
    CmObject* clone() const override;

    // The one place where the hovered control changes (null: none).
    static void setHovered(UControl* control);
    static UControl* getHovered();
    // The text field that keeps the hover alive, or null.
    static UView* getWatchedTextField();
    // The option bits of the words "hesitate" and "modified" in a style text.
    static uint32_t parseOptions(const char* style);

    uint32_t getOptions() const { return options; }
    bool hasPendingTimer() const { return timer != nullptr; }

    void update(CmObject* subject, int32_t message) override;
    // "Timer": hovers when the pointer is still inside, 1. "Wheel": 0.
    int32_t handleMessage(FMessage* message) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;

private:
    bool modifierHeld() const;
    // Kills and forgets the pending timer, if any.
    void dropTimer();
    // Watches field for this pad, giving up the field watched before.
    void watch(UView* field);
    // Gives up the watched field (its dependent registration and reference).
    static void unwatch();

    uint32_t options;
    UTimer* timer = nullptr;
};

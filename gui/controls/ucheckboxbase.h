#pragma once
// UCheckBoxBase: the base of the two-state controls: a box at the left edge
// and the control's name as a label to its right. The value is off when it
// equals its minimum and on otherwise; a click inside (or the space bar in a
// modal dialog) switches it between minimum and maximum. Subclasses draw the
// box (drawBox) and tell its width (getBoxSize).
//
// Flags: radio (reacts only while off), own font (the label uses the font
// member), push (a click announces the maximum and then the minimum) and
// active (the window is active).
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"
#include "gui/fonts/ufont.h"

class UDrawPort;
class UKeyCode;

class UCheckBoxBase : public UControl
{
    CM_DECLARE_CLASS_COMMON(UCheckBoxBase, UControl)
public:
    static constexpr uint16_t kRadio = 0x1;
    static constexpr uint16_t kOwnFont = 0x2;
    static constexpr uint16_t kPush = 0x4;
    static constexpr uint16_t kActive = 0x8;
    // Pixels between the box and the label.
    static constexpr int32_t kLabelGap = 5;
    // The space bar's virtual key.
    static constexpr uint8_t kSpaceKey = 7;
    // Scheme colours and font of the label and the cross.
    static constexpr int32_t kLabelColor = 20;
    static constexpr int32_t kInactiveLabelColor = 21;
    static constexpr int32_t kLabelFont = 1;

    // The value (a new 0..100 integer value for null); active, takes the
    // keyboard focus.
    UCheckBoxBase(const FTypes::Rect& frame, UValue* value, const char* name);
    // A UCheckBoxBase with the view part, the font and the flags, bound to
    // the same value. Classes with a class name of their own clone to their
    // class the same way (copyCheckPartTo); a subclass without a clone of its
    // own (the bitmap and cross boxes) answers null.
    CmObject* clone() const override;

    bool draw(const FTypes::Rect& update) override;
    bool activate(bool state) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    void onFocus() override;
    void onLostFocus() override;
    void showFocus(bool focused) override;
    // Box width + 1 for an empty name, else the name's width in the dialog
    // scheme's label font + box width + 10; only the width changes. The
    // margins are not used.
    bool sizeToFit(int32_t marginX = 0, int32_t marginY = 0) override;

    // Copies the font and sets the own-font flag.
    virtual void setFont(const UFont& newFont);
    virtual void drawBox(UDrawPort& port) { (void)port; }
    virtual int32_t getBoxSize() { return 0; }

    uint16_t getCheckFlags() const { return checkFlags; }
    void setCheckFlag(uint16_t flag, bool state);
    // The value differs from its minimum.
    bool isOn();

protected:
    // Gives copy (made on this control's frame, value and name) the tool
    // tip, the font, the flags and the frame of this control; answers it.
    CmObject* copyCheckPartTo(UCheckBoxBase* copy) const;
    // The view or its value is disabled.
    bool isOff() { return isDisabled() || !isEnabled(); }
    // Draws a theme check box or radio button (PlatformTheme::ButtonKind) of
    // the size at the left edge, centred vertically, in the look of the
    // control's state, value and focus.
    void drawThemeBox(UDrawPort& port, int32_t kind, int32_t width, int32_t height);
    // The label font: the font member with the own-font flag, else the
    // current scheme's label font.
    UFont getLabelFont();
    // Redraws the whole control.
    void redrawAll() { redrawRect(getClientRect()); }

private:
    UFont font;
    uint16_t checkFlags = kActive;
};

#pragma once
// UValueBox: a numeric data field. It shows its value's text and changes the
// value with stepping arrows at its right, clicks and drags in the field (as
// the process-wide mouse mode says), the wheel, the keyboard, or by typing a
// new number in place through its edit cell while it has the focus.
//
// A step is one unit, or 1 % of the range for ranges wider than 149 units
// unless the value asks for unit stepping; arrow clicks and arrow keys move
// one unit always. Repeats run on the platform clock (the manual clock in
// tests): clicks in mouse mode 1 after 300, 100, then every 30 ms; the
// arrows after 200, then every 50 ms.
//
// GUI thread only.

#include <cstdint>

#include "gui/text/utextdisplay.h"
#include "gui/text/utexteditcell.h"

class UValueBox : public UTextDisplay
{
    CM_DECLARE_CLASS_COMMON(UValueBox, UTextDisplay)
public:
    static constexpr uint32_t kNoUpDown = 0x8000;
    static constexpr uint32_t kPopupSlider = 0x10000;
    static constexpr uint32_t kPopupVertiSlider = 0x20000;
    static constexpr uint32_t kNoSlider = 0x40000;
    static constexpr uint32_t kHorizValueBar = 0x80000;
    static constexpr uint32_t kBilinear = 0x100000;
    static constexpr uint32_t kCloseWindow = 0x200000;
    // Width of the stepping arrows (7 with "led").
    static constexpr int32_t kArrowWidth = 13;
    static constexpr int32_t kLedArrowWidth = 7;

    enum MouseMode : int32_t
    {
        kTextInput = 0,
        kClickStepping = 1,
        kDragStepping = 2,
    };

    // A null value binds a new 0..100 integer value that the box holds.
    UValueBox(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t fieldWidth);
    // A new integer value minimum..maximum set to initial.
    UValueBox(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum, int32_t maximum,
              const char* name, int32_t fieldWidth);
    CmObject* clone() const override;

    UTextEditCell& getCell() { return cell; }
    // Changes the value by n steps (see above), telling the controller.
    void stepValue(int32_t n);
    static int32_t getMouseMode();
    static void setMouseMode(int32_t mode);
    // Opens the pop-up slider for the value below the field (horizontal) or
    // beside it (vertical) and runs it until the button is released.
    void openPopupSlider(bool horizontal);
    // The arrows, pressed 0 none, 1 up, 2 down.
    void drawArrows(UDrawDevice& port, int32_t pressed);

    // ----- UTextDisplay, UControl and UView -----------------------------------------------
    void getDisplayText(FString& out) override;
    void setValue(UValue* value) override;
    int32_t handleMessage(FMessage* message) override;
    bool drawBackground(const FTypes::Rect& update) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onFrameMouseDown(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode& key) override;
    bool wantsFocus() override;
    void onFocus() override;
    void onLostFocus() override;
    void showFocus(bool) override {}
    void updateSize() override;

private:
    void finishConstruction();
    void bracket(bool begin);
    bool startTextEntry();
    void clickStepping(bool secondary);
    void dragStepping();
    bool arrowTracking(const FTypes::Point& where);
    int32_t arrowAt(const FTypes::Point& where);
    bool isReversed();
    int32_t arrowWidth();

    UTextEditCell cell;
};

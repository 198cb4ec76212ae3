#pragma once
// UValueBox: a numeric data field. It shows its value's text and changes the
// value with stepping arrows at its right, clicks and drags in the field (as
// the process-wide mouse mode says), the wheel, the keyboard, or by typing a
// new number in place through its edit cell while it has the focus. The
// third mouse button steps it continuously in any mouse mode: up while the
// mouse is above the click point, down while below.
//
// A step is one unit, or 1 % of the range for ranges wider than 149 units
// unless the value asks for unit stepping; arrow clicks and arrow keys move
// one unit always. Repeats run on the platform clock (the manual clock in
// tests): clicks in mouse mode 1 after 300, 100, then every 30 ms; the
// arrows after 200, then every 50 ms.
//
// GUI thread only.

#include <cstdint>

#include "base/text/ulanguageinfo.h"
#include "gui/text/utextdisplay.h"
#include "gui/text/utexteditcell.h"

class UStringListValue;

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
    // Height of the value bar below the field; a click this close to the
    // field's bottom counts as a click on the bar.
    static constexpr int32_t kValueBarHeight = 7;
    static constexpr int32_t kValueBarReach = 6;
    // The value bar's handle width.
    static constexpr int32_t kHandleWidth = 3;
    // The mouse-mode preference's tag.
    static constexpr int32_t kMouseModeTag = 123;

    enum MouseMode : int32_t
    {
        kTextInput = 0,
        kClickStepping = 1,
        kDragStepping = 2,
    };

    // The preference registry's: adds a list preference titled title at
    // the path (depth names), with the choices, stored under key in section,
    // that calls link (value, object) to keep it in step: with an object
    // when the preference is stored, with null when it is applied.
    using PreferenceLink = void (*)(UValue* value, CmObject* object);
    using PreferenceRegistration = void (*)(UStringListValue& choices, const char* title, const char* const* path,
                                            int32_t depth, const char* section, const char* key, int32_t tag,
                                            PreferenceLink link);

    // A null value binds a new 0..100 integer value that the box holds.
    UValueBox(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t fieldWidth);
    // A new integer value minimum..maximum set to initial.
    UValueBox(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum, int32_t maximum,
              const char* name, int32_t fieldWidth);
    CmObject* clone() const override;

    UTextEditCell& getCell() { return cell; }
    // Changes the value by n steps (see above), telling the controller.
    void stepValue(int32_t n);
    // The mouse mode all value boxes share (0 until set).
    static int32_t getMouseMode();
    static void setMouseMode(int32_t mode);
    // Returns the registration it replaces; null removes it.
    static PreferenceRegistration setPreferenceRegistration(PreferenceRegistration registration);
    // Offers the "Value Box/Time Control Mode" preference to the registry,
    // when there is one; the start-up hook "UValueBox" runs it. True.
    static bool registerMouseModePreference();
    // The three click modes' names, in mode order, translated when offered.
    static UTranslatableText mouseModeTexts[3];
    // Opens the pop-up slider for the value below the field (horizontal) or
    // beside it (vertical) and runs it until the button is released.
    void openPopupSlider(bool horizontal);
    // The arrows, pressed 0 none, 1 up, 2 down, on a port in frame
    // coordinates: the scheme's bevel buttons, or flat with "led".
    void drawArrows(UDrawDevice& port, int32_t pressed);
    // The value bar below the field (frame coordinates): its track, the
    // part up to the handle (from the centre with "bilinear") and the
    // 3-pixel handle at the value's position.
    void drawValueBar(UDrawDevice& port);
    // The value bar's track and handle (frame coordinates).
    URect getValueBarRect();
    URect getHandleRect();

    // ----- UTextDisplay, UControl and UView -----------------------------------------------
    void getDisplayText(FString& out) override;
    void setValue(UValue* value) override;
    // A change of the value repaints the value bar at once.
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;
    // The frame, the arrows, the value bar and the title.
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
    // A value the user changes: the desktop may report it under the mouse.
    bool isValuePickable() override { return true; }
    void updateSize() override;
    // Field, title and arrows side by side, plus the value bar's height.
    bool sizeToFit(int32_t marginX = 0, int32_t marginY = 0) override;

private:
    void finishConstruction();
    void bracket(bool begin);
    bool startTextEntry();
    void clickStepping(bool secondary);
    // The third button: one step per pass (two with Shift), up while the
    // mouse is above the click point, down while below it.
    void continuousStepping(const FTypes::Point& where);
    void dragStepping();
    bool arrowTracking(const FTypes::Point& where);
    int32_t arrowAt(const FTypes::Point& where);
    bool isReversed();
    int32_t arrowWidth();
    int32_t fieldBorder();
    // Repaints the arrows pressed now, unless "led".
    void showArrowsPressed(int32_t pressed);

    UTextEditCell cell;
};

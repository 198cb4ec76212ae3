#pragma once
// UOptionMenu: a text display that shows its value's current option beside a
// drop-down arrow and, when clicked, pops up the options: the menu of a menu
// value (by index, or by command id in id mode), a menu built from the
// value's integer range, or with kPopupSelect a scrolling string list. The
// choice sets the value with notification. The wheel and the End, Home,
// arrow, page and keypad plus/minus keys step through the options without
// opening anything; the keyboard never opens the menu.
//
// A range lists at most kMaxRangeEntries options, so a full 32-bit range
// neither overflows the count nor walks 4 billion values.
//
// GUI thread only.

#include <cstdint>

#include "base/object/fuid.h"
#include "gui/geometry/urect.h"
#include "gui/text/utextdisplay.h"

class UMenu;
class UMenuValue;

class UOptionMenu : public UTextDisplay
{
    CM_DECLARE_CLASS_COMMON(UOptionMenu, UTextDisplay)
public:
    // Options beside the text display's.
    static constexpr uint32_t kNoDropdown = 0x8000;
    static constexpr uint32_t kCommandMenu = 0x20000;
    static constexpr uint32_t kUpdateItems = 0x40000;
    static constexpr uint32_t kMenuBreak = 0x80000;
    static constexpr uint32_t kPopupSelect = 0x100000;

    // The interface an option menu may ask its value for; no value of this
    // program answers it, so the menu works from the value's own list.
    static const FUID valueInterfaceId;
    static constexpr uint32_t kRollover = 0x200000;
    static constexpr uint32_t kInvisible = 0x400000;
    static constexpr uint32_t kHideFirst = 0x800000;
    // The menu's column-break flag.
    static constexpr uint32_t kMenuColumnBreak = 4;
    static constexpr int32_t kMaxRangeEntries = 10000;
    // No item to reveal.
    static constexpr int32_t kNoTarget = -99999999;
    // The text of a separator option.
    static constexpr const char* kSeparator = "~-~";

    UOptionMenu();
    UOptionMenu(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* title, int32_t fieldWidth);
    // Bound to a new menu value on the menu.
    UOptionMenu(const FTypes::Rect& frame, uint32_t options, UMenu* menu, const char* title, int32_t fieldWidth,
                bool idMode);
    CmObject* clone() const override;

    // The menu of the menu value behind the value (through proxies), or null.
    virtual UMenu* getMenu();
    // Binds a new menu value on the menu (index mode) that keeps the old
    // value's controller and tag.
    virtual void setMenu(UMenu* menu);
    UMenuValue* getMenuValue();

    // Left and top move the list pop-up; width and height size it.
    void setPopupRect(const URect& rect) { popupRect = rect; }
    const URect& getPopupRect() const { return popupRect; }
    bool isMenuOpen() const { return menuOpen; }

    // ----- UView and UTextDisplay -------------------------------------------------------
    bool onMouseDown(const FTypes::Point& where) override;
    bool onFrameMouseDown(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    // "Wheel" steps the value, skipping one separator option.
    int32_t handleMessage(FMessage* message) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point&) override { return true; }
    void showFocus(bool) override {}
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    // The text area: the whole frame with kRollover or kInvisible, else the
    // display's less the arrow area.
    void updateSize() override;
    bool sizeToFit(int32_t marginX = 0, int32_t marginY = 0) override;
    bool draw(const FTypes::Rect& update) override;
    bool drawBackground(const FTypes::Rect& update) override;
    void getDisplayText(FString& out) override;
    UFont* getTextFont() override;
    // Unlike a plain text display, a person picks the value here.
    bool isValuePickable() override { return true; }

    // The arrow area beside the text area (frame coordinates).
    URect getArrowRect();
    // Width of the arrow area for the options word.
    static int32_t arrowWidth(uint32_t options);

protected:
    // The arrow area: a bevel (or the LED background) and a down arrow.
    void drawArrow(UDrawDevice& port);

private:
    void popupMenuValue(const FTypes::Point& where);
    void popupRange(const FTypes::Point& where);
    void popupList(const FTypes::Point& where);
    // Shows the arrow (pressed or not) and the content now or later.
    void redrawArrow();
    bool isHovered() const;

    URect popupRect;
    bool menuOpen = false;
};

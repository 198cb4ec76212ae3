#pragma once
// UComboBox: a text field with a small pop-up button at its right edge. The
// text field edits the text value (the control's value); the button, the
// Down Arrow key or a change of the button's value opens a list of entries
// taken from the list value (its integer positions from minimum to maximum,
// each with its text, or the menu of a UMenuValue), and the chosen entry's
// text goes into the text value.
//
// A skin "control" element of class "combobox" builds one: its "name" names
// the text value, its "menu" the list value, its "style" the text field's
// options with the words of the text display and the edit field, its
// "just" the field's alignment; the builder gives the field the font of an
// enclosing "font" element.
//
// The list shows at most kMaxListEntries positions, so a value with a full
// 32-bit range neither overflows nor walks billions of texts.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"

class FViewNode;
class IController;
class UFont;
class UUpDownBox;

class UComboBox : public UControl
{
    CM_DECLARE_CLASS_COMMON(UComboBox, UControl)
public:
    static constexpr const char* kClassName = "combobox";
    // Width of the pop-up button.
    static constexpr int32_t kButtonWidth = 13;
    // Tag of the button's value at this combo box.
    static constexpr int32_t kButtonTag = 100;
    static constexpr int32_t kListHeight = 100;
    // Flag: choosing an entry tells the text value's controller.
    static constexpr uint32_t kUpdateTargetOnSelect = 0x1;
    static constexpr uint8_t kDownArrowKey = 14;
    static constexpr int32_t kMaxListEntries = 10000;
    // List options of the pop-up list: vscroll, border, select, exclusive,
    // selectAlways and 0x4000000.
    static constexpr uint32_t kListOptions = 0x41C0012;

    // A text field of its own (a UTextEdit on the text value).
    UComboBox(const FTypes::Rect& frame, uint32_t textStyle, UValue* textValue, UValue* listValue, const char* name,
              int32_t textOption);
    // The given view as text field (the combo box takes the caller's
    // reference).
    UComboBox(const FTypes::Rect& frame, UValue* textValue, UValue* listValue, UView* textField);
    ~UComboBox() override;
    // Bound to the same text value and sharing the list value, with the
    // flags, list height, name and tool tip, and a button of its own; the
    // text field stays with this combo box.
    CmObject* clone() const override;

    // Replaces the text field (null: none).
    void setTextField(UView* view);
    UView* getTextField() const { return textField; }
    void setListValue(UValue* value);
    UValue* getListValue() const { return listValue; }
    UUpDownBox* getButton() const { return button; }
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t bits) { flags = bits; }

    // Passed on to a text-display text field.
    void setFont(const UFont& font);
    // Passed on to a text-edit text field.
    void setTextAlignment(uint32_t bits);

    // Opens the entries; the chosen position (menu: the menu's answer), or
    // -1.
    int32_t popup();

    void update(CmObject* subject, int32_t message) override;
    bool onKeyDown(const UKeyCode& key) override;
    void onFocus() override;

    // The "combobox" control class; the start-up hook "UComboBox" runs it.
    static bool registerControlClass();
    static UView* createFromDescription(FViewNode* node, IController* controller);

private:
    void makeButton();
    int32_t popupMenu();
    int32_t popupList();
    FTypes::Rect fieldRect() const;
    void focusTextField();

    UValue* listValue = nullptr;
    UView* textField = nullptr;
    UUpDownBox* button = nullptr;
    int32_t listHeight = kListHeight;
    uint32_t flags = kUpdateTargetOnSelect;
};

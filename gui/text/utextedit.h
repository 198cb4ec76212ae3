#pragma once
// UTextEdit: the editable one-line text field. At rest it is a text display
// of its value; when it takes the keyboard focus its edit cell opens the
// platform's single-line editor over it, and the edited text goes to the
// value (fromString) when the focus leaves or Return or Enter is pressed.
// Escape leaves the value as it was.
//
// Key strokes go to the cell first (commit, cancel, stepping, focus keys,
// the length limit); what the cell leaves goes to the open editor.
//
// GUI thread only.

#include <cstdint>

#include "gui/text/utextdisplay.h"
#include "gui/text/utexteditcell.h"

class UTextEdit : public UTextDisplay
{
    CM_DECLARE_CLASS_COMMON(UTextEdit, UTextDisplay)
public:
    // Options of the field besides the text display's.
    static constexpr uint32_t kSyncOnDelete = 0x8000;
    static constexpr uint32_t kNotifyUnchanged = 0x10000;
    static constexpr uint32_t kCloseWindow = 0x20000;

    UTextEdit();
    // A null value binds a new empty string value that the field holds.
    UTextEdit(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t fieldWidth);
    // A new string value holding text.
    UTextEdit(const FTypes::Rect& frame, uint32_t options, const char* text, const char* name, int32_t fieldWidth);
    // The display part and the cell; the copy's cell edits the copy.
    CmObject* clone() const override;

    UTextEditCell& getCell() { return cell; }

    // Makes text fields the in-place editors of text switches; the start-up
    // hook "UTextEdit" runs it. True.
    static bool registerSwitchEditor();

    // ----- UTextDisplay ----------------------------------------------------------------
    void setOptions(uint32_t bits) override;
    // The cell's text (the editor's while it is open).
    void getDisplayText(FString& out) override;
    void setText(const char* text) override;

    // ----- UControl and UView ----------------------------------------------------------
    void setValue(UValue* value) override;
    int32_t handleMessage(FMessage* message) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode& key) override;
    void onFocus() override;
    void onLostFocus() override;
    bool onMoved() override;
    bool onDetached(UView* parent) override;
    bool onAttached(UView* parent) override;
    void onIdle(uint32_t&) override {}
    // Unlike a plain text display, a field the user edits is a control whose
    // value the desktop may report under the mouse.
    bool isValuePickable() override { return true; }

protected:
    // The focus flag from the options: wanted unless "double-click".
    void applyFocusOption();

private:
    void construct();

    UTextEditCell cell;
};

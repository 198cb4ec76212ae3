#pragma once
// UKeyCodeEdit: a text display that captures the next key stroke typed into
// it and shows it as a key name, the field where the user types a new key
// command. Navigation strokes that the enclosing dialog needs (Tab and
// Shift+Tab, the page keys, F1 and the bare modifier keys) are passed on;
// every other stroke is kept with its character in upper case and announced
// to the dependents as change 1. A focused field shows its text and
// background colours swapped.
//
// GUI thread only.

#include <cstdint>

#include "gui/keys/ukeycode.h"
#include "gui/text/utextdisplay.h"

class UKeyCodeEdit : public UTextDisplay
{
    CM_DECLARE_CLASS_COMMON(UKeyCodeEdit, UTextDisplay)
public:
    UKeyCodeEdit() : UKeyCodeEdit(FTypes::Rect(0, 0, 0, 0), 0) {}
    // No value and no name; key code 0; takes keyboard focus.
    UKeyCodeEdit(const FTypes::Rect& frame, uint32_t options);
    UKeyCodeEdit(const UKeyCodeEdit&) = delete;
    UKeyCodeEdit& operator=(const UKeyCodeEdit&) = delete;
    ~UKeyCodeEdit() override = default;
    // Frame, options, own font and brush, text and key code.
    CmObject* clone() const override;

    const UKeyCode& getKeyCode() const { return keyCode; }
    // Shows the key (empty text for a code without key) and announces
    // change 1, as a typed stroke does; the character is kept as given.
    void setKeyCode(const UKeyCode& key);

    // Whether a stroke passes on to the enclosing views instead of being
    // captured.
    static bool passesOn(const UKeyCode& key);

    bool onKeyDown(const UKeyCode& key) override;
    void onFocus() override;
    void onLostFocus() override;

private:
    void swapColours();

    UKeyCode keyCode;
};

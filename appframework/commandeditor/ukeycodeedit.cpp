/*
 * Captures a key stroke as the field's value. A stroke enters at onKeyDown(), which lets
 * passesOn() refuse the dialog's own keys and hands the rest to setKeyCode(), where the value, the
 * text and the announcement follow in that order. The focus colours come from one swap done on
 * gaining focus and undone by the same swap on losing it.
 */
#include "appframework/commandeditor/ukeycodeedit.h"

#include <cctype>

#include "base/text/fstring.h"

CM_DEFINE_CLASS_RECORD(
    UKeyCodeEdit, UTextDisplay, []() -> CmObject* { return new UKeyCodeEdit; }, 0)

namespace
{

constexpr uint8_t kTab = 2;
constexpr uint8_t kPageUp = 15;
constexpr uint8_t kPageDown = 16;
constexpr uint8_t kF1 = 40;
constexpr uint8_t kShiftKey = 54;
constexpr uint8_t kCommandKey = 55;
constexpr uint8_t kOptionKey = 56;

struct PassedKey
{
    uint8_t virtualKey;
    uint8_t modifiers;
};

// The strokes the enclosing dialog handles; the modifiers must match exactly.
constexpr PassedKey kPassedKeys[] = {
    {kTab, 0}, {kTab, UKeyCode::kShift}, {kPageUp, 0},     {kPageDown, 0},
    {kF1, 0},  {kShiftKey, 0},           {kCommandKey, 0}, {kOptionKey, 0},
};

}  // namespace

UKeyCodeEdit::UKeyCodeEdit(const FTypes::Rect& frame, uint32_t options)
    : UTextDisplay(frame, options, nullptr, nullptr, 0)
{
    setWantsFocus(true);
}

CmObject* UKeyCodeEdit::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The base getters used here are called through a non-const pointer. The key code is copied
    // directly and not through setKeyCode(), so that cloning announces no change.
    UKeyCodeEdit* self = const_cast<UKeyCodeEdit*>(this);
    UKeyCodeEdit* copy = new UKeyCodeEdit(getRect(), self->getOptions());
    if (getOwnAttributes() & kOwnFont)
        copy->setFont(*self->getTextFont());
    if (getOwnAttributes() & kOwnBrush)
        copy->setBrush(*self->getBackgroundBrush());
    FString text;
    self->getDisplayText(text);
    copy->setText(text.text());
    copy->keyCode = keyCode;
    copy->setAttachment(getAttachment());
    return copy;
}

bool UKeyCodeEdit::passesOn(const UKeyCode& key)
{
    // A modifier key pressed by itself passes whatever modifier bits it carries, which the exact
    // comparison with the table below would not allow.
    if (key.character == 0 &&
        (key.virtualKey == kShiftKey || key.virtualKey == kCommandKey || key.virtualKey == kOptionKey))
        return true;
    if (key.virtualKey == 0)
        return false;
    // Shift+Tab is listed and passes; Tab with a different modifier matches no entry and is
    // captured as a key command.
    for (const PassedKey& passed : kPassedKeys)
        if (passed.virtualKey == key.virtualKey && passed.modifiers == key.modifiers)
            return true;
    return false;
}

void UKeyCodeEdit::setKeyCode(const UKeyCode& key)
{
    keyCode = key;
    FString text;
    keyCode.toString(text, true);
    setText(text.text());
    invalidate();
    changed(1);
}

bool UKeyCodeEdit::onKeyDown(const UKeyCode& key)
{
    if (passesOn(key))
        return false;
    UKeyCode stored = key;
    // toupper() is undefined for negative values, which a plain char above 127 can have, hence the
    // cast to unsigned char. 'k' is stored as 'K'.
    stored.character = static_cast<char>(std::toupper(static_cast<unsigned char>(key.character)));
    setKeyCode(stored);
    return true;
}

void UKeyCodeEdit::swapColours()
{
    UFont font = *getTextFont();
    UBrush brush = *getBackgroundBrush();
    // The text colour is saved before the font is overwritten: black on white becomes white on
    // black, and a second call restores it. Focus calls must therefore come in pairs.
    const UColor text = font.getColor();
    font.setColor(brush.getColor());
    brush = UBrush::UBrushFromColor(text);
    setFont(font);
    setBrush(brush);
    invalidate();
}

void UKeyCodeEdit::onFocus()
{
    UTextDisplay::onFocus();
    swapColours();
}

void UKeyCodeEdit::onLostFocus()
{
    UTextDisplay::onLostFocus();
    swapColours();
}

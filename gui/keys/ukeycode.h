#pragma once
// UKeyCode: a key stroke in three bytes: the typed character (0 when none),
// the virtual key and the modifier flags.
//
// Virtual keys: 0 none; 1 to 64 the named keys of the key-name table (54 to
// 56 are the modifier keys themselves); 128 and above a letter or digit key,
// the upper-case character plus 80 (digits 128 to 137, letters 145 to 170).
// Modifier flags: 1 Shift, 2 Option, 4 Command, 8 Control.
//
// Two text forms: the untranslated one of key-command files (Command+Shift+F1)
// and the translated one shown to the user, built from the translated name
// lists that the "UKeyCode" start-up hook fills once per start. Texts list
// the modifiers in the order Command, Control, Option, Shift, joined by "+".
// Character case folding is ASCII only.

#include <cstdint>

#include "base/text/fstring.h"

class UKeyCode
{
public:
    enum Modifier : uint8_t
    {
        kShift = 1,
        kOption = 2,
        kCommand = 4,
        kControl = 8,
    };
    static constexpr int32_t kKeyNameCount = 64;
    // Letter and digit keys are the upper-case character plus this.
    static constexpr int32_t kCharacterKeyOffset = 80;
    static constexpr uint8_t kFirstCharacterKey = 128;

    constexpr UKeyCode(char character = 0, uint8_t virtualKey = 0, uint8_t modifiers = 0)
        : character(character), virtualKey(virtualKey), modifiers(modifiers)
    {
    }
    static UKeyCode UKeyCodeCopy(const UKeyCode& other) { return other; }
    void assign(const UKeyCode& other) { *this = other; }

    // modifiers x 2^24 + virtual key x 2^16 + character (bytes unsigned);
    // the key-command framework compares key strokes through it.
    int32_t toInt32() const;
    // The three bytes from bits 0-7, 16-23 and 24-31.
    void fromInt32(int32_t value);

    // The form key commands are stored and matched in: the character upper
    // case; a letter or digit becomes its virtual key and a code with a
    // virtual key keeps no character; Shift alone with a character that has
    // no case (the shifted character already says it) is dropped.
    void normalize();

    // Equal modifiers and the same key: when this code has a virtual key the
    // virtual keys decide, otherwise the characters compared upper case.
    bool equals(const UKeyCode& other) const;
    bool notEquals(const UKeyCode& other) const { return !equals(other); }
    // Element equality of key-code lists: equals().
    bool operator==(const UKeyCode& other) const { return equals(other); }

    // Sets the code from its untranslated (translated false) or translated
    // text. The modifier words may stand anywhere; the key is what follows
    // the last "+" ("Command++" is the key "+"), or the whole text when there
    // is no "+" (then no modifiers count: "ShiftA" is the character 'S').
    // A key name gives its virtual key, the first of the table for a name
    // that stands twice; any other key text gives its first character.
    void fromString(const char* text, bool translated);
    // out <- the text form. With modifiersOnly, only the modifier names. A
    // code with neither key nor character gives the empty text, modifiers or
    // not.
    void toString(FString& out, bool translated, bool modifiersOnly = false) const;

    // The untranslated name of a named key (1..64), null for any other.
    static const char* getKeyName(int32_t virtualKey);
    // The translated name of a named key, the translated name of a modifier
    // flag; null until the names are filled.
    static const char* getTranslatedKeyName(int32_t virtualKey);
    static const char* getTranslatedModifierName(uint8_t flag);

    // The "UKeyCode" start-up hook: fills the translated name lists, each key
    // name looked up as the name followed by "[Key]" (Backspace[Key]); the
    // suffix is cut off a result that still holds it after its first
    // character. Then the same for the four modifier names. Always true.
    static bool initKeyNames();
    // The shut-down hook of the same name: empties the lists, so that the
    // next start fills them afresh. Always true.
    static bool exitKeyNames();

    char character;
    uint8_t virtualKey;
    uint8_t modifiers;
};

static_assert(sizeof(UKeyCode) == 3);

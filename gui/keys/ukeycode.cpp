/*
 * Converts a key stroke between its three bytes, a packed 32-bit number and a text such as
 * Command+Shift+F1. Translated texts depend on two lists filled by initKeyNames, whose entries
 * stand in the order of kKeyNames and kModifierOrder, so an index into one table serves in the
 * other. Letters and digits become virtual keys by the same offset in normalize, fromString and
 * toString, and the three have to stay in step.
 */
#include "gui/keys/ukeycode.h"

#include "base/containers/arrays/cmtarray.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/text/ulanguageinfo.h"
#include "gui/keys/modifiernames.h"

namespace
{

constexpr const char* kKeyNames[UKeyCode::kKeyNameCount] = {
    "Backspace", "Tab",    "Clear",      "Return",       "Pause",       "Esc",        "Space",   "Next",
    "End",       "Home",   "Left Arrow", "Up Arrow",     "Right Arrow", "Down Arrow", "PgUp",    "PgDown",
    "Select",    "F13",    "Enter",      "Print Screen", "Insert",      "Del",        "Help",    "Pad0",
    "Pad1",      "Pad2",   "Pad3",       "Pad4",         "Pad5",        "Pad6",       "Pad7",    "Pad8",
    "Pad9",      "Pad *",  "Pad +",      "Separator",    "Pad -",       "Pad .",      "Pad /",   "F1",
    "F2",        "F3",     "F4",         "F5",           "F6",          "F7",         "F8",      "F9",
    "F10",       "F11",    "F12",        "NumLock",      "Scroll",      "Shift",      "Command", "Option",
    "Equals",    "AppKey", "Play",       "Stop",         "Prev",        "Next",       "VolUp",   "VolDown",
};

// Texts and the translated modifier list take the flags in this order.
constexpr uint8_t kModifierOrder[] = {UKeyCode::kCommand, UKeyCode::kControl, UKeyCode::kOption, UKeyCode::kShift};

constexpr const char* kKeySuffix = "[Key]";

// Made on first use, so the list exists even for code that runs while other static objects are
// still being constructed. Entry i belongs to virtual key i + 1.
CmTArray<FString>& translatedKeyNames()
{
    static CmTArray<FString> names(UKeyCode::kKeyNameCount, 10);
    return names;
}

// Once filled, the entries follow kModifierOrder, not the numeric order of the flags.
CmTArray<FString>& translatedModifierNames()
{
    static CmTArray<FString> names(4, 10);
    return names;
}

char upper(char c)
{
    // The cast keeps bytes from 0x80 up positive where char is signed.
    return char(FTypes::String::toUpperChar(static_cast<unsigned char>(c)));
}

bool isDigitOrLetter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Upper and lower case are the same.
bool hasNoCase(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return FTypes::String::toUpperChar(byte) == FTypes::String::toLowerChar(byte);
}

// The text looked up with the suffix, the suffix cut off a result that
// still holds it after its first character.
FString translatedName(const char* name)
{
    FString key(name);
    key.appendCString(kKeySuffix);
    // The record points into key, so key has to stay alive and unchanged until the lookup returns.
    UTranslatableText record = {key.text()};
    FString result(getTranslatedText(record));
    const int32_t suffix = result.findCString(kKeySuffix);
    if (suffix > 0)
        result.removeRange(suffix, -1);
    return result;
}

// The pointer leads into the list's own string, so callers must not keep it across initKeyNames or
// exitKeyNames.
const char* nameAt(const CmTArray<FString>& names, int32_t index)
{
    const FString* name = names.at(index);
    return name ? name->text() : nullptr;
}

FInitializer keyNamesInitializer(&UKeyCode::initKeyNames, "UKeyCode", nullptr);
FTerminator keyNamesTerminator(&UKeyCode::exitKeyNames, "UKeyCode");

}  // namespace

int32_t UKeyCode::toInt32() const
{
    // The unsigned cast keeps a character of 0x80 or above from setting bits of the other two
    // fields. Command+F1 has modifiers 4 and virtual key 40, which gives 0x04280000.
    return int32_t(uint32_t(modifiers) << 24 | uint32_t(virtualKey) << 16 | static_cast<unsigned char>(character));
}

void UKeyCode::fromInt32(int32_t value)
{
    const auto bits = uint32_t(value);
    character = char(bits & 0xFF);
    virtualKey = uint8_t(bits >> 16);
    modifiers = uint8_t(bits >> 24);
}

void UKeyCode::normalize()
{
    character = upper(character);
    // An 'a' became 'A' (65) above and now gives virtual key 145. This has to run before the
    // character is cleared, since the key is computed from it.
    if (virtualKey == 0 && isDigitOrLetter(character))
        virtualKey = uint8_t(static_cast<unsigned char>(character) + kCharacterKeyOffset);
    if (virtualKey != 0)
        character = 0;
    // Shift with '?' becomes plain '?', while Shift with '7' keeps its flag because it already has
    // virtual key 135.
    if (modifiers == kShift && virtualKey == 0 && character != 0 && hasNoCase(character))
        modifiers = 0;
}

bool UKeyCode::equals(const UKeyCode& other) const
{
    if (modifiers != other.modifiers)
        return false;
    if (virtualKey != 0)
        return virtualKey == other.virtualKey;
    return upper(character) == upper(other.character);
}

void UKeyCode::fromString(const char* text, bool translated)
{
    *this = UKeyCode();
    const FString whole(text);

    if (translated)
    {
        const CmTArray<FString>& names = translatedModifierNames();
        for (int32_t i = 0; i < names.getCount() && i < 4; ++i)
            if (!names.at(i)->isEmpty() && whole.findString(*names.at(i)) >= 0)
                modifiers |= kModifierOrder[i];
    }
    else
        modifiers = modifiernames::read(text);

    FString key(whole);
    if (modifiers != 0)
    {
        // In "Command+Shift+F1" the last "+" is at index 13, so the key is "F1". Without a "+" the
        // modifier words were just part of the key text, and the flags found are dropped again.
        const int32_t length = whole.length();
        const int32_t last = whole.findLastCString("+");
        if (last < 0)
            modifiers = 0;
        else if (last == length - 1)
        {
            // A trailing "+" is the key itself when another "+" stands before
            // it ("Command++").
            const int32_t before = FTypes::String(whole, last).findLastCString("+");
            if (before >= 0)
                key = whole.substring(before + 1);
        }
        else
            key = whole.substring(last + 1);
    }

    // Names are tried before the single character; otherwise "F1" would be read as the letter F.
    for (int32_t vk = 1; vk <= kKeyNameCount; ++vk)
    {
        const char* name = translated ? getTranslatedKeyName(vk) : getKeyName(vk);
        if (name && key.compareCString(name) == 0)
        {
            virtualKey = uint8_t(vk);
            return;
        }
    }
    if (key.isEmpty())
        return;
    // The character keeps its case and stays beside the virtual key: "a" gives 'a' with key 145.
    // It takes normalize() to clear it.
    character = key[0];
    const char upperCase = upper(character);
    if (isDigitOrLetter(upperCase))
        virtualKey = uint8_t(static_cast<unsigned char>(upperCase) + kCharacterKeyOffset);
}

void UKeyCode::toString(FString& out, bool translated, bool modifiersOnly) const
{
    out.assignCString("");
    int32_t key = virtualKey;
    char keyCharacter = 0;
    if (key == 0)
    {
        // Maps letters and digits as normalize() does, so a code that was not normalized first
        // prints the same text.
        const char upperCase = upper(character);
        if (isDigitOrLetter(upperCase))
            key = static_cast<unsigned char>(upperCase) + kCharacterKeyOffset;
        else
            keyCharacter = upperCase;
    }

    // Mirrors the last step of normalize(): Shift with '?' prints as "?". With modifiersOnly such
    // a code gives an empty text.
    const bool shiftSaysIt = modifiers == kShift && key == 0 && keyCharacter != 0 && hasNoCase(keyCharacter);
    bool named = false;
    if (modifiers != 0 && !shiftSaysIt)
    {
        for (uint8_t flag : kModifierOrder)
        {
            if (!(modifiers & flag))
                continue;
            if (named)
                out.appendCString("+");
            if (translated)
                out.appendCString(getTranslatedModifierName(flag));
            else
            {
                FString name;
                modifiernames::getNames(flag, name);
                out.appendString(name);
            }
            named = true;
        }
    }
    if (modifiersOnly)
        return;
    if (named)
        out.appendCString("+");

    // Virtual key 145 less the offset is 65, the letter 'A'.
    if (key >= kFirstCharacterKey)
        FString::appendChar(out, char(key - kCharacterKeyOffset));
    else if (key >= 1 && key <= kKeyNameCount)
        out.appendCString(translated ? getTranslatedKeyName(key) : getKeyName(key));
    else if (key == 0)
    {
        // With neither key nor character, the modifier names and the "+" already written are taken
        // back.
        if (keyCharacter != 0)
            FString::appendChar(out, keyCharacter);
        else
            out.assignCString("");
    }
}

const char* UKeyCode::getKeyName(int32_t virtualKey)
{
    return virtualKey >= 1 && virtualKey <= kKeyNameCount ? kKeyNames[virtualKey - 1] : nullptr;
}

const char* UKeyCode::getTranslatedKeyName(int32_t virtualKey)
{
    return virtualKey >= 1 && virtualKey <= kKeyNameCount ? nameAt(translatedKeyNames(), virtualKey - 1) : nullptr;
}

const char* UKeyCode::getTranslatedModifierName(uint8_t flag)
{
    // The flag has to be a single one; a combination such as 5 equals no entry and gives null.
    for (int32_t i = 0; i < 4; ++i)
        if (kModifierOrder[i] == flag)
            return nameAt(translatedModifierNames(), i);
    return nullptr;
}

bool UKeyCode::initKeyNames()
{
    // Emptying first lets a repeated call refill the lists; otherwise the new names would land
    // behind the old ones and the indexes would still find the old.
    exitKeyNames();
    for (const char* name : kKeyNames)
        translatedKeyNames().add(translatedName(name));
    for (uint8_t flag : kModifierOrder)
    {
        FString name;
        modifiernames::getNames(flag, name);
        translatedModifierNames().add(translatedName(name.text()));
    }
    return true;
}

bool UKeyCode::exitKeyNames()
{
    translatedKeyNames().removeAll();
    translatedModifierNames().removeAll();
    return true;
}

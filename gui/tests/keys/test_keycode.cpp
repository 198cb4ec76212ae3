/*
 * Checks the forms a key code can take: text, translated or not, a packed 32-bit integer and a
 * normal form; then the separate functions that name and read modifier flags. The flags are 1 for
 * Shift, 2 for Option, 4 for Command and 8 for Control. The parse and print helpers start from
 * stale values, so that anything left unset shows. Translated names are state of the whole
 * program, filled from the installed language service, so the service has to be in place first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/keys/modifiernames.h"
#include "gui/keys/ukeycode.h"

namespace
{

// Compares all three fields exactly, where UKeyCode::equals takes 'a' and 'A' with the same
// modifiers as equal.
struct Code
{
    char character;
    int virtualKey;
    int modifiers;
    bool operator==(const Code&) const = default;
};

Code codeOf(const UKeyCode& key)
{
    return {key.character, key.virtualKey, key.modifiers};
}

UKeyCode parsed(const char* text, bool translated = false)
{
    // No field starts at 0, so the empty text in the cases proves that fromString clears all
    // three.
    UKeyCode key('x', 99, 15);
    key.fromString(text, translated);
    return key;
}

std::string textOf(const UKeyCode& key, bool translated = false, bool modifiersOnly = false)
{
    FString out("stale");
    key.toString(out, translated, modifiersOnly);
    return out.text() ? out.text() : "";
}

// A language whose key names are German where it knows them.
class GermanKeys : public ILanguageService
{
public:
    int32_t getLanguage() override { return 2; }
    int32_t detectSystemLanguage() override { return 2; }
    const char* lookupTranslation(const char* text) override
    {
        if (std::strcmp(text, "Backspace[Key]") == 0)
            return "Rueckschritt";
        // This answer still carries the suffix, which has to be cut from translations too: the
        // name comes out as Befehl.
        if (std::strcmp(text, "Command[Key]") == 0)
            return "Befehl[Key]";
        if (std::strcmp(text, "Shift[Key]") == 0)
            return "Umschalt";
        return text;
    }
};

// The translated names filled through a service for the test's length.
class TranslatedNames
{
public:
    // initKeyNames asks the service for the names, so the service must be installed before it
    // runs. The service is not owned and has to outlive this object.
    explicit TranslatedNames(ILanguageService* service) : previous(ULanguageInfo::setService(service))
    {
        UKeyCode::initKeyNames();
    }
    ~TranslatedNames()
    {
        UKeyCode::exitKeyNames();
        ULanguageInfo::setService(previous);
    }

private:
    ILanguageService* previous;
};

}  // namespace

TEST(UKeyCode, UntranslatedTextsGiveModifiersKeyAndCharacter)
{
    // Letters count up from A at 145, so x is 145 + 23 = 168. A modifier needs a "+" after it:
    // ShiftA is read as the key S, while Shift alone is a key of its own, 54. The "+" in "Pad +"
    // belongs to the name and does not separate.
    const struct
    {
        const char* text;
        Code code;
    } cases[] = {
        {"Command+Shift+F1", {0, 40, 5}},
        {"Shift+Command+F1", {0, 40, 5}},
        {"Ctrl+A", {'A', 145, 4}},
        {"Alt+Meta+7", {'7', 135, 10}},
        {"Control+x", {'x', 168, 8}},
        {"Command++", {'+', 0, 4}},
        {"Option+-", {'-', 0, 2}},
        {"ShiftA", {'S', 163, 0}},
        {"Shift", {0, 54, 0}},
        {"Next", {0, 8, 0}},
        {"Option+Pad +", {0, 35, 2}},
        {"Command+", {'C', 147, 4}},  // no key after the "+": the whole text is the key
        {"", {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(codeOf(parsed(c.text)) == c.code) << c.text;
}

TEST(UKeyCode, UntranslatedTextsPrintModifiersCommandFirst)
{
    // The printed order is Command, Control, Option, Shift. Without a key the modifiers are not
    // printed either, unless modifiersOnly is set, which in turn leaves out the key. Key 62 prints
    // as Next, a name that parses to key 8.
    const struct
    {
        UKeyCode key;
        bool modifiersOnly;
        const char* text;
    } cases[] = {
        {UKeyCode(0, 40, 5), false, "Command+Shift+F1"},
        {UKeyCode(0, 40, 15), false, "Command+Control+Option+Shift+F1"},
        {UKeyCode('a', 0, 4), false, "Command+A"},
        {UKeyCode(0, 145, 0), false, "A"},
        {UKeyCode(0, 62, 0), false, "Next"},
        {UKeyCode('!', 0, 1), false, "!"},  // Shift says nothing about '!'
        {UKeyCode('!', 0, 5), false, "Command+Shift+!"},
        {UKeyCode(0, 0, 4), false, ""},
        {UKeyCode(0, 0, 4), true, "Command"},
        {UKeyCode(0, 40, 9), true, "Control+Shift"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(c.key, false, c.modifiersOnly), c.text) << c.text;

    // These texts already use the printed names and order. Ctrl+A would come back as Command+A.
    for (const char* text : {"Command+Shift+F1", "Option+Pad /", "Control+Z", "Command++"})
        EXPECT_EQ(textOf(parsed(text)), text);
}

TEST(UKeyCode, NormalFormPackingAndEquality)
{
    // A letter or digit becomes its virtual key and the character is cleared, as it is when both
    // are set. Other characters stay. Shift is dropped from a plain '!' but kept for a letter.
    const struct
    {
        UKeyCode key;
        Code normal;
    } cases[] = {
        {UKeyCode('!', 0, 1), {'!', 0, 0}}, {UKeyCode('a', 0, 1), {0, 145, 1}}, {UKeyCode('5', 0, 4), {0, 133, 4}},
        {UKeyCode('x', 40, 0), {0, 40, 0}}, {UKeyCode('+', 0, 4), {'+', 0, 4}},
    };
    for (const auto& c : cases)
    {
        UKeyCode key = c.key;
        key.normalize();
        EXPECT_TRUE(codeOf(key) == c.normal) << c.key.character;
    }

    const UKeyCode controlShiftF1(0, 40, 9);
    // Modifiers sit in bits 24 to 31, the virtual key in 16 to 23 and the character at the bottom,
    // so this is 0x09280000.
    EXPECT_EQ(controlShiftF1.toInt32(), 9 * (1 << 24) + 40 * (1 << 16));
    UKeyCode restored;
    // Each field has its top bit set, so a sign extended on the way in or out would spoil the
    // result.
    restored.fromInt32(UKeyCode('\xE9', 200, 0xF1).toInt32());
    EXPECT_TRUE(codeOf(restored) == (Code{'\xE9', 200, 0xF1}));
    EXPECT_EQ(UKeyCode('\xE9', 0, 0x80).toInt32(), int32_t(0x800000E9u));

    EXPECT_TRUE(UKeyCode('a', 0, 4).equals(UKeyCode('A', 0, 4)));
    EXPECT_FALSE(UKeyCode(0, 40, 4).equals(UKeyCode(0, 40, 0)));
    EXPECT_TRUE(UKeyCode(0, 40, 4).notEquals(UKeyCode(0, 40, 0)));
    // With virtual keys the keys decide, not the empty characters.
    EXPECT_FALSE(UKeyCode(0, 40, 0).equals(UKeyCode(0, 41, 0)));
}

TEST(UKeyCode, TranslatedNamesComeFromTheLanguageService)
{
    // Holds only while the lists are empty, which is why TranslatedNames empties them again in its
    // destructor.
    EXPECT_EQ(UKeyCode::getTranslatedKeyName(1), nullptr);  // not filled before start-up
    EXPECT_EQ(textOf(UKeyCode(0, 1, 0), true), "");

    GermanKeys german;
    TranslatedNames names(&german);
    EXPECT_STREQ(UKeyCode::getTranslatedKeyName(1), "Rueckschritt");
    EXPECT_STREQ(UKeyCode::getTranslatedKeyName(2), "Tab");  // untranslated: the suffix is cut
    EXPECT_STREQ(UKeyCode::getTranslatedKeyName(64), "VolDown");
    EXPECT_STREQ(UKeyCode::getTranslatedModifierName(UKeyCode::kCommand), "Befehl");
    EXPECT_STREQ(UKeyCode::getTranslatedModifierName(UKeyCode::kShift), "Umschalt");
    EXPECT_STREQ(UKeyCode::getTranslatedModifierName(UKeyCode::kControl), "Control");

    EXPECT_EQ(textOf(UKeyCode(0, 1, 5), true), "Befehl+Umschalt+Rueckschritt");
    EXPECT_TRUE(codeOf(parsed("Befehl+Umschalt+Rueckschritt", true)) == (Code{0, 1, 5}));
    // The untranslated form is not affected.
    EXPECT_EQ(textOf(UKeyCode(0, 1, 5)), "Command+Shift+Backspace");

    // A second start fills the lists afresh instead of appending.
    UKeyCode::initKeyNames();
    EXPECT_STREQ(UKeyCode::getTranslatedKeyName(1), "Rueckschritt");
    // There are 64 names, so appending would have put the first one again at 65.
    EXPECT_EQ(UKeyCode::getTranslatedKeyName(65), nullptr);
}

TEST(ModifierNames, NamesAndReading)
{
    // The order here is Shift, Command, Option, Control, unlike that of UKeyCode. 10 is 2 + 8 and
    // gives Option+Control.
    const struct
    {
        uint8_t flags;
        const char* names;
    } names[] = {{0, ""}, {1, "Shift"}, {4, "Command"}, {15, "Shift+Command+Option+Control"}, {10, "Option+Control"}};
    for (const auto& c : names)
    {
        FTypes::String out("stale");
        modifiernames::getNames(c.flags, out);
        EXPECT_STREQ(out.text() ? out.text() : "", c.names) << int(c.flags);
    }

    // Names are found anywhere in the text, but only in the right case: xShiftx counts, shift does
    // not. Null gives no flags.
    const struct
    {
        const char* text;
        uint8_t flags;
    } reads[] = {{"Alt", 2}, {"Ctrl", 4}, {"Meta", 8}, {"xShiftx", 1}, {"shift", 0}, {nullptr, 0}};
    for (const auto& c : reads)
        EXPECT_EQ(modifiernames::read(c.text), c.flags) << (c.text ? c.text : "null");
}

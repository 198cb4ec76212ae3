#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "platform/text/cfstring.h"

namespace
{

// A language service for tests; installed for the scope of the object and the
// previous one put back afterwards.
class TestLanguage : public ILanguageService
{
public:
    explicit TestLanguage(int32_t language, int32_t system = 0)
        : language(language), system(system), previous(ULanguageInfo::setService(this))
    {
    }
    ~TestLanguage() { ULanguageInfo::setService(previous); }

    int32_t getLanguage() override { return language; }
    int32_t detectSystemLanguage() override { return system; }
    const char* lookupTranslation(const char* text) override
    {
        lookups++;
        auto it = translations.find(text);
        return it == translations.end() ? text : it->second.c_str();
    }

    int32_t language;
    int32_t system;
    int lookups = 0;
    std::map<std::string, std::string> translations;

private:
    ILanguageService* previous;
};

std::string bytesOf(const FTypes::String& s)
{
    return s.text() ? s.text() : "";
}

// A CFString from UTF-8 source text.
struct CF
{
    CFStringRef ref;
    explicit CF(const char* utf8) : ref(CFStringCreateWithCString(utf8, kCFStringEncodingUTF8)) {}
    ~CF() { CFRelease(ref); }
};

std::string utf8Of(CFStringRef string)
{
    char buffer[64];
    if (!string || !CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8))
        return "(failed)";
    return buffer;
}

TEST(ULanguageInfo, WithoutAServiceTheLanguageIsEnglish)
{
    ILanguageService* saved = ULanguageInfo::setService(nullptr);
    EXPECT_EQ(ULanguageInfo::getLanguage(), 0);
    EXPECT_EQ(ULanguageInfo::detectSystemLanguage(), 0);
    {
        TestLanguage japanese(3, 1);
        EXPECT_EQ(ULanguageInfo::getLanguage(), 3);
        EXPECT_EQ(ULanguageInfo::detectSystemLanguage(), 1);
    }
    EXPECT_EQ(ULanguageInfo::getService(), nullptr);
    ULanguageInfo::setService(saved);
}

TEST(ULanguageInfo, LeadBytesOfTheDoubleByteLanguages)
{
    const struct
    {
        int32_t language;
        unsigned char byte;
        bool lead;
    } cases[] = {
        {3, 0x80, false}, {3, 0x81, true},  {3, 0x9F, true},   {3, 0xA0, false}, {3, 0xDF, false}, {3, 0xE0, true},
        {3, 0xFC, true},  {3, 0xFD, false}, {9, 0x81, true},   {9, 0xC0, true},  {9, 0xFC, true},  {9, 0xFD, false},
        {17, 0x81, true}, {17, 0xBF, true}, {17, 0xC0, false}, {0, 0x81, false}, {1, 0x9F, false}, {3, 'A', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ULanguageInfo::isLeadByte(c.language, c.byte), c.lead)
            << "language " << c.language << " byte " << int(c.byte);
    for (int32_t language = -1; language < 50; language++)
        EXPECT_EQ(ULanguageInfo::isDoubleByteLanguage(language), language == 3 || language == 9 || language == 17);
}

TEST(ULanguageInfo, ReplaceCharLeavesDoubleByteCharactersAlone)
{
    // 'A', the Shift-JIS pair 83 41 (second byte equal to 'A'), 'B', 'A'.
    const struct
    {
        int32_t language;
        const char* text;
        char from, to;
        const char* result;
        bool replaced;
    } cases[] = {
        {3,
         "A\x83"
         "ABA",
         'A', 'x',
         "x\x83"
         "ABx",
         true},
        {0,
         "A\x83"
         "ABA",
         'A', 'x',
         "x\x83"
         "xBx",
         true},
        {3, "\x83/", '/', ':', "\x83/", false},  // trail byte of a pair
        {17, "\xC0/", '/', ':', "\xC0:", true},  // 0xC0 is single-byte in Korean
        {3, "a\x83", '\x83', '?', "a?", true},   // a lead byte before the end is one character
        {3, "abc", 'z', 'y', "abc", false},
    };
    for (const auto& c : cases)
    {
        char buffer[16];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(ULanguageInfo::replaceChar(c.language, buffer, c.from, c.to), c.replaced) << c.text;
        EXPECT_STREQ(buffer, c.result);
    }
    EXPECT_FALSE(ULanguageInfo::replaceChar(0, nullptr, 'a', 'b'));
}

TEST(ULanguageInfo, TranslatedTextIsLookedUpOnceThroughTheService)
{
    ILanguageService* saved = ULanguageInfo::setService(nullptr);
    UTranslatableText cancel = {"Cancel"};
    UTranslatableText empty = {""};
    UTranslatableText none = {nullptr};

    // Without a service the English text comes back and stays untranslated.
    EXPECT_STREQ(getTranslatedText(cancel), "Cancel");
    EXPECT_FALSE(cancel.translated);
    {
        TestLanguage german(1);
        german.translations["Cancel"] = "Abbrechen";
        EXPECT_STREQ(getTranslatedText(cancel), "Abbrechen");
        EXPECT_TRUE(cancel.translated);
        EXPECT_STREQ(getTranslatedText(cancel), "Abbrechen");
        EXPECT_EQ(german.lookups, 1);

        EXPECT_STREQ(getTranslatedText(empty), "");
        EXPECT_STREQ(getTranslatedText(none), "");
        EXPECT_FALSE(empty.translated);
        EXPECT_EQ(german.lookups, 1);

        UTranslatableText untranslated = {"Untitled"};
        EXPECT_STREQ(getTranslatedText(untranslated), "Untitled");
        EXPECT_TRUE(untranslated.translated);
    }
    ULanguageInfo::setService(saved);
}

// ---------------------------------------------------------------------------
// FString's default encoding follows the language at each conversion.

TEST(FString, DefaultEncodingFollowsTheLanguageAtEachConversion)
{
    CF hiragana("\xE3\x81\x82");  // あ
    CF eAcute("\xC3\xA9");        // é
    FString s;
    {
        TestLanguage japanese(3);
        EXPECT_EQ(FString::getDefaultEncoding(), kCFStringEncodingShiftJIS_X0213);
        EXPECT_TRUE(s.fromCFString(hiragana.ref, 0xFFFF));
        EXPECT_EQ(bytesOf(s), "\x82\xA0");
        CFStringRef back = s.toCFString(0xFFFF);
        EXPECT_EQ(utf8Of(back), "\xE3\x81\x82");
        CFRelease(back);

        // An explicit code is used as it is: ASCII refuses both texts.
        EXPECT_FALSE(s.fromCFString(hiragana.ref, kCFStringEncodingASCII));
        EXPECT_FALSE(s.fromCFString(eAcute.ref, kCFStringEncodingASCII));

        // Asked anew: switching the language changes the next conversion.
        japanese.language = 1;
        EXPECT_TRUE(s.fromCFString(eAcute.ref, 0xFFFF));
        EXPECT_EQ(bytesOf(s), "\x8E");
    }
    EXPECT_EQ(FString::getDefaultEncoding(), kCFStringEncodingMacRoman);
    EXPECT_TRUE(s.fromCFString(eAcute.ref, 0xFFFF));
    EXPECT_EQ(bytesOf(s), "\x8E");
    CFStringRef back = s.toCFString(0xFFFF);
    EXPECT_EQ(utf8Of(back), "\xC3\xA9");
    CFRelease(back);
    EXPECT_FALSE(s.fromCFString(hiragana.ref, 0xFFFF));  // no Mac Roman form
    EXPECT_FALSE(s.fromCFString(eAcute.ref, kCFStringEncodingASCII));
    CF plain("abc");
    EXPECT_TRUE(s.fromCFString(plain.ref, kCFStringEncodingASCII));
    EXPECT_EQ(bytesOf(s), "abc");

    // Through the base class the FString default still applies.
    FTypes::String& base = s;
    EXPECT_TRUE(base.fromCFString(eAcute.ref, 0xFFFF));
    EXPECT_EQ(bytesOf(s), "\x8E");

    // The ASCII conversions of the 16-bit forms pass their code explicitly.
    const char16_t units[] = {u'\u00E9', 0};
    EXPECT_FALSE(s.fromUTF16(units, -1));
}

// A UTF-8 name from the file system in the default encoding; what does not
// convert stays as it was.
TEST(FString, ConvertFromUtf8TakesTheDefaultEncodingOrLeavesTheText)
{
    const struct
    {
        int32_t language;
        const char* text;
        bool converted;
        const char* result;
    } cases[] = {
        {0, "Fl\xC3\xBCgel C3", true, "Fl\x9Fgel C3"},
        {0, "plain", true, "plain"},
        {0, "", true, ""},
        {0, "\xE3\x81\x82", false, "\xE3\x81\x82"},  // no Mac Roman form
        {0, "Fl\x9Fgel", false, "Fl\x9Fgel"},        // not UTF-8
        {3,
         "\xE3\x81\x82"
         "a",
         true,
         "\x82\xA0"
         "a"},
        {3, "\xEA\xB0\x80", false, "\xEA\xB0\x80"},  // Hangul: no Shift-JIS form
    };
    for (const auto& c : cases)
    {
        TestLanguage language(c.language);
        FString s(c.text);
        EXPECT_EQ(s.convertFromUtf8(), c.converted) << c.text;
        EXPECT_EQ(bytesOf(s), c.result) << c.text;
    }
}

}  // namespace

// The language table and the byte-string functions of the three double-byte
// languages.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text/ftypesstring.h"
#include "base/text/ulanguageinfo.h"

namespace
{

// A service whose system language is fixed; installed for the test's scope.
class FixedLanguage : public ILanguageService
{
public:
    // setService hands back the service it replaces, and the destructor installs that one again.
    // Nested scopes therefore have to end in reverse order of their construction.
    explicit FixedLanguage(int32_t language) : language(language), previous(ULanguageInfo::setService(this)) {}
    ~FixedLanguage() { ULanguageInfo::setService(previous); }
    int32_t getLanguage() override { return language; }
    int32_t detectSystemLanguage() override { return language; }
    const char* lookupTranslation(const char* text) override { return text; }

private:
    int32_t language;
    ILanguageService* previous;
};

TEST(LanguageTable, CodesAndNamesMatchExactlyAndFallBackToEnglish)
{
    struct Case
    {
        const char* code;
        int32_t index;
    };
    // An unknown code gives 0, the same index as English: "jp" is 3, but "ja" is not in the table
    // and answers 0, as do the empty and the null code. The index alone does not tell a caller
    // whether the code was found.
    for (const Case& c : {Case{"ja", 0}, Case{"US", 0}, Case{"jp", 3}, Case{"bp", 49}, Case{"de", 1}, Case{"ms", 48},
                          Case{"", 0}, Case{nullptr, 0}})
        EXPECT_EQ(ULanguageInfo::getLanguageIndexFromCode(c.code), c.index) << (c.code ? c.code : "null");
    EXPECT_EQ(ULanguageInfo::getLanguageIndexFromName("Brazilian Portuguese"), 49);
    EXPECT_EQ(ULanguageInfo::getLanguageIndexFromName("german"), 0);
    // The round trip holds only if no two entries share a code or a name, because a lookup that
    // stopped at an earlier duplicate would return the wrong index.
    for (int32_t i = 0; i < ULanguageInfo::kLanguageCount; i++)
    {
        EXPECT_EQ(ULanguageInfo::getLanguageIndexFromCode(ULanguageInfo::getLanguageCode(i)), i);
        EXPECT_EQ(ULanguageInfo::getLanguageIndexFromName(ULanguageInfo::getLanguageName(i)), i);
    }
}

TEST(LanguageTable, WithoutARecordTheLanguageIsEnglish)
{
    // The service is put back by hand at the end. That line is reached even after a failed check,
    // since EXPECT macros do not leave the test.
    ILanguageService* previous = ULanguageInfo::setService(nullptr);
    EXPECT_EQ(ULanguageInfo::getLanguage(), 0);
    EXPECT_EQ(ULanguageInfo::detectSystemLanguage(), 0);
    ULanguageInfo::setLanguage(3);  // nowhere to go: still English
    EXPECT_EQ(ULanguageInfo::getLanguage(), 0);
    ULanguageInfo::setService(previous);
}

// Four bytes but three Japanese characters: 'A', the pair 0x83 0x41, and 'B'. The trail byte has
// the value of 'A', so a search that went byte by byte would find one 'A' too many.
const char kJapanese[] = {'A', char(0x83), 0x41, 'B', 0};

TEST(DoubleByteText, ATrailByteIsNeverTakenForACharacter)
{
    const int32_t ja = ULanguageInfo::kJapanese;
    EXPECT_EQ(ULanguageInfo::charCount(ja, kJapanese), 3);
    EXPECT_EQ(ULanguageInfo::findChar(ja, kJapanese, 0x41), kJapanese);
    // Going backwards byte by byte would stop at the trail byte at offset 2; the right answer is
    // the first byte.
    EXPECT_EQ(ULanguageInfo::findLastChar(ja, kJapanese, 0x41), kJapanese);
    EXPECT_EQ(ULanguageInfo::countChar(ja, kJapanese, 0x41), 1);
    // Positions count characters, not bytes: 1 is the whole pair, and 2 is the 'B' that lies at
    // byte offset 3.
    EXPECT_FALSE(ULanguageInfo::isCharAt(ja, kJapanese, 1, 0x41));
    EXPECT_TRUE(ULanguageInfo::isCharAt(ja, kJapanese, 2, 'B'));
    EXPECT_FALSE(ULanguageInfo::isCharAt(ja, kJapanese, 7, 'B'));  // past the end

    // Filled with ones so that the comparisons of all three bytes prove the zeros were written:
    // two after a single-byte character, one after a pair.
    char out[3] = {1, 1, 1};
    EXPECT_TRUE(ULanguageInfo::getCharAt(ja, kJapanese, 1, out));
    EXPECT_EQ(std::string(out, 3), std::string("\x83\x41\0", 3));
    EXPECT_TRUE(ULanguageInfo::getCharAt(ja, kJapanese, 2, out));
    EXPECT_EQ(std::string(out, 3), std::string("B\0\0", 3));

    char text[sizeof(kJapanese)];
    std::memcpy(text, kJapanese, sizeof(text));
    // A pair is not overwritten by a single-byte character; the call refuses and leaves both bytes
    // as they were, which the final comparison confirms.
    EXPECT_FALSE(ULanguageInfo::setCharAt(ja, text, 1, 'x'));
    EXPECT_TRUE(ULanguageInfo::setCharAt(ja, text, 2, 'C'));
    EXPECT_TRUE(ULanguageInfo::replaceChar(ja, text, 0x41, 'Z'));
    // The literal is split because a hex escape swallows every hex digit after it, so the 'C'
    // would become part of the number.
    EXPECT_STREQ(text, "Z\x83\x41"
                       "C");

    // In a single-byte language the same bytes are three plus one characters.
    EXPECT_EQ(ULanguageInfo::charCount(ULanguageInfo::kEnglish, kJapanese), 4);
    EXPECT_EQ(ULanguageInfo::countChar(ULanguageInfo::kEnglish, kJapanese, 0x41), 2);
}

TEST(DoubleByteText, LeadByteRangesDifferPerLanguage)
{
    struct Case
    {
        int32_t language;
        unsigned char byte;
        int32_t count;  // of the byte followed by 'x'
    };
    // The rows lie on either side of a range limit. A count of 1 means the byte took 'x' as its
    // trail byte, 2 that it stood alone: in Korean 0xBF still leads and 0xC0 does not.
    for (const Case& c : {Case{ULanguageInfo::kKorean, 0xBF, 1}, Case{ULanguageInfo::kKorean, 0xC0, 2},
                          Case{ULanguageInfo::kChinese, 0xFC, 1}, Case{ULanguageInfo::kChinese, 0xFD, 2},
                          Case{ULanguageInfo::kJapanese, 0xA0, 2}, Case{ULanguageInfo::kJapanese, 0xE0, 1}})
    {
        const char text[] = {char(c.byte), 'x', 0};
        EXPECT_EQ(ULanguageInfo::charCount(c.language, text), c.count) << c.language << " " << int(c.byte);
    }
    // A lead byte before the terminator is a character of its own.
    const char last[] = {'a', char(0x83), 0};
    EXPECT_EQ(ULanguageInfo::charCount(ULanguageInfo::kJapanese, last), 2);
}

TEST(DoubleByteText, Substrings)
{
    struct Case
    {
        int32_t start;
        int32_t count;
        bool result;
        std::string text;
    };
    // Start and count are in characters, and a count of -1 means up to the end. Start 1 with count
    // 1 yields both bytes of the pair, and a count of 9 stops at the end of the text. Start 3
    // equals the character count and fails, as do the counts 0 and -2.
    for (const Case& c : {Case{1, 1, true, "\x83\x41"},
                          Case{1, -1, true,
                               "\x83\x41"
                               "B"},
                          Case{0, 9, true, kJapanese}, Case{3, 1, false, ""}, Case{5, -1, false, ""},
                          Case{0, 0, false, ""}, Case{0, -2, false, ""}})
    {
        // Holds a text beforehand, so the failing rows also show that a refused call empties the
        // output.
        FTypes::String out("old");
        EXPECT_EQ(ULanguageInfo::substring(ULanguageInfo::kJapanese, kJapanese, c.start, c.count, out), c.result)
            << c.start << "," << c.count;
        EXPECT_EQ(std::string(out.text() ? out.text() : ""), c.text) << c.start << "," << c.count;
    }
    FTypes::String out;
    EXPECT_FALSE(ULanguageInfo::substring(ULanguageInfo::kJapanese, "", 0, -1, out));
}

TEST(DoubleByteText, TheSystemLanguageFormsFollowTheDetectedLanguage)
{
    FixedLanguage japanese(ULanguageInfo::kJapanese);
    // 0x82 is a lead byte, so the 'a' behind it is a trail byte and must survive the case change.
    // Only the first 'a' and the 'b' are letters here.
    char text[] = {'a', char(0x82), 'a', 'b', 0};
    EXPECT_EQ(ULanguageInfo::toUpperString(text), 1);
    EXPECT_EQ(std::string(text), std::string("A\x82"
                                             "aB"));
    EXPECT_EQ(ULanguageInfo::toLowerString(text), 1);
    EXPECT_EQ(std::string(text), std::string("a\x82"
                                             "ab"));
    EXPECT_EQ(ULanguageInfo::toUpperString(nullptr), 0);
    EXPECT_EQ(ULanguageInfo::charCount(text), 3);
    EXPECT_EQ(ULanguageInfo::countChar(text, 'a'), 1);
}

}  // namespace

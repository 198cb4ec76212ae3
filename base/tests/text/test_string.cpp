/*
 * Pins down the rules of FTypes::String, its StringPart and the small buffer and view types around
 * them. A string either has no buffer, with a null text(), or owns a zero-terminated one from
 * malloc that may hold an empty text; operations differ in which empty form they leave, so many
 * checks look at the pointer itself. Case mode 1 respects case, 2 ignores it and 0 follows a
 * program-wide flag. That flag is shared by all strings, so every test runs in a fixture that puts
 * it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "base/text/fcharbuffer.h"
#include "base/text/ftypesstring.h"
#include "base/text/ftypesstringpart.h"
#include "testsupport/commalocale.h"

using FTypes::String;
using FTypes::StringPart;

namespace
{

// Restores the program-wide case flag after each test.
class StringTest : public ::testing::Test
{
protected:
    // TearDown also runs when an ASSERT leaves the test early, so a changed flag cannot leak into
    // the next test.
    void TearDown() override { String::setCaseSensitive(savedFlag); }
    // GoogleTest builds a new fixture for each test, so this initializer reads the flag before the
    // test body can change it.
    bool savedFlag = String::isCaseSensitive();
};

// Assigning "" would not do here, because that drops the buffer.
String allocatedEmpty()
{
    String s("a");
    s.removeChar('a');  // in place: leaves the buffer with an empty text
    return s;
}

// Reduces a comparison result to -1, 0 or 1, for example -32 to -1.
int sign(int32_t v)
{
    return (v > 0) - (v < 0);
}

struct CompareCase
{
    const char* what;
    // The lambdas capture the test's local strings by reference, so a case must not outlive the
    // test body that defines it.
    std::function<int32_t()> run;
    int32_t expected;
    bool exact;  // false: only the sign is defined
};

TEST_F(StringTest, ComparisonFollowsTheAbsentTextAndBoundedRules)
{
    const String none;
    const String empty = allocatedEmpty();
    const String abc("abc"), ABC("ABC"), pa("pa"), paramx("param:x");
    ASSERT_EQ(none.text(), nullptr);
    ASSERT_NE(empty.text(), nullptr);

    // Against a C string, an absent text ranks behind a non-empty one on either side: no buffer
    // against "abc" gives 1, and "abc" against null gives -1. An allocated empty text sorts first,
    // as usual. The String forms with a count treat no buffer as "" instead, hence -1 against "x".
    // A bounded comparison ends with the string's own text: "pa" against "param:" with 6 compares
    // two characters and gives 0, so equality there does not prove that the whole prefix is
    // present.
    const CompareCase cases[] = {
        {"no buffer vs abc", [&] { return none.compareCString("abc"); }, 1, true},
        {"allocated empty vs abc", [&] { return empty.compareCString("abc"); }, -1, false},
        {"abc vs null", [&] { return abc.compareCString(nullptr); }, -1, true},
        {"no buffer vs \"\"", [&] { return none.compareCString(""); }, 0, true},
        {"no buffer vs null", [&] { return none.compareCString(nullptr); }, 0, true},
        {"allocated empty vs no buffer", [&] { return empty.compareString(none); }, 0, true},
        {"abc vs abd", [&] { return abc.compareString(String("abd")); }, -1, false},
        {"pa/param: n=6", [&] { return pa.compareCStringN("param:", 6); }, 0, true},
        {"param:x/param: n=6", [&] { return paramx.compareCStringN("param:", 6); }, 0, true},
        {"pa/param: n=-1", [&] { return pa.compareCStringN("param:", -1); }, -1, true},
        {"param:x/param: n=-1", [&] { return paramx.compareCStringN("param:", -1); }, 1, true},
        {"no buffer/x n=0", [&] { return none.compareCStringN("x", 0); }, 0, true},
        {"no buffer/x n=3", [&] { return none.compareCStringN("x", 3); }, 1, true},
        {"ab/abcdef n=3", [&] { return String("ab").compareCStringN("abcdef", 3); }, 0, true},
        {"abc/abd n=3", [&] { return abc.compareCStringN("abd", 3); }, -1, false},
        {"StringN no buffer/x n=3", [&] { return none.compareStringN(String("x"), 3); }, 0, true},
        {"StringN no buffer/x full", [&] { return none.compareStringN(String("x"), -1); }, -1, true},
        {"StringN no buffer/none full", [&] { return none.compareStringN(String(), -1); }, 0, true},
        {"ABC/abc mode 1", [&] { return ABC.compareCString("abc", 1); }, -1, false},
        {"ABC/abc mode 2", [&] { return ABC.compareCString("abc", 2); }, 0, true},
        {"ABC/abc mode 0 (flag set)", [&] { return ABC.compareCString("abc", 0); }, -1, false},
        {"ABCd/abc n=3 mode 2", [&] { return String("ABCd").compareCStringN("abc", 3, 2); }, 0, true},
    };
    for (const CompareCase& c : cases)
    {
        const int32_t got = c.run();
        if (c.exact)
            EXPECT_EQ(got, c.expected) << c.what;
        else
            EXPECT_EQ(sign(got), sign(c.expected)) << c.what;
    }
}

TEST_F(StringTest, CaseModeZeroFollowsTheProgramWideFlag)
{
    const String ABC("ABC"), abc("abc");
    // The checks with mode 0 below depend on the flag being set at the start.
    ASSERT_TRUE(String::isCaseSensitive());
    EXPECT_NE(ABC.compareString(abc, 0), 0);
    EXPECT_EQ(ABC.compareString(abc, 2), 0);
    EXPECT_EQ(abc.findChar('B', 2), 1);
    EXPECT_EQ(abc.findChar('B', 1), -1);
    EXPECT_EQ(abc.findChar('B', 0), -1);

    String::setCaseSensitive(false);
    EXPECT_EQ(ABC.compareString(abc, 0), 0);
    EXPECT_NE(ABC.compareString(abc, 1), 0);
    EXPECT_EQ(abc.findChar('B', 0), 1);
    // The last match is at 3 with or without case. The first one tells the modes apart: ignoring
    // case it is "AB" at 1, otherwise it would be "ab" at 3.
    EXPECT_EQ(String("xABab").findLastCString("ab", -1, 0), 3);
    EXPECT_EQ(String("xABab").findCString("ab", -1, 0), 1);
}

TEST_F(StringTest, CaseFoldingIsAsciiOnlyWhateverTheLocale)
{
    // 0xC4/0xE4 are Ä/ä in Latin-1 locales: never folded.
    String s("\xC4"
             "Bz");
    s.toLowerAscii();
    // The literal is split because a hex escape swallows every hex digit that follows it, and 'b'
    // is one.
    EXPECT_STREQ(s.text(), "\xC4"
                           "bz");
    s.toUpperAscii();
    EXPECT_STREQ(s.text(), "\xC4"
                           "BZ");
    EXPECT_NE(String("\xC4").compareCString("\xE4", 2), 0);
    EXPECT_EQ(String::toUpperChar(0xE4), 0xE4);
    EXPECT_EQ(String::toLowerChar('Q'), 'q');
}

TEST_F(StringTest, SearchesForwardAndBackward)
{
    // The length limits the pattern, not the text: "abx" with 2 searches for "ab" and finds it at
    // 1 and 3. An empty pattern is never found, unlike with strstr, which reports it at the start.
    const String s("xabab");
    struct
    {
        const char* pattern;
        int32_t length;
        int32_t first, last;
    } cases[] = {
        {"ab", -1, 1, 3},       {"abx", 2, 1, 3},   {"xabab", -1, 0, 0},   {"", -1, -1, -1},
        {"xababx", -1, -1, -1}, {"zz", -1, -1, -1}, {nullptr, -1, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern ? c.pattern : "(null)");
        EXPECT_EQ(s.findCString(c.pattern, c.length), c.first);
        EXPECT_EQ(s.findLastCString(c.pattern, c.length), c.last);
    }
    // A match that fills the whole text must be tried too, at position 0.
    EXPECT_EQ(String("abc").findLastString(String("abc")), 0);
    EXPECT_EQ(String().findCString("a"), -1);
    EXPECT_EQ(s.findString(String()), -1);
    EXPECT_EQ(s.findChar('b'), 2);
    EXPECT_EQ(s.findLastChar('b'), 4);
    EXPECT_EQ(s.findLastChar('q'), -1);
}

TEST_F(StringTest, RemovesAndReplaces)
{
    String s("abc");
    // A run that reaches past the end is refused, not shortened, and so is a negative position. A
    // negative length means everything up to the end.
    s.removeRange(2, 10);
    EXPECT_STREQ(s.text(), "abc");
    s.removeRange(-1, 1);
    EXPECT_STREQ(s.text(), "abc");
    s.removeRange(1, -1);
    EXPECT_STREQ(s.text(), "a");
    // Removing the whole range gives up the buffer, whereas removeChar below keeps it.
    s.assignCString("abc").removeRange(0, 3);
    EXPECT_EQ(s.text(), nullptr);

    s.assignCString("aab").removeChar('a');
    EXPECT_STREQ(s.text(), "b");
    s.removeChar('b');  // in place: an allocated empty text remains
    ASSERT_NE(s.text(), nullptr);
    EXPECT_STREQ(s.text(), "");

    s.assignCString("a-b-c").replaceChar('-', '+');
    EXPECT_STREQ(s.text(), "a+b+c");

    // Three characters from position 1, "ell", make way for "ipp". The last argument limits the
    // replacement, and -1 takes all of it.
    s.assignCString("hello").replaceCString(1, 3, "ipp", -1);
    EXPECT_STREQ(s.text(), "hippo");
    s.replaceCString(1, 3, "", -1);
    EXPECT_STREQ(s.text(), "ho");
    // A position equal to the length with a count of 0 is still valid and appends.
    s.replaceString(2, 0, String("me"));
    EXPECT_STREQ(s.text(), "home");
    // Replaces the two characters "om" by four stars, so the count removed and the count filled
    // are independent.
    s.replaceFill(1, 2, '*', 4);
    EXPECT_STREQ(s.text(), "h****e");
    s.replaceCString(4, 5, "x");  // run past the end: unchanged
    EXPECT_STREQ(s.text(), "h****e");
    s.replaceCString(1, -1, "i");
    EXPECT_STREQ(s.text(), "hi");
    // Nothing is left, so the buffer goes as well.
    s.replaceCString(0, 2, "");
    EXPECT_EQ(s.text(), nullptr);
}

TEST_F(StringTest, AppendsAndInserts)
{
    String s("ab");
    s.appendCString(s.text());  // own buffer: nothing
    EXPECT_STREQ(s.text(), "ab");
    s.appendString(s);
    EXPECT_STREQ(s.text(), "ab");
    // plusString builds a new string, so here the string may be its own argument and the text is
    // doubled.
    EXPECT_STREQ(s.plusString(s).text(), "abab");
    EXPECT_STREQ(s.text(), "ab");

    s.appendCString("cdef", 2).appendFill('!', 2);
    EXPECT_STREQ(s.text(), "abcd!!");
    // The steps give ">abcd!!", then ">abcd!!<" because 7 is the length at that point, then the
    // underscores go in after ">ab".
    s.insertCString(0, ">").insertFill(7, '<', 1).insertString(3, String("__"));
    EXPECT_STREQ(s.text(), ">ab__cd!!<");
    // The text has ten characters, so 10 would still append and 11 is the first position refused.
    s.insertCString(11, "x").insertCString(-1, "x");  // outside 0..length: unchanged
    EXPECT_STREQ(s.text(), ">ab__cd!!<");

    EXPECT_STREQ(String("a").plusCString("b").plusChar('c').text(), "abc");
    EXPECT_STREQ(FTypes::cStringPlusString("x", String("y")).text(), "xy");
    EXPECT_STREQ(FTypes::charPlusString('x', String("y")).text(), "xy");
    // A null text and an absent string add up to a string without buffer.
    EXPECT_STREQ(FTypes::cStringPlusString(nullptr, String()).text(), nullptr);
}

TEST_F(StringTest, SourcesInsideTheOwnBufferSurviveResizing)
{
    // Shrinking or growing may move the buffer; the source must be read first.
    String s("0123456789");
    // The source is the tail "456789" of the very buffer being rewritten, so the characters must
    // be saved or moved before it shrinks.
    s.assignCString(s.text() + 4);
    EXPECT_STREQ(s.text(), "456789");
    // Only a pointer to the start of the own buffer is ignored, as tested above; one into its
    // middle is appended normally, here "789".
    s.appendCString(s.text() + 3);
    EXPECT_STREQ(s.text(), "456789789");
    s.insertString(0, s, 3);
    EXPECT_STREQ(s.text(), "456456789789");
    // Offset 9 of "456456789789" is the last "789". It replaces the first six characters, leaving
    // "789" followed by "789789".
    s.replaceCString(0, 6, s.text() + 9);
    EXPECT_STREQ(s.text(), "789789789");
    StringPart part = s.part(0, 3);
    EXPECT_STREQ(String(part).text(), "789");
}

TEST_F(StringTest, SubstringPartAndCopyChars)
{
    const String hello("hello");
    // A length that is too long is cut to the rest, so 3 with 99 gives "lo". A position outside
    // the text or a length of 0 gives no buffer.
    struct
    {
        int32_t position, length;
        const char* expected;  // null: no buffer
    } cases[] = {{1, -1, "ello"}, {1, 2, "el"}, {3, 99, "lo"}, {5, 1, nullptr}, {-1, 2, nullptr}, {0, 0, nullptr}};
    for (const auto& c : cases)
    {
        const String sub = hello.substring(c.position, c.length);
        EXPECT_STREQ(sub.text(), c.expected) << c.position << "," << c.length;
    }

    String s("hello");
    // Unlike substring, a part moves a bad position onto the last character instead of coming back
    // empty.
    StringPart p = s.part(9, 9);  // position clamped to 4, length to 1
    // The part points into the owner's buffer instead of copying it, so it is of use only while
    // that buffer stays in place.
    EXPECT_EQ(p.start, s.text() + 4);
    EXPECT_EQ(p.length, 1);
    EXPECT_EQ(p.owner, &s);
    EXPECT_EQ(s.part(-3, -1).length, 0);
    String none;
    EXPECT_EQ(none.part(0, 5).start, nullptr);
    EXPECT_EQ(String(none.part(0, 5)).text(), nullptr);

    char out[8] = "xxxxxxx";
    // Three characters are copied and a terminator is added, otherwise the x filler would show up
    // in the comparison below.
    EXPECT_EQ(hello.copyChars(out, 1, 3), 3);
    EXPECT_STREQ(out, "ell");
    EXPECT_EQ(hello.copyChars(out, 0, -1), 5);
    EXPECT_STREQ(out, "hello");
    // Here -1 stands for the full length 5, not for the rest: 1 + 5 exceeds 5 and nothing is
    // copied. Substring, in contrast, reads -1 as up to the end.
    EXPECT_EQ(hello.copyChars(out, 1, -1), 0);  // whole length from 1 runs past the end
    EXPECT_EQ(hello.copyChars(out, -1, 1), 0);
    EXPECT_EQ(hello.copyChars(nullptr, 0, 1), 0);
}

TEST_F(StringTest, StringPartAssignsWithStrncpyRules)
{
    String s("abcdef");
    // A part overwrites bytes in place and never changes the size of its run, so "bcd" becomes
    // "XYd".
    s.part(1, 3).assignCString("XY", -1);  // two bytes over a run of three
    EXPECT_STREQ(s.text(), "aXYdef");
    s.part(1, 3).assignCString("123456", -1);  // cut to the run
    EXPECT_STREQ(s.text(), "a123ef");
    // The run becomes 'Z', 0, 0, and the text now ends at the first of these zeros.
    s.part(1, 3).assignCString("Z", 3);  // count beyond the source pads NULs
    EXPECT_STREQ(s.text(), "aZ");

    String t("abcdef");
    // Source bytes 2 to 4 and target bytes 0 to 2 share byte 2, so the copy must cope with
    // overlap. "cde" lands in front of the remaining "def".
    t.part(0, 3).assignPart(t.part(2, 3), -1);  // overlapping run of the same owner
    EXPECT_STREQ(t.text(), "cdedef");

    StringPart q = t.part(0, 3);
    EXPECT_GT(q.compareCString("cdX"), 0);
    // The second argument is the case mode here, not a count: "cde" equals "CDE" only when case is
    // ignored.
    EXPECT_EQ(q.compareCString("CDE", 2), 0);
    EXPECT_EQ(q.compareString(String("cde")), 0);
    EXPECT_GT(q.compareString(String()), 0);  // an empty string counts as ""
    EXPECT_LT(q.comparePart(t.part(3, 3), 1), 0);
}

TEST_F(StringTest, AssignmentFormsAndPrintf)
{
    String s;
    // The first byte of a Pascal string is its length. An empty one leaves an allocated empty
    // text, while an empty C string further down leaves no buffer.
    const unsigned char pascalEmpty[] = {0};
    s.assignPascal(pascalEmpty);
    ASSERT_NE(s.text(), nullptr);
    EXPECT_STREQ(s.text(), "");
    // The 'z' lies beyond the length of 3 and must not be read.
    const unsigned char pascal[] = {3, 'a', 'b', 'c', 'z'};
    EXPECT_STREQ(s.assignPascal(pascal).text(), "abc");

    EXPECT_STREQ(s.assignFill('q', 3).text(), "qqq");
    EXPECT_EQ(s.assignFill('q', 0).text(), nullptr);
    EXPECT_STREQ(s.assignCString("abcdef", 4).text(), "abcd");
    EXPECT_EQ(s.assignCString("").text(), nullptr);
    EXPECT_EQ(s.assignCString(nullptr).text(), nullptr);
    EXPECT_STREQ(String(3, 'x').text(), "xxx");
    EXPECT_EQ(String(0, 'x').text(), nullptr);
    EXPECT_STREQ(String(String("abcd"), 2).text(), "ab");

    s.printf("%d-%s", 42, "x");
    EXPECT_STREQ(s.text(), "42-x");
    const std::string big(5000, 'k');
    // Longer output is cut, not refused: of 5000 characters the first 4095 remain.
    s.printf("%s", big.c_str());
    EXPECT_EQ(s.length(), 4095);
    EXPECT_EQ(std::string(s.text()), big.substr(0, 4095));
}

TEST_F(StringTest, PrintfFormatsNumbersInTheCLocale)
{
    // Switches the process to a locale with a decimal comma for the length of this test. Hosts
    // without such a locale skip it.
    orvtest::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale available";
    char hostForm[16];
    std::snprintf(hostForm, sizeof(hostForm), "%.2f", 1.5);
    // Without this proof the test could pass merely because the host already printed a point.
    ASSERT_STREQ(hostForm, "1,50");  // the host locale is really in force
    String s;
    s.printf("%.2f", 1.5);
    EXPECT_STREQ(s.text(), "1.50");
}

TEST_F(StringTest, NumbersAndTrimming)
{
    // scanInt takes the first run of digits and ignores a sign, so "-7" gives 7. Large numbers
    // wrap at 32 bits: 4294967297 is 2^32 + 1 and gives 1.
    struct
    {
        const char* text;
        int32_t value;
        bool found;
    } scans[] = {
        {"Program 12b", 12, true}, {"-7", 7, true}, {"abc", 0, false}, {nullptr, 0, false}, {"x4294967297", 1, true}};
    for (const auto& c : scans)
    {
        // Starting from -99 shows that the value is set to 0 even if no digit is found.
        int32_t value = -99;
        EXPECT_EQ(String(c.text).scanInt(value), c.found) << (c.text ? c.text : "(null)");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "(null)");
    }

    String t(" 12ab3! ");
    // Strips from both ends until a letter is reached; with false a digit stops it too. Characters
    // in the middle are not examined, and String(t) gives each call a copy of its own.
    EXPECT_STREQ(String(t).trimToAlpha(true).text(), "ab");
    EXPECT_STREQ(String(t).trimToAlpha(false).text(), "12ab3");
    EXPECT_EQ(String("123").trimToAlpha(true).text(), nullptr);
    EXPECT_EQ(String("   ").trimWhitespace().text(), nullptr);
    EXPECT_STREQ(String("\t a b \n").trimWhitespace().text(), "a b");
    EXPECT_STREQ(String("  a ").trimLeading().text(), "a ");
    EXPECT_STREQ(String("  a ").trimTrailing().text(), "  a");
}

TEST_F(StringTest, WideCharacterCopies)
{
    String s;
    const char16_t abc[] = {u'a', u'b', u'c', 0};
    // The count includes the terminator, so 3 yields two characters.
    EXPECT_TRUE(s.fromWideChars(abc, 3));
    EXPECT_STREQ(s.text(), "ab");
    EXPECT_TRUE(s.fromWideChars(abc, -1));
    EXPECT_STREQ(s.text(), "abc");
    // Only the low byte of each unit is kept: 0x0141 becomes 0x41, which is 'A', without any
    // failure.
    const char16_t high[] = {0x0141, 0};  // low byte 0x41
    EXPECT_TRUE(s.fromWideChars(high, -1));
    EXPECT_STREQ(s.text(), "A");
    EXPECT_TRUE(s.fromWideChars(abc, 0));
    EXPECT_EQ(s.text(), nullptr);

    char16_t out[4] = {1, 1, 1, 1};
    EXPECT_TRUE(String("\xE9"
                       "a")
                    .toWideChars(out, -1));
    // The byte is widened as a signed char: 0xE9 is -23, which is 0xFFE9 in 16 bits. The low byte
    // still carries the original character.
    EXPECT_EQ(out[0], 0xFFE9);
    EXPECT_EQ(out[1], u'a');
    EXPECT_EQ(out[2], 0);
    // Nothing is written behind the terminator.
    EXPECT_EQ(out[3], 1);
    char16_t cut[2] = {1, 1};
    // The capacity counts the terminator too, so two units hold 'x' and a zero.
    EXPECT_TRUE(String("xyz").toWideChars(cut, 2));
    EXPECT_EQ(cut[0], u'x');
    EXPECT_EQ(cut[1], 0);
    EXPECT_TRUE(String().toWideChars(cut, 2));
    EXPECT_EQ(cut[0], 0);
}

TEST_F(StringTest, UTF16AndCoreFoundationConversions)
{
    String s("stale");
    EXPECT_TRUE(s.fromUTF16(u"ab", -1));
    EXPECT_STREQ(s.text(), "ab");
    const char16_t eAcute[] = {0x00E9, 0};
    // This conversion accepts ASCII only. On failure the old text is emptied, not kept.
    EXPECT_FALSE(s.fromUTF16(eAcute, -1));
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(s.fromUTF16(u"", 0));
    EXPECT_EQ(s.text(), nullptr);

    char16_t units[4] = {7, 7, 7, 7};
    // The count is plain capacity without room for a terminator, unlike in toWideChars, so the
    // caller has to know the length.
    EXPECT_TRUE(String("abc").toUTF16(units, 2));
    EXPECT_EQ(units[0], u'a');
    EXPECT_EQ(units[1], u'b');
    EXPECT_EQ(units[2], 7);  // no terminator, nothing past the capacity
    EXPECT_FALSE(String("\xE9").toUTF16(units, -1));
    // A string without buffer has nothing to convert and reports failure, whereas toWideChars
    // succeeds and writes a terminator.
    EXPECT_FALSE(String().toUTF16(units, 4));

    // Mac Roman 0x8E is U+00E9 and comes back as 0x8E.
    CFStringRef roman = String("\x8E").toCFString(kCFStringEncodingMacRoman);
    ASSERT_NE(roman, nullptr);
    EXPECT_EQ(CFStringGetLength(roman), 1);
    EXPECT_TRUE(s.fromCFString(roman, kCFStringEncodingMacRoman));
    EXPECT_STREQ(s.text(), "\x8E");
    // 0xFFFF asks for the default encoding, which is ASCII for this class; FString substitutes one
    // that follows the language.
    EXPECT_FALSE(s.fromCFString(roman, 0xFFFF));  // default ASCII: no form
    EXPECT_EQ(s.text(), nullptr);
    CFRelease(roman);
    EXPECT_EQ(String("\x8E").toCFString(kCFStringEncodingASCII), nullptr);
    EXPECT_EQ(String("\x8E").toCFString(0xFFFF), nullptr);

    // An empty CFString gives an allocated empty text.
    CFStringRef empty = String().toCFString(0xFFFF);
    // A string without buffer converts to an empty CFString, not to null. Converting back gives an
    // allocated text, so the round trip changes the empty form.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(s.fromCFString(empty, 0xFFFF));
    ASSERT_NE(s.text(), nullptr);
    EXPECT_STREQ(s.text(), "");
    CFRelease(empty);
    EXPECT_FALSE(s.fromCFString(nullptr, 0xFFFF));

    // Room is two bytes per UTF-16 unit: three-byte UTF-8 characters do not fit.
    CFStringRef kana = CFStringCreateWithCString("\xE3\x81\x82", kCFStringEncodingUTF8);
    ASSERT_NE(kana, nullptr);
    EXPECT_FALSE(s.fromCFString(kana, kCFStringEncodingUTF8));
    // The same single unit takes two bytes in Shift-JIS, which just fits the two bytes reserved
    // for it.
    EXPECT_TRUE(s.fromCFString(kana, kCFStringEncodingShiftJIS_X0213));
    EXPECT_STREQ(s.text(), "\x82\xA0");
    CFRelease(kana);
}

TEST_F(StringTest, StorageHandOver)
{
    String a("abc");
    String b;
    // Moves the buffer across and leaves the source without one.
    b.takeFrom(a);
    EXPECT_EQ(a.text(), nullptr);
    EXPECT_STREQ(b.text(), "abc");
    // adopt keeps this very pointer, so the memory has to come from malloc, and the three bytes
    // copied into it include the terminator.
    char* heap = static_cast<char*>(std::malloc(3));
    std::memcpy(heap, "xy", 3);
    b.adopt(heap);
    EXPECT_EQ(b.text(), heap);
    String c(std::move(b));
    EXPECT_EQ(c.text(), heap);
    EXPECT_EQ(b.text(), nullptr);
    EXPECT_TRUE(c.resize(1));
    EXPECT_STREQ(c.text(), "x");
    // A negative size is refused, while 0 is valid and gives up the buffer.
    EXPECT_FALSE(c.resize(-1));
    EXPECT_TRUE(c.resize(0));
    EXPECT_EQ(c.text(), nullptr);

    // Deleting through a base pointer runs the whole destructor chain.
    struct Derived : String
    {
        using String::String;
    };
    String* derived = new Derived("zz");
    delete derived;
}

TEST_F(StringTest, DefaultCaseModeIsTheSameFlag)
{
    EXPECT_EQ(String::getDefaultCaseMode(), 1);
    // The numbers differ from those of the mode argument: as a default, 0 means ignoring case,
    // while as an argument it means following the flag.
    String::setDefaultCaseMode(0);
    EXPECT_FALSE(String::isCaseSensitive());
    EXPECT_EQ(String("ABC").compareCString("abc", 0), 0);
    String::setCaseSensitive(true);
    EXPECT_EQ(String::getDefaultCaseMode(), 1);
}

TEST_F(StringTest, HandOverNumbersAndPascalForm)
{
    String a("left"), b("right");
    // Comparing pointers proves that swap exchanges the buffers and does not copy characters.
    const char* rightBuffer = b.text();
    a.swap(b);
    EXPECT_EQ(a.text(), rightBuffer);
    EXPECT_STREQ(b.text(), "left");

    // detach passes ownership to the caller, who must call free, and leaves the string without
    // buffer. A second call therefore returns null.
    char* taken = a.detach();
    EXPECT_EQ(a.text(), nullptr);
    EXPECT_STREQ(taken, "right");
    std::free(taken);
    EXPECT_EQ(a.detach(), nullptr);

    // toInt64 skips leading blanks, honours the sign and stops at the first other character.
    // Unlike scanInt it does not search ahead, so "x42" gives 0, and -9000000000 shows that more
    // than 32 bits are kept.
    struct
    {
        const char* text;
        int64_t value;
    } numbers[] = {{"-9000000000", -9000000000LL}, {" 42x", 42}, {"x42", 0}, {nullptr, 0}};
    for (const auto& n : numbers)
        EXPECT_EQ(String(n.text).toInt64(), n.value) << (n.text ? n.text : "(null)");

    uint8_t pascal[256];
    std::memset(pascal, 0xEE, sizeof(pascal));
    String("abc").copyToPascal(pascal);
    EXPECT_EQ(pascal[0], 3);
    EXPECT_EQ(std::memcmp(pascal + 1, "abc", 3), 0);
    // One length byte can express at most 255, so 300 characters are cut to fill the 256-byte
    // array exactly.
    String(300, 'x').copyToPascal(pascal);
    EXPECT_EQ(pascal[0], 255);
    EXPECT_EQ(pascal[255], 'x');
    String().copyToPascal(pascal);
    EXPECT_EQ(pascal[0], 0);

    String built;
    // The static helpers return the string they extend, which allows nesting. Appending null
    // changes nothing.
    String::appendText(String::appendChar(built, 'a'), "bc");
    String::appendText(built, nullptr);
    EXPECT_STREQ(built.text(), "abc");

    char out[4] = {'x', 'x', 'x', 'x'};
    FCharBuffer target{out, 4};
    target.copyFrom("a", 3);  // pads the count with zeros
    EXPECT_EQ(std::memcmp(out, "a\0\0x", 4), 0);
    target.copyFrom("abcdef", 9);  // cut to the capacity
    // A cut copy fills all four bytes and has no terminator, so the buffer has to be compared by
    // size and not as a C string.
    EXPECT_EQ(std::memcmp(out, "abcd", 4), 0);

    String owner("hello");
    FStringView view(owner, 1, 3);
    // The view refers to the owner's own characters, so it must not be used after the owner
    // changes its buffer or is destroyed.
    EXPECT_EQ(view.start, owner.text() + 1);
    EXPECT_EQ(view.length, 3);
}

}  // namespace

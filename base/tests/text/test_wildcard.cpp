/*
 * Checks the wildcard matcher with tables of pattern, text, case flag and expected answer, then
 * its cloning, its creation by name and its archive form. A pattern has to cover the whole text.
 * An unescaped "**" switches the wildcards off, and such a literal also heeds the program-wide
 * case flag, which is why one test changes that flag and restores it. The archive tests rely on
 * the order pattern, then flag, and on a failed read leaving the object as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "base/text/cmregularexpression.h"
#include "base/text/ftypesstring.h"

namespace
{

// Restores the program-wide case flag on scope exit.
struct CaseFlagScope
{
    // The member initializer runs before the constructor body, so this still reads the old flag.
    bool saved = FTypes::String::isCaseSensitive();
    explicit CaseFlagScope(bool caseSensitive) { FTypes::String::setCaseSensitive(caseSensitive); }
    ~CaseFlagScope() { FTypes::String::setCaseSensitive(saved); }
};

struct MatchCase
{
    const char* pattern;
    const char* text;
    bool caseSensitive;
    bool matches;
};

// Both '*' and '?' can match nothing, yet "a*?" does not match "a": once '*' meets the end of the
// text while pattern is left behind it, the match fails. With "ab" there is a character left and
// the row is true.
const MatchCase kMatchCases[] = {
    // '?' is zero or one character.
    {"a?c", "ac", true, true},
    {"a?c", "abc", true, true},
    {"a?c", "abbc", true, false},
    {"a?", "a", true, true},
    {"??", "", true, true},
    {"?", "ab", true, false},
    // '*' is any run, but fails when the text ran out before a later character.
    {"*.xml", ".xml", true, true},
    {"*.xml", "preset.xml", true, true},
    {"*.xml", "PRESET.XML", true, false},
    {"*.xml", "PRESET.XML", false, true},
    {"*.xml", "preset.xmlx", true, false},
    {"a*?", "a", true, false},
    {"a*?", "ab", true, true},
    {"a*", "a", true, true},
    {"*", "", true, true},
    {"a*b*c", "axxbyyc", true, true},
    {"a*b*c", "axxbyy", true, false},
    {"*a*a*a*b", "aaaab", true, true},
    {"*a*a*a*b", "aaaa", true, false},
    // '\' escapes; a trailing '\' matches only the end.
    {"\\*", "*", true, true},
    {"\\*", "a", true, false},
    {"\\*", "", true, false},
    {"a\\?", "a?", true, true},
    {"a\\?", "ab", true, false},
    {"a\\", "a", true, true},
    {"a\\", "ab", true, false},
    {"\\\\", "\\", true, true},
    // An unescaped "**" makes the pattern a literal text.
    {"a**b", "a**b", true, true},
    {"a**b", "ab", true, false},
    {"a**b", "axb", true, false},
    {"A**B", "a**b", false, true},
    {"**", "**", true, true},
    {"**", "x", true, false},
    // An escaped first '*' keeps the wildcards: "\**" is a '*' then any run.
    {"\\**", "*abc", true, true},
    {"\\**", "abc", true, false},
    // The empty pattern matches only the empty text.
    {"", "", true, true},
    {"", "a", true, false},
    {nullptr, "", true, true},
};

TEST(CmRegularExpression, MatchesWholeTextsWithWildcards)
{
    for (const MatchCase& c : kMatchCases)
    {
        CmRegularExpression expression(c.pattern, c.caseSensitive);
        EXPECT_EQ(expression.matches(c.text), c.matches)
            << "pattern \"" << (c.pattern ? c.pattern : "(null)") << "\" text \"" << c.text << "\" case-sensitive "
            << c.caseSensitive;
        // The text of an empty pattern may be a null pointer, so both sides are mapped to ""
        // before the comparison; a null pattern counts as an empty one.
        EXPECT_STREQ(expression.getPattern().text() ? expression.getPattern().text() : "",
                     c.pattern ? c.pattern : "");  // matching leaves it as it was
    }
}

// No time is measured; a matcher with exponential cost would show up as a test that does not end.
// Of the 40 '?' one can match nothing and leave the last 'a' for the final pattern character, so
// the second row matches while the 'x' of the first finds no partner. Eighty '?' take at most 80
// of the 81 characters.
TEST(CmRegularExpression, ManyWildcardsAgainstALongTextAnswerAtOnce)
{
    // Trying each alternative in turn would take 2^40 steps for the first
    // case and about 60^10 for the last.
    const struct
    {
        std::string pattern;
        std::string text;
        bool matches;
    } cases[] = {
        {std::string(40, '?') + "x", std::string(40, 'a'), false},
        {std::string(40, '?') + "a", std::string(40, 'a'), true},
        {std::string(80, '?'), std::string(81, 'a'), false},
        {"*a*a*a*a*a*a*a*a*a*a*b", std::string(60, 'a'), false},
        {"*a*a*a*a*a*a*a*a*a*a*b", std::string(60, 'a') + "b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CmRegularExpression(c.pattern.c_str(), true).matches(c.text.c_str()), c.matches) << c.pattern;
}

TEST(CmRegularExpression, ALiteralPatternFollowsTheDefaultCaseFlag)
{
    // The first check expects the program-wide flag to be on when the test starts; the object's
    // own flag stays on throughout.
    CmRegularExpression literal("A**B", true);
    EXPECT_FALSE(literal.matches("a**b"));
    // Changed after the expression was built: the literal comparison has to consult the flag at
    // match time, not keep a value from construction.
    CaseFlagScope insensitive(false);
    EXPECT_TRUE(literal.matches("a**b"));
    // Wildcard patterns compare characters by their own flag only.
    EXPECT_FALSE(CmRegularExpression("A*", true).matches("abc"));
}

TEST(CmRegularExpression, ClonesAndIsCreatedByName)
{
    CmRegularExpression expression("*.XML", false);
    // The caller owns one reference to the clone, so the deleter calls release instead of delete.
    // The count of 1 checked below shows that nobody else holds it.
    std::unique_ptr<CmObject, void (*)(CmObject*)> clone(expression.clone(), [](CmObject* o) { o->release(); });
    auto* copy = dynamic_cast<CmRegularExpression*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->matches("a.xml"));
    EXPECT_FALSE(copy->isCaseSensitive());
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_FALSE(copy->isEqual(expression));  // identity

    ASSERT_NE(FClassRegistry::getInstance(), nullptr);
    // An object made by name starts with an empty pattern and the case flag on, and the caller has
    // to release it.
    CmObject* created = FClassRegistry::getInstance()->createInstance("CmRegularExpression");
    ASSERT_NE(created, nullptr);
    auto* fresh = dynamic_cast<CmRegularExpression*>(created);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isCaseSensitive());
    EXPECT_TRUE(fresh->matches(""));
    EXPECT_FALSE(fresh->matches("a"));
    created->release();
}

TEST(CmRegularExpression, ArchiveFormIsThePatternThenTheCaseFlag)
{
    FMemoryStream stream;
    TestArchive writer(&stream);
    CmRegularExpression expression("*.xml", false);
    EXPECT_TRUE(expression.writeToArchive(writer));
    // The length is four bytes, low byte first, and counts the terminating zero: five characters
    // and the zero make 6. The flag follows in two bytes, for 12 in all.
    const uint8_t expected[] = {6, 0, 0, 0, '*', '.', 'x', 'm', 'l', 0, 0, 0};
    ASSERT_EQ(stream.getSize(), int64_t(sizeof(expected)));
    EXPECT_EQ(std::memcmp(stream.getData(), expected, sizeof(expected)), 0);
    // A second record behind the first. Reading both back shows that a read stops exactly where
    // its record ends.
    EXPECT_TRUE(CmRegularExpression("", true).writeToArchive(writer));  // 0 length, flag 1

    stream.rewind();
    TestArchive reader(&stream, false);
    // Begins with a different pattern and flag, so both must come from the stream.
    CmRegularExpression read("other", true);
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_STREQ(read.getPattern().text(), "*.xml");
    EXPECT_FALSE(read.isCaseSensitive());
    EXPECT_TRUE(read.matches("A.XML"));
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_TRUE(read.getPattern().isEmpty());
    EXPECT_TRUE(read.isCaseSensitive());
}

TEST(CmRegularExpression, AFailedArchiveReadChangesNothing)
{
    // Each row cuts the record at another place: within the length, right after the pattern, and
    // between the two bytes of the flag. In the last two the pattern "a" is already complete, so
    // it may be taken over only once the flag has been read as well.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no pattern", {2, 0}},
        {"pattern without flag", {2, 0, 0, 0, 'a', 0}},
        {"half a flag", {2, 0, 0, 0, 'a', 0, 0}},
    };
    for (const auto& c : cases)
    {
        // The rows are const, so the stream works on a writable copy.
        std::vector<uint8_t> bytes = c.bytes;
        FMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()));
        TestArchive reader(&stream, false);
        CmRegularExpression expression("*.txt", false);
        EXPECT_FALSE(expression.readFromArchive(reader)) << c.what;
        EXPECT_STREQ(expression.getPattern().text(), "*.txt") << c.what;
        EXPECT_FALSE(expression.isCaseSensitive()) << c.what;
    }

    // Four length bytes and "a.b" with its zero fill the eight bytes exactly.
    uint8_t memory[8] = {};
    FMemoryStream fixed(memory, sizeof(memory));  // the pattern fits, the flag does not
    TestArchive writer(&fixed);
    EXPECT_FALSE(CmRegularExpression("a.b", true).writeToArchive(writer));
}

}  // namespace

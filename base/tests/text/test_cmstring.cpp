/*
 * Checks how the string classes hash, compare and copy, how a text is cut into a container of
 * strings, and how the tokenizer reports the delimiter that ended each piece. Comparisons and
 * letter separators obey one program-wide case flag, so tests that need the insensitive mode set
 * it through a scope object that restores it afterwards. Pieces and tokens are first gathered into
 * standard vectors, which lets a whole result be compared in one check. Reference counts are
 * checked along the way, because containers and clones share the same counted objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/fclassregistry.h"
#include "base/text/cmstring.h"
#include "base/text/cmtokens.h"

namespace
{

// Restores the program-wide case flag on scope exit.
struct CaseFlagScope
{
    // Initialised before the constructor's body runs, so it holds the flag as it was before the
    // change.
    bool saved = FTypes::String::isCaseSensitive();
    explicit CaseFlagScope(bool caseSensitive) { FTypes::String::setCaseSensitive(caseSensitive); }
    ~CaseFlagScope() { FTypes::String::setCaseSensitive(saved); }
};

// Turns a null text into "", so the two empty forms look alike here. Checks that need to tell them
// apart call text() themselves.
std::string textOf(const FTypes::String& s)
{
    return s.text() ? s.text() : "";
}

TEST(CmString, HashesBytesIntoTheTableSize)
{
    // Each step multiplies by 64 and adds the next byte: 97 * 64 + 98 is 6306, and mod 1000 that
    // leaves 306.
    EXPECT_EQ(CmString("ab").hash(1000), 306u);
    EXPECT_EQ(CmString("").hash(1000), 0u);
    EXPECT_EQ(CmString().hash(1000), 0u);
    // A table size of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(CmString("ab").hash(0), 0u);
    // Bytes count unsigned: 0xE9 then 'a' is (97 + 233 * 64) mod 100000.
    EXPECT_EQ(CmString("\xE9"
                       "a")
                  .hash(100000),
              (97u + 233u * 64u) % 100000u);
    // Equal texts hash alike whatever their buffers.
    EXPECT_EQ(CmString("preset").hash(2048), CmString(std::string("preset").c_str()).hash(2048));
}

TEST(CmString, EqualityAndOrderFollowTheDefaultCaseFlag)
{
    CmString abc("abc"), upper("ABC"), other("abd");
    EXPECT_TRUE(abc.isEqual(CmString("abc")));
    EXPECT_FALSE(abc.isEqual(upper));
    EXPECT_LT(abc.compare(other), 0);
    EXPECT_GT(other.compare(abc), 0);
    {
        CaseFlagScope insensitive(false);
        EXPECT_TRUE(abc.isEqual(upper));
        EXPECT_EQ(abc.compare(upper), 0);
    }
    // The scope above has ended, so this also shows that the flag was put back.
    EXPECT_FALSE(abc.isEqual(upper));

    // The two empty forms are equal.
    CmString allocatedEmpty;
    // A Pascal string of length 0 produces an allocated "" where a default-constructed string has
    // a null text.
    const unsigned char pascalEmpty[] = {0};
    allocatedEmpty.assignPascal(pascalEmpty);
    EXPECT_TRUE(CmString().isEqual(allocatedEmpty));
}

TEST(CmString, NeverEqualsAnObjectThatIsNoString)
{
    CmString text("abc");
    CmObject plain;
    EXPECT_FALSE(text.isEqual(plain));
    EXPECT_TRUE(text.isEqual(text));
    // Against non-strings the order is the objects' address order.
    EXPECT_EQ(text.compare(plain), static_cast<const CmObject&>(text).CmObject::compare(plain));
    // Swapping the operands must flip the result, or a sort over mixed objects would have no
    // consistent order.
    EXPECT_EQ(text.compare(plain), -plain.compare(text));
}

TEST(CmString, ConstructorsAndCopies)
{
    EXPECT_EQ(textOf(CmString("abcdef", 3)), "abc");
    // The cast picks the const char* constructor. A null source stays null and does not become "".
    EXPECT_EQ(CmString(static_cast<const char*>(nullptr)).text(), nullptr);
    EXPECT_EQ(textOf(CmString(3, 'x')), "xxx");
    FString source("hello");
    EXPECT_EQ(textOf(CmString(source, 4)), "hell");
    EXPECT_EQ(textOf(CmString(source.part(1, 3))), "ell");

    CmString original("keep");
    // Raises the count to 2 so that a copy that took over the count would show. The extra
    // reference is given back below, because the object lives on the stack.
    original.addRef();
    CmString copy(original);
    EXPECT_EQ(copy.getRefCount(), 1);  // never the source's count
    EXPECT_NE(copy.text(), original.text());
    original.release();

    CmObject* clone = original.clone();
    EXPECT_EQ(clone->getRefCount(), 1);
    EXPECT_TRUE(clone->isEqual(original));
    EXPECT_TRUE(clone->isClass("CmString"));
    // A name that is merely the beginning of the class name must not match.
    EXPECT_FALSE(clone->isClass("CmStrin"));
    EXPECT_TRUE(clone->isKindOf("CmObject"));
    EXPECT_STREQ(clone->getClassName(), "CmString");
    clone->release();

    CmObject* created = FClassRegistry::getInstance()->createInstance("CmString");
    ASSERT_NE(created, nullptr);
    // An object made by the registry starts like a default-constructed one, with a null text.
    EXPECT_EQ(dynamic_cast<CmString*>(created)->text(), nullptr);
    created->release();
}

TEST(FString, EmptyStringAndEquality)
{
    EXPECT_EQ(FString::emptyString.text(), nullptr);
    EXPECT_TRUE(FString::emptyString.isEmpty());
    EXPECT_TRUE(FString("name") == FString("name"));
    EXPECT_FALSE(FString("name") == FString("Name"));
    CaseFlagScope insensitive(false);
    EXPECT_TRUE(FString("name") == FString("Name"));
}

// ---------------------------------------------------------------------------
// splitString

std::vector<std::string> textsOf(const CmContainer& container)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < container.getCount(); i++)
    {
        // The cast gives null for an object of another class, which then shows up in the list as
        // "(not a string)" instead of stopping the test.
        auto* piece = dynamic_cast<CmString*>(container.at(i));
        texts.push_back(piece ? textOf(*piece) : "(not a string)");
    }
    return texts;
}

TEST(SplitString, CutsAtSeparatorsAndDropsEmptyPieces)
{
    const struct
    {
        const char* text;
        char separator;
        bool trim;
        // Trimming comes before empty pieces are dropped: " a , ,b " is cut into " a ", " " and "b
        // ", and trimming empties the middle one, leaving two. Without trimming the blank counts
        // as text and all three stay.
        std::vector<std::string> pieces;
    } cases[] = {
        {" a , ,b ", ',', true, {"a", "b"}},
        {" a , ,b ", ',', false, {" a ", " ", "b "}},
        {"abc", ',', true, {"abc"}},
        {"abc", ',', false, {"abc"}},
        {"", ',', false, {}},
        {nullptr, ',', true, {}},
        {",,a,,", ',', false, {"a"}},
        {" \t ", ',', true, {}},
        {"a/b/", '/', false, {"a", "b"}},
    };
    for (const auto& c : cases)
    {
        // A new list for each row, because the returned count includes elements that were already
        // in the container.
        CmLinkedList list;
        EXPECT_EQ(splitString(c.text, list, c.separator, c.trim), int32_t(c.pieces.size()))
            << (c.text ? c.text : "(null)");
        EXPECT_EQ(textsOf(list), c.pieces) << (c.text ? c.text : "(null)");
    }
}

TEST(SplitString, OwnsThePiecesAndCountsEarlierElements)
{
    CmArray array(0, 10);
    // Starts as not owned to show that splitString switches the container to owning. That covers
    // the earlier element too, so the test does not release it.
    array.setOwnership(CmContainer::kNotOwned);
    CmString* earlier = new CmString("earlier");
    array.add(earlier);
    EXPECT_EQ(splitString("x;y", array, ';', false), 3);
    EXPECT_EQ(array.getOwnership(), CmContainer::kOwned);
    EXPECT_EQ(textsOf(array), (std::vector<std::string>{"earlier", "x", "y"}));
    // Each piece holds only the container's reference (no leak under ASan).
    EXPECT_EQ(array.at(1)->getRefCount(), 1);

    // A fixed array that is full refuses further pieces; they are released.
    CmArray fixed(1, 0);
    // The one slot takes "p" and "q" is refused, so the result counts what the container holds,
    // not the pieces found.
    EXPECT_EQ(splitString("p,q", fixed, ',', false), 1);
    EXPECT_EQ(textsOf(fixed), (std::vector<std::string>{"p"}));
}

TEST(SplitString, ALetterSeparatorFollowsTheDefaultCaseFlag)
{
    CmLinkedList sensitive;
    // Only the lower-case x cuts here, giving "aXb" and "c".
    EXPECT_EQ(splitString("aXbxc", sensitive, 'x', false), 2);
    CaseFlagScope insensitive(false);
    CmLinkedList folded;
    EXPECT_EQ(splitString("aXbxc", folded, 'x', false), 3);
    EXPECT_EQ(textsOf(folded), (std::vector<std::string>{"a", "b", "c"}));
}

// ---------------------------------------------------------------------------
// CmTokens

struct Token
{
    std::string text;
    char delimiter;
    // The defaulted comparison covers text and delimiter, which lets whole token vectors be
    // compared.
    bool operator==(const Token&) const = default;
};

std::vector<Token> tokenize(const char* text, const char* delimiters)
{
    std::vector<Token> tokens;
    CmTokens tokenizer(text);
    // A new tokenizer reports '\n', so the loop is entered even for an empty text, and delimiter 0
    // marks the end. The limit of 100 stops the loop should 0 never come.
    while (tokenizer.getLastDelimiter() != 0 && tokens.size() < 100)
    {
        std::string token = tokenizer.nextToken(delimiters);
        // The delimiter is read after nextToken, since it belongs to the token just returned.
        tokens.push_back({token, tokenizer.getLastDelimiter()});
    }
    return tokens;
}

TEST(CmTokens, ReportsTheDelimiterThatEndedEachToken)
{
    EXPECT_EQ(tokenize("x=1;y=2", ";="), (std::vector<Token>{{"x", '='}, {"1", ';'}, {"y", '='}, {"2", 0}}));
    // The doubled comma gives no empty token, but the semicolon at the end does: an empty token
    // still reporting ';', then another with 0. An empty token therefore does not mean the end;
    // the delimiter does.
    EXPECT_EQ(tokenize("a,,b;", ",;"), (std::vector<Token>{{"a", ','}, {"b", ';'}, {"", ';'}, {"", 0}}));
    EXPECT_EQ(tokenize(",a", ","), (std::vector<Token>{{"a", 0}}));
    EXPECT_EQ(tokenize("abc", nullptr), (std::vector<Token>{{"abc", 0}}));
    EXPECT_EQ(tokenize("", ","), (std::vector<Token>{{"", 0}}));
    EXPECT_EQ(tokenize(nullptr, ","), (std::vector<Token>{{"", 0}}));
}

TEST(CmTokens, CopiesRestartAtTheBeginningWithTheCurrentToken)
{
    CmTokens tokens("key=value;rest");
    EXPECT_EQ(tokens.getLastDelimiter(), '\n');
    EXPECT_STREQ(tokens.nextToken("="), "key");
    EXPECT_STREQ(tokens.nextToken("=;"), "value");
    // "key=" takes four characters and "value" five, so 9 is the index of the ';' itself and not
    // of the character after it.
    EXPECT_EQ(tokens.getPosition(), 9);

    CmTokens copy(tokens);
    // A copy goes back to the start of the text but keeps the last delimiter, so its state is not
    // that of a new tokenizer.
    EXPECT_EQ(copy.getPosition(), 0);
    EXPECT_EQ(copy.getLastDelimiter(), ';');
    EXPECT_STREQ(copy.nextToken("="), "key");

    CmTokens assigned;
    assigned = tokens;
    EXPECT_STREQ(assigned.nextToken(";"), "key=value");
    assigned = assigned;  // assignment to itself does nothing
    // Getting "rest" shows that self-assignment left the position alone; a restart would give
    // "key=value" again.
    EXPECT_STREQ(assigned.nextToken(";"), "rest");

    EXPECT_STREQ(tokens.reset(), "key=value;rest");
    EXPECT_EQ(tokens.getPosition(), 0);
    EXPECT_EQ(tokens.getLastDelimiter(), ';');  // kept by reset
    EXPECT_STREQ(tokens.nextToken(";"), "key=value");
    EXPECT_STREQ(CmTokens().reset(), "");
}

TEST(CmTokens, ComparesBySourceText)
{
    CmTokens a("abc"), b("abc"), c("abd");
    // Moves a ahead of b, so the checks below show that the reading position plays no part in
    // equality, order or hash.
    a.nextToken(",");
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(c));
    EXPECT_LT(a.compare(c), 0);
    EXPECT_EQ(a.hash(1000), CmString("abc").hash(1000));
    CmString text("abc");
    // Equal text and equal hash are not enough: a tokenizer and a string differ, whichever side is
    // asked.
    EXPECT_FALSE(a.isEqual(text));
    EXPECT_FALSE(text.isEqual(a));

    CmObject* clone = a.clone();
    EXPECT_TRUE(clone->isEqual(a));
    EXPECT_STREQ(clone->getClassName(), "CmTokens");
    clone->release();
}

}  // namespace

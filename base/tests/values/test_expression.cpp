/*
 * Checks how expression texts become trees of operand and operator nodes and what those trees
 * evaluate to. Two parsers are compared: the general template, which knows ten operators, and the
 * variant parser, which adds wildcard matching and joining as codes 11 and 12. Most tests parse a
 * text, evaluate the root and compare a short "kind:text" description, so a wrong result type
 * fails as well as a wrong value. Others look at the cursor position, the node structure, cloning,
 * visiting and the depth limit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/values/cmvariant.h"
#include "base/values/cmvariantexprparser.h"
#include "base/values/fexpressionnode.h"
#include "base/values/fexpressionparser.h"

namespace
{

using Node = FExpressionNode<CmVariant>;
using NodePtr = std::unique_ptr<Node>;

// The parser moves the cursor it is given, so a local copy is passed and the end position is
// discarded. The caller gets ownership of the root, or null when no tree was built.
template<class Parser>
NodePtr parseText(Parser& parser, const char* text)
{
    const char* cursor = text;
    return NodePtr(parser.parse(&cursor));
}

std::string textOf(const CmVariant& value)
{
    FString out;
    if (!value.toString(out))
        return "<none>";
    return out.text() ? out.text() : "";
}

// "kind:text" of a value: i integer, f float, s string, e empty.
std::string describe(const CmVariant& value)
{
    // The kind leaves out the ownership flag, so owned and borrowed strings both land in the
    // string case.
    switch (value.getKind())
    {
        case CmVariant::kInteger:
            return "i:" + textOf(value);
        case CmVariant::kFloat:
            return "f:" + textOf(value);
        case CmVariant::kString:
            return "s:" + textOf(value);
        case CmVariant::kEmpty:
            return "e";
        default:
            return "?";
    }
}

// "no tree" means that parsing gave nothing, while "e" means that a tree exists but its value is
// empty. "+" is the first case, "1 + " the second.
std::string evaluateText(const char* text)
{
    CmVariantExprParser parser;
    NodePtr root = parseText(parser, text);
    if (!root)
        return "no tree";
    return describe(root->evaluate(nullptr));
}

TEST(CmVariantExprParser, EvaluatesExpressionTexts)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Evaluation runs strictly from the left: "1 + 2 * 3" is (1 + 2) * 3 = 9. Two texts compare by
    // bytes, so "2 > 10" holds because '2' sorts after '1'. A dot joins only when blanks set it
    // apart; "abc.def" stays one operand. A trailing blank matters too: "1 + " leaves an operation
    // without right operand, "1 +" just the operand 1.
    const Case cases[] = {
        // Every literal is a string: arithmetic converts to doubles,
        // comparisons of two texts go by their bytes.
        {"10 / 0", "f:0.00"},
        {"7 / 2", "f:3.50"},
        {"2 > 10", "i:1"},
        {"10 > 9", "i:0"},
        {"3 == 3.0", "i:0"},
        {"3 != 3.0", "i:1"},
        {"abc == abc", "i:1"},
        {"4<5", "i:1"},
        {"1 && 0", "i:0"},
        {"1 || 0", "i:1"},
        // No precedence: left to right, brackets group.
        {"1 + 2 * 3", "f:9.00"},
        {"1 + (2 * 3)", "f:7.00"},
        {"1+[2*{3-1}]", "f:5.00"},
        {"(1 + 2) * 3", "f:9.00"},
        {"((4))", "s:4"},
        {"abc . def", "s:abcdef"},
        {"abc.def", "s:abc.def"},
        {"a . b . c", "s:abc"},
        {"-1", "e"},
        {"abc", "s:abc"},
        // Wildcard matching ignores case; an unquoted pattern is cut at "*".
        {"file.wav =~ \"*.wav\"", "i:1"},
        {"file.WAV =~ \"*.wav\"", "i:1"},
        {"file.aif =~ \"*.wav\"", "i:0"},
        {"file.wav =~ *.wav", "e"},
        {"\"a b\" == \"a b\"", "i:1"},
        // Unknown operators, two operands in a row, missing operands.
        {"1 +- 2", "e"},
        {"1 2", "e"},
        {"1 + ", "e"},
        {"1 +", "s:1"},
        {"", "no tree"},
        {"+", "no tree"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluateText(c.text), c.expected) << c.text;
}

TEST(CmVariantExprParser, OperatorCodesAndOperationNodes)
{
    CmVariantExprParser parser;
    const char* operators[] = {"+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||", "=~", "."};
    // Codes start at 1 and follow the order of this list, hence the index code - 1. Code 0 is left
    // for "no such operator".
    for (int32_t code = 1; code <= 12; ++code)
        EXPECT_EQ(parser.getOperatorCode(operators[code - 1]), code) << operators[code - 1];
    EXPECT_EQ(parser.getOperatorCode("=="), 7);
    // The whole text has to match; a known operator as prefix is not enough.
    EXPECT_EQ(parser.getOperatorCode("==="), 0);
    EXPECT_EQ(parser.getOperatorCode(""), 0);
    // The template stops at code 10; matching and joining are known to the variant parser alone.
    FExpressionParser<CmVariant> base;
    EXPECT_EQ(base.getOperatorCode("=~"), 0);
    EXPECT_EQ(base.getOperatorCode("||"), 10);

    // A node fresh from the parser has no operands yet, and evaluating it in that state must give
    // an empty value.
    std::unique_ptr<FOperationNode<CmVariant>> operation(parser.createOperation(12));
    EXPECT_NE(dynamic_cast<CmVariantOperation*>(operation.get()), nullptr);
    EXPECT_EQ(operation->getCode(), 12);
    EXPECT_EQ(operation->getLeft(), nullptr);
    EXPECT_TRUE(operation->evaluate(nullptr).isEmpty());

    // An integer 5 joined with a float 1.
    CmVariantOperation join(CmVariant(5), CmVariantOperation::kConcatenate, CmVariant(1.0));
    EXPECT_EQ(describe(join.evaluate(nullptr)), "s:51.00");
    // Joining two empty values still gives a string, an owned "", and not an empty variant.
    CmVariantOperation joinEmpty(CmVariant(), CmVariantOperation::kConcatenate, CmVariant());
    CmVariant joined = joinEmpty.evaluate(nullptr);
    EXPECT_EQ(joined.getType(), CmVariant::kString | CmVariant::kOwned);
    EXPECT_STREQ(joined.getString(), "");
    // '?' takes the place of exactly one character, here the '1', and the case of "Take" and "AIF"
    // is ignored.
    CmVariantOperation match(CmVariant("Take1.AIF"), CmVariantOperation::kMatch, CmVariant("take?.aif"));
    EXPECT_EQ(describe(match.evaluate(nullptr)), "i:1");
    CmVariantOperation matchNumber(CmVariant(3), CmVariantOperation::kMatch, CmVariant("3"));
    EXPECT_EQ(describe(matchNumber.evaluate(nullptr)), "i:0");  // a number has no text
    // Code 13 lies beyond the known operators and yields the integer 0, whereas code 0 yields an
    // empty value.
    CmVariantOperation unknown(CmVariant(1), 13, CmVariant(2));
    EXPECT_EQ(describe(unknown.evaluate(nullptr)), "i:0");
    CmVariantOperation none(CmVariant(1), 0, CmVariant(2));
    EXPECT_TRUE(none.evaluate(nullptr).isEmpty());
}

TEST(FExpressionParser, TemplateParserOnItsOwn)
{
    FExpressionParser<CmVariant> parser;
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // The template answers the integer 0 where the variant parser answers empty: for an unknown
    // operator and for a missing right operand. Here "1 + " is therefore "i:0" and not "e".
    const Case cases[] = {
        {"5>3", "i:1"},
        {"4>3", "i:1"},
        {"3>5", "i:0"},
        {"1+2*3", "f:9.00"},
        {"1+(2*3)", "f:7.00"},
        {"7/0", "f:0.00"},
        {"\"x y\"==\"x y\"", "i:1"},
        {"\"x y\"==\"x  y\"", "i:0"},
        {"a == b", "i:0"},
        {"a =~ a", "i:0"},  // unknown to the template: code 0
        {"1 + ", "i:0"},    // the pending operation: right operand missing
        {"1 +", "s:1"},
        {")", "no tree"},
        {"", "no tree"},
        {"+", "no tree"},
    };
    for (const Case& c : cases)
    {
        // One parser serves all cases, so an unfinished text such as "1 + " must leave nothing
        // behind that changes the next parse.
        NodePtr root = parseText(parser, c.text);
        EXPECT_EQ(root ? describe(root->evaluate(nullptr)) : "no tree", c.expected) << c.text;
    }

    // "1 + " leaves the operation without right operand.
    NodePtr pending = parseText(parser, "1 + ");
    ASSERT_NE(pending, nullptr);
    ASSERT_NE(pending->getLeft(), nullptr);
    EXPECT_EQ(pending->getRight(), nullptr);
    FString text;
    pending->toString(text);
    EXPECT_STREQ(text.text(), "+");
    // "1 +": the data node 1.
    NodePtr data = parseText(parser, "1 +");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getLeft(), nullptr);
    // The same string still holds "+" from before; toString has to replace it, not append.
    data->toString(text);
    EXPECT_STREQ(text.text(), "1");
}

TEST(FExpressionParser, CursorStopsAtTheTerminatorOrAfterAClosingBracket)
{
    FExpressionParser<CmVariant> parser;
    // A closing bracket without an opening one ends the parse. The operand 1 becomes the tree, and
    // "+2" stays unread behind the cursor.
    const char* text = "1)+2";
    const char* cursor = text;
    NodePtr root(parser.parse(&cursor));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(describe(root->evaluate(nullptr)), "s:1");
    EXPECT_EQ(cursor, text + 2);  // the bracket is consumed

    const char* closing = ")";
    cursor = closing;
    // The bracket is consumed even though there is no operand to return.
    EXPECT_EQ(parser.parse(&cursor), nullptr);
    EXPECT_EQ(cursor, closing + 1);

    // Unclosed groups end at the terminator, which the cursor never passes.
    const char* open = "(1+(2";
    cursor = open;
    root.reset(parser.parse(&cursor));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(describe(root->evaluate(nullptr)), "f:3.00");
    EXPECT_EQ(cursor, open + 5);

    // A group right after an operand without operator is dropped.
    const char* dropped = "1 (2)";
    cursor = dropped;
    root.reset(parser.parse(&cursor));
    EXPECT_EQ(describe(root->evaluate(nullptr)), "s:1");

    const char* none = nullptr;
    EXPECT_EQ(parser.parse(&none), nullptr);
    EXPECT_EQ(parser.parse(nullptr), nullptr);
}

TEST(FExpressionParser, QuotesKeepBlanksOperatorsAndEscapedQuotes)
{
    CmVariantExprParser parser;
    struct Case
    {
        const char* text;
        const char* operand;  // the text of the single leaf
    };
    // Quotes are removed and the pieces around them joined, so ab"cd"ef is one operand, abcdef. An
    // escaped quote does not end the quoted part, and its backslash stays in the operand text.
    const Case cases[] = {
        {"\"a + b\"", "a + b"},
        {"\"(x)\"", "(x)"},
        {"\"say \\\"hi\\\"\"", "say \\\"hi\\\""},
        {"ab\"cd\"ef", "abcdef"},
    };
    for (const Case& c : cases)
    {
        NodePtr root = parseText(parser, c.text);
        ASSERT_NE(root, nullptr) << c.text;
        // No left child means a single leaf; had the quotes been ignored, "a + b" would have
        // become an operation.
        EXPECT_EQ(root->getLeft(), nullptr) << c.text;
        EXPECT_EQ(describe(root->evaluate(nullptr)), std::string("s:") + c.operand) << c.text;
    }
    // An unterminated quoted operand is never completed.
    EXPECT_EQ(evaluateText("\"abc"), "no tree");
}

// Collects the text of every node, operations first in pre-order.
class CollectingVisitor : public FExpressionVisitor<CmVariant>
{
public:
    // The node itself is recorded before its operands, and the visitor does the descending. Either
    // operand may be missing in an unfinished operation, hence the null checks.
    void visitOperation(FOperationNode<CmVariant>& node) override
    {
        add("op", node);
        if (node.getLeft())
            node.getLeft()->accept(*this);
        if (node.getRight())
            node.getRight()->accept(*this);
    }
    void visitData(FDataNode<CmVariant>& node) override { add("data", node); }

    std::vector<std::string> seen;

private:
    void add(const char* kind, Node& node)
    {
        FString text;
        node.toString(text);
        seen.push_back(std::string(kind) + " " + (text.text() ? text.text() : ""));
    }
};

TEST(FExpressionNode, TextFormCloneAndVisitor)
{
    CmVariantExprParser parser;
    // The root is &&. Its left side matches a against A*; its right side reads from the left as (b
    // . c) == bc. Both sides give 1.
    NodePtr root = parseText(parser, "(a =~ \"A*\") && (b . c == bc)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(describe(root->evaluate(nullptr)), "i:1");

    CollectingVisitor visitor;
    root->accept(visitor);
    // The template names only its own ten operators; codes 11 and 12 print "".
    const std::vector<std::string> expected = {
        "op &&", "op ", "data a", "data A*", "op ==", "op ", "data b", "data c", "data bc"};
    EXPECT_EQ(visitor.seen, expected);

    // The clone is made of template nodes: the same tree, but codes 11 and
    // 12 now give the integer 0.
    NodePtr clone(root->clone());
    CollectingVisitor cloneVisitor;
    clone->accept(cloneVisitor);
    EXPECT_EQ(cloneVisitor.seen, visitor.seen);
    EXPECT_EQ(dynamic_cast<CmVariantOperation*>(clone->getLeft()), nullptr);
    EXPECT_EQ(describe(clone->getLeft()->evaluate(nullptr)), "i:0");
    // The left side of && is now 0, which alone makes the whole result 0.
    EXPECT_EQ(describe(clone->evaluate(nullptr)), "i:0");

    // Template operations keep their results through a clone.
    NodePtr arithmetic = parseText(parser, "(1 + 2) * 4 > 11");
    NodePtr arithmeticClone(arithmetic->clone());
    EXPECT_EQ(describe(arithmeticClone->evaluate(nullptr)), describe(arithmetic->evaluate(nullptr)));

    // Data nodes print their text only for strings.
    FDataNode<CmVariant> number{CmVariant(4)};
    FString text("x");
    number.toString(text);
    EXPECT_STREQ(text.text() ? text.text() : "", "");
    FOperationNode<CmVariant> unknown(42);
    unknown.toString(text);
    EXPECT_STREQ(text.text() ? text.text() : "", "");
}

std::string repeated(const std::string& piece, int count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(FExpressionParser, DepthIsBoundedForHostileInput)
{
    CmVariantExprParser parser;
    // Brackets and operator chains both deepen the work, so each is tried far beyond the limit. A
    // chain needs no brackets for that: reading from the left, every new operator takes the whole
    // tree so far as its left operand.
    const int32_t limit = FExpressionParser<CmVariant>::kMaxDepth;

    const std::string nested = repeated("(", 100000) + "1" + repeated(")", 100000);
    EXPECT_EQ(parseText(parser, nested.c_str()), nullptr);
    const std::string openOnly = repeated("[", 100000);
    EXPECT_EQ(parseText(parser, openOnly.c_str()), nullptr);
    const std::string chained = "1" + repeated(" + 1", 100000);
    EXPECT_EQ(parseText(parser, chained.c_str()), nullptr);
    const std::string rightLeaning = repeated("1+(", 100000) + "1";
    EXPECT_EQ(parseText(parser, rightLeaning.c_str()), nullptr);

    // At the limits the tree is built, evaluated, cloned and destroyed.
    const std::string deepestGroup = repeated("(", limit) + "2" + repeated(")", limit);
    NodePtr group = parseText(parser, deepestGroup.c_str());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(describe(group->evaluate(nullptr)), "s:2");
    const std::string tooDeepGroup = "(" + deepestGroup + ")";
    EXPECT_EQ(parseText(parser, tooDeepGroup.c_str()), nullptr);

    // n operators make a tree of n + 1 levels.
    const std::string longestChain = "0" + repeated("+1", limit - 1);
    NodePtr chain = parseText(parser, longestChain.c_str());
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->evaluate(nullptr).getDouble(), limit - 1);
    NodePtr chainClone(chain->clone());
    EXPECT_EQ(chainClone->evaluate(nullptr).getDouble(), limit - 1);
    const std::string tooLongChain = longestChain + "+1";
    EXPECT_EQ(parseText(parser, tooLongChain.c_str()), nullptr);
}

}  // namespace

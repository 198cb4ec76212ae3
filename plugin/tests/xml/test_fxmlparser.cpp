// The small XML tokenizer: what reaches the handlers, character references,
// and each error with its exact text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/xml/fxmlparser.h"

namespace
{

// The parser reads the text in place: its copy lives as long as the parser.
struct HeldText
{
    // The std::string owns the characters that the parser reads, so it must not change while
    // parsing runs.
    std::string text;
};

// Records every handler call as one line; reads the content of every
// non-empty element.
class RecordingParser : private HeldText, public FxmlParser
{
public:
    // Bases are built in the order the class lists them, so HeldText already holds its copy when
    // FxmlParser receives the pointer into it. Listing FxmlParser first would pass it a pointer
    // taken from a string that does not exist yet.
    explicit RecordingParser(const std::string& source)
        : HeldText{source}, FxmlParser(HeldText::text.c_str(), int32_t(HeldText::text.size()))
    {
    }

    bool onText(const char* text) override
    {
        // The prefix tells the kinds of event apart and adds five characters to each text, which
        // the size checks on long texts count in.
        events.push_back("text:" + std::string(text));
        return true;
    }
    bool onProcessingInstruction(const char* text) override
    {
        events.push_back("pi:" + std::string(text));
        return true;
    }
    bool onComment(const char* text) override
    {
        events.push_back("comment:" + std::string(text));
        return true;
    }
    bool onStartTag(const char* name, bool isEmpty, int32_t count, const char* const* names,
                    const char* const* values) override
    {
        // Attributes follow the name in the order they were handed over, each as " name=value"
        // with the quotes gone, so <a x='1'/> would be recorded as "empty:a x=1".
        std::string event = std::string(isEmpty ? "empty:" : "start:") + name;
        for (int32_t i = 0; i < count; ++i)
            event += std::string(" ") + names[i] + "=" + values[i];
        events.push_back(event);
        // An empty element has no content to read and succeeds at once. For any other, the handler
        // itself parses up to the matching end tag, so nested elements nest these calls and a
        // failure deep inside returns false through each enclosing handler. End tags leave no
        // event of their own.
        return isEmpty || parseContent(name);
    }

    std::vector<std::string> events;
};

TEST(FxmlParser, HandsTagsTextCommentsAndInstructionsToTheHandlers)
{
    // The input mixes both quote styles, blanks around an equals sign and blanks before the
    // closing bracket of an end tag; all of these have to be accepted.
    RecordingParser parser("<?xml version=\"1.0\"?>\n<a x='say \"hi\"' y = \"it's\">\n  <b/> some text <!-- note -->\n"
                           "<c>inner</c  >\n</a>");
    EXPECT_TRUE(parser.parseContent(nullptr));
    EXPECT_EQ(parser.getErrorText(), nullptr);
    // Line ends and indentation standing alone between tags produce no event, while " some text "
    // and " note " keep their outer blanks.
    const std::vector<std::string> expected = {
        "pi:xml version=\"1.0\"",
        "start:a x=say \"hi\" y=it's",
        "empty:b",
        "text: some text ",
        "comment: note ",
        "start:c",
        "text:inner",
    };
    EXPECT_EQ(parser.events, expected);

    // An empty text is a successful parse without events, not an error.
    RecordingParser empty("");
    EXPECT_TRUE(empty.parseContent(nullptr));
    EXPECT_TRUE(empty.events.empty());
}

TEST(FxmlParser, ReplacesCharacterReferences)
{
    // Decimal, hexadecimal and named references are covered. An unknown name is not an error but
    // becomes a question mark, and adjacent references are replaced one after the other.
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"&amp;", "&"},     {"&#65;", "A"},     {"&#x41;", "A"},      {"&#x6a;", "j"},
        {"&lt;&gt;", "<>"}, {"&unknown;", "?"}, {"a&quot;b", "a\"b"}, {"&tilde;&bsol;", "~\\"},
    };
    for (const Case& c : cases)
    {
        RecordingParser parser(c.text);
        EXPECT_TRUE(parser.parseContent(nullptr)) << c.text;
        // A count of one shows that a reference does not split its text: a&quot;b arrives in a
        // single call. The assertion also guards the access to events[0] below.
        ASSERT_EQ(parser.events.size(), 1u) << c.text;
        EXPECT_EQ(parser.events[0], std::string("text:") + c.expected);
    }
}

TEST(FxmlParser, ReportsEachBrokenRuleWithItsText)
{
    // 65 attributes are one more than an element may have; the names differ, so only the count can
    // be at fault.
    std::string manyAttributes = "<a";
    for (int i = 0; i < 65; ++i)
        manyAttributes += " n" + std::to_string(i) + "='v'";
    manyAttributes += "/>";
    // 64 is the largest count accepted, so this text has to parse and its expected error is null.
    std::string sixtyFour = "<a";
    for (int i = 0; i < 64; ++i)
        sixtyFour += " n" + std::to_string(i) + "='v'";
    sixtyFour += "/>";

    // A null error marks a text that must parse. The others are compared character for character,
    // so a message such as "Too longDONT comment" has to stay exactly as spelled. The texts with
    // 5000 repeated characters exceed the length limit of an instruction, a comment, a name and an
    // attribute value in turn.
    struct Case
    {
        std::string text;
        const char* error;
    } cases[] = {
        {"<a>&#X41;</a>", "Bad token encountered"},
        {"<a>&amp</a>", "Bad token encountered"},
        {manyAttributes, "Too many attribute/value pairs"},
        {sixtyFour, nullptr},
        {"<a x/>", "Attribute field not valid"},
        {"<a x=1/>", "Attribute value invalid"},
        {"<!DOCTYPE a><a/>", "Non supported '<!' tag"},
        {"<![CDATA[x]]>", "Non supported '<!' tag"},
        {"<a></b>", "Non expected end tag"},
        {"</a>", "Non expected end tag"},
        {"<a></a x>", "syntax error at end tag"},
        {"<-a/>", "Name is not legal"},
        {"<!-- open", "Non closed comment"},
        {"<?pi open", "Non closed processing instruction ( '<? ... ?>')"},
        {"<?" + std::string(5000, 'p') + "?>", "Too longDONT processing instruction"},
        {"<!--" + std::string(5000, 'c') + "-->", "Too longDONT comment"},
        {"<" + std::string(5000, 'n') + "/>", "Name too longDONT"},
        {"<a x='" + std::string(5000, 'v') + "'/>", "Attribute value too longDONT"},
    };
    for (const Case& c : cases)
    {
        RecordingParser parser(c.text);
        bool parsed = parser.parseContent(nullptr);
        if (!c.error)
        {
            EXPECT_TRUE(parsed);
            EXPECT_EQ(parser.getErrorText(), nullptr);
            continue;
        }
        // Only the first 40 characters go into the failure message, since some cases are thousands
        // of characters long.
        EXPECT_FALSE(parsed) << c.text.substr(0, 40);
        // A missing error text ends the whole test here, so the remaining cases are not run.
        ASSERT_NE(parser.getErrorText(), nullptr) << c.text.substr(0, 40);
        EXPECT_STREQ(parser.getErrorText(), c.error) << c.text.substr(0, 40);
    }
}

// The line where an error stopped the parse, whichever line ends the text
// has: line feeds, carriage returns and line feeds, or carriage returns.
TEST(FxmlParser, AnErrorKeepsTheLineWhereTheParseStopped)
{
    const struct
    {
        std::string text;
        int32_t line;
    } cases[] = {
        {"<a></b>", 1},
        {"<a>\n<b>\n</c>\n</b>\n</a>\n", 3},
        {"<a>\r\n<b>\r\n</c>\r\n", 3},
        {"<a>\r<b>\r\r</c>\r", 4},
        {"<a>\n\n<b x=1/>", 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        RecordingParser parser(c.text);
        EXPECT_FALSE(parser.parseContent(nullptr));
        EXPECT_NE(parser.getErrorText(), nullptr);
        EXPECT_EQ(parser.getLine(), c.line);
    }
}

TEST(FxmlParser, TopLevelTextErrorsEndTheParseWithTheErrorSet)
{
    // Outside an element a broken text ends the parse as at the end of the
    // text; the error stays for the caller to see.
    RecordingParser parser("&#X41;");
    // At top level the return value alone does not show whether the text was sound; a caller has
    // to ask for the error text as well.
    EXPECT_TRUE(parser.parseContent(nullptr));
    EXPECT_STREQ(parser.getErrorText(), "Bad token encountered");
    EXPECT_TRUE(parser.events.empty());
}

TEST(FxmlParser, LongTextsArriveInPieces)
{
    RecordingParser parser("<a>" + std::string(5000, 't') + "</a>");
    EXPECT_TRUE(parser.parseContent(nullptr));
    // The first event is the start tag, so the 5000 characters came in exactly two pieces: a full
    // one of kTextPieceSize and the remainder. The 5 in the sizes is the length of the "text:"
    // prefix.
    ASSERT_EQ(parser.events.size(), 3u);
    EXPECT_EQ(parser.events[1].size(), 5u + size_t(FxmlParser::kTextPieceSize));
    EXPECT_EQ(parser.events[2].size(), 5u + 5000u - size_t(FxmlParser::kTextPieceSize));
}

TEST(FxmlParser, StrayCdataEndStopsInsteadOfLooping)
{
    RecordingParser parser("<a>x]]>y</a>");
    // Inside an element a broken text makes parseContent return false, unlike the same kind of
    // error at top level.
    EXPECT_FALSE(parser.parseContent(nullptr));
    EXPECT_STREQ(parser.getErrorText(), "Bad token encountered");
}

TEST(FxmlParser, AHandlerCanStopTheParse)
{
    // This override refuses the text without recording it, so the start tag of a is the only event
    // and b is never reached.
    class Refusing : public RecordingParser
    {
    public:
        using RecordingParser::RecordingParser;
        bool onText(const char*) override { return false; }
    } parser("<a>x</a><b/>");
    EXPECT_FALSE(parser.parseContent(nullptr));
    // A refusal sets no error text: false together with a null text means that a handler stopped
    // the parse.
    EXPECT_EQ(parser.getErrorText(), nullptr);
    EXPECT_EQ(parser.events.size(), 1u);
}

}  // namespace

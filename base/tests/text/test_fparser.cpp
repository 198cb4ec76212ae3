/*
 * Drives FParser over in-memory streams and checks its look-ahead character, identifiers, tokens,
 * lines, delimiter search and the static key and value split. A test writes its text to a
 * heap-allocated FMemoryStream, hands that to a parser and releases its own reference at the end.
 * After a read the tests usually look at the returned text and at the character that is current
 * next, because the following read starts there. Output strings often begin with old content,
 * which shows whether a call replaces it, extends it or leaves it alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/streams/fmemorystream.h"
#include "base/text/fparser.h"

namespace
{

// A parser over a copy of a text in an owning memory stream.
class TextParser
{
public:
    // The write leaves the stream at its end and nothing rewinds it here, so the tests rely on
    // setStream starting at the first character. The FParser constructor differs: it reads from
    // the current position.
    explicit TextParser(const char* text) : stream(new FMemoryStream), parser(nullptr)
    {
        stream->write(text, static_cast<int64_t>(std::strlen(text)));
        parser.setStream(stream);
    }
    ~TextParser() { stream->release(); }

    FMemoryStream* stream;
    FParser parser;
};

// A string without buffer has a null text(), which std::string must not be given. Both empty forms
// become "", so a check through this helper cannot tell them apart.
std::string textOf(const FString& text)
{
    return text.text() ? text.text() : "";
}

TEST(FParser, StartsOnTheFirstCharacterAndRestarts)
{
    FMemoryStream* stream = new FMemoryStream;
    stream->write("ab", 2);
    stream->seek(1, 0);
    FParser fromPosition(stream);  // reads from where the stream stands
    EXPECT_EQ(fromPosition.getCurrent(), 'b');
    // Restarting goes to the beginning of the stream, not to offset 1 where this parser began.
    fromPosition.restart();
    EXPECT_EQ(fromPosition.getCurrent(), 'a');
    EXPECT_TRUE(fromPosition.accept('a'));
    // A refused character is not consumed, so 'b' is still current on the next line.
    EXPECT_FALSE(fromPosition.accept('a'));
    EXPECT_EQ(fromPosition.getCurrent(), 'b');
    EXPECT_TRUE(fromPosition.accept('b'));
    // At the end the current character is 0, and accepting 0 keeps it.
    EXPECT_EQ(fromPosition.getCurrent(), 0);
    EXPECT_TRUE(fromPosition.accept(0));
    EXPECT_EQ(fromPosition.getCurrent(), 0);
    EXPECT_FALSE(fromPosition.accept('b'));
    stream->release();

    // A parser without stream behaves as one at the end of its text: the current character is 0
    // and reads fail.
    FParser without;
    EXPECT_EQ(without.getCurrent(), 0);
    without.restart();
    FString out;
    EXPECT_FALSE(without.readLine(out));
}

TEST(FParser, ReadsIdentifiersCharsAndTokens)
{
    TextParser text("name_1 rest\tof line");
    FParser& parser = text.parser;
    FString out("old");
    EXPECT_TRUE(parser.readIdentifier(out));
    EXPECT_EQ(textOf(out), "name");  // "_" is no identifier character here
    EXPECT_EQ(parser.getCurrent(), '_');
    EXPECT_FALSE(parser.readIdentifier(out));
    EXPECT_EQ(textOf(out), "name");

    // readChars appends to the string, while readIdentifier replaced "old" above: "name" plus the
    // three characters "_1 " gives "name_1 ".
    EXPECT_EQ(parser.readChars(out, 3), 3);
    EXPECT_EQ(textOf(out), "name_1 ");
    EXPECT_EQ(parser.readChars(out, 0), 0);
    EXPECT_EQ(parser.readChars(out, -1), 0);

    // With true the blanks after the token are skipped too, so the tab is gone and 'o' is current.
    // With false the parser stops on the blank itself.
    EXPECT_TRUE(parser.readToken(out, true));
    EXPECT_EQ(textOf(out), "rest");
    EXPECT_EQ(parser.getCurrent(), 'o');
    EXPECT_TRUE(parser.readToken(out, false));
    EXPECT_EQ(textOf(out), "of");
    EXPECT_FALSE(parser.readToken(out, false));  // on a blank: nothing
    parser.skipWhitespace();
    EXPECT_TRUE(parser.readToken(out, true));
    EXPECT_EQ(textOf(out), "line");
    EXPECT_EQ(parser.getCurrent(), 0);
    EXPECT_EQ(parser.readChars(out, 5), 0);
}

TEST(FParser, ASubclassChoosesBlanksAndIdentifierCharacters)
{
    class DottedParser : public FParser
    {
    public:
        explicit DottedParser(FStreamer* stream) : FParser(stream)
        {
            // The extra characters join letters and digits, but the blanks are replaced: a space
            // no longer separates, which is why "d e" comes back below as one token.
            identifierChars = "._";
            whitespace = ",";
        }
    };
    FMemoryStream* stream = new FMemoryStream;
    stream->write("a.b_c,,d e", 10);
    stream->rewind();
    DottedParser parser(stream);
    EXPECT_TRUE(parser.isIdentifierChar('.'));
    // 0 marks the end of the text and must belong to neither set. A plain strchr on the set would
    // find its terminator and accept it.
    EXPECT_FALSE(parser.isIdentifierChar(0));
    EXPECT_TRUE(parser.isWhitespace(','));
    EXPECT_FALSE(parser.isWhitespace(' '));
    EXPECT_FALSE(parser.isWhitespace(0));
    FString out;
    EXPECT_TRUE(parser.readIdentifier(out));
    EXPECT_EQ(textOf(out), "a.b_c");
    parser.skipWhitespace();
    EXPECT_TRUE(parser.readToken(out, false));
    EXPECT_EQ(textOf(out), "d e");
    stream->release();

    FParser plain;
    EXPECT_TRUE(plain.isWhitespace(' '));
    EXPECT_TRUE(plain.isWhitespace('\t'));
    // A line end is no blank, so skipping blanks does not run into the next line.
    EXPECT_FALSE(plain.isWhitespace('\n'));
    EXPECT_FALSE(plain.isIdentifierChar('.'));
    EXPECT_TRUE(plain.isIdentifierChar('Z'));
    EXPECT_TRUE(plain.isIdentifierChar('7'));
    EXPECT_FALSE(plain.isIdentifierChar(static_cast<char>(0xE9)));
}

TEST(FParser, LinesCountEachLineEndCharacter)
{
    TextParser text("one\r\ntwo\nlast");
    FParser& parser = text.parser;
    FString line;
    EXPECT_TRUE(parser.readLine(line));
    EXPECT_EQ(textOf(line), "one");
    EXPECT_TRUE(parser.readLine(line));  // the "\n" of "\r\n" ends an empty line
    EXPECT_EQ(textOf(line), "");
    // Skips "two" together with its line end, leaving "last" as the next line.
    EXPECT_TRUE(parser.skipLine());
    EXPECT_TRUE(parser.readLine(line));
    EXPECT_EQ(textOf(line), "last");
    EXPECT_FALSE(parser.readLine(line));  // at the end with nothing read
    EXPECT_FALSE(parser.skipLine());

    TextParser unterminated("tail");
    // An unterminated last line is consumed but reported as false, whereas readLine returns true
    // for such a line if it has text.
    EXPECT_FALSE(unterminated.parser.skipLine());
    EXPECT_EQ(unterminated.parser.getCurrent(), 0);
}

TEST(FParser, ReadUntilADelimiter)
{
    struct Case
    {
        const char* text;
        const char* delimiter;
        bool found;
        const char* out;
        char next;  // the current character afterwards
    };
    // In "aab" the second 'a' breaks the match begun by the first and must itself start a new one,
    // which leaves "a" before the delimiter. An empty delimiter is found at once and consumes
    // nothing.
    const Case cases[] = {
        {"key: value", ": ", true, "key", 'v'},
        {"a--b--c", "--", true, "a", 'b'},
        {"aab", "ab", true, "a", 0},
        {"-->", "-->", true, "", 0},
        {"no end", "]]", false, "no end", 0},  // everything read is kept
        {"x]", "]]", false, "x]", 0},
        {"", "x", false, "", 0},
        {"abc", "", true, "", 'a'},
    };
    for (const Case& c : cases)
    {
        TextParser text(c.text);
        FString out("old");
        EXPECT_EQ(text.parser.readUntil(c.delimiter, out), c.found) << c.text;
        EXPECT_EQ(textOf(out), c.out) << c.text;
        EXPECT_EQ(text.parser.getCurrent(), c.next) << c.text;
    }
    TextParser text("abc");
    FString out;
    // A null delimiter counts as an empty one.
    EXPECT_TRUE(text.parser.readUntil(nullptr, out));
}

TEST(FParser, SplitAssignmentAtTheFirstEqualsSign)
{
    struct Case
    {
        const char* text;
        bool split;
        const char* key;
        const char* value;
    };
    // Without an equals sign the whole text becomes the key and the value keeps its content. A
    // null text empties the key and also leaves the value alone.
    const Case cases[] = {
        {"a=b=c", true, "a", "b=c"}, {"abc", false, "abc", "unchanged"}, {"=x", true, "", "x"},
        {"k=", true, "k", ""},       {nullptr, false, "", "unchanged"},
    };
    for (const Case& c : cases)
    {
        FString key("unchanged");
        FString value("unchanged");
        EXPECT_EQ(FParser::splitAssignment(c.text, key, value), c.split) << (c.text ? c.text : "null");
        EXPECT_EQ(textOf(key), c.key);
        EXPECT_EQ(textOf(value), c.value);
    }
}

}  // namespace

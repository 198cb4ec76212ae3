#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/filetypes/ffiletype.h"
#include "base/tests/streams/opaquestream.h"
#include "io/tests/xml/test_xml_helpers.h"

using xmltest::parseText;
using xmltest::RecordingParser;
using xmltest::streamOf;

namespace
{

// ----- element text, end tags and the end of the data ----------------------

TEST(XmlParser, DeliversElementTextRawUpToItsOwnEndTag)
{
    struct Case
    {
        const char* xml;
        const char* events;
    } cases[] = {
        // Child tags after text belong to the parent's text.
        {"<a>x<b>y</b>z</a>", "<a>|text:x<b>y</b>z|text-end|</a>|"},
        // The first line break and the blanks are tokens of their own.
        {"<a>\n   hello\n</a>", "<a>|text:hello\n|text-end|</a>|"},
        // A child tag before any text is an element of its own.
        {"<a><b>y</b></a>", "<a>|<b>|text:y|text-end|</b>|</a>|"},
        // Entity references in element text stay as written.
        {"<a>x &amp; y</a>", "<a>|text:x &amp; y|text-end|</a>|"},
        // Only as many characters as the open element's name are compared.
        {"<a>x</ab>", "<a>|text:x|text-end|</a>|"},
        {"<abc>1</ab>2</abc>", "<abc>|text:1</ab>2|text-end|</abc>|"},
        // An element whose name is a prefix of the end tag's is closed by it.
        {"<a>text</abc>", "<a>|text:text|text-end|</a>|"},
        // Text between top-level tags is delivered, text after the last is not.
        {"lead<a/>tail", "text:lead|text-end|<a/>|"},
        // Data ending inside open elements is no error; the cut text is lost.
        {"<a><b>text", "<a>|<b>|"},
        {"<a x='1' y=\"2\"/>", "<a x=1 y=2/>|"},
        {"<a\n x = \"1\"\n/>", "<a x=1/>|"},
    };
    for (const Case& c : cases)
    {
        const auto result = parseText(c.xml);
        EXPECT_TRUE(result.ok) << c.xml << " error " << result.error;
        EXPECT_EQ(result.events, c.events) << c.xml;
    }
}

TEST(XmlParser, ZeroByteEndsTheData)
{
    const auto result = parseText(std::string("<a/>\0<b/>", 9));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.events, "<a/>|");
}

TEST(XmlParser, MalformedDataReportsCodeTextAndLine)
{
    struct Case
    {
        const char* xml;
        int32_t error;
        const char* line;
    } cases[] = {
        {"<ab>\n\n</a>", 1, "Line 3"},  // end tag shorter than the open name
        {"</a>", 1, "Line 1"},          // end tag without open element
        {"<a>\n</b>", 1, "Line 2"},
        {"<?xml version=\"1.0\"\n?><a/>", 1, "Line 2"},  // instruction over two lines
        {"<a b></a>", 1, "Line 1"},                      // attribute without value runs to the end
        {"<a b=1/>", 1, "Line 1"},                       // unquoted value
        {"<a/ >", 1, "Line 1"},
        {"<a", 1, "Line 1"},    // end of data inside the tag
        {"<!x>", 1, "Line 1"},  // "<!" with nothing known after it
        {"\n<!-- open", 3, "Line 2"},
        {"<![CDATA[ never closed ]]", 3, "Line 1"},
        {"<!DOCTYPE x [ <!ENTITY y \">\"> ", 3, "Line 1"},
        {"<!-", 3, "Line 1"},  // opener cut off
    };
    for (const Case& c : cases)
    {
        const auto result = parseText(c.xml);
        EXPECT_FALSE(result.ok) << c.xml;
        EXPECT_EQ(result.error, c.error) << c.xml;
        EXPECT_EQ(result.errorLine, c.line) << c.xml;
        EXPECT_STREQ(result.errorText.c_str(), c.error == 1 ? "Xml data malformed!" : "Unexpected end of file!")
            << c.xml;
    }
}

TEST(XmlParser, ErrorTextsOfEveryCode)
{
    FXmlParser parser(nullptr);
    const char* texts[] = {"",
                           "Xml data malformed!",
                           "Unexpected tag or invalid attributes!",
                           "Unexpected end of file!",
                           "Not enough actual attributes in tag!",
                           "Unexpected Tag!",
                           ""};
    for (int32_t code = 0; code < 7; ++code)
    {
        parser.setError(code);
        EXPECT_STREQ(parser.getErrorText(), texts[code]) << code;
    }
    EXPECT_STREQ(parser.getErrorLine().text(), "Line 1");
    // Without a stream there is nothing to read and nothing wrong.
    EXPECT_TRUE(parser.parse(nullptr));
}

TEST(XmlParser, SkipsDeclarationsDoctypeCDataAndComments)
{
    struct Case
    {
        const char* xml;
        const char* events;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>", "<a/>|"},
        {"<!DOCTYPE a [ <!ENTITY e \"]>\"> ]>\n<a/>", "<a/>|"},
        {"<a><![CDATA[ <b/> ]] ]]]></a>", "<a>|</a>|"},
        {"<a><!-- <b/> -- - --></a>", "<a>|</a>|"},
        {"<!-- a <!-- b --> c --><a/>", "<a/>|"},
    };
    for (const Case& c : cases)
    {
        const auto result = parseText(c.xml);
        EXPECT_TRUE(result.ok) << c.xml << " error " << result.error;
        EXPECT_EQ(result.events, c.events) << c.xml;
    }
}

TEST(XmlParser, NestedCommentsReachTheCommentHookWithOptionOne)
{
    const auto nested = parseText("<!-- a <!-- b --> c -->", FXmlParser::kReportComments);
    EXPECT_TRUE(nested.ok);
    EXPECT_EQ(nested.events, "comment: a  b  c |");

    // A CR LF pair is kept as its first character and counted as one line.
    const auto lines = parseText("<!--x\r\ny-z--w--><a>\n</b>", FXmlParser::kReportComments);
    EXPECT_EQ(lines.events, "comment:x\ry-z--w|<a>|");
    EXPECT_EQ(lines.errorLine, "Line 3");

    // A long comment arrives in pieces of 4094 characters.
    const std::string body(4094 + 10, 'c');
    const auto pieces = parseText("<!--" + body + "-->", FXmlParser::kReportComments);
    EXPECT_EQ(pieces.events, "comment+:" + body.substr(0, 4094) + "|comment:" + body.substr(4094) + "|");
}

// ----- attributes ------------------------------------------------------------

TEST(XmlParser, DecodesEntityReferencesInAttributeValues)
{
    struct Case
    {
        const char* value;
        const char* decoded;
    } cases[] = {
        {"&#x141;", "A"},      // low 8 bits of 0x141
        {"&#256;", "&#256;"},  // low 8 bits 0: stays
        {"&eacute;", "\x8E"},
        {"&nbsp;", "\xFF"},
        {"&curren;&copy;", "\xDB\xA9"},
        {"&bogus;", "&bogus;"},
        {"a & b", "a & b"},    // lone "&"
        {"&amp;lt;", "&lt;"},  // a decoded byte is not decoded again
        {"&#65", "&#65"},      // no ";"
        {"&#x;&#;&;", "&#x;&#;&;"},
        {"&#x4g;&#6a;", "&#x4g;&#6a;"},
        {"&#4294967361;", "A"},                                          // wraps around, low 8 bits 65
        {"&#99999999999999999999999;", "\xFF"},                          // wraps around, low 8 bits 255
        {"&#100000000000000000000000;", "&#100000000000000000000000;"},  // low 8 bits 0
        {"&R&amp;D;", "&R&D;"},  // an unknown reference keeps its "&", scanning goes on
        {"&quot;&apos;&lt;&gt;&dollar;&nl;", "\"'<>$\n"},
        {"&#X41;", "&#X41;"},  // only a lower-case x starts the hexadecimal form
    };
    for (const Case& c : cases)
    {
        const auto result = parseText(std::string("<a v=\"") + c.value + "\"/>");
        EXPECT_TRUE(result.ok) << c.value;
        EXPECT_EQ(result.events, std::string("<a v=") + c.decoded + "/>|") << c.value;
    }
}

TEST(XmlParser, BoundsAttributeNamesValuesAndTokens)
{
    const std::string name47(47, 'n');
    const std::string value2047(2047, 'v');
    EXPECT_TRUE(parseText("<a " + name47 + "=\"1\"/>").ok);
    EXPECT_TRUE(parseText("<a x=\"" + value2047 + "\"/>").ok);

    const std::string tooLong[] = {
        "<a " + std::string(48, 'n') + "=\"1\"/>",   "<a x=\"" + std::string(2048, 'v') + "\"/>",
        "<a x=\"" + std::string(5000, 'v') + "\"/>",  // attribute token past 4096
        "<" + std::string(4097, 't') + "/>",          // start-tag name past 4096
        "<a>x</" + std::string(4097, 'a') + ">",      // end tag past 4096
    };
    for (const std::string& xml : tooLong)
    {
        const auto result = parseText(xml);
        EXPECT_FALSE(result.ok) << xml.size();
        EXPECT_EQ(result.error, 1) << xml.size();
    }
}

// ----- tokens ------------------------------------------------------------------

TEST(XmlParser, TokenKindsAndTexts)
{
    struct Case
    {
        const char* input;
        bool tagMode;
        int32_t kind;
        const char* text;
    } cases[] = {
        {"<name attr", false, FXmlParser::kStartTag, "<name"},
        {"<name/>", false, FXmlParser::kStartTag, "<name"},
        {"</name>rest", false, FXmlParser::kEndTag, "</name>"},
        {"</na me>", false, FXmlParser::kMalformed, ""},
        {"<?xml version", false, FXmlParser::kInstructionStart, "<?xml"},
        {"<!--x", false, FXmlParser::kCommentStart, "<!--"},
        {"<!-x-", false, FXmlParser::kCommentStart, "<!-x"},  // the fourth character is not examined
        {"<![CDATA[x", false, FXmlParser::kCDataStart, "<![CDATA["},
        {"<!doctype x", false, FXmlParser::kDoctypeStart, "<!doctype"},
        {"<!x", false, FXmlParser::kMalformed, ""},
        {" \t x", false, FXmlParser::kBlanks, " \t "},
        {"\r\n\r\n", false, FXmlParser::kLineBreak, "\r\n"},
        {"\n\r", false, FXmlParser::kLineBreak, "\n\r"},
        {"\n\n", false, FXmlParser::kLineBreak, "\n"},
        {"", false, FXmlParser::kEndOfData, ""},
        {"/>", true, FXmlParser::kEmptyTagClose, "/>"},
        {"?>", true, FXmlParser::kInstructionClose, "?>"},
        {">", true, FXmlParser::kTagClose, ">"},
        {"/x", true, FXmlParser::kMalformed, ""},
        {"a = \n 'x\"y'", true, FXmlParser::kAttribute, "a ='x\"y'"},
        {"=\"v\"", true, FXmlParser::kAttribute, "=\"v\""},
        {"a=v", true, FXmlParser::kMalformed, ""},
        {"a=\"open", true, FXmlParser::kEndOfData, ""},
    };
    for (const Case& c : cases)
    {
        FMemoryStream* stream = streamOf(c.input);
        RecordingParser parser(stream);
        stream->release();
        char buffer[FXmlParser::kTokenLimit + 16];
        int64_t limit = FXmlParser::kTokenLimit;
        const int32_t kind = parser.readToken(buffer, limit, c.tagMode);
        EXPECT_EQ(kind, c.kind) << c.input;
        if (kind != FXmlParser::kMalformed && kind != FXmlParser::kEndOfData)
        {
            EXPECT_EQ(std::string(buffer, static_cast<size_t>(limit)), c.text) << c.input;
        }
    }
}

TEST(XmlParser, KeepBlanksStartsTextButStillSeparatesTagParts)
{
    const auto kept = parseText("<a  x=\"1\"\ty='2' >  text</a>", FXmlParser::kKeepBlanks);
    EXPECT_TRUE(kept.ok);
    EXPECT_EQ(kept.events, "<a x=1 y=2>|text:  text|text-end|</a>|");
    const auto dropped = parseText("<a>  text</a>");
    EXPECT_EQ(dropped.events, "<a>|text:text|text-end|</a>|");
}

// ----- long data: buffer refills, pushback across them, long text ------------

TEST(XmlParser, EndTagsAcrossReadBufferBoundaries)
{
    // The text token reads "</name" ahead and pushes it back; around the
    // 2048-byte boundary the pushback has to reload the previous block.
    for (int32_t length = 2020; length <= 2060; ++length)
    {
        const std::string text(static_cast<size_t>(length), 't');
        const std::string xml = "<element>" + text + "</element><next/>";
        for (const int64_t chunk : {int64_t(1) << 30, int64_t(7)})
        {
            FMemoryStream* source = streamOf(xml);
            auto* opaque = new OpaqueStream(*source, chunk);
            RecordingParser parser(opaque);
            opaque->release();
            EXPECT_TRUE(parser.parse(nullptr)) << length;
            EXPECT_EQ(parser.joined(), "<element>|text:" + text + "|text-end|</element>|<next/>|") << length;
            source->release();
        }
    }
}

TEST(XmlParser, TextLongerThanOneTokenArrivesInPieces)
{
    // The first token holds 4096 characters; the rest of the run is collected
    // up to the next tag-like "<" (a child tag ends the run here).
    const std::string text(4096 + 5000, 'x');
    const auto result = parseText("<a>" + text + "<b/>z</a>");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.events, "<a>|text:" + text.substr(0, 4096) + "|text:" + text.substr(4096, 4096) +
                                 "|text:" + text.substr(8192) + "|text-end|<b/>|text:z|text-end|</a>|");

    // A run cut off by the end of the data is an error.
    const auto cut = parseText("<a>" + text);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.error, 3);
}

// ----- re-entry, refusal and stopping ------------------------------------------

TEST(XmlParser, HooksReenterParseForElementContent)
{
    FMemoryStream* stream = streamOf("<r><a k=\"1\"><b>t</b></a><c/></r>after<d/>");
    RecordingParser parser(stream);
    stream->release();
    parser.reenter = true;
    EXPECT_TRUE(parser.parse(nullptr));
    EXPECT_EQ(parser.joined(), "<r>|<a k=1>|<b>|text:t|text-end|</b>|</a>|<c/>|</r>|text:after|text-end|<d/>|");
    EXPECT_EQ(parser.maxDepth, 3);
    EXPECT_EQ(parser.getDepth(), 0);
}

TEST(XmlParser, StopsAtTheRootEndWithOptionSixteen)
{
    FMemoryStream* stream = streamOf("<r><a/></r><s/>");
    RecordingParser parser(stream);
    parser.setOptions(FXmlParser::kStopAtRootEnd);
    EXPECT_TRUE(parser.parse(nullptr));
    EXPECT_EQ(parser.joined(), "<r>|<a/>|</r>|");
    EXPECT_TRUE(parser.parse(nullptr));
    EXPECT_EQ(parser.joined(), "<r>|<a/>|</r>|<s/>|");
    stream->release();
}

TEST(XmlParser, RefusedTagIsErrorTwoAndElementsStayOpen)
{
    FMemoryStream* stream = streamOf("<r><bad/><never/></r>");
    RecordingParser parser(stream);
    stream->release();
    parser.refuseElement = "bad";
    EXPECT_FALSE(parser.parse(nullptr));
    EXPECT_EQ(parser.getError(), 2);
    EXPECT_STREQ(parser.getErrorText(), "Unexpected tag or invalid attributes!");
    EXPECT_EQ(parser.joined(), "<r>|<bad/>|");
    EXPECT_STREQ(parser.getCurrentElementName().text(), "r");
}

// ----- text normalizer ---------------------------------------------------------

TEST(XmlParser, NormalizeText)
{
    struct Case
    {
        int32_t options;
        const char* text;
        const char* result;
    } cases[] = {
        {0, "  one\r\n\t two  \n", "one\ntwo  \n"},
        {1, "one\r\ntwo\n\nthree", "one two three"},  // a pair of line ends is one
        {0, "a\n\n\nb", "a\n\nb"},
        {2, "&eacute;t&eacute; &amp; &#x41;", "\x8Et\x8E & A"},
        {2, "&unknown; & &nbsp", "&unknown; & &nbsp"},
        {2, "&a b;&#0;&verylongname;", "&a b;&#0;&verylongname;"},  // blank inside, 0, 12 characters
        {2, "&aaaaaaaaaa;", "&aaaaaaaaaa;"},                        // 10 characters, but no such name
        {0, "&amp;", "&amp;"},
    };
    for (const Case& c : cases)
    {
        const int32_t length = static_cast<int32_t>(std::strlen(c.text));
        char output[64];
        const int32_t count = FXmlParser::normalizeText(c.options, output, c.text, length);
        EXPECT_LE(count, length);
        EXPECT_EQ(std::string(output, static_cast<size_t>(count)), c.result) << c.text;
    }
}

// ----- a well-formed document and the file type ----------------------------------

TEST(XmlParser, ReadsTheWellFormedFixtureDocument)
{
    FMemoryStream* stream = streamOf(xmltest::readFixture("xml_parser_document.xml"));
    RecordingParser parser(stream);
    stream->release();
    parser.reenter = true;
    EXPECT_TRUE(parser.parse(nullptr)) << parser.getErrorText() << " " << parser.getErrorLine().text();
    EXPECT_EQ(parser.joined(), "<catalog kind=sample & test code=AB>|"
                               "<item name=first note=single \"quoted\"/>|"
                               "<item name=second note=a<b>c/>|"
                               "<text>|text:plain words|text-end|</text>|"
                               "<group>|<item name=inner/>|</group>|"
                               "</catalog>|");
    EXPECT_EQ(parser.getLine(), 18);
}

TEST(XmlParser, XmlFileTypeRecord)
{
    const FFileType& type = FXmlParser::getXmlFileType();
    EXPECT_STREQ(type.getName().text(), "XML File");
    EXPECT_EQ(type.getMacType(), 0);
    EXPECT_STREQ(type.getExtension().text(), "xml");
    EXPECT_STREQ(type.getUnixType().text(), "xml");
    EXPECT_STREQ(type.getMimeType().text(), "text/xml");
    EXPECT_TRUE(type.getMimeType2().isEmpty());
}

}  // namespace

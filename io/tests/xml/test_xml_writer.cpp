/*
 * Checks the XML writer's output byte for byte in memory streams, and the entity table that its
 * escaping relies on. Start tags, text and comments are written at the depth of the elements
 * currently open, and end tags must match the innermost one. One larger document is compared with
 * a fixture and then parsed again, which ties writer, parser and text normalizer together. The
 * last tests compare the table's rows with a fixture and look names up in it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "base/containers/arrays/cmarray.h"
#include "base/streams/cmbuffer.h"
#include "io/tests/xml/test_xml_helpers.h"
#include "io/xml/fxmlentities.h"
#include "io/xml/fxmlwriter.h"

using xmltest::contentOf;
using xmltest::RecordingParser;
using xmltest::streamOf;

namespace
{

// Returns what escapeText() puts into an empty buffer. The fill position gives the length, so the
// buffer needs no terminator.
std::string escaped(const char* text)
{
    CmBuffer buffer;
    FXmlWriter::escapeText(buffer, text);
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getFillPosition());
}

TEST(XmlWriter, EscapeTextUsesTheEntityTable)
{
    struct Case
    {
        const char* text;
        const char* result;
    } cases[] = {
        {"\x8E", "&eacute;"},
        {"\xCA", "&#xca;"},  // Mac OS Roman's no-break space has no row
        {"\"", "&quot;"},
        {"\xFF", "&nbsp;"},  // first row holding 0xFF
        {"'", "'"},
        {"a&b<c>d", "a&amp;b&lt;c&gt;d"},
        {"$^`", "&dollar;&circ;&grave;"},
        {"\n\r", "&nl;&cr;"},
        {"\x80\xDB\x81", "&Auml;&curren;&Aring;"},
        {"\xD9", "&#xd9;"},
        {"#@~/", "#@~/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escaped(c.text), c.result) << c.text;
    // Null text is accepted and gives the same empty result as "".
    EXPECT_EQ(escaped(nullptr), "");

    // Every escaping row turns its byte into its own name, except the later
    // rows that share 0xFF with nbsp.
    for (int32_t i = 0; i < FXmlEntities::kRowCount; ++i)
    {
        const FXmlEntity* row = FXmlEntities::row(i);
        // This also skips nbsp itself, whose 0xFF is covered by the case list above.
        if (!row->escaped || row->character == FXmlEntities::kNoCharacter)
            continue;
        const char text[2] = {static_cast<char>(row->character), 0};
        // Fails if two rows tested here shared a byte, since a byte can be written under one name
        // alone.
        EXPECT_EQ(escaped(text), std::string("&") + row->name + ";") << row->name;
    }
}

TEST(XmlWriter, LinesAreIndentedByOpenElementsAndEndWithCrLf)
{
    FMemoryStream* stream = streamOf("");
    FXmlWriter writer(stream, 0);
    stream->release();
    CmArray none;
    EXPECT_TRUE(writer.writeStartTag("a", none, false));
    // The empty line between "a" and "b" is dropped, and both lines get the one tab of the open
    // element.
    EXPECT_EQ(writer.writeText("a\n\nb", 1), kResultOk);
    // With 0 as the second argument nothing is written and the call reports kResultFalse.
    EXPECT_EQ(writer.writeText("ignored", 0), kResultFalse);
    // A comment of nothing but blanks succeeds without writing a line; the next one is trimmed to
    // "note" with one blank on either side.
    EXPECT_TRUE(writer.writeComment(" \t\n "));
    EXPECT_TRUE(writer.writeComment("\n note \r\n"));
    EXPECT_EQ(writer.endElement("b"), kResultFalse);  // not the innermost element
    EXPECT_EQ(writer.endElement(nullptr), kResultFalse);
    // The two refused end tags left the open element in place.
    EXPECT_EQ(writer.getDepth(), 1);
    EXPECT_EQ(writer.endElement("a"), kResultOk);
    EXPECT_EQ(writer.endElement("a"), kResultFalse);  // nothing open
    // The end tag stands at the same indentation as its start tag, one level less than the
    // content.
    EXPECT_EQ(contentOf(*stream), "<a>\r\n\ta\r\n\tb\r\n\t<!-- note -->\r\n</a>\r\n");
}

TEST(XmlWriter, StartTagFlagsChooseEmptyValuesAndEscaping)
{
    struct Case
    {
        int32_t flags;
        const char* line;
    } cases[] = {
        {0, "<t a=\"x<y\" e=\"\" z=\"\xE9\"/>\r\n"},
        {FXmlWriter::kSkipEmptyValues, "<t a=\"x<y\" z=\"\xE9\"/>\r\n"},
        {FXmlWriter::kEscapeValues, "<t a=\"x&lt;y\" e=\"\" z=\"&Egrave;\"/>\r\n"},
        {FXmlWriter::kSkipEmptyValues | FXmlWriter::kEscapeValues, "<t a=\"x&lt;y\" z=\"&Egrave;\"/>\r\n"},
    };
    for (const Case& c : cases)
    {
        FMemoryStream* stream = streamOf("");
        auto* writer = static_cast<IXmlWriter*>(new FXmlWriter(stream, c.flags));
        const char* names[] = {"a", "e", "z"};
        // The null value counts as empty: it is written as e="" or, with kSkipEmptyValues, left
        // out. 0xE9 passes through as a raw byte unless kEscapeValues turns it into "&Egrave;".
        const char* values[] = {"x<y", nullptr, "\xE9"};
        EXPECT_EQ(writer->startElement("t", 3, names, values, true), kResultOk);
        EXPECT_EQ(contentOf(*stream), c.line) << c.flags;
        writer->release();
        stream->release();
    }
}

TEST(XmlWriter, InterfaceStreamsAndClones)
{
    FUnknown* created = createXmlWriter();
    auto* writer = static_cast<IXmlWriter*>(created);
    void* face = nullptr;
    EXPECT_EQ(created->queryInterface(IXmlWriter::iid, &face), kResultOk);
    EXPECT_EQ(face, static_cast<void*>(writer));
    // Gives back the reference that queryInterface added; the object lives on through the first
    // one.
    writer->release();
    auto* object = static_cast<FXmlWriter*>(writer);
    EXPECT_EQ(object->getFlags(), FXmlWriter::kEscapeValues);

    // Without a stream nothing can be written.
    const char* names[] = {"v"};
    const char* values[] = {"\""};
    EXPECT_EQ(writer->startElement("root", 1, names, values, false), kResultFalse);
    // A count of 1 without arrays is rejected before the element is opened, so the depth below is
    // still 1 from "root".
    EXPECT_EQ(writer->startElement("x", 1, nullptr, nullptr, true), kInvalidArgument);
    EXPECT_EQ(object->getDepth(), 1);  // open although its line failed
    // Reports the failed write but closes the element all the same: after "root" is started again
    // further down, the depth is 1 and not 2.
    EXPECT_EQ(writer->endElement("root"), kResultFalse);

    CmObject notAStream;
    // An object that is no stream is accepted with kResultOk and leaves the writer without a
    // stream, unlike the parser's setInput(), which answers kInvalidArgument.
    EXPECT_EQ(writer->setStream(&notAStream), kResultOk);
    EXPECT_EQ(object->getStream(), nullptr);
    FMemoryStream* stream = streamOf("");
    EXPECT_EQ(writer->setStream(static_cast<IBStream*>(stream)), kResultOk);
    EXPECT_EQ(object->getStream(), stream);
    // One reference is held here and one by the writer.
    EXPECT_EQ(stream->getRefCount(), 2);

    EXPECT_EQ(writer->startElement("root", 1, names, values, false), kResultOk);
    // The copy shares the stream, adding a third reference, but copies the list of open elements.
    CmObject* copy = object->clone();
    auto* clone = static_cast<FXmlWriter*>(copy);
    EXPECT_EQ(clone->getDepth(), 1);
    EXPECT_EQ(stream->getRefCount(), 3);
    // Written by the clone into the shared stream, so the content checked below is complete
    // although the original still has "root" open.
    EXPECT_EQ(clone->endElement("root"), kResultOk);
    EXPECT_EQ(object->getDepth(), 1);  // the copy has its own open elements
    copy->release();
    EXPECT_EQ(stream->getRefCount(), 2);
    EXPECT_EQ(contentOf(*stream), "<root v=\"&quot;\">\r\n</root>\r\n");
    writer->release();
    EXPECT_EQ(stream->getRefCount(), 1);
    stream->release();
}

// A document of content that round-trips in XML (ASCII, no $ ^ ` CR or LF in
// attribute values, element text without "<" or "&") equals the fixture that
// passed xmllint and reads back with the same elements and values.
TEST(XmlWriter, DocumentMatchesFixtureAndReadsBack)
{
    // The same calls as the fixture generator's writer_document().
    FMemoryStream* stream = streamOf("");
    FXmlWriter writer(stream, FXmlWriter::kSkipEmptyValues | FXmlWriter::kEscapeValues);
    auto tag =
        [&](const char* name, std::initializer_list<std::pair<const char*, const char*>> attributes, bool isEmpty)
    {
        CmArray list;
        // The list owns the attributes created below and frees them when the lambda returns, so
        // writeStartTag() must be finished with them by then.
        list.setOwnership(CmContainer::kOwned);
        for (const auto& [key, value] : attributes)
            list.add(new FXmlAttribute(key, value));
        EXPECT_TRUE(writer.writeStartTag(name, list, isEmpty));
    };
    EXPECT_TRUE(writer.writeLine("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", 0));
    EXPECT_TRUE(writer.writeComment("  Orvelune test document \n"));
    // The attribute with the empty value is dropped by kSkipEmptyValues, as are the pages of
    // "Beta" below; neither shows up when the document is read back.
    tag("library", {{"name", "Main & Co"}, {"empty", ""}, {"version", "2"}}, false);
    tag("shelf",
        {{"id", "a"},
         {"label", "<top>"},
         {"quote", "say \"hi\""},
         {"apostrophe", "it's"},
         {"path", "a-b.c_d:e/f#g@h~i"}},
        false);
    tag("book", {{"title", "Alpha"}, {"pages", "120"}}, true);
    tag("book", {{"title", "Beta"}, {"pages", ""}}, true);
    tag("note", {}, false);
    // Three elements are open here, so both lines get three tabs. The parser later hands the
    // second line's tabs back as part of the raw text.
    EXPECT_EQ(writer.writeText("first line\n\nsecond line", 1), kResultOk);
    EXPECT_EQ(writer.endElement("note"), kResultOk);
    EXPECT_EQ(writer.endElement("shelf"), kResultOk);
    tag("shelf", {{"id", "b"}}, true);
    EXPECT_EQ(writer.endElement("library"), kResultOk);

    const std::string written = contentOf(*stream);
    EXPECT_EQ(written, xmltest::readFixture("xml_writer_document.xml"));

    // Writing left the position at the end; without the rewind the reader would find no data.
    stream->rewind();
    RecordingParser reader(stream);
    stream->release();
    reader.reenter = true;
    EXPECT_TRUE(reader.parse(nullptr)) << reader.getErrorText() << " " << reader.getErrorLine().text();
    // Values come back decoded, for example "&lt;top&gt;" as "<top>". The note's text keeps the
    // line break and the two tabs that precede its end tag, while the blanks before its first word
    // are left out.
    EXPECT_EQ(reader.joined(), "<library name=Main & Co version=2>|"
                               "<shelf id=a label=<top> quote=say \"hi\" apostrophe=it's path=a-b.c_d:e/f#g@h~i>|"
                               "<book title=Alpha pages=120/>|<book title=Beta/>|"
                               "<note>|text:first line\r\n\t\t\tsecond line\r\n\t\t|text-end|</note>|"
                               "</shelf>|<shelf id=b/>|</library>|");

    // The raw text of the note normalizes back to what was written.
    const std::string raw = "first line\r\n\t\t\tsecond line\r\n\t\t";
    // The raw text has 30 characters and normalizing does not lengthen it, so 64 are enough.
    char normalized[64];
    const int32_t count = FXmlParser::normalizeText(0, normalized, raw.data(), static_cast<int32_t>(raw.size()));
    // A line end together with the tabs after it becomes a single "\n", including the one before
    // the end tag, so the result ends in "\n".
    EXPECT_EQ(std::string(normalized, static_cast<size_t>(count)), "first line\nsecond line\n");
}

// ----- the entity table against python3's mac_roman codec -------------------

TEST(XmlEntities, LatinRowsHoldTheirMacRomanBytes)
{
    std::istringstream fixture(xmltest::readFixture("xml_entities_mac_roman.txt"));
    std::string line;
    // The fixture lists its names in table order, so the row advances with each data line and not
    // with comments or empty lines.
    int32_t row = FXmlEntities::kFirstLatinRow;
    std::string noCharacter;
    while (std::getline(fixture, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        std::string byte;
        fields >> name >> byte;
        const FXmlEntity* entity = FXmlEntities::row(row++);
        // Stops the test if the fixture has more names than the table has rows, before the null
        // row is used.
        ASSERT_NE(entity, nullptr) << name;
        EXPECT_EQ(name, entity->name);
        EXPECT_TRUE(entity->escaped) << name;
        uint32_t expected = FXmlEntities::kNoCharacter;
        // The table deliberately departs from the codec for two names: curren keeps 0xDB, and nbsp
        // is expected to have no character whatever byte the fixture gives. A "-" in the fixture
        // means the same for other names.
        if (name == "curren")
            expected = 0xDB;  // the currency sign's byte before the euro
        else if (name != "nbsp" && byte != "-")
            expected = static_cast<uint32_t>(std::stoul(byte, nullptr, 16));
        EXPECT_EQ(entity->character, expected) << name;
        if (entity->character == FXmlEntities::kNoCharacter)
            noCharacter += name + " ";
    }
    // Catches a fixture that is shorter than the table.
    EXPECT_EQ(row, FXmlEntities::kRowCount);
    EXPECT_EQ(noCharacter,
              "nbsp brvbar sup2 sup3 sup1 frac14 frac12 half frac34 ETH times Yacute THORN eth yacute thorn ");
    EXPECT_EQ(FXmlEntities::row(FXmlEntities::kRowCount), nullptr);
    EXPECT_EQ(FXmlEntities::row(-1), nullptr);
}

TEST(XmlEntities, FixedRowsAndLookups)
{
    const char* escapedNames[] = {"quot", "amp", "lt", "gt", "dollar", "circ", "grave", "nl", "cr"};
    std::string escapedRows;
    for (int32_t i = 0; i < FXmlEntities::kFirstLatinRow; ++i)
    {
        const FXmlEntity* entity = FXmlEntities::row(i);
        // Each fixed row must be found by its own name, including those that are not used for
        // escaping.
        EXPECT_EQ(FXmlEntities::findCharacter(entity->name, static_cast<int32_t>(std::strlen(entity->name))),
                  entity->character);
        if (entity->escaped)
            escapedRows += std::string(entity->name) + " ";
    }
    std::string expected;
    for (const char* name : escapedNames)
        expected += std::string(name) + " ";
    // The names are collected in table order, so this checks the order of the escaping rows as
    // well as which ones they are.
    EXPECT_EQ(escapedRows, expected);
    EXPECT_EQ(FXmlEntities::findCharacter("amp;", 3), '&');  // length-bounded name
    // A mere prefix of a name does not match; 0 means that nothing was found.
    EXPECT_EQ(FXmlEntities::findCharacter("am", 2), 0);
    EXPECT_EQ(FXmlEntities::findCharacter("AMP", 3), 0);  // names are case-sensitive
    EXPECT_EQ(FXmlEntities::findCharacter("Eacute", 6), 0x83);
}

}  // namespace

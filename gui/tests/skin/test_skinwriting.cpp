// Writing descriptions: the skin XML text and its round trip through the
// reader, and the compiled node lists with their byte layout and the bounds
// a reader of outside data needs.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/skin/description/uskinnodelists.h"
#include "gui/skin/description/uskinxmlwriter.h"
#include "gui/skin/structure/fcommentnode.h"
#include "gui/skin/structure/fconditionnodes.h"
#include "gui/skin/structure/fforloopnode.h"
#include "gui/skin/structure/fscriptnode.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/skin/skintesthelpers.h"

using namespace skinload;

namespace
{

// Returns the bytes from the start up to the current position, so it has to be called right after
// writing, with the position at the end. Reading moves the position back there.
std::string streamBytes(FMemoryStream& stream)
{
    int64_t size = stream.tell();
    // Sized beforehand because read fills the string's own buffer. The bytes may include zeros.
    std::string bytes(static_cast<size_t>(size), '\0');
    stream.seek(0, 0);
    stream.read(bytes.data(), size);
    return bytes;
}

// The XML text of a description, as the string that parseSkin takes.
std::string written(const UIDescription& description)
{
    FMemoryStream stream;
    EXPECT_TRUE(USkinXmlWriter::writeDescription(description, stream, nullptr));
    return streamBytes(stream);
}

// Makes a stream that is ready to be read from its first byte. The caller owns it, and the tests
// hand it to a CmRef.
FMemoryStream* streamOf(const std::string& bytes)
{
    auto* stream = new FMemoryStream;
    stream->write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->seek(0, 0);
    return stream;
}

// A node record with name "n" and empty data, claiming count children.
std::string record(int32_t id, int32_t count)
{
    // The layout is marker, id, length and name, length and data, child count. A length includes
    // the closing null, so "n" has length 2, while empty data has length 0 and no bytes. The
    // std::string gets its size explicitly to keep that null. One record is 4 + 4 + 4 + 2 + 4 + 4
    // = 22 bytes.
    return "NODE" + littleEndian32(id) + littleEndian32(2) + std::string("n\0", 2) + littleEndian32(0) +
           littleEndian32(count);
}

class SkinWritingTest : public SkinLoadTest
{
protected:
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        // Set after the base class has done its setup, so that the setup cannot undo it. The tests
        // below need comments to stay in the tree.
        skinOptions |= SkinOption::kKeepComments;
    }
};

}  // namespace

TEST_F(SkinWritingTest, WrittenSkinReadsBackToTheSameText)
{
    ParseResult first = parseSkin(readFixture("reader/skin.xml"), nullptr);
    ASSERT_TRUE(first.description) << first.errorText;
    const std::string text = written(*first.description);

    ParseResult second = parseSkin(text, nullptr);
    ASSERT_TRUE(second.description) << second.errorText;
    // The text and not the tree is compared, so whatever the writer puts out must come back
    // unchanged after one more pass.
    EXPECT_EQ(written(*second.description), text);

    // Layout: no declaration, CR LF lines, one tab per open element, empty
    // attributes left out, text escaped, inner empty lines kept.
    EXPECT_EQ(text.rfind("<!-- Orvelune test skin -->\r\n\r<header>\r\n", 0), 0u) << text;
    // The attribute holds "Tom & Jerry" in memory and is escaped on its way out alone.
    EXPECT_NE(text.find("\t<info name=\"Author\" value=\"Tom &amp; Jerry\"/>\r\n"), std::string::npos);
    EXPECT_NE(
        text.find(
            "<template name=\"alpha\" sizelimit=\"0,0,0,0\">\r\n\t<!-- inside alpha -->\r\n\t<view name=\"panel\">\r\n"
            "\t\t<control name=\"knob1\" class=\"Knob\" data=\"x\"/>\r\n"),
        std::string::npos)
        << text;
    // The two tabs in front of each script line are added by the writer. The empty line between
    // them gets none.
    EXPECT_NE(text.find("\t\tif (a &lt; b &amp;&amp; c)\r\n\r\n\t\trun();\r\n\t</script>"), std::string::npos) << text;
    // This pattern would occur wherever an empty attribute was written, so a single search covers
    // the whole text.
    EXPECT_EQ(text.find("=\"\""), std::string::npos);

    auto* script = static_cast<FScriptNode*>(second.description->findScriptNode("onLoad"));
    ASSERT_NE(script, nullptr);
    // The reader takes off the indentation and turns CR LF into a plain line feed. If it did not,
    // a script would move further to the right with each save.
    EXPECT_STREQ(script->getText(), "if (a < b && c)\n\nrun();");

    // Wrapped in one root element the text is well-formed XML.
    orvtest::TempFolder folder;
    const std::string file = folder.at("wrapped.xml");
    // The written text has no root element and holds its sections side by side, which XML does not
    // allow, so the test adds one.
    ASSERT_TRUE(writeText(file, "<skin>" + text + "</skin>"));
    // Needs xmllint on the search path. It exits with 0 if the file is well-formed, and --noout
    // keeps it from printing the document.
    EXPECT_EQ(std::system(("xmllint --noout " + file).c_str()), 0);
}

// A script node's compiled script goes whenever what it was compiled from
// is read again: the text set or appended, the attributes, the compiled
// record; the next lookup compiles the new text.
TEST_F(SkinWritingTest, AScriptNodeDropsItsCompiledScriptWhenItsSourceIsReadAgain)
{
    FScriptNode source;
    source.setText("run();");
    FMemoryStream record;
    // Set before writing, because the flag governs the byte order of the integers that follow.
    record.setSwapFlag(0);
    ASSERT_TRUE(source.writeBinary(record));
    const std::string bytes = streamBytes(record);
    const struct
    {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture anything. The record bytes are
        // therefore passed to all of them, though one alone uses them.
        void (*read)(FScriptNode& node, const std::string& bytes);
    } cases[] = {
        {"text set", [](FScriptNode& node, const std::string&) { node.setText("other();"); }},
        {"text appended", [](FScriptNode& node, const std::string&) { node.appendText("x", 1); }},
        {"attributes", [](FScriptNode& node, const std::string&) { node.readAttributes(CmArray(0, 1)); }},
        {"compiled record",
         [](FScriptNode& node, const std::string& recorded)
         {
             CmRef<FMemoryStream> input = CmRef<FMemoryStream>::adopt(streamOf(recorded));
             EXPECT_TRUE(node.readBinary(*input));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FScriptNode node;
        node.setText("run();");
        // The script is set after the text, as setting the text would drop it again. The check
        // that follows makes sure there is a script to lose before the case runs.
        node.setScript(new FScript);
        ASSERT_NE(node.getScript(), nullptr);
        c.read(node, bytes);
        EXPECT_EQ(node.getScript(), nullptr);
    }
}

TEST_F(SkinWritingTest, CommentTextThatCouldEndTheCommentIsEscaped)
{
    ParseResult parsed = parseSkin("<skin><header/></skin>", nullptr);
    ASSERT_TRUE(parsed.description);
    UIDescription& description = *parsed.description;
    auto* comment = new FCommentNode("x --> <y> & z");
    // The root owns the comment from here on and holds it as its last child, which is where it is
    // looked for after reading.
    ASSERT_TRUE(description.getRoot()->addChild(comment));
    const std::string text = written(description);
    // Escaping the ">" is what breaks up "-->": the text "x --> <y>" is written as "x --&gt;
    // &lt;y&gt;", so the comment ends where the writer ends it.
    EXPECT_NE(text.find("<!-- x --&gt; &lt;y&gt; &amp; z -->"), std::string::npos) << text;
    ParseResult again = parseSkin(text, nullptr);
    ASSERT_TRUE(again.description);
    FTagNode* last = again.description->getRoot()->getChild(again.description->getRoot()->getChildCount() - 1);
    // A comment node keeps its text as its name. The blanks that the writer put between the text
    // and the markers are read back as part of it.
    EXPECT_STREQ(last->getName(), " x --> <y> & z ");
}

TEST_F(SkinWritingTest, NodeTagListsNonEmptyAttributesUnescaped)
{
    FPropertyNode node("a&b", "");
    FString tag;
    USkinXmlWriter::writeNodeTag(node, tag);
    // The empty value is left out. The "&" stays as it is, so unlike the text from
    // writeDescription this tag cannot in general be parsed again.
    EXPECT_STREQ(tag.text(), "<property name=\"a&b\"/>");
}

TEST_F(SkinWritingTest, NodeRecordBytes)
{
    FControllerNode node;
    node.setName("a");
    FMemoryStream stream;
    ASSERT_TRUE(USkinNodeLists::writeNode(stream, node));
    // The same layout that record builds, 22 bytes for a one-letter name, no data and no children.
    // The length is given because the string would otherwise end at its first zero byte.
    const std::string expected(
        "\x4E\x4F\x44\x45\x28\x00\x00\x00\x02\x00\x00\x00\x61\x00\x00\x00\x00\x00\x00\x00\x00\x00", 22);
    EXPECT_EQ(streamBytes(stream), expected);
}

TEST_F(SkinWritingTest, CompiledListsRoundTripUnderTheirLanguageOnly)
{
    ParseResult parsed = parseSkin(readFixture("reader/skin.xml"), nullptr);
    ASSERT_TRUE(parsed.description);
    FMemoryStream stream;
    ASSERT_TRUE(USkinNodeLists::writeDescription(stream, *parsed.description, "de"));
    const std::string bytes = streamBytes(stream);
    // The marker and the version come first, ahead of the language, so a reader can refuse a list
    // before it reads anything else.
    EXPECT_EQ(bytes.substr(0, 8), std::string("UIDC\x0C\x10\x00\x00", 8));

    CmRef<FMemoryStream> english = CmRef<FMemoryStream>::adopt(streamOf(bytes));
    // The list was written for "de". Asked for "en", the reader returns null and not the content
    // in the other language.
    EXPECT_EQ(USkinNodeLists::readDescription(*english, "en", false), nullptr);

    // A new stream over the same bytes, since the first attempt has moved the position of its own.
    CmRef<FMemoryStream> german = CmRef<FMemoryStream>::adopt(streamOf(bytes));
    CmRef<UIDescription> read = CmRef<UIDescription>::adopt(USkinNodeLists::readDescription(*german, "de", false));
    ASSERT_TRUE(read);
    FString author;
    EXPECT_TRUE(read->getInfo("Author", &author));
    EXPECT_STREQ(author.text(), "Tom & Jerry");
    EXPECT_NE(read->findTemplate("alpha"), nullptr);
    // The control is nested below a view inside the template, so the deep search shows that
    // children's children are compiled as well.
    EXPECT_NE(read->findTemplate("alpha")->findChild("knob1", SkinElement::kControl, true), nullptr);
    EXPECT_EQ(read->findScriptNode("onLoad"), nullptr) << "scripts are not compiled";
    // The reader must stop exactly at the end; bytes left over would mean that writer and reader
    // disagree on some field.
    EXPECT_EQ(german->tell(), static_cast<int64_t>(bytes.size()));

    // Empty sections are a 0 each.
    UIDescription empty;
    FMemoryStream emptyStream;
    ASSERT_TRUE(USkinNodeLists::writeDescription(emptyStream, empty, "en"));
    // The first 12 bytes are skipped: marker, version and the length of the language string, 4
    // each. Then follow "en" with its null and a 0 for each of the four sections, without section
    // markers.
    EXPECT_EQ(streamBytes(emptyStream).substr(12),
              std::string("en\0", 3) + littleEndian32(0) + littleEndian32(0) + littleEndian32(0) + littleEndian32(0));
}

// A compiled loop keeps its range, offset, step, condition and style; lists
// of other versions do not read.
TEST_F(SkinWritingTest, LoopRecordsKeepTheirFieldsAndOtherVersionsDoNotRead)
{
    ParseResult parsed = parseSkin("<skin><templates><template name=\"t\">"
                                   "<for variable=\"$i\" range=\"10,1\" offset=\"0,20\" step=\"3\" "
                                   "condition=\"w\" style=\"failspace\"><view title=\"x\"/></for>"
                                   "</template></templates></skin>",
                                   nullptr);
    ASSERT_TRUE(parsed.description);
    FMemoryStream stream;
    ASSERT_TRUE(USkinNodeLists::writeDescription(stream, *parsed.description, "en"));
    const std::string bytes = streamBytes(stream);

    // Looks the loop up by its variable, which serves as the node's name. It gives null if the
    // template is missing or the node is of another class.
    auto loopOf = [](UIDescription& description)
    {
        FTagNode* templ = description.findTemplate("t");
        return templ ? dynamic_cast<FForLoopNode*>(templ->findChild("$i", SkinElement::kFor, true)) : nullptr;
    };
    CmRef<FMemoryStream> current = CmRef<FMemoryStream>::adopt(streamOf(bytes));
    CmRef<UIDescription> read = CmRef<UIDescription>::adopt(USkinNodeLists::readDescription(*current, "en", false));
    ASSERT_TRUE(read);
    FForLoopNode* loop = loopOf(*read);
    ASSERT_NE(loop, nullptr);
    // The range "10,1" runs downwards and must come back in that order, not sorted.
    EXPECT_EQ(loop->getRange().x, 10);
    EXPECT_EQ(loop->getRange().y, 1);
    EXPECT_EQ(loop->getOffset().y, 20);
    EXPECT_EQ(loop->getStep(), 3);
    EXPECT_STREQ(loop->getCondition(), "w");
    EXPECT_EQ(loop->getStyle(), FForLoopNode::kFailSpace);
    // The child's record follows the loop's, so this also shows that the loop took no bytes beyond
    // its own.
    EXPECT_EQ(loop->getChildCount(), 1);

    // Lists of any other version but the tail-less 4106 are refused.
    for (int32_t version : {4105, 4107, USkinNodeLists::kVersion + 1})
    {
        SCOPED_TRACE(version);
        std::string other = bytes;
        // The version is the 4 bytes behind the marker. The remaining bytes stay a valid list, so
        // the version alone can cause the refusal.
        other.replace(4, 4, littleEndian32(version));
        CmRef<FMemoryStream> refused = CmRef<FMemoryStream>::adopt(streamOf(other));
        EXPECT_EQ(USkinNodeLists::readDescription(*refused, "en", false), nullptr);
    }
}

namespace
{

// A node record as lists of version 4106 hold it: the class's own fields,
// no tail. A loop's own fields there are its name and data alone.
bool writeTaillessRecord(FStream& stream, const FTagNode& node)
{
    // For a loop the base class's writeBinary is called by its qualified name, which bypasses the
    // override that would write the loop's further fields.
    const bool nameAndData = node.getElementId() == SkinElement::kFor;
    // The order is marker, id, fields, child count. The chain stops at the first write that fails,
    // so no later field is written behind a gap.
    if (!stream.writeInt32(USkinNodeLists::tag("NODE")) || !stream.writeInt32(node.getElementId()) ||
        !(nameAndData ? node.FTagNode::writeBinary(stream) : node.writeBinary(stream)) ||
        !stream.writeInt32(node.getChildCount()))
        return false;
    // The children follow their parent's count directly, each with its own subtree, which is how a
    // reader finds them without any end marker.
    for (int32_t i = 0; i < node.getChildCount(); i++)
        if (!writeTaillessRecord(stream, *node.getChild(i)))
            return false;
    return true;
}

}  // namespace

// Lists of version 4106, whose records have no tails, read as well: the
// header and the templates with the fields their records hold. A loop's
// record there is its name and data: the loop reads with its fields at their
// defaults and the records after it read as themselves.
TEST_F(SkinWritingTest, ListsOfVersion4106WithoutRecordTailsRead)
{
    ParseResult parsed =
        parseSkin("<skin><header><info name=\"Author\" value=\"Tom\"/></header>"
                  "<templates><template name=\"t\" size=\"0,0,50,40\">"
                  "<for variable=\"$i\" range=\"1,3\" offset=\"0,20\" step=\"2\" condition=\"w\" style=\"failskip\">"
                  "<view title=\"row\"/></for>"
                  "<view name=\"v\" size=\"5,6,20,10\" title=\"Hello\"/></template></templates></skin>",
                  nullptr);
    ASSERT_TRUE(parsed.description);
    FSkinNode* root = parsed.description->getRoot();
    FTagNode* header = root->findSection(SkinElement::kHeader);
    FTagNode* templates = root->findSection(SkinElement::kTemplates);
    ASSERT_TRUE(header && templates);
    FMemoryStream stream;
    stream.setSwapFlag(0);
    // Builds the list by hand: marker, version and language, then the header section behind its
    // own marker, a 0 for each of two empty sections, and the templates section with its marker,
    // its count and, from the loop below, its records.
    ASSERT_TRUE(stream.writeInt32(USkinNodeLists::tag("UIDC")) && stream.writeInt32(4106) &&
                stream.writeCString("en") && stream.writeInt32(USkinNodeLists::tag("SHDR")) &&
                writeTaillessRecord(stream, *header) && stream.writeInt32(0) && stream.writeInt32(0) &&
                stream.writeInt32(USkinNodeLists::tag("TMPL")) && stream.writeInt32(templates->getChildCount()));
    for (int32_t i = 0; i < templates->getChildCount(); i++)
        ASSERT_TRUE(writeTaillessRecord(stream, *templates->getChild(i)));
    const std::string bytes = streamBytes(stream);

    CmRef<FMemoryStream> input = CmRef<FMemoryStream>::adopt(streamOf(bytes));
    CmRef<UIDescription> read = CmRef<UIDescription>::adopt(USkinNodeLists::readDescription(*input, "en", false));
    ASSERT_TRUE(read);
    // Reading ends at the last byte. A reader that expected tails here would take bytes of the
    // next record for them and lose its place.
    EXPECT_EQ(input->tell(), static_cast<int64_t>(bytes.size()));
    FString author;
    EXPECT_TRUE(read->getInfo("Author", &author));
    EXPECT_STREQ(author.text(), "Tom");
    FTagNode* templ = read->findTemplate("t");
    ASSERT_NE(templ, nullptr);
    auto* view = dynamic_cast<FViewNode*>(templ->findChild("v", SkinElement::kView, true));
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->getTitle(), "Hello");
    EXPECT_EQ(view->getRect().left, 5);
    // A size is left, top, width, height, so "5,6,20,10" puts the bottom edge at 6 + 10 = 16.
    EXPECT_EQ(view->getRect().bottom, 16);
    auto* loop = dynamic_cast<FForLoopNode*>(templ->findChild("$i", SkinElement::kFor, true));
    ASSERT_NE(loop, nullptr);
    // The view inside the loop is still there, because children are stored as records of their own
    // and not among the loop's fields.
    EXPECT_EQ(loop->getChildCount(), 1);
    // The range 1,3, the step 2 and the other values from the text were not in the record, so the
    // loop must stand at its defaults.
    EXPECT_EQ(loopFields(*loop), kDefaultLoopFields);

    // What is written stays version 4108 with its tails.
    FMemoryStream written;
    ASSERT_TRUE(USkinNodeLists::writeDescription(written, *read, "en"));
    EXPECT_EQ(streamBytes(written).substr(4, 4), littleEndian32(USkinNodeLists::kVersion));
}

TEST_F(SkinWritingTest, MalformedRecordsFailAndLeaveNothing)
{
    // A hundred records that each announce one child, closed by one without children. The chain is
    // well-formed to its end, so its depth is the one reason to refuse it.
    std::string nested;
    for (int i = 0; i < 100; i++)
        nested += record(SkinElement::kController, 1);
    nested += record(SkinElement::kController, 0);
    // Each case breaks one rule. Id 16 has no factory, and it comes second so that a finished
    // sibling has to be given up as well. The string of 50001 bytes is really there, so the limit
    // refuses it and not the end of the data. A record is 22 bytes long, and cutting it to 18
    // takes away just its child count.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"second of three children has no factory", record(SkinElement::kController, 3) +
                                                        record(SkinElement::kController, 0) + record(16, 0) +
                                                        record(SkinElement::kController, 0)},
        {"100 levels deep", nested},
        {"negative child count", record(SkinElement::kController, -1)},
        {"more children than bytes", record(SkinElement::kController, 0x7FFFFFFF)},
        {"negative string length", "NODE" + littleEndian32(SkinElement::kController) + littleEndian32(-5)},
        {"string above 50000 bytes",
         "NODE" + littleEndian32(SkinElement::kController) + littleEndian32(50001) + std::string(50001, 'x')},
        {"truncated", record(SkinElement::kController, 1).substr(0, 18)},
        {"wrong marker", "EDON" + littleEndian32(SkinElement::kController)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(streamOf(c.bytes));
        // A failure anywhere in the tree gives null for the whole, so a caller does not get a
        // partly read node.
        EXPECT_EQ(USkinNodeLists::readNode(*stream), nullptr);
    }
    // Within the cap nesting reads.
    std::string shallow;
    for (int i = 0; i < 10; i++)
        shallow += record(SkinElement::kController, 1);
    shallow += record(SkinElement::kController, 0);
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(streamOf(shallow));
    FTagNode* node = USkinNodeLists::readNode(*stream);
    ASSERT_NE(node, nullptr);
    // The caller owns the node that readNode returns, and its children go with it.
    delete node;
}

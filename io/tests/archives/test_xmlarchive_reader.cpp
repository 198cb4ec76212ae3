// The XML attribute archive's reader: error codes, tolerated forms, the
// placeholders it leaves and the bounds it keeps on outside documents.

#include <gtest/gtest.h>

#include <string>

#include "base/attributes/fattributes.h"
#include "base/containers/arrays/cmarray.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "io/archives/fxmlarchive.h"
#include "io/archives/fxmlarchiveparser.h"
#include "io/archives/fxmlinstance.h"
#include "io/archives/fxmlreference.h"
#include "io/tests/archives/test_attributearchive_helpers.h"
#include "io/xml/fxmlattribute.h"

using archivetest::C;
using archivetest::contentOf;
using archivetest::streamOf;

namespace
{

// Carries the outcome out of readInto, because the parser that knows the error code is gone once
// that function returns.
struct ReadResult
{
    bool ok;
    int32_t error;
};

// Parses text into tree with a stream, an archive and a parser that live just for this call, so
// whatever a test looks at afterwards has to be held by the tree itself. The tree may already have
// content, and root is the name the parser expects for the root element.
ReadResult readInto(const std::string& text, FAttributes* tree, const char* root = "Doc")
{
    FMemoryStream* stream = streamOf(text);
    FXmlArchive archive(stream, false);
    FXmlArchiveParser parser(stream, &archive, nullptr, nullptr, tree, root);
    // Both results are taken before the stream's reference is given up, so the parser is not asked
    // for anything after that.
    const bool ok = parser.read();
    const int32_t error = parser.getError();
    stream->decrementRefCount();
    return {ok, error};
}

}  // namespace

// Runs small documents through readInto and compares result and code. In this table code 1 stands
// for an unknown element at the top or directly in the root; code 2 stands for a known element
// with a missing or bad attribute, or a wrong child inside a member, list or item.
TEST(XmlArchiveReader, UnknownElementsFailWithTheirCodes)
{
    struct Case
    {
        const char* text;
        bool ok;
        int32_t error;
    } cases[] = {
        {"<Doc><int name=\"a\" value=\"1\"/></Doc>", true, 0},
        {"<int name=\"a\" value=\"1\"/>", true, 0},  // the root element is optional
        {"<Other><int name=\"a\" value=\"1\"/></Other>", false, 1},
        {"<Doc><member name=\"m\"><Doc/></member></Doc>", false, 2},
        {"<Doc><member name=\"m\"><unknown/></member></Doc>", false, 2},
        {"<Doc><INT name=\"a\" value=\"1\"/></Doc>", false, 1},                   // names are case-sensitive
        {"<Doc><member><int name=\"a\" value=\"1\"/></member></Doc>", false, 2},  // member without name
        {"<Doc><list name=\"l\"></list></Doc>", false, 2},                        // list without type
        {"<Doc><obj class=\"C\" name=\"o\" ID=\"0\"/></Doc>", false, 2},          // ID 0
        {"<Doc><list name=\"l\" type=\"int\"><item value=\"1\"><x/></item></list></Doc>", false, 2},
        {"<Doc><list name=\"l\" type=\"int\"><int name=\"a\" value=\"1\"/></list></Doc>", false, 2},
    };
    for (const Case& c : cases)
    {
        // A fresh tree for each case, since a failed read leaves its values behind and they would
        // mix with the next case.
        FAttributes tree;
        const ReadResult result = readInto(c.text, &tree);
        EXPECT_EQ(result.ok, c.ok) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }

    // Values read before a failure stay in the tree.
    FAttributes tree;
    EXPECT_FALSE(readInto("<Doc><int name=\"a\" value=\"1\"/><bad/><int name=\"b\" value=\"2\"/></Doc>", &tree).ok);
    EXPECT_EQ(tree.getInt64("a"), 1);
    // The read stops at the bad element, so b is not reached although it is well formed.
    EXPECT_EQ(tree.findAttribute("b"), nullptr);
}

// Hex digits are paired into bytes and other characters are skipped, wherever they stand. In the
// second case the digits left over are 01, ab and FF, which give three bytes. Text without a hex
// digit is no error: it gives an empty block.
TEST(XmlArchiveReader, AcceptsLooseHexInBinaryBlocks)
{
    struct Case
    {
        const char* content;
        // A std::string, so the comparison covers the length as well as the bytes.
        std::string bytes;
    } cases[] = {
        {"0aBf", std::string("\x0A\xBF", 2)},
        {"\r\t\t01 ab\r\tFF\r   ", std::string("\x01\xAB\xFF", 3)},
        {"123", std::string("\x12", 1)},  // the odd last nibble is dropped
        {"", std::string()},
        {"xyz-+", std::string()},
    };
    for (const Case& c : cases)
    {
        FAttributes tree;
        const std::string text = std::string("<Doc><bin name=\"b\">") + c.content + "</bin></Doc>";
        ASSERT_TRUE(readInto(text, &tree).ok) << c.content;
        // getObject hands out a reference of the caller's own, which is why each block is given
        // back with decrementRefCount after the check.
        CmObject* block = tree.getObject("b", "FMemoryStream");
        ASSERT_NE(block, nullptr) << c.content;
        EXPECT_EQ(contentOf(*static_cast<FMemoryStream*>(block)), c.bytes) << c.content;
        block->decrementRefCount();
    }
    FAttributes tree;
    ASSERT_TRUE(readInto("<Doc><bin name=\"e\"/></Doc>", &tree).ok);
    // An element without content still stores a block: its size is 0, but the object exists,
    // unlike an attribute that was not stored.
    EXPECT_EQ(tree.getBinarySize("e"), 0u);
    CmObject* empty = tree.getObject("e", "FMemoryStream");
    ASSERT_NE(empty, nullptr);
    empty->decrementRefCount();
}

// Nesting far beyond the reader's bound has to come back as an ordinary failure with code 2
// instead of exhausting the process. The two halves place the bound somewhere between 200 and
// 100000 levels.
TEST(XmlArchiveReader, DeepNestingFailsCleanly)
{
    constexpr int kDepth = 100000;
    std::string text = "<Doc>";
    // An opening and a closing tag take 17 + 9 = 26 characters per level, so 40 leaves room and
    // the appends need no reallocation.
    text.reserve(static_cast<size_t>(kDepth) * 40);
    for (int i = 0; i < kDepth; ++i)
        text += "<member name=\"m\">";
    for (int i = 0; i < kDepth; ++i)
        text += "</member>";
    text += "</Doc>";
    FAttributes tree;
    const ReadResult result = readInto(text, &tree);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, 2);

    // Within the bound a deep document reads.
    std::string fits = "<Doc>";
    for (int i = 0; i < 200; ++i)
        fits += "<member name=\"m\">";
    fits += "<int name=\"x\" value=\"1\"/>";
    for (int i = 0; i < 200; ++i)
        fits += "</member>";
    fits += "</Doc>";
    FAttributes deep;
    ASSERT_TRUE(readInto(fits, &deep).ok);
    FAttributes* level = &deep;
    // Follows the members down one level at a time. The loop ends on a null level, so a missing
    // member is reported by the assertion below and not dereferenced.
    for (int i = 0; i < 200 && level; ++i)
        level = level->getSubAttributes("m");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getInt64("x"), 1);
}

TEST(XmlArchiveReader, ValueElementsAndTheirMissingParts)
{
    FAttributes tree;
    ASSERT_TRUE(readInto("<Doc>"
                         "<int name=\"i\" value=\"12abc\"/><int value=\"5\"/><int name=\"none\"/>"
                         "<float name=\"f\" value=\" 2.5e3\"/><float name=\"bad\" value=\"x\"/>"
                         "<string name=\"s\" value=\"\"/><string name=\"missing\"/>"
                         "<list name=\"l\" type=\"string\"><item value=\"a\"/><item value=\"\"/><item/></list>"
                         "<list name=\"u\" type=\"other\"><item value=\"1\"/></list>"
                         "<item value=\"ignored\"/>"
                         "</Doc>",
                         &tree)
                    .ok);
    // The leading digits of "12abc" count and the rest is ignored. An int without a value is
    // stored as 0, whereas a string without a value is not stored.
    EXPECT_EQ(tree.getInt64("i"), 12);
    EXPECT_EQ(tree.getInt64("none"), 0);
    EXPECT_NE(tree.findAttribute("none"), nullptr);
    EXPECT_EQ(tree.getDoubleValue("f"), 2500.0);
    EXPECT_EQ(tree.getDoubleValue("bad"), 0.0);
    EXPECT_STREQ(tree.getCString("s"), "");
    EXPECT_EQ(tree.findAttribute("missing"), nullptr);
    // Of the three items just "a" is kept. An empty value adds nothing to a string list, although
    // a string element with an empty value is stored.
    EXPECT_EQ(tree.getListCount("l"), 1);
    EXPECT_EQ(tree.findAttribute("u"), nullptr);
    // The six are i, none, f, bad, s and l. The nameless int, the string without value, the list
    // of unknown type and the stray item leave no entry.
    EXPECT_EQ(tree.getList().getCount(), 6);

    // Reading merges: a name read again replaces, others are appended.
    ASSERT_TRUE(readInto("<Doc><int name=\"i\" value=\"1\"/><int name=\"z\" value=\"2\"/></Doc>", &tree).ok);
    // The tree of the first read is used again on purpose: i goes from 12 to 1, and z becomes the
    // last entry.
    EXPECT_EQ(tree.getInt64("i"), 1);
    EXPECT_EQ(tree.getList().at(tree.getList().getCount() - 1)->getInt64(), 2);
}

TEST(XmlArchiveReader, PlaceholdersForUnknownClassesAndMissingIDs)
{
    FAttributes tree;
    ASSERT_TRUE(readInto("<Doc>"
                         "<obj class=\"NoSuchClass\" name=\"unknown\" ID=\"1\"><int name=\"n\" value=\"1\"/></obj>"
                         "<obj name=\"dangling\" ID=\"99\"/>"
                         "<obj class=\"C\" name=\"known\" ID=\"2\"><int name=\"n\" value=\"3\"/></obj>"
                         "<obj name=\"later\" ID=\"3\"/>"
                         "</Doc>"
                         "<obj class=\"C\" ID=\"3\"><int name=\"n\" value=\"4\"/></obj>",
                         &tree)
                    .ok);
    // Neither an unknown class nor an ID that no object carries fails the read; asking for the
    // object then gives null.
    EXPECT_EQ(tree.getObject("unknown"), nullptr);
    EXPECT_EQ(tree.getObject("dangling"), nullptr);
    CmObject* known = tree.getObject("known", "C");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(static_cast<C*>(known)->n, 3);
    known->decrementRefCount();
    // An object written after the root element is found by its ID.
    CmObject* later = tree.getObject("later", "C");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(static_cast<C*>(later)->n, 4);
    later->decrementRefCount();

    // A reference stored under a name that a later element replaces is let go
    // of safely before the references are resolved.
    FAttributes replaced;
    EXPECT_TRUE(readInto("<Doc><obj name=\"a\" ID=\"5\"/><obj name=\"a\" ID=\"6\"/>"
                         "<obj class=\"C\" name=\"b\" ID=\"5\"/></Doc>",
                         &replaced)
                    .ok);
    // The name a ends up referring to ID 6, which nothing defines. Object 5 does exist, so a null
    // here shows that the replaced reference was not filled in.
    EXPECT_EQ(replaced.getObject("a"), nullptr);

    // Root elements in a plain document are read and dropped.
    FAttributes plain;
    EXPECT_TRUE(readInto("<Doc><root name=\"r\" ID=\"4\"/><root name=\"t\"><int name=\"x\" value=\"1\"/></root>"
                         "<int name=\"y\" value=\"2\"/></Doc>",
                         &plain)
                    .ok);
    EXPECT_EQ(plain.getInt64("y"), 2);
    // Just y is counted: neither the root with an ID nor the one with content leaves an entry.
    EXPECT_EQ(plain.getList().getCount(), 1);
}

TEST(XmlArchiveReader, AFailedReadKeepsWhatItReadAndTellsWhetherItReadWhole)
{
    struct Case
    {
        const char* what;
        const char* text;
        bool ok;
        // False after a failure, and also after a successful read that met something it could not
        // store.
        bool whole;
        // Looks at the tree after the read; null where the two flags say enough.
        void (*check)(FAttributes& tree);
    } cases[] = {
        {"whole", "<Doc><member name=\"m\"><int name=\"a\" value=\"1\"/></member></Doc>", true, true,
         [](FAttributes& tree) { EXPECT_EQ(tree.getSubAttributes("m")->getInt64("a"), 1); }},
        {"a failure inside a member",
         "<Doc><member name=\"m\"><int name=\"a\" value=\"1\"/><bad/><int name=\"b\" value=\"2\"/></member>"
         "<int name=\"c\" value=\"3\"/></Doc>",
         false, false,
         [](FAttributes& tree)
         {
             FAttributes* member = tree.getSubAttributes("m");
             ASSERT_NE(member, nullptr);
             EXPECT_EQ(member->getInt64("a"), 1);
             EXPECT_EQ(member->findAttribute("b"), nullptr);
             // A failure inside the member ends the whole read, so c, which follows the member, is
             // missing too.
             EXPECT_EQ(tree.findAttribute("c"), nullptr);
         }},
        {"a failure inside the second item of a sub list",
         "<Doc><list name=\"l\" type=\"list\"><item><int name=\"a\" value=\"1\"/></item>"
         "<item><int name=\"b\" value=\"2\"/><list name=\"x\"/></item><item/></list></Doc>",
         false, false,
         [](FAttributes& tree)
         {
             // The second item failed on its list without type but stays in the list with what it
             // had read; the third is not reached.
             ASSERT_EQ(tree.getListCount("l"), 2);
             // Each call moves on to the next tree of the list, so the order of these two lines
             // decides which is first.
             CmRef<FAttributes> first = CmRef<FAttributes>::adopt(tree.getNextSubAttributes("l"));
             CmRef<FAttributes> second = CmRef<FAttributes>::adopt(tree.getNextSubAttributes("l"));
             EXPECT_EQ(first->getInt64("a"), 1);
             EXPECT_EQ(second->getInt64("b"), 2);
         }},
        {"a failure inside an object, referred to before it",
         "<Doc><obj name=\"before\" ID=\"1\"/><obj class=\"C\" name=\"o\" ID=\"1\"><int name=\"n\" value=\"5\"/>"
         "<item value=\"1\"><x/></item></obj></Doc>",
         false, false,
         [](FAttributes& tree)
         {
             CmRef<CmObject> object = CmRef<CmObject>::adopt(tree.getObject("o", "C"));
             ASSERT_TRUE(object);
             EXPECT_EQ(static_cast<C*>(object.get())->n, 5);
             CmRef<CmObject> before = CmRef<CmObject>::adopt(tree.getObject("before", "C"));
             // References are resolved even when the read failed: both names give the same object,
             // though one came before its definition.
             EXPECT_EQ(before.get(), object.get());
         }},
        // Accepted but stored nowhere: the read succeeds, not whole.
        {"an int without name", "<Doc><int value=\"1\"/></Doc>", true, false, nullptr},
        {"a string without value", "<Doc><string name=\"s\"/></Doc>", true, false, nullptr},
        {"an item outside a list", "<Doc><item value=\"1\"/></Doc>", true, false, nullptr},
        {"a list of an unknown type", "<Doc><list name=\"u\" type=\"other\"/></Doc>", true, false, nullptr},
        {"an object where a tree belongs",
         "<Doc><list name=\"l\" type=\"list\"><obj class=\"C\" ID=\"2\"/><item><int name=\"a\" value=\"1\"/></item>"
         "</list></Doc>",
         true, false, [](FAttributes& tree) { EXPECT_EQ(tree.getListCount("l"), 1); }},
        {"a root in a plain document", "<Doc><root name=\"r\" ID=\"4\"/></Doc>", true, false, nullptr},
        {"objects after the root's values", "<Doc><obj name=\"o\" ID=\"3\"/></Doc><obj class=\"C\" ID=\"3\"/>", true,
         true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before the archive, so it is destroyed after it and the archive's stream
        // pointer stays valid.
        CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(streamOf(c.text));
        FXmlArchive archive(stream.get(), false);
        FAttributes tree;
        EXPECT_EQ(archive.readAttributes("Doc", &tree), c.ok);
        // Has meaning only after readAttributes, which is why this test drives the archive
        // directly instead of going through readInto.
        EXPECT_EQ(archive.wasReadWhole(), c.whole);
        if (c.check)
            c.check(tree);
    }
}

TEST(XmlArchiveReader, AttributeLookupByName)
{
    CmArray attributes(0, 10);
    // The attributes are made with new and nothing else here deletes them, so the array has to own
    // them.
    attributes.setOwnership(CmContainer::kOwned);
    attributes.add(new FXmlAttribute("name", "first"));
    attributes.add(new FXmlAttribute("empty", ""));
    attributes.add(new FXmlAttribute("name", "second"));
    // With a repeated name the first one wins. An empty value comes back as an empty string, so
    // null can mean that the name is absent.
    EXPECT_STREQ(getXmlAttributeValue(attributes, "name"), "first");
    EXPECT_STREQ(getXmlAttributeValue(attributes, "empty"), "");
    EXPECT_EQ(getXmlAttributeValue(attributes, "Name"), nullptr);
    EXPECT_EQ(getXmlAttributeValue(attributes, nullptr), nullptr);
}

// The skin's scheme section: colour, size and font elements read into the
// scheme, written back from it, and their element forms.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/streams/fmemorystream.h"
#include "gui/skin/description/uskinxmlwriter.h"
#include "gui/skin/settings/fschemeentrynodes.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/skin/skintesthelpers.h"

using namespace skinload;

// The parser is handed no scheme, so it fills whichever one is the main scheme. The test uses this
// twice: the fixture goes into scheme, its written form into second, and the two are then compared
// entry by entry.
TEST_F(SkinLoadTest, SkinSchemeSetsTheSchemeAndSurvivesBeingWrittenBack)
{
    ParseResult parsed = parseSkin(readFixture("scheme/skin.xml"), nullptr);
    ASSERT_TRUE(parsed.description) << parsed.errorText;
    EXPECT_EQ(scheme->getColor(UScheme::colorIndexFromName("buttonface")).getRGB24(), 0x102030u);
    UColor user;
    ASSERT_TRUE(scheme->findSkinColor("mycolor", user));  // not a scheme name
    EXPECT_EQ(user.getRGB24(), 0xA0B0C0u);
    EXPECT_EQ(scheme->getMetric(UScheme::kMetricMargin), 9);  // the second wins
    EXPECT_EQ(scheme->getMetric(UScheme::metricIndexFromName("listrowheight")), 21);

    // Written into the description, out as XML and read into a fresh scheme.
    parsed.description->storeScheme(scheme.get());
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(USkinXmlWriter::writeDescription(*parsed.description, *stream, nullptr));
    // The stream data has no closing null, so its length is passed along. getData and getSize do
    // not depend on the stream position, so no rewind is needed.
    std::string text(reinterpret_cast<const char*>(stream->getData()), size_t(stream->getSize()));
    CmRef<UScheme> second = CmRef<UScheme>::adopt(new UScheme);
    // This has to come before the second parse. Otherwise the values would land in the first
    // scheme again and second would keep its defaults.
    UScheme::setMainScheme(second.get());
    ParseResult again = parseSkin(text, nullptr);
    ASSERT_TRUE(again.description) << again.errorText;
    // The loops run over every index, not just the entries the fixture names, so a default that
    // changes on the way through XML shows up too.
    for (int32_t i = 0; i < UScheme::kColorCount; ++i)
        EXPECT_EQ(second->getColor(i).getRGB24(), scheme->getColor(i).getRGB24()) << UScheme::colorName(i);
    for (int32_t i = 0; i < UScheme::kMetricCount; ++i)
        EXPECT_EQ(second->getMetric(i), scheme->getMetric(i)) << UScheme::metricName(i);
    for (int32_t i = 0; i < UScheme::kFontCount; ++i)
    {
        EXPECT_EQ(second->getFont(i)->getSize(), scheme->getFont(i)->getSize()) << UScheme::fontName(i);
        EXPECT_EQ(second->getFont(i)->getStyle(), scheme->getFont(i)->getStyle()) << UScheme::fontName(i);
    }
    // user still holds 0xA0B0C0 from the first lookup, so the returned bool is what tells whether
    // second knows the colour.
    ASSERT_TRUE(second->findSkinColor("mycolor", user));
    EXPECT_EQ(user.getRGB24(), 0xA0B0C0u);
}

TEST(SkinSchemeNodes, ElementsReadWriteAndCompile)
{
    // Nothing takes this object as an argument. It works by being alive, so it must stay in scope
    // while the nodes read their attributes.
    FakeSchemeLookup lookup;  // every metric 1, "buttonwidth" 20
    struct Case
    {
        int32_t element;
        // The list refers to an array that lives as long as cases, because each Case is
        // brace-initialised in place.
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        const char* attribute;
        const char* written;  // null: what a new node writes
    };
    // A size without a value takes the metric of its name, so "buttonwidth" gives 20, but a value
    // that is no number reads as 0 and does not fall back to 20. Font style words come out in a
    // fixed order: "italic|bold|outline" is written as "bold|italic|outline".
    const Case cases[] = {
        {SkinElement::kSize, {{"name", "buttonwidth"}}, "value", "20"},  // the scheme's metric
        {SkinElement::kSize, {{"name", "other"}}, "value", "0"},
        {SkinElement::kSize, {{"name", "buttonwidth"}, {"value", "x"}}, "value", "0"},
        {SkinElement::kColor, {{"name", "c"}, {"value", "#0A0B0C"}}, "value", "#0A0B0C"},
        {SkinElement::kColor, {{"name", "c"}, {"value", "not a colour"}}, "value", nullptr},  // kept
        {SkinElement::kFont, {{"face", "Monaco"}, {"mode", "opaque"}}, "mode", "opaque"},
        {SkinElement::kFont, {{"face", "Monaco"}, {"mode", "transparent"}}, "mode", ""},
        {SkinElement::kFont, {{"face", "Monaco"}}, "size", "12"},
        {SkinElement::kFont, {{"face", "Monaco"}, {"style", "italic|bold|outline"}}, "style", "bold|italic|outline"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<FTagNode> node(createTagNode(c.element));
        ASSERT_NE(node, nullptr);
        CmRef<FSkinAttributeList> in = CmRef<FSkinAttributeList>::adopt(makeAttributes(c.attributes));
        FSkinAttributeList fresh;
        // Taken before readAttributes, because the same node is read into below and its untouched
        // state would be lost.
        node->writeAttributes(fresh);
        // A case with a null written needs an attribute that a new node writes, since a
        // std::string cannot be built from null.
        const std::string expected = c.written ? c.written : getAttribute(fresh, c.attribute);
        node->readAttributes(*in);
        FSkinAttributeList out;
        node->writeAttributes(out);
        const char* value = getAttribute(out, c.attribute);
        // "(absent)" keeps a missing attribute apart from an empty one. The transparent font mode,
        // for example, must be present and empty.
        EXPECT_STREQ(value ? value : "(absent)", expected.c_str()) << getElementName(c.element) << " " << c.attribute;

        // The compiled form gives the same attributes back.
        CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        ASSERT_TRUE(node->writeBinary(*stream));
        // Writing leaves the position at the end, so reading needs a rewind first.
        stream->seek(0, 0);
        // A second node is used so that the values can come from the record alone.
        std::unique_ptr<FTagNode> copy(createTagNode(c.element));
        ASSERT_TRUE(copy->readBinary(*stream));
        // Seeking by 0 from the current position returns that position. It equals the size only if
        // the node consumed its whole record, no less and no more.
        EXPECT_EQ(stream->seek(0, 1), stream->getSize());
        FSkinAttributeList copied;
        copy->writeAttributes(copied);
        value = getAttribute(copied, c.attribute);
        EXPECT_STREQ(value ? value : "(absent)", expected.c_str()) << "compiled " << getElementName(c.element);
    }
    // A font needs a face or a name.
    std::unique_ptr<FTagNode> font(createTagNode(SkinElement::kFont));
    EXPECT_FALSE(font->isValid());
}

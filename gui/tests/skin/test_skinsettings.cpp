// The frame-layout and custom-settings elements: their words, defaults from
// the scheme, the parts their compiled form keeps, and where the reader puts
// them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/streams/fmemorystream.h"
#include "gui/skin/settings/fcustomsettingsnodes.h"
#include "gui/skin/settings/fframenodes.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/skin/skintesthelpers.h"

using namespace skinload;

namespace
{

// Writes out the whole node and picks one attribute. A missing attribute gives "(absent)", which
// differs from one written as "". The value is copied into the returned string because out goes
// away here.
std::string written(const FTagNode& node, const char* attribute)
{
    FSkinAttributeList out;
    node.writeAttributes(out);
    const char* value = getAttribute(out, attribute);
    return value ? value : "(absent)";
}

// Sends a node through its compiled form into a new node of the same element and checks that the
// whole record was consumed. It uses EXPECT and not ASSERT because the gtest ASSERT macros return
// without a value and so do not compile in a function that returns one.
std::unique_ptr<FTagNode> compiledCopy(const FTagNode& node)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    EXPECT_TRUE(node.writeBinary(*stream));
    stream->seek(0, 0);
    // The bytes must be read by the same kind of node that wrote them, so the element id is taken
    // from the source node.
    std::unique_ptr<FTagNode> copy(createTagNode(node.getElementId()));
    EXPECT_TRUE(copy->readBinary(*stream));
    EXPECT_EQ(stream->seek(0, 1), stream->getSize());
    return copy;
}

}  // namespace

TEST(SkinSettingsNodes, WordsDefaultsAndCompiledForms)
{
    FakeSchemeLookup lookup;  // "margin" is 1
    struct Case
    {
        const char* element;
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        const char* attribute;
        const char* text;      // written from the read node
        const char* compiled;  // written after the compiled round trip
    };
    // The default direction is not written: "vertical" on a frame and "horizontal" on a row vanish
    // from the style, while "vertical" on a customgroup stays. Style words come out in a fixed
    // order, so "nomenu|extended" becomes "extended|nomenu". A col without a margin takes 1 from
    // the scheme. Attach, title and command are written as text but are not held by the compiled
    // record, so after the round trip they are "".
    const Case cases[] = {
        {"frame", {{"style", "vertical|clip"}}, "style", "clip", "clip"},
        {"row", {{"style", "horizontal|equalsize|table"}}, "style", "equalsize|table", "equalsize|table"},
        {"col", {}, "margin", "1", "1"},
        {"col", {{"spacing", "6"}}, "spacing", "6", "6"},
        {"frame", {{"width", "200"}}, "width", "200", "200"},
        {"frame", {{"attach", "all"}}, "attach", "all", ""},
        {"frame", {{"attach", "left|bottom"}}, "attach", "left|bottom", ""},
        {"frame", {{"title", "Mixer"}}, "title", "Mixer", ""},
        {"customsettings", {{"style", "nomenu|extended"}}, "style", "extended|nomenu", "extended|nomenu"},
        {"customsettings", {{"category", "Panels"}}, "category", "Panels", "Panels"},
        {"customitem", {{"style", "variant"}}, "style", "variant", "variant"},
        {"customitem", {{"group", "2"}, {"command", "View|Zoom"}}, "group", "2", "2"},
        {"customitem", {{"command", "View|Zoom"}}, "command", "View|Zoom", ""},
        {"customgroup", {{"parent", "top"}, {"style", "vertical"}}, "style", "vertical", "vertical"},
        {"customgroup", {{"attach", "all"}}, "attach", "all", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + " " + c.attribute);
        std::unique_ptr<FTagNode> node(createTagNode(findElementId(c.element)));
        ASSERT_NE(node, nullptr);
        CmRef<FSkinAttributeList> in = CmRef<FSkinAttributeList>::adopt(makeAttributes(c.attributes));
        node->readAttributes(*in);
        // The node is checked before the copy, so a failure here points at the attribute reading
        // and one on the next check alone at the compiled form.
        EXPECT_EQ(written(*node, c.attribute), c.text);
        EXPECT_EQ(written(*compiledCopy(*node), c.attribute), c.compiled);
    }
    // Id 37 is itself a kind of 35, so this shows that a row shares that base without counting as
    // its sibling.
    std::unique_ptr<FTagNode> row(createTagNode(findElementId("row")));
    EXPECT_TRUE(row->isKindOf(35));
    EXPECT_FALSE(row->isKindOf(37));
}

TEST_F(SkinLoadTest, CustomSettingsStandInTheResourcesWithTheirItems)
{
    ParseResult parsed = parseSkin("<skin><resources><customsettings name=\"tools\" style=\"extended\">"
                                   "<customitem name=\"zoom\" style=\"variant\" shortcut=\"\"/>"
                                   "<customgroup name=\"left\" attach=\"left\"/>"
                                   "</customsettings></resources></skin>",
                                   nullptr);
    ASSERT_TRUE(parsed.description) << parsed.errorText;
    FTagNode* resources = parsed.description->getRoot()->findSection(SkinElement::kResources);
    ASSERT_NE(resources, nullptr);
    // dynamic_cast of null is null, so the assert below covers both a child that was not found and
    // one of another class.
    auto* settings =
        dynamic_cast<FCustomSettingsNode*>(resources->findSectionChild("tools", SkinElement::kCustomSettings));
    ASSERT_NE(settings, nullptr);
    // The whole word is compared, so a further style bit would fail the test as well. The cast
    // gives both sides the same unsigned type.
    EXPECT_EQ(settings->getStyle(), uint32_t(FCustomSettingsNode::kExtended));
    // An ASSERT, because getChild(0) below needs the child to exist.
    ASSERT_EQ(settings->getChildCount(), 2);
    auto* item = dynamic_cast<FCustomItemNode*>(settings->getChild(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getStyle(), uint32_t(FCustomItemNode::kVariant));
}

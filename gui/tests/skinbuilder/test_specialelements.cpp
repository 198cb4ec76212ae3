// The elements that make one particular kind of view: "a" (a link, with or
// without a label), "hoverpad" and "sizehandle" as built, written back and
// compiled.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/controls/hoverpad/uhoverpad.h"
#include "gui/links/ulinkview.h"
#include "gui/overlays/uwindowmover.h"
#include "gui/skin/description/uskinnodelists.h"
#include "gui/skin/description/uskinxmlwriter.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/fcustomviewnode.h"
#include "gui/skin/views/fspecialviewnodes.h"
#include "gui/tests/skin/skintesthelpers.h"
#include "gui/tests/skinbuilder/buildertesthelpers.h"
#include "gui/text/ulabel.h"

namespace
{

using SpecialElementTest = buildertest::SchemeBuildTest<buildertest::ValueController>;

// The node's tag as the XML writer puts it out. A null text becomes the empty string, because a
// std::string must not be built from a null pointer.
std::string tagOf(FTagNode& node)
{
    FString tag;
    USkinXmlWriter::writeNodeTag(node, tag);
    return tag.text() ? tag.text() : "";
}

// The node written as a compiled record and read back.
std::unique_ptr<FTagNode> compiledCopy(const FTagNode& node)
{
    // Returns null if the node cannot be written. The stream has to be rewound in between, since
    // reading would otherwise start at the end of what was written. The caller owns the copy.
    FMemoryStream stream;
    if (!USkinNodeLists::writeNode(stream, node))
        return nullptr;
    stream.rewind();
    return std::unique_ptr<FTagNode>(USkinNodeLists::readNode(stream));
}

}  // namespace

TEST_F(SpecialElementTest, ALinkShowsItsTargetOrTheValueNamedByTheElement)
{
    // In the first case "%url" in the title is replaced by the link's target. In the second the
    // element names a value, whose text "0" takes the place of the href, and without a title there
    // is no label. In the third the label has a text of its own.
    const struct
    {
        const char* element;
        const char* link;
        const char* label;  // null: a plain link view
    } cases[] = {
        {"<a href=\"http://example.org/\" title=\"%url\" size=\"0,0,200,20\"/>", "http://example.org/",
         "http://example.org/"},
        {"<a name=\"target\" href=\"http://example.org/\" size=\"0,0,200,20\"/>", "0", nullptr},
        {"<a href=\"mailto:x@example.org\" title=\"Mail\" size=\"0,0,200,20\"/>", "mailto:x@example.org", "Mail"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        UView* root = build(c.element);
        ASSERT_NE(root, nullptr);
        auto* link = cmCast<ULinkView>(root->getFirstChild());
        ASSERT_NE(link, nullptr);
        EXPECT_STREQ(link->getLink().text(), c.link);
        if (!c.label)
        {
            EXPECT_EQ(link->getLabel(), nullptr);
            // Without a label the target is still given as the tooltip.
            EXPECT_STREQ(link->getTooltipText().text(), c.link);
            continue;
        }
        ASSERT_NE(link->getLabel(), nullptr);
        // The label's name carries the title after "%url" has been replaced.
        EXPECT_STREQ(link->getLabel()->getName().text(), c.label);
        // Tests the underline bit alone, so the label's font may have further styles.
        EXPECT_NE(link->getLabel()->getFont().getStyle() & ULinkView::kUnderline, 0);
    }
}

TEST_F(SpecialElementTest, HoverPadAndSizeHandleReportTheirIdsAndBuildTheirViews)
{
    UView* root = build("<hoverpad name=\"hover\" style=\"modified\" size=\"0,0,40,40\"/>"
                        "<sizehandle size=\"380,280,20,20\"/>");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildCount(), 2);
    auto* pad = cmCast<UHoverPad>(root->getFirstChild());
    ASSERT_NE(pad, nullptr);
    // The pad holds the very object that the controller made for the name "hover".
    EXPECT_EQ(pad->getValue(), controller.values["hover"].get());
    EXPECT_NE(cmCast<USizeHandle>(root->getLastChild()), nullptr);

    EXPECT_EQ(FHoverPadNode().getElementId(), 90);
    EXPECT_EQ(FSizeHandleNode().getElementId(), 91);
    EXPECT_EQ(FLinkViewNode().getElementId(), 81);
    EXPECT_EQ(FCustomViewNode().getElementId(), 82);
    // The element ids serve as indexes into the table, so an id and the position of its entry have
    // to change together.
    EXPECT_STREQ(skinElementTable[90].name, "hoverpad");
    EXPECT_STREQ(skinElementTable[91].name, "sizehandle");
}

TEST_F(SpecialElementTest, OwnFieldsAreWrittenBackAndCompiledButTheSpacingIsOnlyCompiled)
{
    FHoverPadNode pad;
    CmRef<FSkinAttributeList> padAttributes =
        CmRef<FSkinAttributeList>::adopt(makeAttributes({{"style", "hesitate|modified"}}));
    pad.readAttributes(*padAttributes);
    // Both words of the style set one bit each, together 0x3.
    EXPECT_EQ(pad.getStyle(), 0x3u);
    EXPECT_NE(tagOf(pad).find("style=\"hesitate|modified\""), std::string::npos) << tagOf(pad);
    std::unique_ptr<FTagNode> padCopy = compiledCopy(pad);
    // The dynamic_cast shows that reading made a node of the right class, which allows the
    // static_cast in the next line. A failed copy is null and stops the test here as well.
    ASSERT_NE(dynamic_cast<FHoverPadNode*>(padCopy.get()), nullptr);
    EXPECT_EQ(static_cast<FHoverPadNode*>(padCopy.get())->getStyle(), 0x3u);

    FLinkViewNode link;
    // A link without a target is not valid; reading the "href" below makes it so.
    EXPECT_FALSE(link.isValid());
    CmRef<FSkinAttributeList> linkAttributes = CmRef<FSkinAttributeList>::adopt(makeAttributes({{"href", "x.html"}}));
    link.readAttributes(*linkAttributes);
    EXPECT_TRUE(link.isValid());
    std::unique_ptr<FTagNode> linkCopy = compiledCopy(link);
    ASSERT_NE(dynamic_cast<FLinkViewNode*>(linkCopy.get()), nullptr);
    EXPECT_STREQ(static_cast<FLinkViewNode*>(linkCopy.get())->getTarget(), "x.html");

    FCustomViewNode custom;
    CmRef<FSkinAttributeList> customAttributes =
        CmRef<FSkinAttributeList>::adopt(makeAttributes({{"spacing", "1,2,3,4"}}));
    custom.readAttributes(*customAttributes);
    // The four numbers fill the margins first and then the gaps. The first and the last are
    // checked: 1 is the margin's x and 4 the gap's y.
    EXPECT_EQ(custom.getMargins().x, 1);
    EXPECT_EQ(custom.getGaps().y, 4);
    // The spacing does not appear in the written tag, while the compiled copy below still has it.
    EXPECT_EQ(tagOf(custom).find("spacing"), std::string::npos);
    std::unique_ptr<FTagNode> customCopy = compiledCopy(custom);
    ASSERT_NE(dynamic_cast<FCustomViewNode*>(customCopy.get()), nullptr);
    EXPECT_EQ(static_cast<FCustomViewNode*>(customCopy.get())->getMargins().x, 1);
    EXPECT_EQ(static_cast<FCustomViewNode*>(customCopy.get())->getGaps().y, 4);

    // An expression that does not evaluate leaves margins and gaps at 0.
    FCustomViewNode broken;
    CmRef<FSkinAttributeList> brokenAttributes =
        CmRef<FSkinAttributeList>::adopt(makeAttributes({{"spacing", "nowhere.left"}}));
    broken.readAttributes(*brokenAttributes);
    // The plain numbers above were there right after reading. An expression may need this step, so
    // it is called before the zeros are checked.
    broken.resolve();
    EXPECT_EQ(broken.getMargins().x, 0);
    EXPECT_EQ(broken.getGaps().x, 0);
}

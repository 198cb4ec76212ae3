// The clickable control elements: their word attributes read and written
// back, and their compiled records.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/fbuttonnodes.h"
#include "skintesthelpers.h"

namespace
{

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

// Builds the attribute list, lets a new node read it and releases the list on return. Whatever the
// node needs later it must therefore take over during readAttributes.
template<class Node>
std::unique_ptr<Node> readNode(Pairs pairs)
{
    CmRef<FSkinAttributeList> list = CmRef<FSkinAttributeList>::adopt(makeAttributes(pairs));
    auto node = std::make_unique<Node>();
    node->readAttributes(*list);
    return node;
}

// Writes the whole node and picks out one attribute. "(absent)" keeps an attribute that was not
// written apart from one written with an empty value, a difference the tests below rely on. The
// result is a string of its own because value points into the local list.
std::string written(const FTagNode& node, const char* name)
{
    FSkinAttributeList list;
    node.writeAttributes(list);
    const char* value = getAttribute(list, name);
    return value ? value : "(absent)";
}

// Written to the compiled form and read back into a node the element table
// makes; the whole record must be consumed.
template<class Node>
std::unique_ptr<Node> roundTrip(const FTagNode& node)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    EXPECT_TRUE(node.writeBinary(*stream));
    // Writing leaves the position at the end of the record, so reading has to start from the
    // beginning again.
    stream->seek(0, 0);
    // The id comes from the source node, not from the stream, so readBinary starts at the first
    // byte that writeBinary wrote.
    std::unique_ptr<FTagNode> copy(createTagNode(node.getElementId()));
    EXPECT_NE(dynamic_cast<Node*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->readBinary(*stream));
    // A seek by 0 from the current position returns that position. If it equals the size, the
    // reader took exactly what the writer stored; a field missing on one side would show here.
    EXPECT_EQ(stream->seek(0, 1), stream->getSize());
    // Ownership moves from the base pointer to the typed one; release keeps the first from
    // deleting the node as well.
    return std::unique_ptr<Node>(static_cast<Node*>(copy.release()));
}

}  // namespace

TEST(ButtonNodes, ElementTableMakesEachClassAsAViewElement)
{
    const int32_t ids[] = {SkinElement::kButton,           SkinElement::kHelpButton,  SkinElement::kSwitch,
                           SkinElement::kCheckBox,         SkinElement::kRadioButton, SkinElement::kRadioGroup,
                           SkinElement::kBitmapRadioButton};
    const char* names[] = {"button",      "helpbutton", "switch",           "checkbox",
                           "radiobutton", "radiogroup", "bitmapradiobutton"};
    // Names and ids are paired by index, so a new element needs an entry at the same place in both
    // arrays.
    for (size_t i = 0; i < std::size(ids); ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(findElementId(names[i]), ids[i]);
        std::unique_ptr<FTagNode> node(createTagNode(ids[i]));
        // Fatal on failure, because the checks below call into the node.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getElementId(), ids[i]);
        EXPECT_TRUE(node->isKindOf(SkinElement::kView));
        // The id 0 matches each of these elements, while the view id matches through their shared
        // base.
        EXPECT_TRUE(node->isKindOf(0));
        EXPECT_FALSE(node->isKindOf(SkinElement::kTemplate));
        std::unique_ptr<FTagNode> fresh(node->newInstance());
        EXPECT_EQ(fresh->getElementId(), ids[i]);
    }
}

TEST(ButtonNodes, SwitchStyleAndJustificationWords)
{
    const struct
    {
        const char* style;  // null: absent
        const char* just;   // null: absent
        uint32_t expectedStyle;
        uint32_t expectedJust;
        const char* writtenStyle;
        const char* writtenJust;
    } cases[] = {
        {nullptr, nullptr, 1, 0, "onoff", ""},
        {"", "center", 0, 0, "push", ""},
        {"onoff|immediate", "left|top", 0x101, 0x11, "onoff|immediate", "left|top"},
        {"on", "right", 2, 0x2, "on", "right"},
        // "on" first occurs inside "button", so only "button" counts.
        {"button|on", nullptr, 3, 0, "button", ""},
        {"push edit", nullptr, 0x2000, 0, "push|clickthrough|edit", ""},
        {"multiple,scheme-action", "bottom", 0x18007, 0x20, "multiple|scheme|action", "bottom"},
    };
    // The table shows how the words combine. "onoff" is 1 and "immediate" adds 0x100, giving
    // 0x101. Bar, blank, comma and hyphen all separate words. "push" is 0, so it is written
    // whenever the low part is empty, as for "push edit"; there the single bit 0x2000 is written
    // back as two words, "clickthrough" and "edit". "center" sets no bit and so comes back as an
    // empty text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style ? c.style : "(absent)");
        std::unique_ptr<FSwitchNode> node;
        // Each combination gets its own list because a missing attribute differs from an empty
        // one: without a style the switch keeps its default 1, while an empty style sets 0.
        if (c.style && c.just)
            node = readNode<FSwitchNode>({{"style", c.style}, {"just", c.just}});
        else if (c.style)
            node = readNode<FSwitchNode>({{"style", c.style}});
        else if (c.just)
            node = readNode<FSwitchNode>({{"just", c.just}});
        else
            node = readNode<FSwitchNode>({});
        EXPECT_EQ(node->getStyle(), c.expectedStyle);
        EXPECT_EQ(node->getJustification(), c.expectedJust);
        EXPECT_EQ(written(*node, "style"), c.writtenStyle);
        EXPECT_EQ(written(*node, "just"), c.writtenJust);
    }
}

// Handlers and names survive both forms; the offset only the text form; a
// switch without handlers stores none.
TEST(ButtonNodes, SwitchRecordsKeepHandlersButNotTheOffset)
{
    auto node = readNode<FSwitchNode>({{"name", "power"},
                                       {"bitmap", "sw"},
                                       {"icon", "ic"},
                                       {"blink", "b"},
                                       {"offset", "3,4"},
                                       {"onMouseover", "glow"},
                                       {"onSwitchoff", "script:off"}});
    EXPECT_TRUE(node->hasEventHandlers());
    EXPECT_EQ(written(*node, "offset"), "3,4");
    EXPECT_EQ(written(*node, "onMouseover"), "glow");
    // An event without a handler is still written here, with an empty value, rather than left out.
    EXPECT_EQ(written(*node, "onMouseup"), "");

    auto back = roundTrip<FSwitchNode>(*node);
    EXPECT_STREQ(back->getName(), "power");
    EXPECT_STREQ(back->getBitmap(), "sw");
    EXPECT_STREQ(back->getIcon(), "ic");
    EXPECT_STREQ(back->getBlink(), "b");
    // No style was given, so the default 1 has to pass through the record.
    EXPECT_EQ(back->getStyle(), 1u);
    EXPECT_STREQ(back->getEventHandler(FSwitchNode::kMouseOver), "glow");
    EXPECT_STREQ(back->getEventHandler(FSwitchNode::kSwitchOff), "script:off");
    EXPECT_STREQ(back->getEventHandler(FSwitchNode::kMouseDown), "");
    // kEventCount is one past the last event; asking for it gives an empty text instead of reading
    // beyond the handlers.
    EXPECT_STREQ(back->getEventHandler(FSwitchNode::kEventCount), "");
    EXPECT_EQ(back->getOffset().x, 0);
    EXPECT_EQ(back->getOffset().y, 0);

    // Without handlers the record ends at the flag 0.
    auto plain = readNode<FSwitchNode>({{"bitmap", "sw"}});
    FMemoryStream withFlag;
    ASSERT_TRUE(plain->writeBinary(withFlag));
    FMemoryStream viewOnly;
    // The qualified call writes the base class's part alone, so the subtraction below leaves just
    // the bytes the switch adds, whatever the size of the view's part.
    ASSERT_TRUE(plain->FViewNode::writeBinary(viewOnly));
    // The sum is 27 bytes. The 4 + 3 is the bitmap name, "sw" with its closing zero making the 3;
    // the other fields take 4 bytes each because the remaining names are empty.
    EXPECT_EQ(withFlag.getSize() - viewOnly.getSize(), 4 + 4 + (4 + 3) + 4 + 4 + 4);
    EXPECT_FALSE(roundTrip<FSwitchNode>(*plain)->hasEventHandlers());

    // A record cut inside a handler fails.
    CmRef<FMemoryStream> cut = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(node->writeBinary(*cut));
    // Three bytes less leaves the handler flag in place but cuts the data behind it, so the reader
    // must notice the short stream after it has already accepted the flag.
    cut->setSize(cut->getSize() - 3);
    cut->seek(0, 0);
    FSwitchNode failed;
    EXPECT_FALSE(failed.readBinary(*cut));
}

TEST(ButtonNodes, CheckBoxHelpButtonAndRadioGroupAttributes)
{
    auto box = readNode<FCheckBoxNode>({{"style", "cross|push"}, {"bitmap", "cb"}});
    EXPECT_EQ(box->getStyle(), FCheckBoxNode::kCross | FCheckBoxNode::kPush);
    EXPECT_EQ(written(*box, "style"), "cross|push");
    EXPECT_EQ(written(*readNode<FCheckBoxNode>({{"style", "radio usefont"}}), "style"), "radio|usefont");
    // Unlike the switch, a check box without a style has no default bit.
    EXPECT_EQ(readNode<FCheckBoxNode>({})->getStyle(), 0u);
    auto boxBack = roundTrip<FCheckBoxNode>(*box);
    // 0x9 is cross and push together, the same value as before the round trip.
    EXPECT_EQ(boxBack->getStyle(), 0x9u);
    EXPECT_STREQ(boxBack->getBitmap(), "cb");

    auto help = readNode<FHelpButtonNode>({{"locator", "manual/page"}});
    EXPECT_EQ(written(*help, "locator"), "manual/page");
    // The text belongs to the temporary copy, which lives just long enough for this comparison;
    // keep the node in a variable if the pointer is needed later.
    EXPECT_STREQ(roundTrip<FHelpButtonNode>(*help)->getLocator(), "manual/page");

    auto group = readNode<FRadioGroupNode>(
        {{"align", "horiz"}, {"style", "respectValue"}, {"spacing", "4"}, {"bitmaps", "radios"}});
    EXPECT_EQ(group->getAlignment(), FRadioGroupNode::kHorizontal);
    EXPECT_EQ(group->getStyle(), 0x1u);
    EXPECT_EQ(group->getSpacing(), 4);
    EXPECT_EQ(written(*group, "align"), "horiz");
    EXPECT_EQ(written(*group, "spacing"), "4");
    auto groupBack = roundTrip<FRadioGroupNode>(*group);
    EXPECT_EQ(groupBack->getAlignment(), FRadioGroupNode::kHorizontal);
    EXPECT_EQ(groupBack->getSpacing(), 4);
    EXPECT_EQ(groupBack->getStyle(), 0x1u);
    EXPECT_STREQ(groupBack->getBitmaps(), "radios");

    // A spacing that is not a number counts as 0, and the missing alignment gives 0, which has no
    // word and is written as an empty value.
    auto plainGroup = readNode<FRadioGroupNode>({{"spacing", "x"}});
    EXPECT_EQ(plainGroup->getAlignment(), 0);
    EXPECT_EQ(plainGroup->getSpacing(), 0);
    EXPECT_EQ(written(*plainGroup, "align"), "");
}

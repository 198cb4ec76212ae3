/*
 * Checks how skin nodes take their fields from attributes, write them back as attributes and pass
 * through the compiled record. Three helpers carry the tests: one builds a node from name and
 * value pairs, one fetches a single written attribute as text, and one writes a node to a memory
 * stream and reads it into a new node of the same element. Some fields are not part of the
 * compiled record, so several tests expect defaults after the round trip where the attribute form
 * keeps the value. Structure nodes come first, then views, templates, alignment nodes and
 * controls.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/skin/structure/fcommentnode.h"
#include "gui/skin/structure/fconditionnodes.h"
#include "gui/skin/structure/fdefinitionnode.h"
#include "gui/skin/structure/fforloopnode.h"
#include "gui/skin/structure/fincludenode.h"
#include "gui/skin/structure/finfonode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/falignviewnode.h"
#include "gui/skin/views/falternateviewnode.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/skin/views/ftemplatenode.h"
#include "skintesthelpers.h"

namespace
{

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

// Builds a node by default construction followed by one attribute read. The local reference to the
// list ends on return, so later checks depend on what the node itself holds.
template<class Node>
std::unique_ptr<Node> readNode(Pairs pairs)
{
    CmRef<FSkinAttributeList> list = CmRef<FSkinAttributeList>::adopt(makeAttributes(pairs));
    auto node = std::make_unique<Node>();
    node->readAttributes(*list);
    return node;
}

// The value written for name, or "(absent)".
std::string written(const FTagNode& node, const char* name)
{
    FSkinAttributeList list;
    node.writeAttributes(list);
    const char* value = getAttribute(list, name);
    // The text is copied into the returned string before the local list is destroyed, as a pointer
    // into that list would dangle. The marker keeps a missing attribute apart from one written
    // empty.
    return value ? value : "(absent)";
}

// The node written to the compiled form and read back into a node made by
// the element table, as the compiled reader does.
std::unique_ptr<FTagNode> roundTrip(const FTagNode& node, int64_t* size = nullptr)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    EXPECT_TRUE(node.writeBinary(*stream));
    if (size)
        *size = stream->getSize();
    stream->seek(0, 0);
    // The new node's class follows from the element id alone. The static_casts callers apply to
    // the result rely on that id matching the node passed in.
    std::unique_ptr<FTagNode> copy(createTagNode(node.getElementId()));
    EXPECT_TRUE(copy->readBinary(*stream));
    // The reader has to stop exactly at the end: a field written but not read would leave bytes
    // over.
    EXPECT_EQ(stream->seek(0, 1), stream->getSize());
    return copy;
}

}  // namespace

TEST(SkinStructureNodes, DefinesReadHexadecimalAndDecimalValues)
{
    struct Case
    {
        const char* value;
        int32_t expected;
    };
    // A null value stands for leaving the attribute out. Both that and text without digits give 0.
    const Case cases[] = {{"#10", 16}, {"abc", 0}, {"-12", -12}, {nullptr, 0}};
    for (const Case& c : cases)
    {
        auto node = c.value ? readNode<FDefinitionNode>({{"name", "d"}, {"value", c.value}})
                            : readNode<FDefinitionNode>({{"name", "d"}});
        EXPECT_EQ(node->getValue(), c.expected) << (c.value ? c.value : "(absent)");
    }
    auto node = readNode<FDefinitionNode>({{"name", "d"}, {"value", "#10"}});
    EXPECT_EQ(written(*node, "value"), "16");

    int64_t size = 0;
    auto copy = roundTrip(*node, &size);
    // 14 bytes: the name's length (4), "d" with its terminator (2), the length of the empty data
    // (4) and the value (4).
    EXPECT_EQ(size, 4 + 2 + 4 + 4);
    EXPECT_EQ(static_cast<FDefinitionNode*>(copy.get())->getValue(), 16);
    EXPECT_STREQ(copy->getName(), "d");

    // A record cut inside its value is not taken for a whole one.
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    node->writeBinary(*stream);
    // The value is the last 4 bytes, so removing 2 leaves half of it.
    stream->setSize(stream->getSize() - 2);
    stream->seek(0, 0);
    FDefinitionNode cut;
    EXPECT_FALSE(cut.readBinary(*stream));
}

TEST(SkinStructureNodes, LoopsKeepTheirDefaultsWhereTextsAreMissing)
{
    // "3" is not a pair and "x" is not a number, so range and step keep their defaults of 0,0 and
    // 1, while the valid style is still taken.
    auto plain = readNode<FForLoopNode>({{"variable", "i"}, {"range", "3"}, {"step", "x"}, {"style", "failspace"}});
    EXPECT_EQ(plain->getStep(), 1);
    EXPECT_EQ(plain->getRange().x, 0);
    EXPECT_EQ(plain->getRange().y, 0);
    EXPECT_EQ(plain->getStyle(), FForLoopNode::kFailSpace);

    auto loop = readNode<FForLoopNode>({{"variable", "i"},
                                        {"range", "1,4"},
                                        {"offset", "0,20"},
                                        {"step", "#2"},
                                        {"condition", "c"},
                                        {"style", "failskip"}});
    EXPECT_STREQ(loop->getName(), "i");
    EXPECT_EQ(loop->getRange().y, 4);
    EXPECT_EQ(loop->getOffset().y, 20);
    EXPECT_EQ(loop->getStep(), 2);
    EXPECT_EQ(readNode<FForLoopNode>({{"variable", "i"}})->getStep(), 1);

    // The step was read as "#2" and comes back in decimal. The style was read too, but this loop
    // writes none.
    const std::pair<const char*, const char*> expected[] = {{"variable", "i"},  {"range", "1,4"},
                                                            {"offset", "0,20"}, {"step", "2"},
                                                            {"condition", "c"}, {"style", "(absent)"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(written(*loop, name), value) << name;

    // The record itself is name and data: read back alone, the loop has its
    // defaults (the compiled lists carry the rest in the record's tail).
    auto copy = roundTrip(*loop);
    auto* back = static_cast<FForLoopNode*>(copy.get());
    EXPECT_STREQ(back->getName(), "i");
    EXPECT_EQ(loopFields(*back), kDefaultLoopFields);
}

TEST(SkinStructureNodes, AttributesOfEachElement)
{
    // Backslashes become forward slashes in the node's name, and writing the attribute turns them
    // back.
    auto include = readNode<FIncludeNode>({{"file", "skins\\main.xml"}, {"condition", "MAC"}});
    EXPECT_STREQ(include->getName(), "skins/main.xml");
    EXPECT_EQ(written(*include, "file"), "skins\\main.xml");
    EXPECT_EQ(written(*include, "condition"), "MAC");
    // The condition is not in the record, so the copy has an empty one. The temporary node lives
    // until the comparison is done, which keeps the pointer valid.
    EXPECT_STREQ(static_cast<FIncludeNode*>(roundTrip(*include).get())->getCondition(), "");

    auto translations = readNode<FTranslationsNode>({{"file", "a\\b.xml"}});
    EXPECT_STREQ(translations->getName(), "a/b.xml");

    auto info = readNode<FInfoNode>({{"name", "version"}, {"data", "d"}, {"value", "1.2"}});
    auto infoCopy = roundTrip(*info);
    EXPECT_STREQ(static_cast<FInfoNode*>(infoCopy.get())->getValue(), "1.2");
    EXPECT_STREQ(infoCopy->getData(), "d");
    EXPECT_EQ(written(FInfoNode("n", "v"), "value"), "v");

    // A variant uses its condition as its name and does not take up a "data" attribute.
    auto variant = readNode<FVariantNode>({{"condition", "AudioUnit"}, {"data", "ignored"}});
    EXPECT_STREQ(variant->getName(), "AudioUnit");
    EXPECT_STREQ(variant->getData(), "");
    EXPECT_EQ(written(*variant, "condition"), "AudioUnit");
    EXPECT_EQ(written(*readNode<FConditionNode>({{"condition", "x"}}), "condition"), "x");

    auto property = readNode<FPropertyNode>({{"name", "p"}, {"value", "yes"}});
    // A property has its value in the data field, where an info node keeps value and data apart.
    EXPECT_STREQ(property->getData(), "yes");
    EXPECT_EQ(written(*property, "value"), "yes");

    auto comment = readNode<FCommentNode>({{"comment", "note"}});
    // The comment's text is held as the node's name, so appending to the name lengthens the
    // written comment.
    comment->appendName(" more");
    EXPECT_EQ(written(*comment, "comment"), "note more");

    // A node that stores name and data only: name "a" (length 2, "a", 0)
    // and empty data (length 0).
    FControllerNode controller;
    controller.setName("a");
    int64_t size = 0;
    roundTrip(controller, &size);
    EXPECT_EQ(size, 4 + 2 + 4);
}

TEST(SkinViewNodes, CommonAttributesReadWriteAndCompiledForm)
{
    // The translate option stays off while this object lives, so the title and tip below can be
    // compared as plain text.
    ScopedSkinOptions plain(kDefaultSkinOptions & ~SkinOption::kTranslate);
    struct Case
    {
        Pairs pairs;
        const char* rect;
        const char* expression;
    };
    // "size" is left, top, width and height, while the rectangle shows right and bottom: 20 + 30
    // gives 50. A "*" width stays at INT_MAX instead of overflowing when 10 is added. Non-numeric
    // text is kept as a position expression, an incomplete "size" gives way to "rect", and of two
    // "size" attributes the first wins.
    const Case cases[] = {
        {{{"size", "10,20,*,30"}}, "10,20,2147483647,50", ""},
        {{{"size", "10,20,100"}, {"rect", "0,0,50,60"}}, "0,0,50,60", ""},
        {{{"size", "here"}}, "0,0,0,0", "here"},
        {{{"rect", "1,2,3"}}, "0,0,0,0", ""},
        {{{"size", "1,1,1,1"}, {"size", "2,2,2,2"}}, "1,1,2,2", ""},
    };
    for (const Case& c : cases)
    {
        auto node = readNode<FViewNode>(c.pairs);
        EXPECT_EQ(edges(node->getRect()), c.rect);
        EXPECT_STREQ(node->getPositionExpression(), c.expression);
    }

    auto node = readNode<FViewNode>({{"name", "v"},
                                     {"size", "1,2,3,4"},
                                     {"attach", "top bottom"},
                                     {"title", "Title"},
                                     {"tip", "Tip"},
                                     {"cursor", "hand"},
                                     {"focus", "no"}});
    EXPECT_EQ(node->getAttachment(), 0xA00u);
    EXPECT_TRUE(node->hasNoFocus());
    // The empty data is written although it was never given. The position goes out as "size" only,
    // so "rect" stays absent.
    const std::pair<const char*, const char*> expected[] = {
        {"name", "v"},  {"data", ""},       {"size", "1,2,3,4"}, {"attach", "top|bottom"}, {"title", "Title"},
        {"tip", "Tip"}, {"cursor", "hand"}, {"focus", "no"},     {"rect", "(absent)"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(written(*node, name), value) << name;

    auto copy = roundTrip(*node);
    auto* back = static_cast<FViewNode*>(copy.get());
    // The focus setting is not in the compiled record, so the copy is back at the default although
    // the original had it set.
    EXPECT_FALSE(back->hasNoFocus());
    // 1 + 3 and 2 + 4 give the right and bottom edges.
    EXPECT_EQ(edges(back->getRect()), "1,2,4,6");
    EXPECT_EQ(back->getAttachment(), 0xA00u);
    EXPECT_STREQ(back->getTip(), "Tip");
    EXPECT_STREQ(back->getCursor(), "hand");

    EXPECT_TRUE(readNode<FViewNode>({{"focus", "none"}})->hasNoFocus());
    EXPECT_FALSE(readNode<FViewNode>({{"focus", "yes"}})->hasNoFocus());
    FViewNode empty;
    // A view without a position still writes an empty "size", whereas "focus" is left out unless
    // it is turned off.
    EXPECT_EQ(written(empty, "size"), "");
    EXPECT_EQ(written(empty, "focus"), "(absent)");
    EXPECT_EQ(written(*readNode<FViewNode>({{"attach", "all"}}), "attach"), "all");
}

TEST(SkinViewNodes, TemplateStylesAndCompiledFields)
{
    auto node = readNode<FTemplateNode>({{"name", "dialog"},
                                         {"style", "dialogstyle|sizegrip"},
                                         {"buttons", "ok cancel"},
                                         {"background", "back"},
                                         {"background-style", "hrepeat|keepaspect"},
                                         {"sizelimit", "10,10,800,600"},
                                         {"help", "topic"}});
    // The preset is kept beside the full window style, which here is the same mask with 0x800
    // added.
    EXPECT_EQ(node->getStylePreset(), 0x400F2u);
    EXPECT_EQ(node->getWindowStyle(), 0x408F2u);
    EXPECT_EQ(node->getButtons(), 0x3);
    EXPECT_EQ(node->getBackgroundStyle(), 0x102u);
    EXPECT_EQ(edges(node->getSizeLimit()), "10,10,800,600");
    EXPECT_EQ(node->getTemplate(), node.get());

    // "title" and "menu" were not in the input but appear because their bits are set in the mask.
    // The text may therefore grow on writing, yet reading the longer form has to give the same
    // mask, as the next check shows.
    EXPECT_EQ(written(*node, "style"), "dialogstyle|title|menu|sizegrip");
    auto reread = readNode<FTemplateNode>({{"style", "dialogstyle|title|menu|sizegrip"}});
    EXPECT_EQ(reread->getWindowStyle(), 0x408F2u);
    EXPECT_EQ(written(*node, "buttons"), "ok|cancel");
    EXPECT_EQ(written(*node, "background-style"), "hrepeat|keepaspect");
    EXPECT_EQ(written(*node, "sizelimit"), "10,10,800,600");
    EXPECT_EQ(written(*readNode<FTemplateNode>({{"style", "sizable"}}), "style"), "sizable");

    auto copy = roundTrip(*node);
    auto* back = static_cast<FTemplateNode*>(copy.get());
    EXPECT_EQ(back->getWindowStyle(), 0x408F2u);
    EXPECT_EQ(back->getButtons(), 0x3);
    EXPECT_STREQ(back->getBackground(), "back");
    EXPECT_STREQ(back->getHelp(), "topic");
    // The preset and the background style are not in the compiled record and come back as 0,
    // although the window style itself survives.
    EXPECT_EQ(back->getStylePreset(), 0u);
    EXPECT_EQ(back->getBackgroundStyle(), 0u);
}

TEST(SkinViewNodes, AlignAndAlternativeStyles)
{
    struct Case
    {
        const char* style;  // null: no attribute
        uint32_t align;
        uint32_t alternative;
    };
    // An alignment without a known word falls back to 0x3, while the alternative style falls back
    // to 0. A known word replaces that default and is not added to it: "right" gives 0x4, not 0x7.
    const Case cases[] = {
        {nullptr, 0x3, 0},
        {"nothing", 0x3, 0},
        {"right", 0x4, 0},
        {"hcenter|vadjust", 0x21, 0},
        {"resizeToChild alwaysActive", 0x3, 0x5},
    };
    for (const Case& c : cases)
    {
        // "name" stands in for a missing "style".
        const char* attribute = c.style ? "style" : "name";
        EXPECT_EQ(readNode<FAlignViewNode>({{attribute, c.style}})->getStyle(), c.align)
            << (c.style ? c.style : "(absent)");
        EXPECT_EQ(readNode<FAlternateViewNode>({{attribute, c.style}})->getStyle(), c.alternative);
    }
    auto align = readNode<FAlignViewNode>({{"style", "right|bottom"}});
    EXPECT_EQ(written(*align, "style"), "right|bottom");
    // "right" is 0x4, which leaves 0x8 for "bottom".
    EXPECT_EQ(static_cast<FAlignViewNode*>(roundTrip(*align).get())->getStyle(), 0xCu);
    auto alternative = readNode<FAlternateViewNode>({{"style", "resizeParents"}});
    EXPECT_EQ(written(*alternative, "style"), "resizeParents");
    EXPECT_EQ(static_cast<FAlternateViewNode*>(roundTrip(*alternative).get())->getStyle(), 0x2u);
}

TEST(SkinViewNodes, ControlsKeepEveryAttribute)
{
    // The list mixes known attributes with an unknown one, an empty one and a number with trailing
    // text, to show that a control keeps them all.
    auto control = readNode<FControlNode>({{"class", "Knob"},
                                           {"name", "volume"},
                                           {"size", "0,0,20,20"},
                                           {"unknown", "kept"},
                                           {"min", "12px"},
                                           {"empty", ""},
                                           {"just", "left bottom"},
                                           {"style", "onoff|immediate"}});
    EXPECT_TRUE(control->isValid());
    FString text;
    EXPECT_TRUE(control->getClassName(text));
    EXPECT_STREQ(text.text(), "Knob");
    int32_t value = 0;
    EXPECT_TRUE(control->readIntAttribute("min", value));
    EXPECT_EQ(value, 12);
    // The node's own getters treat an empty attribute as missing and return false. The text getter
    // below answers with an empty string, not null, for an absent name.
    EXPECT_FALSE(control->readIntAttribute("empty", value));
    EXPECT_FALSE(control->readIntAttribute("absent", value));
    EXPECT_FALSE(control->getStringAttribute("empty", text));
    EXPECT_STREQ(control->getAttributeText("absent"), "");
    // The odd starting value shows that the getter really stores its result. "left" is 0x1 and
    // "bottom" 0x20, which gives 0x21.
    uint32_t bits = 99;
    EXPECT_TRUE(control->getJustification(bits));
    EXPECT_EQ(bits, 0x21u);
    EXPECT_TRUE(control->getSwitchStyle(bits));
    EXPECT_EQ(bits, 0x101u);
    EXPECT_EQ(written(*control, "unknown"), "kept");
    EXPECT_EQ(written(*control, "size"), "0,0,20,20");

    auto copy = roundTrip(*control);
    auto* back = static_cast<FControlNode*>(copy.get());
    // The kept list travels in the compiled record, so even an attribute without a field of its
    // own survives.
    EXPECT_STREQ(back->getAttributeText("unknown"), "kept");
    EXPECT_TRUE(back->isValid());
    EXPECT_EQ(edges(back->getRect()), "0,0,20,20");

    auto classless = readNode<FControlNode>({{"name", "x"}});
    EXPECT_FALSE(classless->isValid());
    EXPECT_EQ(written(*classless, "class"), "");
    EXPECT_FALSE(FControlNode().isValid());
    // Validity depends on the class attribute being there, not on its text, so an empty class
    // still counts.
    EXPECT_TRUE(readNode<FControlNode>({{"class", ""}})->isValid());
    EXPECT_FALSE(classless->getJustification(bits));
    // "center" has no bits, so its 0 looks like no setting at all. Only the return value tells the
    // two apart.
    EXPECT_TRUE(readNode<FControlNode>({{"just", "center"}})->getJustification(bits));
    EXPECT_EQ(bits, 0u);

    // A control without a kept list writes a count of 0 after the common part.
    int64_t withList = 0;
    int64_t withoutList = 0;
    roundTrip(FViewNode(), &withoutList);
    roundTrip(FControlNode(), &withList);
    EXPECT_EQ(withList, withoutList + 4);
}

TEST(SkinViewNodes, ControlsReadTheTextAndEditStyleWords)
{
    const struct
    {
        const char* style;  // null: no "style"
        bool present;
        uint32_t text;
        // Both getters parse the same text with different words: "immediate" adds 0x8000 to the
        // edit style and nothing to the text style. A comma separates words as well. "wordwrap"
        // sets no bit in either, but still returns true because a style text is present.
        uint32_t edit;
    } cases[] = {
        {"border|immediate", true, 0x1, 0x8001},
        {"always-notify no-navigation", true, 0x100, 0x10100},
        {"led,fit-string", true, 0xA0, 0xA0},
        {"wordwrap", true, 0, 0},
        {"", false, 0, 0},
        {nullptr, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style ? c.style : "(absent)");
        auto control = c.style ? readNode<FControlNode>({{"class", "Field"}, {"style", c.style}})
                               : readNode<FControlNode>({{"class", "Field"}});
        uint32_t bits = 99;
        EXPECT_EQ(control->getTextStyle(bits), c.present);
        // The bits are cleared to 0 even when the getter returns false, so the 99 never survives.
        // It is set again before the second call for the same check.
        EXPECT_EQ(bits, c.text);
        bits = 99;
        EXPECT_EQ(control->getEditStyle(bits), c.present);
        EXPECT_EQ(bits, c.edit);
    }
}

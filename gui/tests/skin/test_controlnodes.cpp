// The value-display and container elements' nodes: the element table, their
// word tables read and written back, the class defaults of "just", the
// attributes with special forms, and their compiled records against bytes
// packed independently (Python's struct module, little-endian).

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/skin/controls/fdisplaynodes.h"
#include "gui/skin/controls/fslidernodes.h"
#include "gui/skin/controls/ftextdisplaynodes.h"
#include "gui/skin/layout/flayoutnodes.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/skin/views/fscrolldisplaynode.h"
#include "gui/skin/views/fseparatorviewnode.h"
#include "skintesthelpers.h"

namespace
{

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

// A node of the element, made by the element table and read from pairs.
std::unique_ptr<FTagNode> readElement(const char* element, Pairs pairs)
{
    // Goes by element name through the table, as the tests need no node class for it. An unknown
    // name is reported without a fatal assertion, because ASSERT cannot be used in a function that
    // returns a value; the caller then gets null.
    std::unique_ptr<FTagNode> node(createTagNode(findElementId(element)));
    EXPECT_NE(node, nullptr) << element;
    if (node)
    {
        CmRef<FSkinAttributeList> list = CmRef<FSkinAttributeList>::adopt(makeAttributes(pairs));
        node->readAttributes(*list);
    }
    return node;
}

// The pointer is borrowed and ends with the unique_ptr. It is null if the element table made a
// node of another class, so a wrong class shows at the first use.
template<class Node>
Node* as(const std::unique_ptr<FTagNode>& node)
{
    return dynamic_cast<Node*>(node.get());
}

// Starts from an empty list on each call, so nothing is left over from an earlier one. "(absent)"
// keeps an attribute that is not written apart from one written with an empty value, a difference
// many of the tables below rely on.
std::string writtenValue(const FTagNode& node, const char* name)
{
    FSkinAttributeList list;
    node.writeAttributes(list);
    const char* value = getAttribute(list, name);
    return value ? value : "(absent)";
}

// The style bits of any node of these families.
int64_t styleOf(const FTagNode* node)
{
    // The casts also match derived classes, so the text display branch serves "edit", "valuebox",
    // "optmenu" and "opttoggle" as well. The result has 64 bits so that a list box's 0x80000000
    // stays positive while a frame kind such as -2 stays negative.
    if (auto* n = dynamic_cast<const FSliderNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FScrollBarNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FKnobNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FBitmapScaleNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FTextDisplayNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FUpDownBoxNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FImageNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FLabelNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FListBoxNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FProgressBarNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FRowColumnNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FExpandViewNode*>(node))
        return n->getStyle();
    if (auto* n = dynamic_cast<const FMultiPaneNode*>(node))
        return n->getStyle();
    // This class has a kind in place of style bits: one signed number, chosen by the same "style"
    // attribute.
    if (auto* n = dynamic_cast<const FFrameDecorNode*>(node))
        return n->getFrameKind();
    if (auto* n = dynamic_cast<const FExtensibleViewNode*>(node))
        return n->getStyle();
    // Reports the failure without leaving the test, since this function must return something. A
    // node class added to the style table needs a branch above.
    ADD_FAILURE() << "no style getter";
    return -1;
}

// Takes two digits for each byte, so "0a" gives 10. The loop needs a full pair, so an empty text
// gives no bytes and an odd last digit would be dropped.
std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(at, 2), nullptr, 16)));
    return bytes;
}

CmRef<FMemoryStream> streamOf(const std::vector<uint8_t>& bytes)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    // The data pointer of an empty vector may be null, so nothing is written then. The stream is
    // rewound before it is returned because writing leaves it at the end.
    if (!bytes.empty())
        stream->write(bytes.data(), int64_t(bytes.size()));
    stream->seek(0, 0);
    return stream;
}

// Restores the knob mode setter and records what the skin sets.
class KnobModeProbe
{
public:
    // The setter call installs record and returns the one that was there, which the destructor
    // puts back. The probe must therefore outlive every node read in the test. The start value -1
    // is no mode in the test's table.
    KnobModeProbe() : previous(setSkinKnobModeSetter(&record)) { last() = -1; }
    ~KnobModeProbe() { setSkinKnobModeSetter(previous); }
    // The setter is a plain function pointer without room for an object, so the recorded mode has
    // to be static. All probes share it, which allows one probe at a time.
    static int16_t& last()
    {
        static int16_t mode = -1;
        return mode;
    }

private:
    static void record(int16_t mode) { last() = mode; }
    SkinKnobModeSetter previous;
};

// The view record every packed record starts with: name "n", data "d", 1,
// 2, 30, 40, attach 0x100, title "T", tip "tip", cursor "c".
const char* const kViewRecord = "020000006e0002000000640001000000020000001e000000280000000001000002000000540004000000"
                                "74697000020000006300";

// Each element's own fields after it, packed with struct.pack("<...").
struct PackedRecord
{
    const char* element;
    // Only the element's own part in hexadecimal; the tests put kViewRecord in front. It is empty
    // for an element that adds nothing to the view record, as with the progress bar.
    const char* own;
};

const PackedRecord kRecords[] = {
    {"separated", "010000000c00000023000000050000006772697000"},
    {"scrollbar", "01000000050000006261727300"},
    {"slider", "810000000200000068000300000062670003000000fcffffff121234345656"},
    {"knob", "0020000002000000680003000000626700060000007374726970000500000006000000"},
    {"bitmapscale", "0100000004000000050000007065616b00040000006c69740006000000756e6c6974000700000008000000"},
    {"text", "010200001200000001000000ffff000000005000000003000000644200"},
    {"edit", "01800000000000000000000000000000020000007500"},
    {"valuebox", "01800000000000000000000000000000020000007500"},
    {"rationalbox", "01800000000000000000000000000000020000007500"},
    {"optmenu", "000001000100000000000000ffffffff020000007800"},
    {"opttoggle", "000001000100000000000000ffffffff020000007800"},
    {"bitmaptext", "2000000002000000010000000100020003000c00000003000000487a00040000006c656400"},
    {"updownbox", "81000000"},
    {"image", "110000000400000070696300"},
    {"label", "0100000022000000"},
    {"textview", "02000000"},
    {"bitmapdisplay", "070000006672616d657300"},
    {"listbox", "02000480"},
    {"progressbar", ""},
    {"rowcol", "00000000020000000100000002000000030000000400000014000000"},
    {"rack", "000000000100000005000000060000000700000008000000ffffffff"},
    {"expandable", "03000000050000006d6f7265000400000069643100"},
    {"multipane", "090000003c000000"},
    {"decor", "feffffff0100000080800000ffff"},
    {"extensible", "110000000500000062617365000400000065787400"},
    {"scrolldisplay", "02000000050000001f000000050000006d6f646500"},
};

}  // namespace

// Checks the table in both directions: a name gives its number, and the number makes a node that
// reports the same number and counts as a view.
TEST(ControlNodes, ElementTableMakesEveryClassOfItsId)
{
    const struct
    {
        const char* name;
        int32_t id;
        // For example "edit" (60) is also a kind of "text" (59), and "rack" (72) a kind of
        // "rowcol" (71).
        int32_t alsoKindOf;  // a base element besides "view"; 0 for none
    } cases[] = {
        {"separated", 41, 0},     {"scrollbar", 56, 0},  {"slider", 57, 0},      {"knob", 58, 0},
        {"text", 59, 0},          {"edit", 60, 59},      {"valuebox", 61, 59},   {"rationalbox", 62, 59},
        {"updownbox", 63, 0},     {"optmenu", 64, 59},   {"opttoggle", 65, 59},  {"bitmaptext", 66, 59},
        {"image", 67, 0},         {"label", 68, 0},      {"textview", 69, 0},    {"expandable", 70, 0},
        {"rowcol", 71, 0},        {"rack", 72, 71},      {"bitmapscale", 73, 0}, {"bitmapdisplay", 74, 0},
        {"decor", 75, 0},         {"multipane", 76, 0},  {"listbox", 77, 0},     {"progressbar", 78, 0},
        {"scrolldisplay", 83, 0}, {"extensible", 89, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findElementId(c.name), c.id);
        std::unique_ptr<FTagNode> node(createTagNode(c.id));
        // Fatal, because the checks below dereference the node; a number without a class would
        // give null here.
        ASSERT_NE(dynamic_cast<FViewNode*>(node.get()), nullptr);
        EXPECT_EQ(node->getElementId(), c.id);
        EXPECT_TRUE(node->isKindOf(SkinElement::kView));
        // Zero is accepted as a base by each of these nodes, so a kind of 0 does not narrow
        // anything.
        EXPECT_TRUE(node->isKindOf(0));
        EXPECT_FALSE(node->isKindOf(SkinElement::kControl));
        // The value 0 marks "no further base" in this table. Since 0 passes for each node anyway,
        // testing it here would prove nothing.
        if (c.alsoKindOf)
        {
            EXPECT_TRUE(node->isKindOf(c.alsoKindOf));
        }
        // A copy made from an instance must have the same class. The record tests count on this
        // when they read a shortened record into a fresh node.
        std::unique_ptr<FTagNode> fresh(node->newInstance());
        EXPECT_EQ(fresh->getElementId(), c.id);
    }
}

// Takes a style text to its bits and back to text. The two texts often differ, because the writer
// names the bits that are set and not the words that were read.
TEST(ControlNodes, StyleWordsReadAndWriteBack)
{
    const struct
    {
        const char* element;
        const char* style;  // null: absent
        // Wide enough for 0x80000000, the list box's "extLastCol", to be written as a positive
        // number beside the negative frame kind.
        int64_t bits;
        // One word can set the bits of two: "vertical-small" gives 0x3 and comes back as two
        // words. An unknown word gives the element's fallback, so "diagonal" leaves a scroll bar
        // at 0, which is written as "horizontal". For "optmenu" with "transparent", 0x200 for the
        // word and 0x10000 for the pop-down add up to 0x10200.
        const char* written;
    } cases[] = {
        {"slider", nullptr, 0, ""},
        // '-' is no letter: "vertical" is found inside "vertical-small".
        {"slider", "vertical-small", 0x3, "vertical|vertical-small"},
        {"slider", "verticalsmallreverse", 0x4, "vertical-small-reversed|verticalsmallreverse"},
        {"slider", "horizontal|jump|split-centered", 0xC00088, "horizontal|jump|split|split-centered"},
        {"scrollbar", "vertical", 1, "vertical"},
        {"scrollbar", "diagonal", 0, "horizontal"},
        {"knob", "alphaDial|showvalue", 0x2400, "alphaDial|showvalue"},
        {"bitmapscale", "horizontal|manipulate", 0x2, "manipulate"},
        {"text", "border|transparent", 0x201, "border|transparent"},
        {"edit", "border|immediate", 0x8001, "border|immediate"},
        {"valuebox", "no-updown|popup-slider", 0x18000, "no-updown|popup-slider"},
        {"opttoggle", "immediate", 0, ""},
        // The menu pops down unless the style holds "popdown" inside a word.
        {"optmenu", nullptr, 0x10000, "popdown"},
        {"optmenu", "nopopdown", 0, ""},
        {"optmenu", "transparent", 0x10200, "transparent|transparent|popdown"},
        {"updownbox", "leftright|repeat", 0x82, "leftright|repeat"},
        {"image", "custom", 0x10, "custom"},
        {"label", "autowidth", 0x1, "autowidth"},
        {"listbox", "vscroll|select", 0x40002, "vscroll|select"},
        {"listbox", "extLastCol", 0x80000000, "extLastCol"},
        {"progressbar", "border|nodigits", 0x3, "border|nodigits"},
        {"rowcol", "vertical|clip", 0x22, "vertical|clip"},
        {"expandable", "title|static-expand", 0x9, "title|static-expand"},
        {"multipane", "tabsTop|hideFrame", 0x9, "tabsTop|hideFrame"},
        {"multipane", nullptr, 0, ""},
        // "framerect" is no whole word of "frame": kind 0, "workarea".
        {"decor", "frame", 0, "workarea"},
        {"decor", "framerect", -2, "framerect"},
        {"extensible", "bottom|separator", 0x11, "bottom|separator"},
        {"extensible", "right|inv|full-sep", 0xC2, "right|inv|full-sep"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + " " + (c.style ? c.style : "(absent)"));
        // For an absent style the node is read from a name only. Passing an empty "style" instead
        // would test an attribute that is present.
        std::unique_ptr<FTagNode> node =
            c.style ? readElement(c.element, {{"style", c.style}}) : readElement(c.element, {{"name", "v"}});
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(styleOf(node.get()), c.bits);
        EXPECT_EQ(writtenValue(*node, "style"), c.written);
    }
}

// An absent or unknown word gives the class default: 0 for "text", 1 for "optmenu", "label" and
// "textview". A known word replaces the default instead of adding to it, so "top" on a text view
// is 0x10 and not 0x11.
TEST(ControlNodes, JustificationTakesTheClassDefault)
{
    const struct
    {
        const char* element;
        const char* just;  // null: absent
        int32_t value;
        // The default is written as an empty value, which is why 0 gives "" for "text" but
        // "center" for "label", whose default is 1. Words combine bit by bit: "right|bottom" is
        // 0x2 plus 0x20, or 0x22.
        const char* written;
    } cases[] = {
        {"text", nullptr, 0, ""},           {"text", "right", 0x2, "right"},
        {"text", "sideways", 0, ""},        {"optmenu", nullptr, 1, ""},
        {"optmenu", "center", 0, "center"}, {"optmenu", "sideways", 1, ""},
        {"label", nullptr, 1, ""},          {"label", "center", 0, "center"},
        {"label", "sideways", 1, ""},       {"label", "right|bottom", 0x22, "right|bottom"},
        {"textview", "centered", 1, ""},    {"textview", "top", 0x10, "top"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + " " + (c.just ? c.just : "(absent)"));
        std::unique_ptr<FTagNode> node =
            c.just ? readElement(c.element, {{"just", c.just}}) : readElement(c.element, {{"name", "v"}});
        ASSERT_NE(node, nullptr);
        // Starts at a value that no row expects, so a node of none of the three classes fails the
        // comparison below.
        int32_t value = -1;
        if (auto* text = dynamic_cast<FTextDisplayNode*>(node.get()))
            value = text->getJustification();
        else if (auto* label = dynamic_cast<FLabelNode*>(node.get()))
            value = label->getJustification();
        else if (auto* view = dynamic_cast<FTextViewNode*>(node.get()))
            value = view->getJustification();
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(writtenValue(*node, "just"), c.written);
    }
    // The default must also be set by the constructor, since readAttributes never runs on this
    // node.
    EXPECT_EQ(FOptionMenuNode().getJustification(), 1) << "a menu that is never read";
}

TEST(ControlNodes, TextDisplayFieldsAndTheSaturatedPopupSize)
{
    auto text = readElement("text", {{"displaywidth", "wide"}, {"bgcolor", "#FF0001"}, {"units", "dB"}});
    auto* display = as<FTextDisplayNode>(text);
    // Fatal, because the following lines use the pointer without a further test.
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getDisplayWidth(), -1) << "not a number";
    ASSERT_NE(display->getBackground(), nullptr);
    EXPECT_EQ(writtenValue(*display, "bgcolor"), "#FF0001");
    EXPECT_EQ(writtenValue(*display, "units"), "dB");
    // A "bgcolor" that names no colour removes the earlier brush.
    CmRef<FSkinAttributeList> again = CmRef<FSkinAttributeList>::adopt(makeAttributes({{"bgcolor", "no-such-colour"}}));
    // The same node is read a second time, so the brush set by "#FF0001" is there to be removed. A
    // reader that skipped unknown colours would leave it in place.
    display->readAttributes(*again);
    EXPECT_EQ(display->getBackground(), nullptr);
    // The attribute is still written, but empty; it does not become absent when the brush goes.
    EXPECT_EQ(writtenValue(*display, "bgcolor"), "");

    // '*' is 2147483647: x + width is summed in 64 bits and saturated.
    auto menu = readElement("optmenu", {{"popup-size", "10,-5,*,20"}});
    const URect& popup = as<FOptionMenuNode>(menu)->getPopupRect();
    // The text gives position and size, the rectangle holds edges. The right edge would be 10 +
    // 2147483647, too large for 32 bits, so it stays at INT_MAX; the bottom is -5 + 20 = 15.
    EXPECT_EQ(edges(popup), "10,-5," + std::to_string(INT_MAX) + ",15");
    // The width is worked out again as right minus left, so the saturated edge gives 2147483637.
    // The '*' and the full width are not recovered.
    EXPECT_EQ(writtenValue(*menu, "popup-size"), "10,-5," + std::to_string(INT_MAX - 10) + ",20");
    // Three numbers make no rectangle, and the pop-up keeps its zeros instead of taking the first
    // three.
    auto unsized = readElement("optmenu", {{"popup-size", "1,2,3"}});
    EXPECT_EQ(edges(as<FOptionMenuNode>(unsized)->getPopupRect()), "0,0,0,0");

    // The pop-up size survives the attributes but not the compiled record.
    auto sized = readElement("optmenu", {{"name", "m"}, {"popup-size", "1,2,3,4"}});
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    // Only writeBinary is called here, without writeCompiledTail, so the reader sees nothing but
    // the node's own record.
    ASSERT_TRUE(sized->writeBinary(*stream));
    stream->seek(0, 0);
    FOptionMenuNode back;
    ASSERT_TRUE(back.readBinary(*stream));
    EXPECT_EQ(edges(back.getPopupRect()), "0,0,0,0");
    // The node that was written still has its size, so the zeros above come from the record and
    // not from the act of writing.
    EXPECT_EQ(writtenValue(*sized, "popup-size"), "1,2,3,4");
}

TEST(ControlNodes, KnobModeIsTheProgramsAndAFilmStripKnobIgnoresItsHandle)
{
    // Must be made before the first knob is read, because the mode goes to the installed setter
    // and not into the node.
    KnobModeProbe probe;
    const struct
    {
        const char* text;
        int16_t mode;
    } cases[] = {
        {"relativ-circular", 1}, {"linear", 2},
        {"circular", 0},         {"circular linear", 0},  // the first word of the table order
        {"spinning", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Set back before each case so that an expected 0 proves a call: if the setter were not
        // called, the -1 would remain.
        KnobModeProbe::last() = -1;
        // The node is dropped at once; what the attribute did is seen through the probe alone.
        readElement("knob", {{"knobmode", c.text}});
        EXPECT_EQ(KnobModeProbe::last(), c.mode);
    }
    // 7 is none of the modes in the table, so finding it unchanged shows that the setter was not
    // called for a knob without "knobmode".
    KnobModeProbe::last() = 7;
    auto plain = readElement("knob", {{"handle", "dot"}, {"background", "dial"}, {"offset", "2,3"}});
    EXPECT_EQ(KnobModeProbe::last(), 7) << "no knobmode: the mode stays";
    EXPECT_STREQ(as<FKnobNode>(plain)->getHandle(), "dot");
    EXPECT_EQ(as<FKnobNode>(plain)->getOffset().y, 3);

    auto strip =
        readElement("knob", {{"bitmap", "frames"}, {"handle", "dot"}, {"background", "dial"}, {"offset", "2,3"}});
    // The attributes are those of the plain knob plus "bitmap". That one addition empties the
    // handle and the background and leaves the offset at zero, although all three were given.
    EXPECT_STREQ(as<FKnobNode>(strip)->getHandle(), "");
    EXPECT_STREQ(as<FKnobNode>(strip)->getBackground(), "");
    EXPECT_EQ(as<FKnobNode>(strip)->getOffset().x, 0);
}

TEST(ControlNodes, SliderAndScaleFieldsAndValidity)
{
    auto slider = readElement("slider", {{"bitmap", "ribbon"}, {"offset", "4,-2"}, {"stripcolor", "#102030"}});
    EXPECT_STREQ(as<FSliderNode>(slider)->getBitmap(), "ribbon");
    // The getter shows that the name was read, so the missing attribute is the writer's doing. A
    // slider's strip therefore does not survive a trip through XML text.
    EXPECT_EQ(writtenValue(*slider, "bitmap"), "(absent)") << "the film strip is not written back";
    EXPECT_EQ(writtenValue(*slider, "offset"), "4,-2");
    EXPECT_EQ(writtenValue(*slider, "stripcolor"), "#102030");
    // The constructor's value differs from that of a slider read without a style, which the style
    // table puts at 0. Reading attributes replaces this default even when none is given.
    EXPECT_EQ(FSliderNode().getStyle(), 0x8) << "a node that is never read";

    auto scale = readElement("bitmapscale", {{"bitmap", "lit"}});
    // A scale needs both its pictures. With "bitmap" alone it is invalid but still readable, and
    // its segment size falls back to 1.
    EXPECT_FALSE(scale->isValid());
    EXPECT_EQ(as<FBitmapScaleNode>(scale)->getSegmentSize(), 1);
    auto both = readElement("bitmapscale", {{"bitmap", "lit"}, {"background", "unlit"}, {"segmentsize", "3"}});
    EXPECT_TRUE(both->isValid());
    EXPECT_EQ(writtenValue(*both, "segmentsize"), "3");
    EXPECT_FALSE(readElement("image", {{"style", "scale"}})->isValid());
    // The base alone is not enough; the next line adds only the extension, and the node becomes
    // valid.
    EXPECT_FALSE(readElement("extensible", {{"style", "top"}, {"base", "b"}})->isValid());
    EXPECT_TRUE(readElement("extensible", {{"style", "top"}, {"base", "b"}, {"extension", "e"}})->isValid());
}

TEST(ControlNodes, RowColumnCellSizeAndSpacing)
{
    auto vertical = readElement("rowcol", {{"style", "vertical"}, {"rowheight", "20"}, {"colwidth", "50"}});
    // The direction decides which attribute gives the cell size: a vertical layout takes
    // "rowheight", a horizontal one "colwidth". The other one is ignored, so it is not written
    // back either.
    EXPECT_EQ(as<FRowColumnNode>(vertical)->getCellSize(), 20);
    EXPECT_EQ(writtenValue(*vertical, "rowheight"), "20");
    EXPECT_EQ(writtenValue(*vertical, "colwidth"), "(absent)");
    auto horizontal = readElement("rowcol", {{"style", "horizontal"}, {"rowheight", "20"}, {"colwidth", "50"}});
    EXPECT_EQ(as<FRowColumnNode>(horizontal)->getCellSize(), 50);
    EXPECT_EQ(writtenValue(*horizontal, "spacing"), "0,0,0,0");

    // Plain numbers take effect while the attributes are read, with no call to resolve. The rack
    // is a kind of row and column element, so the same attribute serves both.
    auto numbers = readElement("rack", {{"spacing", "1,2,3,4"}});
    EXPECT_EQ(writtenValue(*numbers, "spacing"), "1,2,3,4");

    // An expression is evaluated once the skin is resolved, and cleared
    // whether or not it gives a rectangle.
    FakeSchemeLookup scheme;
    auto expression = readElement("rowcol", {{"spacing", "scheme.buttonwidth,2,3*2,4"}});
    auto* node = as<FRowColumnNode>(expression);
    EXPECT_STREQ(node->getSpacingExpression(), "scheme.buttonwidth,2,3*2,4");
    // Until resolve runs, the node keeps only the text and its margins stay at zero, so code that
    // reads the spacing earlier sees no spacing.
    EXPECT_EQ(node->getMargins().x, 0);
    node->resolve();
    EXPECT_STREQ(node->getSpacingExpression(), "");
    // Each of the four parts is evaluated by itself: the scheme's button width gives 20, and 3*2
    // gives 6.
    EXPECT_EQ(writtenValue(*node, "spacing"), "20,2,6,4");

    auto broken = readElement("rowcol", {{"spacing", "missing.left"}});
    as<FRowColumnNode>(broken)->resolve();
    // The unknown name gives no rectangle. The text is cleared all the same, so a second resolve
    // has nothing left to evaluate, and the spacing stays at zero.
    EXPECT_STREQ(as<FRowColumnNode>(broken)->getSpacingExpression(), "");
    EXPECT_EQ(writtenValue(*broken, "spacing"), "0,0,0,0");
}

// The two attributes treat bad input differently: a "rate" that is no number gives 0 and only an
// absent one gives the default 150, while a "step" that is no number gives 1.
TEST(ControlNodes, ScrollDisplayNumbersTakeHexadecimal)
{
    const struct
    {
        const char* rate;  // null: absent
        // A leading '#' marks hexadecimal: "#1F" is 1 * 16 + 15 = 31, while "40" is read as
        // decimal 40.
        int32_t value;
    } cases[] = {{"#1F", 31}, {nullptr, 150}, {"40", 40}, {"soon", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate ? c.rate : "(absent)");
        auto node = c.rate ? readElement("scrolldisplay", {{"rate", c.rate}, {"step", "x"}})
                           : readElement("scrolldisplay", {{"step", "x"}});
        EXPECT_EQ(as<FScrollDisplayNode>(node)->getRate(), c.value);
        EXPECT_EQ(as<FScrollDisplayNode>(node)->getStep(), 1);
    }
}

// Reads each packed record, writes the node again and expects the same bytes. The expected bytes
// do not come from the writer under test, so a mistake made alike in reading and writing does not
// hide a changed layout.
TEST(ControlNodes, CompiledRecordsMatchPackedBytes)
{
    for (const auto& c : kRecords)
    {
        SCOPED_TRACE(c.element);
        const std::vector<uint8_t> golden = fromHex(std::string(kViewRecord) + c.own);
        std::unique_ptr<FTagNode> node(createTagNode(findElementId(c.element)));
        ASSERT_NE(node, nullptr);
        CmRef<FMemoryStream> in = streamOf(golden);
        ASSERT_TRUE(node->readBinary(*in));
        // A seek by 0 from the current position moves nothing and returns where the stream stands.
        // It catches a reader that stops early, whose next record would then begin in the wrong
        // place.
        EXPECT_EQ(in->seek(0, 1), int64_t(golden.size())) << "the whole record is read";
        EXPECT_STREQ(node->getName(), "n");

        CmRef<FMemoryStream> out = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        ASSERT_TRUE(node->writeBinary(*out));
        EXPECT_EQ(std::vector<uint8_t>(out->getData(), out->getData() + out->getSize()), golden);

        // A record one byte short fails to read.
        std::unique_ptr<FTagNode> cut(node->newInstance());
        // A fresh node is used so that nothing read before can stand in for the missing byte. The
        // view record is never empty, so there is a last byte to drop even for the progress bar.
        CmRef<FMemoryStream> shortened = streamOf(std::vector<uint8_t>(golden.begin(), golden.end() - 1));
        EXPECT_FALSE(cut->readBinary(*shortened));
    }
}

// Complements the byte comparison. Two fields of the same type swapped in both the reader and the
// writer would still give equal bytes; only the getters show which value went where.
TEST(ControlNodes, CompiledRecordsPutEachFieldInItsPlace)
{
    auto load = [](const char* element)
    {
        // Finds the record by its element name in kRecords. A name without a record would give
        // back a node that has read nothing, and the getters would then show its defaults.
        std::unique_ptr<FTagNode> node(createTagNode(findElementId(element)));
        for (const auto& record : kRecords)
            if (std::string(record.element) == element)
            {
                CmRef<FMemoryStream> in = streamOf(fromHex(std::string(kViewRecord) + record.own));
                EXPECT_TRUE(node->readBinary(*in));
            }
        return node;
    };
    auto slider = load("slider");
    // A negative number shows that the coordinate is read as signed.
    EXPECT_EQ(as<FSliderNode>(slider)->getOffset().y, -4);
    // The colour channels have 16 bits, and each holds another value, so a swapped channel would
    // show.
    EXPECT_EQ(as<FSliderNode>(slider)->getStripColor().getGreen(), 0x3434);
    EXPECT_STREQ(as<FSliderNode>(slider)->getBackground(), "bg");
    auto scale = load("bitmapscale");
    EXPECT_EQ(as<FBitmapScaleNode>(scale)->getSegmentSize(), 4);
    EXPECT_STREQ(as<FBitmapScaleNode>(scale)->getMaximum(), "peak");
    auto text = load("text");
    // The brush is optional and may be null, so it is tested before its colour is asked for.
    ASSERT_NE(as<FTextDisplayNode>(text)->getBackground(), nullptr);
    EXPECT_EQ(as<FTextDisplayNode>(text)->getBackground()->getColor().getRed(), 0xFFFF);
    EXPECT_EQ(as<FTextDisplayNode>(text)->getDisplayWidth(), 80);
    EXPECT_STREQ(as<FTextDisplayNode>(text)->getUnits(), "dB");
    auto rowcol = load("rowcol");
    EXPECT_EQ(as<FRowColumnNode>(rowcol)->getGaps().x, 3);
    EXPECT_EQ(as<FRowColumnNode>(rowcol)->getCellSize(), 20);
    auto decor = load("decor");
    EXPECT_EQ(as<FFrameDecorNode>(decor)->getFrameKind(), -2);
    ASSERT_NE(as<FFrameDecorNode>(decor)->getBackground(), nullptr);
    EXPECT_EQ(as<FFrameDecorNode>(decor)->getBackground()->getColor().getBlue(), 0xFFFF);
    auto ticker = load("scrolldisplay");
    EXPECT_EQ(as<FScrollDisplayNode>(ticker)->getRate(), 31);
    EXPECT_STREQ(as<FScrollDisplayNode>(ticker)->getModeValue(), "mode");

    // The progress bar's own record holds no style; the record's tail does.
    auto bar = readElement("progressbar", {{"name", "p"}, {"style", "border"}});
    EXPECT_EQ(writtenValue(*bar, "style"), "border");
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(bar->writeBinary(*stream));
    // Taken between the two writes, so it marks where the record ends and the tail begins. The
    // reader must stop at this very place.
    const int64_t recordSize = stream->tell();
    ASSERT_TRUE(bar->writeCompiledTail(*stream));
    stream->seek(0, 0);
    FProgressBarNode back;
    ASSERT_TRUE(back.readBinary(*stream));
    EXPECT_EQ(stream->tell(), recordSize);
    EXPECT_EQ(back.getStyle(), 0);
    // The tail has no meaning by itself and must be read straight after the record, from the
    // position where readBinary stopped. The style is 0 before this call and the original's after
    // it.
    ASSERT_TRUE(back.readCompiledTail(*stream));
    EXPECT_EQ(back.getStyle(), as<FProgressBarNode>(bar)->getStyle());
}

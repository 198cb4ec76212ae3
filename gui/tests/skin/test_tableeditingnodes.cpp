// The node classes of the table elements ("matrix", "columns", "column"),
// the text editing elements ("texteditor", "pathselector") and "graphics":
// their attributes as read and written back, their compiled records and
// their places in the element table.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/description/uskinnodelists.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/fmatrixnodes.h"
#include "gui/skin/views/fspecialviewnodes.h"
#include "gui/skin/views/ftexteditornode.h"
#include "gui/tests/skin/skinnodehelpers.h"
#include "gui/tests/skin/skintesthelpers.h"

namespace
{

// The node written as a compiled record and read back; null when either
// fails.
template<class Node>
std::unique_ptr<Node> compiledCopy(const FTagNode& node)
{
    FMemoryStream stream;
    if (!USkinNodeLists::writeNode(stream, node))
        return nullptr;
    stream.rewind();
    std::unique_ptr<FTagNode> copy(USkinNodeLists::readNode(stream));
    // The class is tested while copy still owns the node, so one of the wrong class is freed on
    // return. Only then is ownership released into the typed pointer, where the static_cast can no
    // longer miss. A null from readNode ends here too, since a dynamic_cast of null is null.
    if (!dynamic_cast<Node*>(copy.get()))
        return nullptr;
    return std::unique_ptr<Node>(static_cast<Node*>(copy.release()));
}

}  // namespace

TEST(TableEditingNodes, EveryElementHasItsIdFactoryAndKinds)
{
    const struct
    {
        // view and listBox are the answers expected of isKindOf for kView and kListBox. The matrix
        // answers to both, while columns and column answer to neither.
        const char* name;
        int32_t id;
        bool view;
        bool listBox;
    } cases[] = {
        {"graphics", SkinElement::kGraphics, true, false},
        {"a", SkinElement::kLink, true, false},
        {"texteditor", SkinElement::kTextEditor, true, false},
        {"pathselector", SkinElement::kPathSelector, true, false},
        {"matrix", SkinElement::kMatrix, true, true},
        {"columns", SkinElement::kColumns, false, false},
        {"column", SkinElement::kColumn, false, false},
        {"hoverpad", SkinElement::kHoverPad, true, false},
        {"sizehandle", SkinElement::kSizeHandle, true, false},
    };
    // The table compares names with the constants themselves, so a renumbered constant would go
    // through it unnoticed; the literal numbers pin four of them.
    EXPECT_EQ(SkinElement::kGraphics, 80);
    EXPECT_EQ(SkinElement::kLink, 81);
    EXPECT_EQ(SkinElement::kHoverPad, 90);
    EXPECT_EQ(SkinElement::kSizeHandle, 91);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findElementId(c.name), c.id);
        std::unique_ptr<FTagNode> node(createTagNode(c.id));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getElementId(), c.id);
        EXPECT_TRUE(node->isKindOf(0));
        EXPECT_TRUE(node->isKindOf(c.id));
        EXPECT_EQ(node->isKindOf(SkinElement::kView), c.view);
        EXPECT_EQ(node->isKindOf(SkinElement::kListBox), c.listBox);
        EXPECT_FALSE(node->isKindOf(SkinElement::kTemplate));
        std::unique_ptr<FTagNode> fresh(node->newInstance());
        EXPECT_EQ(fresh->getElementId(), c.id);
    }
}

TEST(TableEditingNodes, AColumnReadsAndWritesItsJustificationStyleAndBitmap)
{
    // The cases show how the bits combine. In just, left is 0x1 and also the default, center adds
    // nothing and top is 0x10, so "center top" gives 0x10. In style, text is 0x1 and "text|edit"
    // gives 0x10001, which leaves 0x10000 for edit; "bitmap|edit" adds the same bit to 0x10. The
    // word "middle" leaves the default 0x1, just as a missing attribute does.
    const struct
    {
        const char* just;   // null: absent
        const char* style;  // null: absent
        const char* bitmap;
        int32_t justification;
        int32_t cellStyle;
        // The list holds the data "cells", but a column of bitmap style takes the bitmap attribute
        // instead: "knob" when given, empty when absent. Without that style the bitmap attribute
        // is ignored, as the checkmark case shows.
        const char* data;
        // The written text is a normal form and need not be the text read: "center top" comes back
        // as "top", and the default 0x1 as empty text. For the bitmap, "(absent)" differs from the
        // empty text that a bitmap style column without a bitmap gives.
        const char* writtenJust;
        const char* writtenStyle;
        const char* writtenBitmap;
    } cases[] = {
        {nullptr, nullptr, nullptr, 0x1, 0, "cells", "", "", "(absent)"},
        {"center", "text", nullptr, 0, 0x1, "cells", "center", "text", "(absent)"},
        {"center top", "counter", nullptr, 0x10, 0x2, "cells", "top", "counter", "(absent)"},
        {"right|bottom", "checkbox|doubleclick", nullptr, 0x22, 0x20004, "cells", "right|bottom",
         "checkbox|doubleclick", "(absent)"},
        {"middle", "text|edit", nullptr, 0x1, 0x10001, "cells", "", "text|edit", "(absent)"},
        {"left", "bitmap", "knob", 0x1, 0x10, "knob", "", "bitmap", "knob"},
        {"left", "bitmap|edit", nullptr, 0x1, 0x10010, "", "", "bitmap|edit", ""},
        {"left", "checkmark", "knob", 0x1, 0x8, "cells", "", "checkmark", "(absent)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.just ? c.just : "(no just)") + " / " + (c.style ? c.style : "(no style)"));
        CmRef<FSkinAttributeList> list = CmRef<FSkinAttributeList>::adopt(makeAttributes(
            {{"name", "level"}, {"data", "cells"}, {"title", "Level"}, {"width", "80"}, {"minwidth", "20"}}));
        if (c.just)
            list->add(new FXmlAttribute("just", c.just));
        if (c.style)
            list->add(new FXmlAttribute("style", c.style));
        if (c.bitmap)
            list->add(new FXmlAttribute("bitmap", c.bitmap));
        FColumnNode column;
        column.readAttributes(*list);
        EXPECT_EQ(column.getJustification(), c.justification);
        EXPECT_EQ(column.getStyle(), c.cellStyle);
        EXPECT_STREQ(column.getData(), c.data);
        EXPECT_EQ(column.getWidth(), 80);
        EXPECT_EQ(column.getMinWidth(), 20);
        EXPECT_STREQ(column.getTitle(), "Level");
        EXPECT_EQ(writtenAttribute(column, "just"), c.writtenJust);
        EXPECT_EQ(writtenAttribute(column, "style"), c.writtenStyle);
        EXPECT_EQ(writtenAttribute(column, "bitmap"), c.writtenBitmap);
        EXPECT_EQ(writtenAttribute(column, "data"), c.data);
        EXPECT_EQ(writtenAttribute(column, "width"), "80");

        // Written back and read again, the column is the same.
        FSkinAttributeList again;
        // The second reading starts from the normal form: "top" alone has to give 0x10 again
        // without picking up the default left bit, and the name written for a bitmap style column
        // has to end up in the data once more.
        column.writeAttributes(again);
        FColumnNode reread;
        reread.readAttributes(again);
        EXPECT_EQ(reread.getJustification(), c.justification);
        EXPECT_EQ(reread.getStyle(), c.cellStyle);
        EXPECT_STREQ(reread.getData(), c.data);
    }
}

TEST(TableEditingNodes, ColumnsAndColumnsCompileAllTheirFieldsAndTheMatrixAsAListBox)
{
    // Three style words set three bits, 0x10, 0x8 and 0x2, which add up to 0x1A.
    auto columns = readSkinNode<FColumnListNode>({{"name", "header"}, {"data", "d"}, {"style", "size|sort|hideable"}});
    EXPECT_EQ(columns->getFlags(), 0x1A);
    EXPECT_EQ(writtenAttribute(*columns, "style"), "size|sort|hideable");
    std::unique_ptr<FColumnListNode> columnsCopy = compiledCopy<FColumnListNode>(*columns);
    ASSERT_NE(columnsCopy, nullptr);
    EXPECT_STREQ(columnsCopy->getName(), "header");
    EXPECT_STREQ(columnsCopy->getData(), "d");
    EXPECT_EQ(columnsCopy->getFlags(), 0x1A);

    // No data attribute is given, so the "knob" found in the copy comes from the bitmap attribute,
    // carried through the record as the column's data.
    auto column = readSkinNode<FColumnNode>(
        {{"name", "level"}, {"title", "Level"}, {"width", "80"}, {"style", "bitmap"}, {"bitmap", "knob"}});
    std::unique_ptr<FColumnNode> columnCopy = compiledCopy<FColumnNode>(*column);
    ASSERT_NE(columnCopy, nullptr);
    EXPECT_STREQ(columnCopy->getName(), "level");
    EXPECT_STREQ(columnCopy->getData(), "knob");
    EXPECT_STREQ(columnCopy->getTitle(), "Level");
    EXPECT_EQ(columnCopy->getWidth(), 80);
    EXPECT_EQ(columnCopy->getStyle(), column->getStyle());
    EXPECT_EQ(columnCopy->getJustification(), column->getJustification());

    auto matrix = readSkinNode<FMatrixViewNode>({{"name", "table"}, {"size", "0,0,200,100"}, {"style", "border"}});
    auto listBox = readSkinNode<FListBoxNode>({{"name", "table"}, {"size", "0,0,200,100"}, {"style", "border"}});
    // Without this, a border that neither node understood would let the comparison below succeed
    // as 0 against 0.
    EXPECT_NE(matrix->getStyle(), 0u);
    EXPECT_EQ(matrix->getStyle(), listBox->getStyle());
    EXPECT_EQ(writtenAttribute(*matrix, "style"), writtenAttribute(*listBox, "style"));
    std::unique_ptr<FMatrixViewNode> matrixCopy = compiledCopy<FMatrixViewNode>(*matrix);
    ASSERT_NE(matrixCopy, nullptr);
    EXPECT_EQ(matrixCopy->getStyle(), matrix->getStyle());
    EXPECT_EQ(matrixCopy->getRect().right, 200);
}

TEST(TableEditingNodes, EditorAndPathSelectorKeepTheirStyleAndOwnColour)
{
    FakeSchemeLookup scheme;
    const struct
    {
        int32_t id;
        const char* style;
        const char* color;  // null: absent
        // The two cases with border, 0x9 and 0x5, share only bit 0x1, which leaves 0x8 for
        // sync-on-focus and 0x4 for sync-on-detach. Both elements thus read border as the same
        // bit.
        uint32_t bits;
        bool hasColor;
        uint32_t rgb;
        // A colour given by name is written as its value, so "frame" comes back as "#123456". A
        // name that finds no colour leaves the node without one, the same as a missing attribute,
        // and is written as empty text.
        const char* writtenColor;
    } cases[] = {
        {SkinElement::kTextEditor, "border|sync-on-focus", "#FFEEDD", 0x9, true, 0xFFEEDD, "#FFEEDD"},
        {SkinElement::kTextEditor, "wordwrap", nullptr, 0x2, false, 0, ""},
        {SkinElement::kPathSelector, "sync-on-detach|border", "frame", 0x5, true, 0x123456, "#123456"},
        {SkinElement::kPathSelector, "", "nosuchcolour", 0, false, 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(getElementName(c.id)) + " " + (c.color ? c.color : "(no colour)"));
        std::unique_ptr<FTagNode> made(createTagNode(c.id));
        auto* node = dynamic_cast<FTextEditingNode*>(made.get());
        ASSERT_NE(node, nullptr);
        CmRef<FSkinAttributeList> list =
            CmRef<FSkinAttributeList>::adopt(makeAttributes({{"name", "notes"}, {"style", c.style}}));
        if (c.color)
            list->add(new FXmlAttribute("bgcolor", c.color));
        node->readAttributes(*list);
        EXPECT_EQ(node->getStyle(), c.bits);
        ASSERT_EQ(node->getBackgroundColor() != nullptr, c.hasColor);
        if (c.hasColor)
        {
            EXPECT_EQ(node->getBackgroundColor()->getRGB24(), c.rgb);
        }
        EXPECT_EQ(writtenAttribute(*node, "bgcolor"), c.writtenColor);

        FMemoryStream stream;
        ASSERT_TRUE(USkinNodeLists::writeNode(stream, *node));
        stream.rewind();
        std::unique_ptr<FTagNode> copy(USkinNodeLists::readNode(stream));
        auto* editing = dynamic_cast<FTextEditingNode*>(copy.get());
        ASSERT_NE(editing, nullptr);
        // The cast succeeds for either element, so the id is what tells a text editor from a path
        // selector.
        EXPECT_EQ(editing->getElementId(), c.id);
        EXPECT_EQ(editing->getStyle(), c.bits);
        ASSERT_EQ(editing->getBackgroundColor() != nullptr, c.hasColor);
        if (c.hasColor)
        {
            EXPECT_EQ(editing->getBackgroundColor()->getRGB24(), c.rgb);
        }

        // A record cut short anywhere in the node's own fields does not read.
        FMemoryStream cut;
        node->writeBinary(cut);
        // Each pass keeps one byte less. A record of 40 bytes with a colour would be tried at 39
        // down to 26 bytes, one without a colour at 39 down to 32, so a colour accounts for 6 more
        // trailing bytes. The bounds 14 and 8 depend on the fields written last and must follow a
        // change of the record layout; the whole record has to be at least that long, or the size
        // would go negative.
        for (int64_t size = cut.getSize() - 1; size >= cut.getSize() - (c.hasColor ? 14 : 8); --size)
        {
            FMemoryStream shorter;
            int32_t count = 0;
            shorter.write(cut.getData(), int32_t(size), &count);
            shorter.rewind();
            std::unique_ptr<FTagNode> partial(node->newInstance());
            EXPECT_FALSE(partial->readBinary(shorter)) << size;
        }
    }
}

TEST(TableEditingNodes, GraphicsNeedsAScriptNameAndCompilesIt)
{
    // A node that has read nothing has no script name and is not valid. The next one has a title
    // and a script, yet no name attribute, and that is enough.
    FGraphicsViewNode empty;
    EXPECT_FALSE(empty.isValid());
    auto graphics = readSkinNode<FGraphicsViewNode>({{"title", "Meter"}, {"script", "paint"}});
    EXPECT_TRUE(graphics->isValid());
    EXPECT_EQ(writtenAttribute(*graphics, "script"), "paint");
    std::unique_ptr<FGraphicsViewNode> copy = compiledCopy<FGraphicsViewNode>(*graphics);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getScriptName(), "paint");
    EXPECT_STREQ(copy->getTitle(), "Meter");
}

/*
 * Exercises a scheme against skin trees built by hand, in both directions, and against a flat list
 * of theme colours. Each child of the "scheme" node carries an element kind, a name and possibly a
 * value, and the scheme reaches them through ISchemeEntryNode. When loading, a colour whose name
 * the scheme knows goes into its colour table, and one with another name becomes a skin colour.
 * When writing, the old children of one kind are replaced and the rest stay. Nodes are made with
 * new and left to the tree once addChild() has taken them.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/schemeentrynode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/tests/schemes/schemetesthelpers.h"

namespace
{

// A child of a "scheme" node as the skin's node classes give it: a kind, a
// name and, when set, a value of that kind.
class EntryNode : public FTagNode, public ISchemeEntryNode
{
public:
    // The kind is looked up in the skin's element table, so these nodes carry the ids that the
    // scheme compares against.
    EntryNode(const char* element, const char* name) : FTagNode(name), kind(findElementId(element)) {}
    int32_t getElementId() const override { return kind; }

    // Answers whether a colour was set and leaves out untouched when it was not. The size and font
    // getters keep the same contract.
    bool getEntryColor(UColor& out) const override
    {
        if (hasColor)
            out = color;
        return hasColor;
    }
    void setEntryColor(const UColor& value) override
    {
        color = value;
        hasColor = true;
    }
    bool getEntrySize(int32_t& out) const override
    {
        if (hasSize)
            out = size;
        return hasSize;
    }
    void setEntrySize(int32_t value) override
    {
        size = value;
        hasSize = true;
    }
    bool getEntryFont(UFont& out) const override
    {
        if (hasFont)
            out = font;
        return hasFont;
    }
    void setEntryFont(const UFont& value) override
    {
        font = value;
        hasFont = true;
    }
    UBitmap* getEntryBitmap() const override { return nullptr; }

private:
    int32_t kind;
    // Presence is tracked apart from the value, so that a node can be of the font kind and still
    // describe no font.
    bool hasColor = false, hasSize = false, hasFont = false;
    UColor color;
    int32_t size = 0;
    UFont font;
};

// Returns a bare pointer that the callers pass straight to addChild().
EntryNode* colorNode(const char* name, uint32_t rgb)
{
    EntryNode* node = new EntryNode("color", name);
    node->setEntryColor(UColor::UColorFromRGB24(rgb));
    return node;
}

}  // namespace

TEST_F(SchemeTest, LoadFromSkinReadsColoursSizesAndFontsInOrder)
{
    CmRef<UScheme> scheme = initialised();
    // A copy, because getFont() returns the live font and a pointer to it would follow any change
    // made by the load.
    const UFont labelBefore(*scheme->getFont(UScheme::kFontLabel));
    FTagNode schemeNode("scheme");
    schemeNode.addChild(colorNode("listback", 0x102030));
    schemeNode.addChild(colorNode("kbUsedKey1", 0x111111));
    schemeNode.addChild(colorNode("kbUsedKey1", 0x222222));  // a later child wins
    schemeNode.addChild(colorNode("ListBack", 0x333333));    // not a scheme name: a skin colour
    EntryNode* margin = new EntryNode("size", "margin");
    margin->setEntrySize(12);
    schemeNode.addChild(margin);
    EntryNode* unknownSize = new EntryNode("size", "gutter");
    unknownSize->setEntrySize(99);
    schemeNode.addChild(unknownSize);
    EntryNode* tab = new EntryNode("font", "tab");
    // Starts from the scheme's own tab font and alters only the size, so the size check below is
    // enough to show that the font was taken over.
    UFont big(*scheme->getFont(UScheme::kFontTab));
    big.setSize(30);
    tab->setEntryFont(big);
    schemeNode.addChild(tab);
    schemeNode.addChild(new EntryNode("font", "label"));  // describes no font
    schemeNode.addChild(new FTagNode("comment"));         // not an entry

    EXPECT_TRUE(scheme->loadFromSkin(&schemeNode));
    EXPECT_EQ(scheme->getColor(UScheme::kListBack).getRGB24(), 0x102030u);
    EXPECT_EQ(scheme->getPen(UScheme::kListBack)->getColor().getRGB24(), 0x102030u);
    // The two entries are "kbUsedKey1", counted once although it appears twice, and "ListBack".
    // The exact name "listback" went into the colour table instead, as the next check confirms.
    EXPECT_EQ(scheme->getSkinColorCount(), 2);
    UColor found;
    EXPECT_FALSE(scheme->findSkinColor("listback", found));
    EXPECT_TRUE(scheme->findSkinColor("kbUsedKey1", found));
    EXPECT_EQ(found.getRGB24(), 0x222222u);
    EXPECT_EQ(scheme->getMetric(UScheme::kMetricMargin), 12);
    EXPECT_EQ(scheme->getFont(UScheme::kFontTab)->getSize(), 30);
    // An entry without a font must leave the scheme's font alone rather than reset it to an empty
    // one.
    EXPECT_EQ(scheme->getFont(UScheme::kFontLabel)->getSize(), labelBefore.getSize());
    // A skin without a scheme node is not an error: there is nothing to load, and the answer is
    // still true.
    EXPECT_TRUE(scheme->loadFromSkin(nullptr));
}

TEST_F(SchemeTest, WritersReplaceTheirKindAndKeepSkinColours)
{
    CmRef<UScheme> scheme = initialised();
    scheme->setSkinColor("kbUsedKey1", UColor::UColorFromRGB24(0x111111));
    FTagNode schemeNode("scheme");
    schemeNode.addChild(colorNode("listback", 0x102030));
    EntryNode* size = new EntryNode("size", "margin");
    size->setEntrySize(3);
    schemeNode.addChild(size);
    scheme->writeColorsToSkin(&schemeNode, true);
    // The old colour went; the size stays; 39 scheme colours and the skin
    // colour follow.
    ASSERT_EQ(schemeNode.getChildCount(), 1 + UScheme::kColorCount + 1);
    // The size node was the second child and moves to the front once the old colour is gone. New
    // nodes are appended after it, in table order.
    EXPECT_STREQ(schemeNode.getChild(0)->getName(), "margin");
    EXPECT_STREQ(schemeNode.getChild(1)->getName(), "buttonface");
    FTagNode* last = schemeNode.getChild(schemeNode.getChildCount() - 1);
    EXPECT_STREQ(last->getName(), "kbUsedKey1");
    UColor color;
    // The two types are unrelated by inheritance, so only a dynamic_cast can cross from one to the
    // other through the node's real class.
    ASSERT_TRUE(dynamic_cast<ISchemeEntryNode*>(last)->getEntryColor(color));
    EXPECT_EQ(color.getRGB24(), 0x111111u);
    scheme->writeMetricsToSkin(&schemeNode, true);
    // The old "margin" node is removed, the 39 scheme colours and the skin colour stay, and one
    // node for each metric is added.
    EXPECT_EQ(schemeNode.getChildCount(), UScheme::kColorCount + 1 + UScheme::kMetricCount);
}

TEST_F(SchemeTest, ColorThemeSetsOnlyPrefixedSchemeNames)
{
    CmRef<UScheme> scheme = initialised();
    // The unprefixed "select" follows the valid item, so if it were accepted it would turn the
    // selection white. The null name lies within the count of 5 and has to be skipped.
    const USchemeThemeColor items[] = {
        {"scheme.select", 0.0f, 0.5f, 1.0f},
        {"select", 1.0f, 1.0f, 1.0f},            // no prefix
        {"scheme.nosuch", 1.0f, 1.0f, 1.0f},     // not a colour name
        {"scheme.listback", -1.0f, 2.0f, 0.2f},  // clamped
        {nullptr, 1.0f, 1.0f, 1.0f},
    };
    EXPECT_TRUE(scheme->applyColorTheme(items, 5));
    const UColor& select = scheme->getColor(UScheme::kSelect);
    EXPECT_EQ(select.getRed(), 0);
    // A fraction is scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 127, which then
    // goes into the high byte.
    EXPECT_EQ(select.getGreen(), 127 * 256);
    EXPECT_EQ(select.getBlue(), 255 * 256);
    EXPECT_TRUE(scheme->getPen(UScheme::kSelect)->getColor().equals(select));
    // Clamping turns -1.0 into 0 and 2.0 into 1, and 0.2 * 255 = 51 is 0x33.
    EXPECT_EQ(scheme->getColor(UScheme::kListBack).getRGB24(), 0x00FF33u);
    // Unknown names are dropped here, whereas loadFromSkin() keeps them as skin colours.
    EXPECT_EQ(scheme->getSkinColorCount(), 0);
    for (int32_t index = 0; index < UScheme::kColorCount; ++index)
    {
        if (index == UScheme::kSelect || index == UScheme::kListBack)
            continue;
        EXPECT_TRUE(scheme->getColor(index).equals(UScheme::defaultColor(index))) << index;
    }
}

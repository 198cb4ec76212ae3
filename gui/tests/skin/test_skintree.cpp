/*
 * Exercises the skin element table, the node tree and the skin option word without reading any
 * skin text. The table tests tie together what belongs to an id: its name, its factory and its
 * place in the class tree. Ids stand here as plain numbers, so they have to follow the table. The
 * tree tests build small trees by hand, give the nodes to a parent through addChild, and then
 * search, measure or remove them; a parent owns its children until they are removed. Options and
 * the condition check are shared state, which the scoped helpers change for the length of a block.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gui/skin/structure/fconditionnodes.h"
#include "gui/skin/structure/fdefinitionnode.h"
#include "gui/skin/structure/fincludenode.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/fviewnode.h"
#include "skintesthelpers.h"

namespace
{

// Makes a node of the given class on the heap. It belongs to the caller until a parent takes it
// through addChild.
template<class Node>
Node* named(const char* name)
{
    auto* node = new Node;
    node->setName(name);
    return node;
}

// The numbers are a position and an extent, not four edges: 40, 0, 10, 10 spans 40 to 50 across
// and 0 to 10 down.
FViewNode* view(const char* name, int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* node = named<FViewNode>(name);
    node->setPosition(x, y, width, height);
    return node;
}

}  // namespace

TEST(SkinElementTable, NamesMapToIdsExactly)
{
    struct Case
    {
        const char* name;
        int32_t id;
    };
    // Names match whole and with their case, so "Bitmap" and "views" are not found. A failed
    // lookup gives -1 and not 0, because 0 is the id of the real entry "unknown".
    const Case cases[] = {{"unknown", 0}, {"bitmap", 8},        {"Bitmap", -1}, {"sizehandle", 91}, {"view", 45},
                          {"align", 48},  {"translations", 26}, {"", -1},       {"views", -1},      {"hoverpad", 90}};
    for (const Case& c : cases)
        EXPECT_EQ(findElementId(c.name), c.id) << c.name;
    EXPECT_EQ(findElementId(nullptr), -1);
    // One entry with a null name follows the last element, so the table can be walked without
    // knowing its count.
    EXPECT_EQ(skinElementTable[kSkinElementCount].name, nullptr);
}

TEST(SkinElementTable, FactoriesMakeNodesReportingTheirOwnId)
{
    // The first three ids are entries without a factory, while 92 and -1 lie outside the table.
    // Since -1 is also what findElementId answers for an unknown name, its result can be passed on
    // unchecked and gives null.
    for (int32_t id : {16, 24, 25, 92, -1})
        EXPECT_EQ(createTagNode(id), nullptr) << id;

    // Counts the nodes made, since the loop skips entries without a factory and would otherwise
    // pass even if many had lost theirs.
    int32_t made = 0;
    for (int32_t id = 0; id < kSkinElementCount; id++)
    {
        std::unique_ptr<FTagNode> node(createTagNode(id));
        if (!skinElementTable[id].factory)
        {
            EXPECT_EQ(node, nullptr) << id;
            continue;
        }
        ASSERT_NE(node, nullptr) << id;
        made++;
        EXPECT_EQ(node->getElementId(), id) << skinElementTable[id].name;
        EXPECT_TRUE(node->isKindOf(id));
        // Kind 0 is the base of the class tree and holds for each node made here.
        EXPECT_TRUE(node->isKindOf(0));
        // newInstance gives a separate node of the same class, which the caller has to free.
        std::unique_ptr<FTagNode> other(node->newInstance());
        EXPECT_EQ(other->getElementId(), id);
    }
    // Every entry but "fontresource", "brush" and "pen".
    EXPECT_EQ(made, kSkinElementCount - 3);
}

TEST(SkinElementTable, KindsFollowTheClassTree)
{
    struct Case
    {
        int32_t element;
        int32_t kind;
        bool expected;
    };
    // The relation runs upwards only: 26 is a kind of 5, but 5 is not a kind of 26. Two kinds of
    // 45 are not kinds of each other, as 48 and 46 show. Id 16 has no factory and still answers,
    // so the function works on the table and needs no node.
    const Case cases[] = {
        {26, 26, true}, {26, 5, true},  {26, 4, false}, {48, 48, true},  {48, 45, true}, {48, 46, false},
        {9, 8, true},   {9, 7, true},   {9, 45, false}, {60, 59, true},  {60, 45, true}, {86, 77, true},
        {72, 71, true}, {37, 35, true}, {46, 45, true}, {45, 46, false}, {16, 16, true}, {5, 26, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isElementKindOf(c.element, c.kind), c.expected) << c.element << " kind " << c.kind;

    // The nodes' own isKindOf must agree with the table function used above.
    std::unique_ptr<FTagNode> translations(createTagNode(26));
    EXPECT_TRUE(translations->isKindOf(5));
    std::unique_ptr<FTagNode> align(createTagNode(48));
    EXPECT_TRUE(align->isKindOf(45));
    EXPECT_FALSE(FTagNode().isKindOf(45));
}

TEST(SkinTree, FindChildSortedLooksThroughRunsOfEqualNames)
{
    FTagNode parent;
    FTagNode* a = named<FDefinitionNode>("a");
    FTagNode* knobDefine = named<FDefinitionNode>("knob");
    FTagNode* knobInclude = named<FIncludeNode>("knob");
    FTagNode* z = named<FDefinitionNode>("z");
    // findChildSorted relies on children in name order, so the nodes are added as a, knob, knob,
    // z.
    for (FTagNode* node : {a, knobDefine, knobInclude, z})
        ASSERT_TRUE(parent.addChild(node));

    // Two children share the name, and the kind decides between them: 5 fits the include and 30
    // the define. Kind 22 fits neither, so the result is null even though the name exists. Kind 0
    // accepts whatever has the name.
    EXPECT_EQ(parent.findChildSorted("knob", 5), knobInclude);
    EXPECT_EQ(parent.findChildSorted("knob", 30), knobDefine);
    EXPECT_EQ(parent.findChildSorted("knob", 22), nullptr);
    EXPECT_EQ(parent.findChildSorted("z", 0), z);
    EXPECT_EQ(parent.findChildSorted("b", 0), nullptr);

    // The plain and the section searches agree on the same list.
    EXPECT_EQ(parent.findChild("knob", 5, false), knobInclude);
    {
        // Without kSortedSections the section search must find the same node. Once the block ends,
        // the earlier options apply again.
        ScopedSkinOptions unsorted(kDefaultSkinOptions & ~SkinOption::kSortedSections);
        EXPECT_EQ(parent.findSectionChild("knob", 5), knobInclude);
    }
    EXPECT_EQ(parent.findSectionChild("knob", 30), knobDefine);
    EXPECT_EQ(FTagNode::findChildOf(nullptr, "knob", 0, true), nullptr);
}

TEST(SkinTree, SearchesWalkDepthFirstAndVariantsOnlyWhenTheyHold)
{
    FTagNode root;
    // The finished tree is root with outer and variant in this order, inner below outer, and
    // hidden, named "b", below variant.
    FViewNode* outer = view("outer", 0, 0, 10, 10);
    auto* variant = new FVariantNode;
    variant->setName("AudioUnit");
    FViewNode* hidden = view("b", 0, 0, 1, 1);
    FViewNode* inner = view("inner", 0, 0, 1, 1);
    root.addChild(outer);
    outer->addChild(inner);
    root.addChild(variant);
    variant->addChild(hidden);

    // The last argument chooses between direct children alone and the whole subtree.
    EXPECT_EQ(root.findChild("inner", 45, false), nullptr);
    EXPECT_EQ(root.findChild("inner", 45, true), inner);
    EXPECT_EQ(root.findView("inner"), inner);
    // A variant's name is its condition. findView enters the variant only while that condition
    // holds, whereas findViewNode with false goes in regardless.
    EXPECT_EQ(root.findView("b"), nullptr);
    EXPECT_EQ(root.findViewNode("b", false), hidden);
    {
        ScopedConditionEvaluator holds([](const char* condition) { return std::strcmp(condition, "AudioUnit") == 0; });
        EXPECT_EQ(root.findView("b"), hidden);
    }
    EXPECT_EQ(inner->getRoot(), &root);
    EXPECT_TRUE(inner->hasAncestor(&root));
    // A node does not count as its own ancestor.
    EXPECT_FALSE(inner->hasAncestor(inner));
    EXPECT_EQ(hidden->findAncestor(SkinElement::kVariant), variant);
    // The node asked need not be a view itself: the search goes back from the variant to outer.
    EXPECT_EQ(variant->previousViewSibling(), outer);
    EXPECT_EQ(outer->previousViewSibling(), nullptr);
}

TEST(SkinTree, PropertiesAndBooleanValues)
{
    struct Case
    {
        const char* value;
        bool expected;
    };
    const Case cases[] = {{"1", true},   {"YES", true}, {"TRUE", true},  {"10", true},
                          {"no", false}, {"", false},   {"maybe", false}};
    for (const Case& c : cases)
    {
        FTagNode node;
        node.addChild(new FPropertyNode("p", c.value));
        // The default passed is the opposite of the expected answer, so a result that merely came
        // from the default fails. For "1" the default is false and true must come back.
        EXPECT_EQ(node.getBoolProperty("p", !c.expected), c.expected) << c.value;
    }
    FTagNode node;
    node.addChild(new FPropertyNode("first", "a"));
    // The view between the two properties shows that property indexes skip other children:
    // "second" is property 1 although it is child 2.
    node.addChild(view("v", 0, 0, 1, 1));
    node.addChild(new FPropertyNode("second", ""));
    EXPECT_TRUE(node.getBoolProperty("absent", true));
    EXPECT_FALSE(node.getBoolProperty("absent", false));
    EXPECT_EQ(node.countProperties(), 2);
    EXPECT_STREQ(node.getPropertyName(1), "second");
    EXPECT_STREQ(node.getPropertyValue(0), "a");
    // An index past the last property gives null.
    EXPECT_EQ(node.getPropertyName(2), nullptr);
    // An empty value comes back as "", while an absent name gives null. The next line shows that
    // case counts.
    EXPECT_STREQ(node.getProperty("second"), "");
    EXPECT_EQ(node.getProperty("Second"), nullptr);
}

TEST(SkinTree, RemoveChildrenOfKindKeepsTheRemovedNodesAlive)
{
    FTagNode parent;
    FViewNode* first = view("a", 0, 0, 1, 1);
    // While p1 and p2 are children they have two owners, the parent and the unique_ptr. The
    // removal below ends that; without it both would free the same node.
    std::unique_ptr<FTagNode> p1(new FPropertyNode("x", "1"));
    FViewNode* second = view("b", 0, 0, 1, 1);
    std::unique_ptr<FTagNode> p2(new FPropertyNode("y", "2"));
    // A braced list in a range for needs a single element type, hence the casts to the base class.
    for (FTagNode* node : {static_cast<FTagNode*>(first), p1.get(), static_cast<FTagNode*>(second), p2.get()})
        parent.addChild(node);

    // Returns how many children were removed. The others keep their order.
    EXPECT_EQ(parent.removeChildrenOfKind(SkinElement::kProperty), 2);
    ASSERT_EQ(parent.getChildCount(), 2);
    EXPECT_EQ(parent.getChild(0), first);
    EXPECT_EQ(parent.getChild(1), second);
    // The removed nodes are the caller's now (the unique_ptrs free them).
    EXPECT_EQ(p1->getParent(), nullptr);
    EXPECT_STREQ(p2->getData(), "2");
    // A node that is no longer a child is refused with false.
    EXPECT_FALSE(parent.removeChild(p1.get()));
    EXPECT_EQ(parent.removeChildrenOfKind(SkinElement::kProperty), 0);
}

TEST(SkinTree, BoundingRectOfAnEmptyViewUnitesItsViews)
{
    FViewNode outer;
    auto* loop = new FVariantNode;  // a non-view node is looked through
    outer.addChild(loop);
    loop->addChild(view("a", 10, 10, 20, 20));
    outer.addChild(view("b", 40, 0, 10, 10));
    // The first view spans 10 to 30 both ways, the second 40 to 50 across and 0 to 10 down, so the
    // union has left 10, top 0, right 50 and bottom 30.
    URect rect = outer.getBoundingRect();
    EXPECT_EQ(edges(rect), "10,0,50,30");

    FViewNode sized;
    // A view with its own size answers with that and ignores its children: 1 + 3 gives right 4,
    // and 2 + 4 gives bottom 6.
    sized.setPosition(1, 2, 3, 4);
    sized.addChild(view("c", 100, 100, 5, 5));
    EXPECT_EQ(edges(sized.getBoundingRect()), "1,2,4,6");
    EXPECT_EQ(edges(FViewNode().getBoundingRect()), "0,0,0,0");
}

TEST(SkinTree, RootMakesSectionsOnDemandAndReplacesTheHeader)
{
    FSkinNode root;
    // The first call makes the section, appends it to the root and leaves it in the root's
    // ownership. Later calls return the same node.
    FHeaderNode* header = root.getHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(root.getChild(root.getChildCount() - 1), header);
    EXPECT_EQ(root.getHeader(), header);
    EXPECT_EQ(header->getParent(), &root);

    FSkinNode read;
    auto* existing = new FTemplatesNode;
    read.addChild(existing);
    // A section that was added by hand is found and not doubled, so the child count stays 1. The
    // missing definitions section is added on request and makes it 2.
    EXPECT_EQ(read.getTemplates(), existing);
    EXPECT_EQ(read.getChildCount(), 1);
    EXPECT_NE(read.getDefinitions(), nullptr);
    EXPECT_EQ(read.getChildCount(), 2);

    auto* replacement = new FHeaderNode;
    // Puts a second section behind the header so that the replacement's place can be told.
    // setHeader removes the old header and appends the new one, which therefore ends up at index 1
    // and not at 0.
    root.getResources();
    root.setHeader(replacement);
    EXPECT_EQ(root.getHeader(), replacement);
    EXPECT_EQ(root.getChildCount(), 2);
    EXPECT_EQ(root.getChild(1), replacement);
    // A tree that no description holds answers null, from the root as well as from a node below
    // it.
    EXPECT_EQ(root.getDescription(), nullptr);
    EXPECT_EQ(replacement->getDescription(), nullptr);
}

TEST(SkinOptions, StartWithTheDefaultWord)
{
    // Tests that change the shared option word have to put it back, or this check fails when it
    // runs after them.
    EXPECT_EQ(skinOptions, 0x1Du);
    // An empty condition holds. With no evaluator installed, a platform name such as "MAC" does
    // not.
    EXPECT_TRUE(evaluateSkinCondition(""));
    EXPECT_FALSE(evaluateSkinCondition("MAC"));
}

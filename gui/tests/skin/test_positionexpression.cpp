/*
 * Checks how position text becomes a rectangle: four comma-separated expressions give left, top,
 * width and height, while the results are compared as left, top, right and bottom edges. The tests
 * build a small skin tree in memory, then either evaluate text directly against one view or store
 * it on views and let the tree resolve it. Arithmetic limits, the depth limit and views that refer
 * to each other are covered as well.
 */
#include <gtest/gtest.h>

#include <climits>

#include "gui/skin/attributes/positionexpression.h"
#include "gui/skin/structure/fdefinitionnode.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/views/ftemplatenode.h"
#include "skintesthelpers.h"

namespace
{

// A root with define h = 15 and a template "t" holding views "a" (x 5,
// width 20) and "self", the view the expressions are evaluated for.
struct ExpressionTree
{
    ExpressionTree()
    {
        auto* define = new FDefinitionNode;
        define->setName("h");
        define->setValue(15);
        root.getDefinitions()->addChild(define);
        templateNode = new FTemplateNode;
        templateNode->setName("t");
        root.getTemplates()->addChild(templateNode);
        a = addView("a");
        // The last two arguments are sizes, so a.right is 25 and a.bottom is 10.
        a->setPosition(5, 0, 20, 10);
        self = addView("self");
        self->setPosition(3, 4, 6, 8);
    }
    // Puts the view in the same template as "self", which lets expressions refer to it by name.
    FViewNode* addView(const char* name)
    {
        auto* node = new FViewNode;
        node->setName(name);
        templateNode->addChild(node);
        return node;
    }

    FSkinNode root;
    FTemplateNode* templateNode;
    FViewNode* a;
    FViewNode* self;
};

}  // namespace

TEST(PositionExpression, EvaluatesPiecesLeftToRight)
{
    // Answers the scheme names; the first case needs 20 for buttonwidth, since its right edge is
    // 10 + 20*2 = 50.
    FakeSchemeLookup scheme;
    struct Case
    {
        const char* text;
        const char* expected;  // left, top, right, bottom
    };
    // Operators have no precedence and division truncates: 10/3*3 is 3*3 = 9. Empty pieces are
    // dropped, so in "10,,20" the 20 becomes top; absent pieces count as 0 and a fifth is ignored.
    // Unknown names give 0, and dividing by 0 keeps the left operand.
    const Case cases[] = {
        {"10,20,scheme.buttonwidth*2,def.h", "10,20,50,35"},
        {"10+-5,0,0,0", "15,0,15,0"},
        {"10-+5,0,0,0", "5,0,5,0"},
        {"-5+3,0,10,10", "-5,0,5,10"},
        {"0-5,0,10,10", "-5,0,5,10"},
        {"a.right,0,10,10", "25,0,35,10"},
        {"a.width+a.left , a.bottom, 1, 1", "25,10,26,11"},
        {"left+width,top*2,height/3,right", "9,8,11,17"},
        {"100/0,0,0,0", "100,0,100,0"},
        {"10,,20", "10,20,10,20"},
        {"7", "7,0,7,0"},
        {"1,2,3,4,5", "1,2,4,6"},
        {"scheme.nosuch+def.nosuch+nosuch.left+2,0,0,0", "2,0,2,0"},
        {"2*3+1,10/3*3,0,0", "7,9,7,9"},
    };
    for (const Case& c : cases)
    {
        ExpressionTree tree;
        URect rect;
        ASSERT_TRUE(evaluatePositionExpression(*tree.self, c.text, &rect, 0)) << c.text;
        EXPECT_EQ(edges(rect), c.expected) << c.text;
    }
}

TEST(PositionExpression, SaturatesInsteadOfOverflowing)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const std::string max = std::to_string(INT_MAX);
    const std::string min = std::to_string(INT_MIN);
    // Both the arithmetic and the final left + width stop at the int limits: 5 plus a width of
    // 2147483647 keeps the right edge at 2147483647 instead of wrapping negative.
    const Case cases[] = {
        {"2147483647+10,0,0,0", "2147483647,0,2147483647,0"},
        {"5,0,2147483647,1", "5,0,2147483647,1"},
        {"0-2147483647-10,0,0,0", "-2147483648,0,-2147483648,0"},
        {"65536*65536,0,0,0", "2147483647,0,2147483647,0"},
    };
    for (const Case& c : cases)
    {
        ExpressionTree tree;
        URect rect;
        ASSERT_TRUE(evaluatePositionExpression(*tree.self, c.text, &rect, 0)) << c.text;
        EXPECT_EQ(edges(rect), c.expected) << c.text;
    }

    // INT_MIN / -1 leaves the value as it was (a "-" after "/" only joins
    // the cut, so the divisor comes from a define).
    ExpressionTree tree;
    auto* minusOne = new FDefinitionNode;
    minusOne->setName("m");
    minusOne->setValue(-1);
    tree.root.getDefinitions()->addChild(minusOne);
    // The quotient would be 2147483648, one more than an int can hold.
    tree.a->setPosition(INT_MIN, 0, 0, 0);
    URect rect;
    ASSERT_TRUE(evaluatePositionExpression(*tree.self, "a.left/def.m,0,0,0", &rect, 0));
    EXPECT_EQ(rect.left, INT_MIN);

    // "*" sizes on a view placed away from the origin keep the right edge at
    // the limit.
    auto* view = tree.addView("wide");
    view->setPosition(10, 20, INT_MAX, INT_MAX);
    EXPECT_EQ(edges(view->getRect()), "10,20," + max + "," + max);
    EXPECT_EQ(getEdgeValue(*view, "right"), INT_MAX);
    // Edge names are case-sensitive, and an unknown one yields 0.
    EXPECT_EQ(getEdgeValue(*view, "Right"), 0);
    EXPECT_NE(min, max);
}

TEST(PositionExpression, FailsForEmptyTextAndDepthAboveTen)
{
    ExpressionTree tree;
    URect rect(1, 1, 1, 1);
    EXPECT_FALSE(evaluatePositionExpression(*tree.self, "", &rect, 0));
    // Depth 10 is the last one accepted, even for text that refers to no other view.
    EXPECT_FALSE(evaluatePositionExpression(*tree.self, "1,1,1,1", &rect, 11));
    EXPECT_TRUE(evaluatePositionExpression(*tree.self, "1,1,1,1", &rect, 10));

    tree.self->setPositionExpression("a.right,0,10,10");
    // A failed attempt keeps the text, so the view can still be resolved later; success clears it.
    EXPECT_FALSE(tree.self->resolvePosition(11));
    EXPECT_STREQ(tree.self->getPositionExpression(), "a.right,0,10,10");
    EXPECT_TRUE(tree.self->resolvePosition(0));
    EXPECT_STREQ(tree.self->getPositionExpression(), "");
    EXPECT_EQ(edges(tree.self->getRect()), "25,0,35,10");
}

TEST(PositionExpression, ResolvesReferencedViewsFirstAndEndsCycles)
{
    ExpressionTree tree;
    // self depends on b, which depends on a: b is resolved first.
    FViewNode* b = tree.addView("b");
    b->setPositionExpression("a.right+1,0,5,5");
    // self was added before b, yet needs b's final edge: b.right is 26 + 5 = 31.
    tree.self->setPositionExpression("b.right,0,1,1");
    tree.root.resolve();
    EXPECT_EQ(edges(b->getRect()), "26,0,31,5");
    EXPECT_EQ(edges(tree.self->getRect()), "31,0,32,1");

    ExpressionTree cycle;
    FViewNode* p = cycle.addView("p");
    FViewNode* q = cycle.addView("q");
    p->setPositionExpression("q.right,0,10,10");
    q->setPositionExpression("p.right,0,10,10");
    // Resolving must return despite the loop and leave neither expression pending; the resulting
    // rectangles are not checked.
    cycle.root.resolve();
    EXPECT_STREQ(p->getPositionExpression(), "");
    EXPECT_STREQ(q->getPositionExpression(), "");
}

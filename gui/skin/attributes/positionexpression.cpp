/*
 * Evaluates a position text in nested steps: the text is cut at commas into pieces, a piece at
 * operators into operands, and an operand is a number, an edge, a scheme metric or a define. An
 * operand that names another view first makes that view resolve its own position, with the depth
 * raised by one. Unknown names count as 0, while a view that cannot be resolved fails the whole
 * text and leaves the caller's rectangle untouched. The other functions read a view's edges and
 * set its position from a rectangle.
 */
#include "gui/skin/attributes/positionexpression.h"

#include <cstring>
#include <limits>

#include "base/text/asciichars.h"
#include "base/text/fstring.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/structure/fdefinitionnode.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/skin/views/fviewnode.h"

namespace
{

bool isOperator(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/';
}

int32_t applyOperator(char op, int32_t value, int32_t operand)
{
    // Sums and products of two 32-bit numbers can leave the 32-bit range but always fit in 64
    // bits.
    int64_t a = value;
    int64_t b = operand;
    switch (op)
    {
        case '+':
            return SkinText::saturatedClamp(a + b);
        case '-':
            return SkinText::saturatedClamp(a - b);
        case '*':
            return SkinText::saturatedClamp(a * b);
        case '/':
            // 64-bit division: INT_MIN / -1 saturates instead of trapping. A
            // zero divisor leaves the value unchanged.
            if (b == 0)
                return value;
            // The result is INT_MIN itself; the true quotient, 2147483648, is one above the
            // largest int32.
            if (a == std::numeric_limits<int32_t>::min() && b == -1)
                return value;
            return SkinText::saturatedClamp(a / b);
        default:
            return value;
    }
}

// Takes the first define of that name in the root's definitions section. A missing root, section
// or name gives 0, which the caller cannot tell from a define whose value is 0.
int32_t findDefine(const FViewNode& view, const char* name)
{
    const FTagNode* root = view.findAncestor(SkinElement::kSkin);
    if (!root)
        return 0;
    // The root is an FSkinNode: only that class reports the root's id.
    const FTagNode* definitions = static_cast<const FSkinNode*>(root)->findSection(SkinElement::kDefinitions);
    if (!definitions)
        return 0;
    for (int32_t i = 0; i < definitions->getChildCount(); i++)
    {
        FTagNode* child = definitions->getChild(i);
        // The id is tested first because the cast below relies on it.
        if (child->getElementId() == SkinElement::kDefine && std::strcmp(child->getName(), name) == 0)
            return static_cast<FDefinitionNode*>(child)->getValue();
    }
    return 0;
}

// The value of one operand; false when a referenced view cannot be
// resolved (which fails the whole expression).
bool evaluateOperand(FViewNode& view, const FString& operand, int32_t depth, int32_t& out)
{
    const char* text = operand.text() ? operand.text() : "";
    out = 0;
    if (!FTypes::Ascii::isAlpha(static_cast<unsigned char>(text[0])))
    {
        SkinText::scanDecimal(text, out);
        return true;
    }
    int32_t dot = operand.findChar('.');
    if (dot < 0)
    {
        out = getEdgeValue(view, text);
        return true;
    }
    FString prefix = operand.substring(0, dot);
    FString suffix = operand.substring(dot + 1);
    const char* suffixText = suffix.text() ? suffix.text() : "";
    // The operand starts with a letter, so the prefix always has text; only the suffix can be
    // empty. "scheme" and "def" are matched before view names, so a view with either name cannot
    // be referenced.
    if (std::strcmp(prefix.text(), "scheme") == 0)
    {
        ISkinSchemeLookup* scheme = getSkinSchemeLookup();
        if (!scheme || !scheme->getMetric(suffixText, out))
            out = 0;
        return true;
    }
    if (std::strcmp(prefix.text(), "def") == 0)
    {
        out = findDefine(view, suffixText);
        return true;
    }
    FTagNode* templateNode = view.getTemplate();
    FTagNode* found = templateNode ? templateNode->findView(prefix.text()) : nullptr;
    // An unknown view leaves out at 0 and does not fail the expression.
    if (!found)
        return true;
    // findView answers only nodes of kind 45, all of which are FViewNodes.
    auto* other = static_cast<FViewNode*>(found);
    // The other view must be resolved before its edges are read. A view that names itself skips
    // this step and reads its current edges.
    if (other != &view && !other->resolvePosition(depth + 1))
        return false;
    out = getEdgeValue(*other, suffixText);
    return true;
}

// Folds the operands from left to right: "10+5*2" runs 0+10, 10+5, 15*2 and gives 30. Names are
// cut at operators too, so "my-view.right" means "my" minus "view.right".
bool evaluatePiece(FViewNode& view, const FString& piece, int32_t depth, int32_t& out)
{
    const char* text = piece.text() ? piece.text() : "";
    out = 0;
    // A piece starting with "-" is a plain (negative) number.
    if (text[0] == '-')
    {
        SkinText::scanDecimal(text, out);
        return true;
    }
    int32_t value = 0;
    char pending = '+';
    const char* p = text;
    while (true)
    {
        const char* start = p;
        while (*p && !isOperator(*p))
            p++;
        FString operand(start, static_cast<int32_t>(p - start));
        operand.trimWhitespace();
        int32_t operandValue = 0;
        if (!evaluateOperand(view, operand, depth, operandValue))
            return false;
        value = applyOperator(pending, value, operandValue);
        if (!*p)
            break;
        // A run of operator characters is one cut; its first character is
        // the operator.
        pending = *p;
        // In "8+-3" the minus is skipped, so the result is 11.
        while (isOperator(*p))
            p++;
    }
    out = value;
    return true;
}

}  // namespace

int32_t getEdgeValue(const FViewNode& view, const char* edgeName)
{
    if (!edgeName)
        return 0;
    if (std::strcmp(edgeName, "left") == 0)
        return view.getX();
    if (std::strcmp(edgeName, "top") == 0)
        return view.getY();
    if (std::strcmp(edgeName, "right") == 0)
        return SkinText::saturatedAdd(view.getX(), view.getWidth());
    if (std::strcmp(edgeName, "bottom") == 0)
        return SkinText::saturatedAdd(view.getY(), view.getHeight());
    if (std::strcmp(edgeName, "width") == 0)
        return view.getWidth();
    if (std::strcmp(edgeName, "height") == 0)
        return view.getHeight();
    return 0;
}

void setPositionFromRect(FViewNode& view, const FTypes::Rect& rect)
{
    // Subtracting in 32 bits would overflow for a right of 2147483647 and a left of -10.
    view.setPosition(rect.left, rect.top, SkinText::saturatedClamp(static_cast<int64_t>(rect.right) - rect.left),
                     SkinText::saturatedClamp(static_cast<int64_t>(rect.bottom) - rect.top));
}

bool evaluatePositionExpression(FViewNode& view, const char* text, URect* out, int32_t depth)
{
    if (!text || !text[0] || depth > kMaxPositionDepth)
        return false;
    // Copy first: resolving another view may not touch this text, but the
    // caller's text is the view's own expression field.
    FString expression(text);
    int32_t values[4] = {0, 0, 0, 0};
    int32_t used = 0;
    int32_t start = 0;
    int32_t length = expression.length();
    // The step at i == length closes the last piece, which has no comma after it. Text after the
    // fourth filled piece is ignored.
    for (int32_t i = 0; i <= length && used < 4; i++)
    {
        if (i < length && expression[i] != ',')
            continue;
        FString piece = expression.substring(start, i - start);
        start = i + 1;
        piece.trimWhitespace();
        // An empty piece takes no slot: "10,,20" sets x to 10 and y to 20.
        if (piece.isEmpty())
            continue;
        if (!evaluatePiece(view, piece, depth, values[used]))
            return false;
        used++;
    }
    // "10,20,30*2,5" gives the values 10, 20, 60, 5 and so the rectangle (10, 20, 70, 25).
    if (out)
        *out = FTypes::Rect(values[0], values[1], SkinText::saturatedAdd(values[0], values[2]),
                            SkinText::saturatedAdd(values[1], values[3]));
    return true;
}

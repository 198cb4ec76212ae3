/*
 * Supplies the operator codes, nodes and evaluation that variant expressions add to the template.
 * The inherited parser passes each operator token to getOperatorCode, hands the result to
 * createOperation and attaches the operands itself. Evaluation works out pattern matching and
 * joining here and leaves the arithmetic, comparisons and logic to the base node.
 */
#include "base/values/cmvariantexprparser.h"

#include <cstring>

#include "base/text/cmregularexpression.h"

namespace
{

// The text of a string variant, else "".
const char* stringText(const CmVariant& value)
{
    // A computed number has no text here, so the left side of (1+2) =~ 3 is matched as empty text.
    const char* text = value.getString();
    return text ? text : "";
}

}  // namespace

CmVariantOperation::CmVariantOperation(const CmVariant& left, int32_t code, const CmVariant& right)
    : FOperationNode<CmVariant>(code)
{
    setLeft(new FDataNode<CmVariant>(left));
    setRight(new FDataNode<CmVariant>(right));
}

CmVariant CmVariantOperation::evaluate(void* context) const
{
    const int32_t code = getCode();
    const FExpressionNode<CmVariant>* left = getLeft();
    const FExpressionNode<CmVariant>* right = getRight();
    if (code == kNoOperation || !left || !right)
        return CmVariant();

    if (code == kMatch)
    {
        const CmVariant pattern = right->evaluate(context);
        const CmRegularExpression expression(stringText(pattern), false);
        const CmVariant text = left->evaluate(context);
        return CmVariant(int32_t(expression.matches(stringText(text)) ? 1 : 0));
    }

    if (code == kConcatenate)
    {
        FString joined;
        const CmVariant leftValue = left->evaluate(context);
        if (!leftValue.toString(joined))
            joined.assignCString("");
        const CmVariant rightValue = right->evaluate(context);
        FString rightText;
        if (rightValue.toString(rightText))
            joined.appendString(rightText);
        CmVariant result;
        // The copy flag is needed because joined is destroyed on return.
        result.setString(joined.text() ? joined.text() : "", true);
        return result;
    }

    return FOperationNode<CmVariant>::evaluate(context);
}

int32_t CmVariantExprParser::getOperatorCode(const char* token)
{
    static constexpr const char* kOperators[] = {"+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||", "=~", "."};
    if (!token)
        return 0;
    // The table order must follow the node's code constants, offset by one: "==" at index 6 gives
    // 7, kEqual, and "." at index 11 gives 12, kConcatenate.
    for (int32_t index = 0; index < int32_t(sizeof(kOperators) / sizeof(kOperators[0])); ++index)
        if (std::strcmp(token, kOperators[index]) == 0)
            return index + 1;
    return 0;
}

FOperationNode<CmVariant>* CmVariantExprParser::createOperation(int32_t code)
{
    return new CmVariantOperation(code);
}

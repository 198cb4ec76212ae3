#pragma once
// CmVariantExprParser: the expression parser over variants. To the ten
// operators of the template it adds "=~" (code 11: the left text matches the
// right text as a wildcard pattern, ignoring case) and "." (code 12: the
// texts of both sides joined). Every literal operand is a string variant and
// each operator converts it as it needs: 10 / 0 is the float 0, while 2 > 10
// is 1 because two texts are ordered by their bytes. A "." between operands
// must stand apart, since the dot is an operand character.
//
// CmVariantOperation is its operation node; it evaluates codes 11 and 12
// itself and leaves the others to the template. Its clone is a node of the
// template class (which gives the integer 0 for codes 11 and 12).

#include <cstdint>

#include "base/values/cmvariant.h"
#include "base/values/fexpressionnode.h"
#include "base/values/fexpressionparser.h"

class CmVariantOperation : public FOperationNode<CmVariant>
{
public:
    static constexpr int32_t kMatch = 11;
    static constexpr int32_t kConcatenate = 12;

    explicit CmVariantOperation(int32_t code) : FOperationNode<CmVariant>(code) {}
    // Each operand a new leaf holding a copy of the value.
    CmVariantOperation(const CmVariant& left, int32_t code, const CmVariant& right);

    // Empty for code 0 or a missing operand. "=~": the right side first, its
    // text (a string's, else "") the pattern, then the left side's text; the
    // integer 1 when it matches, else 0. ".": the left side's toString, then
    // the right side's ("" where that fails), joined into an owned string.
    // Every other code as the template evaluates it.
    CmVariant evaluate(void* context) const override;
};

class CmVariantExprParser : public FExpressionParser<CmVariant>
{
public:
    // "+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||", "=~", "." give 1
    // to 12, compared exactly; any other text 0.
    int32_t getOperatorCode(const char* token) override;
    // A CmVariantOperation with that code and no operands.
    FOperationNode<CmVariant>* createOperation(int32_t code) override;
};

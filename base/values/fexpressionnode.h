#pragma once
// The nodes of an expression tree over a value type T (the one instance is
// CmVariant): FExpressionNode is the base, FDataNode a leaf holding a value,
// FOperationNode one of the ten binary operators with its two operands.
//
// A tree is owned by its root: destroying an operation node destroys both
// operands. Evaluation does not change the tree; the context pointer is
// handed down unchanged to every operand and only derived leaves use it.
// Evaluation, cloning and destruction walk the tree recursively; the parser
// bounds the depth of the trees it builds (FExpressionParser::kMaxDepth).
//
// T provides: construction from int32_t and copy construction; setString
// (text, copy) and getString (the text of a string value, else null);
// isEqualValue; and the static operations add, subtract, multiply, divide,
// greater, less, logicalAnd and logicalOr of two values.

#include <cstdint>

#include "base/text/fstring.h"

template<class T>
class FDataNode;
template<class T>
class FOperationNode;

// The operations a visitor offers, in order: operation nodes, then data
// nodes.
template<class T>
class FExpressionVisitor
{
public:
    virtual void visitOperation(FOperationNode<T>& node) = 0;
    virtual void visitData(FDataNode<T>& node) = 0;

protected:
    ~FExpressionVisitor() = default;
};

template<class T>
class FExpressionNode
{
public:
    virtual ~FExpressionNode() = default;

    virtual T evaluate(void* context) const = 0;
    // The node's own text: the operator of an operation, the text of a
    // string leaf.
    virtual void toString(FString& out) const = 0;
    // A deep copy, owned by the caller.
    virtual FExpressionNode* clone() const = 0;
    virtual void accept(FExpressionVisitor<T>& visitor) = 0;
    // The operands; null for leaves.
    virtual FExpressionNode* getLeft() const { return nullptr; }
    virtual FExpressionNode* getRight() const { return nullptr; }
};

template<class T>
class FDataNode : public FExpressionNode<T>
{
public:
    FDataNode() = default;
    explicit FDataNode(const T& value) : value(value) {}

    // A copy of the value; the context is not used.
    T evaluate(void*) const override { return T(value); }
    // The value's text when it is a string, else the empty text.
    void toString(FString& out) const override
    {
        const char* text = value.getString();
        out.assignCString(text ? text : "");
    }
    FExpressionNode<T>* clone() const override { return new FDataNode(value); }
    void accept(FExpressionVisitor<T>& visitor) override { visitor.visitData(*this); }

    const T& getValue() const { return value; }
    T& getValue() { return value; }

private:
    T value;
};

template<class T>
class FOperationNode : public FExpressionNode<T>
{
public:
    // The operator table: index = operation code.
    static constexpr int32_t kNoOperation = 0;
    static constexpr int32_t kAdd = 1;
    static constexpr int32_t kSubtract = 2;
    static constexpr int32_t kMultiply = 3;
    static constexpr int32_t kDivide = 4;
    static constexpr int32_t kGreater = 5;
    static constexpr int32_t kLess = 6;
    static constexpr int32_t kEqual = 7;
    static constexpr int32_t kNotEqual = 8;
    static constexpr int32_t kAnd = 9;
    static constexpr int32_t kOr = 10;
    static constexpr int32_t kOperatorCount = 11;

    // The text of an operation code; "" for 0 and for codes beyond the table.
    static const char* operatorText(int32_t code)
    {
        static constexpr const char* texts[kOperatorCount] = {"", "+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||"};
        return code > 0 && code < kOperatorCount ? texts[code] : "";
    }

    explicit FOperationNode(int32_t code) : code(code) {}
    FOperationNode(const FOperationNode&) = delete;
    FOperationNode& operator=(const FOperationNode&) = delete;
    ~FOperationNode() override
    {
        delete left;
        delete right;
    }

    // The integer 0 for code 0, a code beyond the table or a missing operand.
    // Otherwise the right operand is evaluated first, then the left, and the
    // operation applied to (left, right): "+ - * /" as doubles (a divisor of
    // exactly 0 gives 0), "> <" by the sign of the value comparison, "== !="
    // and "&& ||" as the integers 1 and 0. Both sides are always evaluated.
    T evaluate(void* context) const override
    {
        if (code <= kNoOperation || code >= kOperatorCount || !left || !right)
            return T(int32_t(0));
        const T rightValue = right->evaluate(context);
        const T leftValue = left->evaluate(context);
        switch (code)
        {
            case kAdd:
                return T::add(leftValue, rightValue);
            case kSubtract:
                return T::subtract(leftValue, rightValue);
            case kMultiply:
                return T::multiply(leftValue, rightValue);
            case kDivide:
                return T::divide(leftValue, rightValue);
            case kGreater:
                return T::greater(leftValue, rightValue);
            case kLess:
                return T::less(leftValue, rightValue);
            case kEqual:
                return T(int32_t(leftValue.isEqualValue(rightValue) ? 1 : 0));
            case kNotEqual:
                return T(int32_t(leftValue.isEqualValue(rightValue) ? 0 : 1));
            case kAnd:
                return T::logicalAnd(leftValue, rightValue);
            default:
                return T::logicalOr(leftValue, rightValue);
        }
    }

    void toString(FString& out) const override { out.assignCString(operatorText(code)); }

    // A node of this template class (also for a derived operation node) with
    // the same code and clones of both operands.
    FExpressionNode<T>* clone() const override
    {
        FOperationNode* copy = new FOperationNode(code);
        if (left)
            copy->left = left->clone();
        if (right)
            copy->right = right->clone();
        return copy;
    }

    void accept(FExpressionVisitor<T>& visitor) override { visitor.visitOperation(*this); }
    FExpressionNode<T>* getLeft() const override { return left; }
    FExpressionNode<T>* getRight() const override { return right; }

    int32_t getCode() const { return code; }
    // Take ownership of the operand, destroying the one held before.
    void setLeft(FExpressionNode<T>* node)
    {
        if (node != left)
            delete left;
        left = node;
    }
    void setRight(FExpressionNode<T>* node)
    {
        if (node != right)
            delete right;
        right = node;
    }

private:
    int32_t code;
    FExpressionNode<T>* left = nullptr;
    FExpressionNode<T>* right = nullptr;
};

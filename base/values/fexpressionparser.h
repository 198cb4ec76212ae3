#pragma once
// FExpressionParser: turns a one-line text such as a+b*(c-1) into a tree of
// FExpressionNode<T> that can be evaluated any number of times.
//
// The language: the text is cut into tokens at every change of character
// class (classifyExpressionChar), so a+b and a + b read alike; white space
// only separates. Text between double quotes is one operand (its blanks and
// operator characters kept, the quotes dropped; a quote after a backslash is
// kept with the backslash). Brackets of any of the three kinds group. There is
// no precedence: each operator takes everything before it as its left
// operand, so 1+2*3 is (1+2)*3. The terminating zero is of the operator
// class, so an operator at the very end is dropped; a run of operator
// characters is one operator token; there is no unary minus (-5 is an
// unknown operation); two operands in a row make the second an operator token
// of code 0.
//
// Derived parsers override the factory operations (getOperatorCode,
// createOperand, createOperation); the tokenizer and tree building are this
// class's. Outside input (formulas in files) is bounded: a tree deeper than
// kMaxDepth levels or brackets nested deeper than that give no tree.

#include <cstdint>
#include <cstring>
#include <string>

#include "base/values/fexpressionnode.h"

// Character classes of the tokenizer.
enum ExpressionCharClass : int32_t
{
    kExpressionOperand = 0,
    kExpressionOperator = 1,  // ! & * + - / < = > | ~ and the terminating zero
    kExpressionOpening = 2,   // ( [ {
    kExpressionClosing = 3,   // ) ] }
    kExpressionBlank = 4,     // white space of the C library's "C" locale
};

constexpr int32_t classifyExpressionChar(char c)
{
    switch (c)
    {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
            return kExpressionBlank;
        case '\0':
        case '!':
        case '&':
        case '*':
        case '+':
        case '-':
        case '/':
        case '<':
        case '=':
        case '>':
        case '|':
        case '~':
            return kExpressionOperator;
        case '(':
        case '[':
        case '{':
            return kExpressionOpening;
        case ')':
        case ']':
        case '}':
            return kExpressionClosing;
        default:
            return kExpressionOperand;
    }
}

template<class T>
class FExpressionParser
{
public:
    // Deepest tree (levels of operation nodes and leaves) and deepest
    // bracket nesting a parse accepts.
    static constexpr int32_t kMaxDepth = 1000;

    virtual ~FExpressionParser() = default;

    // Reads from *cursor, advancing it, up to the terminating zero (on which
    // the cursor stays) or a closing bracket (which is consumed). Returns the
    // tree, owned by the caller, or null: for a text without operand, and for
    // a text nested or chained beyond kMaxDepth.
    virtual FExpressionNode<T>* parse(const char** cursor)
    {
        if (!cursor || !*cursor)
            return nullptr;
        bool tooDeep = false;
        int32_t depth = 0;
        FExpressionNode<T>* root = parseGroup(cursor, 0, depth, tooDeep);
        if (tooDeep)
        {
            delete root;
            return nullptr;
        }
        return root;
    }

    // The token's index in the operator table, compared exactly (1 to 10);
    // 0 when it is none of them.
    virtual int32_t getOperatorCode(const char* token)
    {
        if (!token)
            return 0;
        for (int32_t code = 1; code < FOperationNode<T>::kOperatorCount; ++code)
            if (std::strcmp(token, FOperationNode<T>::operatorText(code)) == 0)
                return code;
        return 0;
    }

    // A leaf holding an owned copy of the token as a string value.
    virtual FExpressionNode<T>* createOperand(const char* token)
    {
        T value;
        value.setString(token, true);
        return new FDataNode<T>(value);
    }

    // An operation node with that code and no operands.
    virtual FOperationNode<T>* createOperation(int32_t code) { return new FOperationNode<T>(code); }

private:
    // One bracket level. depth receives the depth of the returned tree;
    // tooDeep is set (and null returned) once a limit is passed.
    FExpressionNode<T>* parseGroup(const char** cursor, int32_t nesting, int32_t& depth, bool& tooDeep)
    {
        std::string token;
        FExpressionNode<T>* head = nullptr;
        FOperationNode<T>* pending = nullptr;
        int32_t headDepth = 0;
        int32_t pendingDepth = 0;
        int32_t previousClass = kExpressionBlank;
        char previous = 0;
        bool inQuotes = false;

        // The pending operation owns the head as its left operand.
        auto fail = [&]() -> FExpressionNode<T>*
        {
            delete (pending ? pending : head);
            tooDeep = true;
            depth = 0;
            return nullptr;
        };
        // A new right operand of depth d for the pending operation, which
        // then becomes the head.
        auto completePending = [&](FExpressionNode<T>* operand, int32_t d)
        {
            pending->setRight(operand);
            head = pending;
            headDepth = pendingDepth > d + 1 ? pendingDepth : d + 1;
            pending = nullptr;
        };

        for (;;)
        {
            // The cursor never passes the terminator.
            char ch = **cursor;
            if (ch)
                ++*cursor;
            int32_t charClass = inQuotes ? kExpressionOperand : classifyExpressionChar(ch);

            if (charClass == kExpressionOpening)
            {
                if (!token.empty())
                {
                    completeToken(token, head, pending, headDepth, pendingDepth, completePending);
                    if (headDepth > kMaxDepth || pendingDepth > kMaxDepth)
                        return fail();
                }
                if (nesting + 1 > kMaxDepth)
                    return fail();
                int32_t groupDepth = 0;
                FExpressionNode<T>* group = parseGroup(cursor, nesting + 1, groupDepth, tooDeep);
                if (tooDeep)
                {
                    delete group;
                    return fail();
                }
                if (!head)
                {
                    head = group;
                    headDepth = groupDepth;
                }
                else if (pending)
                {
                    completePending(group, groupDepth);
                }
                else
                {
                    delete group;
                }
                if (headDepth > kMaxDepth)
                    return fail();
                charClass = kExpressionBlank;
                ch = **cursor;
            }
            else if (charClass != previousClass && !token.empty())
            {
                completeToken(token, head, pending, headDepth, pendingDepth, completePending);
                if (headDepth > kMaxDepth || pendingDepth > kMaxDepth)
                    return fail();
            }

            if (ch == 0 || charClass == kExpressionClosing)
                break;

            if (charClass != kExpressionBlank)
            {
                if (ch == '"' && previous != '\\')
                    inQuotes = !inQuotes;
                else
                    token.push_back(ch);
            }
            previous = ch;
            previousClass = charClass;
        }

        if (pending)
        {
            head = pending;
            headDepth = pendingDepth;
        }
        depth = headDepth;
        return head;
    }

    // Turns the finished token into a node: the first operand becomes the
    // head, an operand after a pending operation its right side, and any
    // other token an operator taking the head as its left operand.
    template<class CompletePending>
    void completeToken(std::string& token, FExpressionNode<T>*& head, FOperationNode<T>*& pending, int32_t& headDepth,
                       int32_t& pendingDepth, CompletePending& completePending)
    {
        if (!head)
        {
            head = createOperand(token.c_str());
            headDepth = 1;
        }
        else if (pending)
        {
            completePending(createOperand(token.c_str()), 1);
        }
        else
        {
            pending = createOperation(getOperatorCode(token.c_str()));
            pending->setLeft(head);
            pendingDepth = headDepth + 1;
        }
        token.clear();
    }
};

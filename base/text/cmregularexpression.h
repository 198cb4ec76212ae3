#pragma once
// CmRegularExpression: a wildcard pattern (not a regular-expression engine)
// matched against whole texts.
//
// - '?' matches zero or one character (at the end of the text: zero);
// - '*' matches any run, the empty one included; but when the text is
//   already exhausted at a '*' that is not the last pattern character, the
//   match fails;
// - '\' makes the next pattern character an ordinary one; a '\' as the last
//   pattern character matches only the end of the text;
// - every other character matches itself, exactly or, when the expression is
//   not case-sensitive, after lower-casing both (ASCII letters only).
// Matching takes time proportional to pattern length x text length and
// memory proportional to the pattern and the text, whatever the pattern holds
// (patterns come from skins and attribute files).
//
// A pattern holding an unescaped "**" is no wildcard pattern: it matches only
// a text equal to it (in the program-wide default case mode when
// case-sensitive, ignoring case otherwise). An empty pattern matches only the
// empty text.

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class CmRegularExpression : public CmObject
{
    CM_DECLARE_CLASS(CmRegularExpression, CmObject)
public:
    // A copy of pattern (null: empty).
    explicit CmRegularExpression(const char* pattern = nullptr, bool caseSensitive = true)
        : pattern(pattern), caseSensitive(caseSensitive)
    {
    }
    CmRegularExpression(const CmRegularExpression& other)
        : CmObject(other), pattern(other.pattern), caseSensitive(other.caseSensitive)
    {
    }

    // Archive form: the pattern as an FString, then the case flag as a 2-byte
    // boolean. Both answer what the stream did; a read that fails changes
    // nothing.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

    // True when the whole text (null counts as empty) matches.
    bool matches(const char* text) const;

    const FString& getPattern() const { return pattern; }
    bool isCaseSensitive() const { return caseSensitive; }

private:
    bool matchFrom(const char* p, const char* t) const;
    bool sameChar(char a, char b) const;
    bool isLiteralPattern() const;

    FString pattern;
    bool caseSensitive;
};

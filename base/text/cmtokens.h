#pragma once
// CmTokens: walks a text token by token and remembers which delimiter ended
// each token.
//
//     CmTokens tokens("x=1;y=2");
//     while (tokens.getLastDelimiter() != 0) {
//         const char* token = tokens.nextToken(";=");
//         ...
//     }
//
// The last delimiter is a newline right after construction, so the first
// pass runs, and 0 once the text is exhausted, which ends the loop. The
// delimiter that ends a token is not consumed: the next call skips it with
// any further delimiters.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/cmstring.h"

class CmTokens : public CmObject
{
    CM_DECLARE_CLASS(CmTokens, CmObject)
public:
    // A copy of text (null: empty), positioned at its start.
    explicit CmTokens(const char* text = nullptr);
    // A copy of other's text, positioned at its start, with other's token and
    // last delimiter.
    CmTokens(const CmTokens& other);
    CmTokens& assign(const CmTokens& other);
    CmTokens& operator=(const CmTokens& other) { return assign(other); }

    // The next token, ending at any character of delimiters (null: none).
    // The text belongs to the tokenizer and is valid until the next call;
    // "" for an empty token.
    const char* nextToken(const char* delimiters);
    // Back to the first character; token and last delimiter are kept.
    // Returns the text ("" when empty).
    const char* reset();

    char getLastDelimiter() const { return lastDelimiter; }
    // Characters consumed so far.
    int32_t getPosition() const { return position; }
    const CmString& getSource() const { return source; }

    // Against another tokenizer: those of the two source texts (CmString's);
    // any other object: CmObject's.
    bool isEqual(const CmObject& other) const override;
    int32_t compare(const CmObject& other) const override;
    uint32_t hash(uint32_t size) const override { return source.hash(size); }

private:
    const char* start() const;
    static const CmTokens* asTokens(const CmObject& object);

    CmString source;
    const char* cursor;
    int32_t position = 0;
    CmString token;
    char lastDelimiter = '\n';
};

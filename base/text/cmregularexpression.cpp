#include "base/text/cmregularexpression.h"

#include <cstring>
#include <vector>

#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "base/text/asciichars.h"

CM_DEFINE_CLASS(CmRegularExpression, CmObject)

bool CmRegularExpression::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    return stream && pattern.writeToStream(*stream) && stream->writeBool(caseSensitive);
}

bool CmRegularExpression::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    FString storedPattern;
    bool storedCaseSensitive = true;
    if (!stream || !storedPattern.readFromStream(*stream) || !stream->readBool(storedCaseSensitive))
        return false;
    pattern.takeFrom(storedPattern);
    caseSensitive = storedCaseSensitive;
    return true;
}

bool CmRegularExpression::sameChar(char a, char b) const
{
    if (caseSensitive)
        return a == b;
    return FTypes::Ascii::toLower(static_cast<unsigned char>(a)) ==
           FTypes::Ascii::toLower(static_cast<unsigned char>(b));
}

bool CmRegularExpression::isLiteralPattern() const
{
    const char* p = pattern.text();
    if (!p)
        return false;
    for (int32_t i = 0; p[i] && p[i + 1]; i++)
        if (p[i] == '*' && p[i + 1] == '*' && (i == 0 || p[i - 1] != '\\'))
            return true;
    return false;
}

bool CmRegularExpression::matches(const char* text) const
{
    if (!text)
        text = "";
    if (isLiteralPattern())
    {
        if (caseSensitive)
            return pattern.compareCString(text, 0) == 0;
        return FTypes::Ascii::caseCompare(pattern.text(), text) == 0;
    }
    return matchFrom(pattern.isEmpty() ? "" : pattern.text(), text);
}

// The answers follow a table of "pattern from token k matches text from
// position i", filled from the last token back, one row per token and two rows
// held at a time: time is proportional to pattern length x text length,
// whatever mix of '?' and '*' the pattern holds.
bool CmRegularExpression::matchFrom(const char* p, const char* t) const
{
    enum class Kind : uint8_t
    {
        kOne,        // '?': zero or one character
        kRun,        // '*': any run, but none at all once the text is used up
        kEndOnly,    // a trailing '\': only the end of the text
        kCharacter,  // itself, or the escaped character
    };
    struct Token
    {
        Kind kind;
        char c;
    };
    std::vector<Token> tokens;
    for (; *p; p++)
    {
        if (*p == '?')
            tokens.push_back({Kind::kOne, 0});
        else if (*p == '*')
            tokens.push_back({Kind::kRun, 0});
        else if (*p == '\\' && !p[1])
            tokens.push_back({Kind::kEndOnly, 0});
        else
        {
            if (*p == '\\')
                p++;
            tokens.push_back({Kind::kCharacter, *p});
        }
    }

    const size_t n = std::strlen(t);
    // next[i]: the tokens after the current one match t + i; the row past the
    // last token matches only the end of the text.
    std::vector<uint8_t> next(n + 1, 0), row(n + 1, 0);
    next[n] = 1;
    for (size_t k = tokens.size(); k-- > 0;)
    {
        const Token& token = tokens[k];
        switch (token.kind)
        {
            case Kind::kOne:
                row[n] = next[n];
                for (size_t i = 0; i < n; i++)
                    row[i] = next[i] || next[i + 1];
                break;
            case Kind::kRun:
                // At the end of the text a '*' matches only as the last pattern
                // character; before it, a run of any length up to the end.
                row[n] = k + 1 == tokens.size();
                for (size_t i = n; i-- > 0;)
                    row[i] = next[i] || (i + 1 < n ? row[i + 1] : next[n]);
                break;
            case Kind::kEndOnly:
                for (size_t i = 0; i <= n; i++)
                    row[i] = i == n;
                break;
            case Kind::kCharacter:
                row[n] = 0;
                for (size_t i = 0; i < n; i++)
                    row[i] = sameChar(token.c, t[i]) && next[i + 1];
                break;
        }
        next.swap(row);
    }
    return next[0] != 0;
}

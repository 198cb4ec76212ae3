#include "base/text/cmregularexpression.h"

#include "base/text/asciichars.h"
#include "io/streams/farchive.h"
#include "io/streams/fstream.h"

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

// Ordinary characters advance in a loop; only '?' and '*' recurse, so the
// depth is bounded by the number of wildcards in the pattern.
bool CmRegularExpression::matchFrom(const char* p, const char* t) const
{
    while (*p)
    {
        switch (*p)
        {
            case '?':
                if (!*t)
                {
                    p++;
                    continue;
                }
                return matchFrom(p + 1, t) || matchFrom(p + 1, t + 1);
            case '*':
                if (!*t)
                    return p[1] == '\0';
                for (const char* s = t;; s++)
                {
                    if (matchFrom(p + 1, s))
                        return true;
                    if (!*s)
                        return false;
                }
            case '\\':
                if (!p[1])
                    return *t == '\0';
                p++;
                [[fallthrough]];
            default:
                if (!*t || !sameChar(*p, *t))
                    return false;
                p++;
                t++;
        }
    }
    return *t == '\0';
}

/*
 * Moves node fields to and from their two stored forms, attribute texts and compiled records. The
 * text and flag helpers work on attributes and option-word tables; the point and rectangle helpers
 * use one int32 order for both reading and writing. Spacing takes two steps: reading the attribute
 * fills in the numbers or keeps an expression, and a later call evaluates what was kept.
 */
#include "gui/skin/attributes/skinnodefields.h"

#include "base/streams/fstream.h"
#include "base/text/fstring.h"
#include "gui/language/utranslator.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/positionexpression.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "gui/skin/tree/skinoptions.h"

void readTextAttribute(const CmArray& attributes, const char* name, FString& out)
{
    const char* text = getAttribute(attributes, name);
    out = text ? text : "";
}

void readTranslatedAttribute(const CmArray& attributes, const char* name, FString& out)
{
    readTextAttribute(attributes, name, out);
    if (!out.isEmpty() && (skinOptions & SkinOption::kTranslate))
        if (const char* translation = UTranslator::get().lookup(out.text()))
            out = translation;
}

uint32_t readFlagAttribute(const CmArray& attributes, const char* name, const SkinOptionWord* table)
{
    const char* text = getAttribute(attributes, name);
    return text ? parseOptionWords(text, table) : 0;
}

// Bits that no word of the table covers are lost in the text.
void setFlagAttribute(FSkinAttributeList& attributes, const char* name, uint32_t bits, const SkinOptionWord* table)
{
    FString words;
    writeOptionWords(bits, table, words);
    setAttribute(attributes, name, textOrEmpty(words));
}

void appendFlagAttribute(FSkinAttributeList& attributes, const char* name, uint32_t bits, const SkinOptionWord* table)
{
    FString words;
    writeOptionWords(bits, table, words);
    appendAttribute(attributes, name, textOrEmpty(words), '|');
}

const char* textOrEmpty(const FString& text)
{
    return text.text() ? text.text() : "";
}

bool readCompiledPoint(FStream& stream, UPoint& point)
{
    // Reading stops at the first failure, so x may already be overwritten when this returns false.
    return stream.readInt32(point.x) && stream.readInt32(point.y);
}

bool writeCompiledPoint(FStream& stream, const UPoint& point)
{
    return stream.writeInt32(point.x) && stream.writeInt32(point.y);
}

bool readCompiledRect(FStream& stream, URect& rect)
{
    return stream.readInt32(rect.left) && stream.readInt32(rect.top) && stream.readInt32(rect.right) &&
           stream.readInt32(rect.bottom);
}

bool writeCompiledRect(FStream& stream, const URect& rect)
{
    return stream.writeInt32(rect.left) && stream.writeInt32(rect.top) && stream.writeInt32(rect.right) &&
           stream.writeInt32(rect.bottom);
}

void readSpacingAttribute(const CmArray& attributes, UPoint& margins, UPoint& gaps, FString& expression)
{
    margins = UPoint();
    gaps = UPoint();
    expression = "";
    int32_t values[4];
    if (const char* spacing = getAttribute(attributes, "spacing"))
    {
        // The array is uninitialised until the scan succeeds, so it is read only then: 4, 5, 8, 2
        // give margins (4, 5) and gaps (8, 2).
        if (SkinText::scanNumberList(spacing, values, 4))
        {
            margins = UPoint(values[0], values[1]);
            gaps = UPoint(values[2], values[3]);
        }
        else
            expression = spacing;
    }
}

void resolveSpacing(FViewNode& node, FString& expression, UPoint& margins, UPoint& gaps)
{
    if (expression.isEmpty())
        return;
    URect rect;
    // On failure the margins and gaps keep what they held, which is zero after
    // readSpacingAttribute kept an expression.
    if (evaluatePositionExpression(node, expression.text(), &rect, 0))
    {
        margins = UPoint(rect.left, rect.top);
        // The evaluator answers edges, not sizes, so the gaps are subtracted back out: "4,5,8,2*2"
        // gives (4, 5, 12, 9) and gaps (8, 4).
        gaps = UPoint(SkinText::saturatedClamp(int64_t(rect.right) - rect.left),
                      SkinText::saturatedClamp(int64_t(rect.bottom) - rect.top));
    }
    expression = "";
}

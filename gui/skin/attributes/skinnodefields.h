#pragma once
// Field helpers that the control and container element nodes share: text
// and option-word attributes, and the point and rectangle forms of compiled records.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

class FSkinAttributeList;
class FStream;
class FString;
class FViewNode;
struct SkinOptionWord;

// The attribute's text, or empty when it is absent.
void readTextAttribute(const CmArray& attributes, const char* name, FString& out);
// The attribute's text translated while skin option 0x10 translates skin
// texts (unchanged when the translator has no entry), or empty when absent.
void readTranslatedAttribute(const CmArray& attributes, const char* name, FString& out);
// The OR of the table's words in the attribute's text; 0 when absent.
uint32_t readFlagAttribute(const CmArray& attributes, const char* name, const SkinOptionWord* table);
// The set words of the table joined by '|' (an empty text when none).
void setFlagAttribute(FSkinAttributeList& attributes, const char* name, uint32_t bits, const SkinOptionWord* table);
// Appends the set words of the table to the attribute with '|'.
void appendFlagAttribute(FSkinAttributeList& attributes, const char* name, uint32_t bits, const SkinOptionWord* table);
// The text, or "" for a text without buffer.
const char* textOrEmpty(const FString& text);

// A point as two int32s, x first.
bool readCompiledPoint(FStream& stream, UPoint& point);
bool writeCompiledPoint(FStream& stream, const UPoint& point);
// A rectangle as four int32s: left, top, right, bottom.
bool readCompiledRect(FStream& stream, URect& rect);
bool writeCompiledRect(FStream& stream, const URect& rect);

// "spacing": four numbers (left and top margins, column and row gaps) set
// margins and gaps at once; any other text is kept as an expression that
// resolveSpacing evaluates once the skin is resolved. Absent: all zero.
void readSpacingAttribute(const CmArray& attributes, UPoint& margins, UPoint& gaps, FString& expression);
// Evaluates a kept spacing expression against node: the margins from the
// rectangle's left and top, the gaps from its width and height. The
// expression is used up either way.
void resolveSpacing(FViewNode& node, FString& expression, UPoint& margins, UPoint& gaps);

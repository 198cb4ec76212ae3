#pragma once
// Field helpers that the control and container element nodes share: text
// and option-word attributes, and the point form of compiled records.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "gui/geometry/upoint.h"

class FSkinAttributeList;
class FStream;
class FString;
struct SkinOptionWord;

// The attribute's text, or empty when it is absent.
void readTextAttribute(const CmArray& attributes, const char* name, FString& out);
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

#pragma once
// The attribute list of a skin element: FXmlAttribute name/value pairs in
// insertion order, with the text forms every element reads and writes.
// Names compare exactly; lookups take the first attribute of a name; an
// attribute with an empty value is present with the empty text.
//
// Text forms: integers "%d" (readers that take hexadecimal also take "#"
// and hexadecimal digits), points "x,y", rectangles "left,top,right,bottom",
// position and size "x,y,width,height" ("*" in the last two stands for
// 2147483647), colours as UColor's text form or a scheme colour name.
// Numbers beyond the 32-bit range read as the nearest limit.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

class FStream;
class UColor;

// An owning list: it releases its attributes when destroyed.
class FSkinAttributeList : public CmArray
{
public:
    FSkinAttributeList();
    // A new owning list with a copy of every attribute of the reader's list.
    explicit FSkinAttributeList(const CmArray& attributes);
};

// The value of the first attribute of that name ("" when empty), null when
// there is none.
const char* getAttribute(const CmArray& list, const char* name);
int32_t getAttributeCount(const CmArray& list);
// Null for an index outside 0 .. count - 1.
const char* getAttributeName(const CmArray& list, int32_t index);
const char* getAttributeValue(const CmArray& list, int32_t index);

// Replaces the value of the first attribute of that name, else appends one.
bool setAttribute(FSkinAttributeList& list, const char* name, const char* value);
// Appends text to the current value (empty when absent), with the separator
// between them when both are non-empty and the separator is not 0.
bool appendAttribute(FSkinAttributeList& list, const char* name, const char* text, char separator);
// setAttribute for every attribute of from, in order.
bool copyAttributes(FSkinAttributeList& list, const CmArray& from);

void setIntAttribute(FSkinAttributeList& list, const char* name, int32_t value);
// "#%X" when hex is set, else "%d".
void setHexAttribute(FSkinAttributeList& list, const char* name, int32_t value, bool hex);
void setPointAttribute(FSkinAttributeList& list, const char* name, const FTypes::Point& point);
void setRectAttribute(FSkinAttributeList& list, const char* name, const FTypes::Rect& rect);
void setPosSizeAttribute(FSkinAttributeList& list, const char* name, const FTypes::Point& position, int32_t width,
                         int32_t height);
void setColorAttribute(FSkinAttributeList& list, const char* name, const UColor& color);

// Absent or no number: defaultValue; "#" and hexadecimal digits, else a
// decimal number at the start of the text.
int32_t getIntAttribute(const CmArray& list, const char* name, int32_t defaultValue);
// False when absent; else true, with out set to the decimal number at the
// start of the text (unchanged when there is none).
bool readIntAttribute(const CmArray& list, const char* name, int32_t* out);
// True only when the text gives both numbers; out unchanged otherwise.
bool getPointAttribute(const CmArray& list, const char* name, UPoint* out);
// True only when the text gives four numbers; the outputs unchanged
// otherwise.
bool getRectAttribute(const CmArray& list, const char* name, URect* out);
bool getPosSizeAttribute(const CmArray& list, const char* name, UPoint* position, int32_t* width, int32_t* height);
// UColor's text form, else a colour name of the global scheme; false (out
// unchanged) when the text names no colour.
bool getColorAttribute(const CmArray& list, const char* name, UColor* out);

// The kept-attribute form of compiled records: int32 count, then each
// attribute's name and value as strings, through the stream's typed values.
bool writeAttributeList(const CmArray& list, FStream& stream);
// Adds each pair with setAttribute (a repeated name keeps its last value);
// a count of 0 or less is an empty list. False at the first string that
// fails.
bool readAttributeList(FSkinAttributeList& list, FStream& stream);
// The colour form of compiled records: red, green, blue as unsigned 16-bit
// numbers through the stream's typed values. False (out unchanged) when a
// channel cannot be read.
bool writeCompiledColor(FStream& stream, const UColor& color);
bool readCompiledColor(FStream& stream, UColor& out);

// Text helpers shared by the skin readers.
namespace SkinText
{
// The decimal number at the start of text ("%d": leading white space and a
// sign are taken), saturated to the 32-bit range. False without digits.
bool scanDecimal(const char* text, int32_t& out);
// "#" and hexadecimal digits, or a decimal number; false when neither.
bool scanInteger(const char* text, int32_t& out);
// count comma-separated numbers ("%d,%d,...": each may have white space
// before it, each comma must follow its number directly), every "*" taken
// as 2147483647. False unless all count numbers are there.
bool scanNumberList(const char* text, int32_t* values, int32_t count);
// a + b, a * b in 64 bits, saturated to the 32-bit range.
int32_t saturatedAdd(int32_t a, int32_t b);
int32_t saturatedClamp(int64_t value);
}  // namespace SkinText

#pragma once
// Reading and writing the values scripts exchange with the toolkit's script
// objects (FTaggedValue): numbers, texts, objects and function handles.

#include <cstdint>

#include "base/object/ftaggedvalue.h"
#include "io/components/scripts/iscriptengine.h"

class FScriptObject;

namespace scriptvalue
{

// A function value: the engine's 32-bit handle in the integer.
constexpr uint16_t kFunction = 0x200;

// An integer through double to int, a double truncated toward zero (both
// pinned to the 32-bit range), any other type 0.
int32_t toInt(const FTaggedValue& value);
// The text of a text value, else null.
const char* toText(const FTaggedValue& value);
// A text value with at least one character.
bool isNonEmptyText(const FTaggedValue& value);
bool isInteger(const FTaggedValue& value);
// The handle of a function value, else 0.
uint32_t toFunction(const FTaggedValue& value);
// The toolkit object behind an object value, or null.
FScriptObject* toScriptObject(const FTaggedValue& value);

void setInteger(FTaggedValue& out, int64_t number);
// The text is not owned by the value.
void setText(FTaggedValue& out, const char* text);
// Without a reference handed over (type 0x8), or with one (0x18).
void setObject(FTaggedValue& out, FScriptObject* object, bool handsReference);
void setFunction(FTaggedValue& out, uint32_t handle);

// The id of the one placeholder entry of an empty list.
extern const FScriptPropertyInfo kNoProperties[1];
extern const FScriptMethodInfo kNoMethods[1];

}  // namespace scriptvalue

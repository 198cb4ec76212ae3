/*
 * Converts between tagged script values and plain C++ values. The low four bits of a type give the
 * basic kind, with flags above them, while a function is recognised by its whole type, 0x200. The
 * readers answer a value of the wrong kind with 0, null or false, and the setters clear the old
 * content first.
 */
#include "gui/skinscripts/scriptvalues.h"

#include <cmath>

#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "io/components/scripts/fscriptobject.h"

namespace scriptvalue
{

// C++ has no arrays of length zero, so an empty list is a single entry marked kNoEntry.
const FScriptPropertyInfo kNoProperties[1] = {{ScriptClassInfo::kNoEntry, "", 0}};
const FScriptMethodInfo kNoMethods[1] = {{ScriptClassInfo::kNoEntry, "", 0, 0}};

namespace
{
int32_t pinned(double number)
{
    // NaN fails both range checks below, and converting it to an integer is undefined. With the
    // checks, 3e9 gives INT32_MAX and -2.9 gives -2.
    if (std::isnan(number))
        return 0;
    if (number >= 2147483647.0)
        return INT32_MAX;
    if (number <= -2147483648.0)
        return INT32_MIN;
    return int32_t(std::trunc(number));
}
}  // namespace

int32_t toInt(const FTaggedValue& value)
{
    switch (value.type & 0xF)
    {
        case FTaggedValue::kInteger:
            return pinned(double(value.value.integer));
        case FTaggedValue::kFloat:
            return pinned(value.value.floatValue);
        default:
            return 0;
    }
}

const char* toText(const FTaggedValue& value)
{
    return (value.type & 0xF) == FTaggedValue::kString ? value.value.string : nullptr;
}

bool isNonEmptyText(const FTaggedValue& value)
{
    const char* text = toText(value);
    return text && text[0];
}

bool isInteger(const FTaggedValue& value)
{
    return value.type != kFunction && (value.type & 0xF) == FTaggedValue::kInteger;
}

uint32_t toFunction(const FTaggedValue& value)
{
    return value.type == kFunction ? uint32_t(value.value.integer) : 0;
}

FScriptObject* toScriptObject(const FTaggedValue& value)
{
    // Tested as a bit, so objects with the owned flag (0x18) pass as well.
    if (value.type == kFunction || (value.type & FTaggedValue::kObject) == 0 || !value.value.object)
        return nullptr;
    return cmCast<FScriptObject>(castToClass(value.value.object, "CmObject"));
}

void setInteger(FTaggedValue& out, int64_t number)
{
    out.clear();
    out.type = FTaggedValue::kInteger;
    out.value.integer = number;
}

void setText(FTaggedValue& out, const char* text)
{
    out.clear();
    out.type = FTaggedValue::kString;
    out.value.string = const_cast<char*>(text ? text : "");
}

void setObject(FTaggedValue& out, FScriptObject* object, bool handsReference)
{
    out.clear();
    // The flag only declares that a reference is handed over; none is added here, so the caller
    // must already hold it.
    out.type = uint16_t(FTaggedValue::kObject | (handsReference ? FTaggedValue::kOwned : 0));
    out.value.object = object ? static_cast<FUnknown*>(object->asIScriptObject()) : nullptr;
}

void setFunction(FTaggedValue& out, uint32_t handle)
{
    out.clear();
    out.type = kFunction;
    out.value.integer = handle;
}

}  // namespace scriptvalue

#pragma once
// The GUI values (UValue and its kinds) as the object library sees them.
//
// The values belong to the GUI foundation, a higher library. It registers an
// IValueAccess at start-up (CmVariant::setValueAccess); until then, and in
// programs without that layer, CmVariant::applyTo changes nothing. The object
// library never looks inside a UValue: it only hands the pointer back here.

#include <cstdint>

class UValue;

class IValueAccess
{
public:
    // The value is a kind of "UFloatValue".
    virtual bool isFloatValue(UValue* value) = 0;
    // UFloatValue::setFloat: clamps into the value's range, stores, notifies.
    virtual void setFloat(UValue* value, float number) = 0;
    // UValue::setValue: the value's own reading of an integer.
    virtual void setValue(UValue* value, int32_t number) = 0;
    // UValue::fromString: the value's own reading of a text (never null).
    virtual void fromString(UValue* value, const char* text) = 0;

protected:
    ~IValueAccess() = default;
};

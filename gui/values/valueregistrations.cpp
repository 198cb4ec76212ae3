// What the values register at start-up: the host classes through which
// plug-in code creates values, and the access through which the core
// library's variants are applied to values (CmVariant::applyTo).

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/cmcast.h"
#include "base/values/cmvariant.h"
#include "base/values/ivalueaccess.h"
#include "gui/values/numbers/ufloattransformvalue.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/values/valuehostclasses.h"

// These identifiers are constant-initialised, so they already hold their values when the start-up
// objects below, or those of another source file, run their constructors.
constinit const FUID kValueHostClassId(0x6F1A9248, 0x4D0548A6, 0x88FCF26A, 0xAF46D307);
constinit const FUID kStringValueHostClassId(0xFDD71653, 0x030545AD, 0x95DBBBB8, 0x46E2BD74);
constinit const FUID kFloatDefValueHostClassId(0x20042660, 0x62E44B3C, 0x9384A3AA, 0x1968EF4B);
constinit const FUID kFloatTransformValueHostClassId(0x1B8853E2, 0xA7C14F2E, 0x9D2B1945, 0x86D0735E);
constinit const FUID kStringListValueHostClassId(0x220D8C5A, 0xF2FE42E9, 0xB8B0EBC0, 0x9CC2DE74);
constinit const FUID kIntDefValueHostClassId(0x5ABBE926, 0xA52F4F46, 0x93593657, 0x5562669A);

namespace
{

// ----- host classes ----------------------------------------------------------

FUnknown* faceOf(UValue* value)
{
    // No reference is added here: a new value starts with count 1, and that one reference passes
    // to the caller along with the face.
    return value->asValueInterface();
}

FUnknown* createValue()
{
    return faceOf(new UValue);
}

FUnknown* createStringValue()
{
    return faceOf(new UStringValue);
}

FUnknown* createFloatDefValue()
{
    return faceOf(new UFloatDefValue(0.0f, 1.0f, 0.0f));
}

FUnknown* createFloatTransformValue()
{
    return faceOf(new UFloatTransformValue(nullptr));
}

FUnknown* createStringListValue()
{
    return faceOf(new UStringListValue);
}

FUnknown* createIntDefValue()
{
    UIntDefValue* value = new UIntDefValue(0, 1, 0);
    // Set while the value is still private to the factory, so whoever receives it finds one-unit
    // steps already switched on.
    value->setUnitStepping(true);
    return faceOf(value);
}

// Ties each identifier to a function address; no value is built until that function is called.
void registerValueHostClasses()
{
    FHostClasses::addClass(kValueHostClassId, &createValue);
    FHostClasses::addClass(kStringValueHostClassId, &createStringValue);
    FHostClasses::addClass(kFloatDefValueHostClassId, &createFloatDefValue);
    FHostClasses::addClass(kFloatTransformValueHostClassId, &createFloatTransformValue);
    FHostClasses::addClass(kStringListValueHostClassId, &createStringListValue);
    FHostClasses::addClass(kIntDefValueHostClassId, &createIntDefValue);
}

// Constructing this object hands the function to the registrar, so no other code has to call it by
// name.
FHostClassRegistrar valueHostClassRegistrar(&registerValueHostClasses);

// ----- the variants' access to values -----------------------------------------

class ValueAccess : public IValueAccess
{
public:
    // Being constexpr, this constructor allows the constinit object below.
    constexpr ValueAccess() = default;

    bool isFloatValue(UValue* value) override { return cmCast<UFloatValue>(value) != nullptr; }
    void setFloat(UValue* value, float number) override
    {
        // A value of another class is left as it was, with no error reported; isFloatValue makes
        // the same test beforehand.
        if (UFloatValue* floatValue = cmCast<UFloatValue>(value))
            floatValue->setFloat(number);
    }
    // Goes through the plain setter, so dependents hear of the change but the controller does not.
    // The base class's fromString, by contrast, notifies the controller as for a user's edit.
    void setValue(UValue* value, int32_t number) override { value->setValue(number); }
    void fromString(UValue* value, const char* text) override { value->fromString(text); }
};

// Ready before dynamic initialisation starts, so the pointer registered below refers to a finished
// object however early it is used.
constinit ValueAccess valueAccess;

struct ValueAccessRegistration
{
    ValueAccessRegistration() { CmVariant::setValueAccess(&valueAccess); }
};

ValueAccessRegistration valueAccessRegistration;

}  // namespace

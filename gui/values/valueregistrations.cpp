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

constinit const FUID kValueHostClassId(0x807F6B18, 0x2A7846AF, 0xB952AEA3, 0x71AAB5A9);
constinit const FUID kStringValueHostClassId(0xFD6F4DDF, 0x4FB542E9, 0xBCF110B6, 0x8BAE5A5B);
constinit const FUID kFloatDefValueHostClassId(0x261F748A, 0x9D794B75, 0xB81F776F, 0x4DDCEF8B);
constinit const FUID kFloatTransformValueHostClassId(0xBFC973C3, 0xCE504520, 0xBB49A8A2, 0x688E8BF6);
constinit const FUID kStringListValueHostClassId(0x9220EBD5, 0x8377421C, 0xA7718EEE, 0xEEBE2484);
constinit const FUID kIntDefValueHostClassId(0x6ECE9D1D, 0xA7384AD9, 0xB5D487DD, 0xAB1C26F2);

namespace
{

// ----- host classes ----------------------------------------------------------

FUnknown* faceOf(UValue* value)
{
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
    value->setUnitStepping(true);
    return faceOf(value);
}

void registerValueHostClasses()
{
    FHostClasses::addClass(kValueHostClassId, &createValue);
    FHostClasses::addClass(kStringValueHostClassId, &createStringValue);
    FHostClasses::addClass(kFloatDefValueHostClassId, &createFloatDefValue);
    FHostClasses::addClass(kFloatTransformValueHostClassId, &createFloatTransformValue);
    FHostClasses::addClass(kStringListValueHostClassId, &createStringListValue);
    FHostClasses::addClass(kIntDefValueHostClassId, &createIntDefValue);
}

FHostClassRegistrar valueHostClassRegistrar(&registerValueHostClasses);

// ----- the variants' access to values -----------------------------------------

class ValueAccess : public IValueAccess
{
public:
    constexpr ValueAccess() = default;

    bool isFloatValue(UValue* value) override { return cmCast<UFloatValue>(value) != nullptr; }
    void setFloat(UValue* value, float number) override
    {
        if (UFloatValue* floatValue = cmCast<UFloatValue>(value))
            floatValue->setFloat(number);
    }
    void setValue(UValue* value, int32_t number) override { value->setValue(number); }
    void fromString(UValue* value, const char* text) override { value->fromString(text); }
};

constinit ValueAccess valueAccess;

struct ValueAccessRegistration
{
    ValueAccessRegistration() { CmVariant::setValueAccess(&valueAccess); }
};

ValueAccessRegistration valueAccessRegistration;

}  // namespace

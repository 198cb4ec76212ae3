/*
 * Routes the normalised form of a float value through a counted transform, while the float, its
 * range and its default stay in the base class. Each value holds one reference on its transform,
 * which the constructors, setTransform and the destructor keep in balance. Without a transform the
 * linear mapping of the base applies.
 */
#include "gui/values/numbers/ufloattransformvalue.h"

constinit const FUID IValueTransform::iid(0xDF18CFBE, 0x7EA84C73, 0xAB40ED14, 0x72F99816);
constinit const FUID IValueTransformTarget::iid(0xACA107D0, 0xC45E49F8, 0xA7D3B51B, 0xAB303194);

UFloatTransformValue::UFloatTransformValue(IValueTransform* newTransform) : UFloatDefValue(0.0f, 1.0f, 0.0f)
{
    setTransform(newTransform);
}

UFloatTransformValue::UFloatTransformValue(const UFloatTransformValue& other)
    : UFloatDefValue(other), IValueTransformTarget(), transform(other.transform)
{
    // Copying the pointer adds no reference; without this one, both destructors would release the
    // same reference.
    if (transform)
        transform->addRef();
}

UFloatTransformValue::~UFloatTransformValue()
{
    setTransform(nullptr);
}

int32_t UFloatTransformValue::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IValueTransformTarget::iid)
    {
        addRef();
        *object = static_cast<IValueTransformTarget*>(this);
        return kResultOk;
    }
    return UFloatDefValue::queryInterface(iid, object);
}

float UFloatTransformValue::getNormalized()
{
    return transform ? transform->toNormalized(getFloat()) : UFloatDefValue::getNormalized();
}

void UFloatTransformValue::setNormalized(float normalized)
{
    if (transform)
        setFloat(transform->toPlain(normalized));
    else
        UFloatDefValue::setNormalized(normalized);
}

bool UFloatTransformValue::isClass(const char* name) const
{
    return CmObject::isSameName("UFloatTransformValue", name);
}

bool UFloatTransformValue::isKindOf(const char* name) const
{
    return isClass(name) || UFloatDefValue::isKindOf(name);
}

void UFloatTransformValue::setTransform(IValueTransform* newTransform)
{
    // Taking the new reference first keeps the transform alive when the same one is set again and
    // the value held its last reference.
    if (newTransform)
        newTransform->addRef();
    IValueTransform* previous = transform;
    transform = newTransform;
    if (previous)
        previous->release();
    if (newTransform)
    {
        // From a range of 0..1 with value 0, a transform giving 20 and 20000 first lifts minimum,
        // maximum and value to 20, then the maximum to 20000.
        setMinFloat(newTransform->toPlain(0.0f));
        setMaxFloat(newTransform->toPlain(1.0f));
    }
}

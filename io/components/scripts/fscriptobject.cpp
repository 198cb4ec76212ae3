/*
 * Keeps script properties by id and converts between FTaggedValue and the attribute kinds of the
 * property store. setProperty picks the store's setter from the value's type, and getProperty
 * turns the kept kind back into a type; both return kResultFalse until providePropertyStore has
 * made a store. Scripts reach the object through the embedded face that queryInterface hands out,
 * which forwards its calls to the object, so overrides in derived classes take effect there.
 */
#include "io/components/scripts/fscriptobject.h"

#include "base/object/ftaggedvalue.h"
#include "base/components/cmdelegatingunknown.h"

CM_DEFINE_ABSTRACT_CLASS(FScriptObject, CmObject)

constinit const FUID IScriptObject::iid(0x2E7C3C7C, 0x5DFA4340, 0xBD91244A, 0x51679FE7);

FScriptObject::FScriptObject(const FScriptObject& other) : CmObject(other)
{
    // The copy gets a store of its own, so later changes to one object's properties do not reach
    // the other. The face is not copied: its member initialiser binds it to the new object, where
    // a copied one would still refer to the source.
    if (other.propertyStore)
    {
        propertyStore = new FIDAttributeList;
        propertyStore->copyFrom(*other.propertyStore);
    }
}

FScriptObject::~FScriptObject()
{
    delete propertyStore;
}

void FScriptObject::providePropertyStore()
{
    if (!propertyStore)
        propertyStore = new FIDAttributeList;
}

int32_t FScriptObject::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IScriptObject::iid)
    {
        addRef();
        *object = static_cast<IScriptObject*>(&face);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t FScriptObject::setProperty(int8_t id, const FTaggedValue& value)
{
    if (!propertyStore)
        return kResultFalse;
    // The upper bits are ignored: a type of 0x14 is stored as 0x04, a string.
    switch (value.type & 0x0F)
    {
        case FTaggedValue::kInteger:
            propertyStore->setInt64(id, value.value.integer);
            break;
        case FTaggedValue::kFloat:
            propertyStore->setFloat(id, value.value.floatValue);
            break;
        case FTaggedValue::kString:
            propertyStore->setString(id, value.value.string ? value.value.string : "", false);
            break;
        case FTaggedValue::kObject:
            // A null object does not clear the property: the value already kept under the id
            // stays, and the result is still kResultOk.
            if (FUnknown* object = value.value.object)
            {
                object->addRef();
                propertyStore->setObject(id, new CmDelegatingUnknown(object, nullptr), 1);
            }
            break;
        default:
            break;
    }
    return kResultOk;
}

int32_t FScriptObject::getProperty(int8_t id, FTaggedValue& value)
{
    const FIntIDAttribute* attribute = propertyStore ? propertyStore->findAttribute(id) : nullptr;
    if (!attribute)
        return kResultFalse;
    switch (attribute->getKind())
    {
        case FAttributeValue::kInteger:
            value.clear();
            value.type = FTaggedValue::kInteger;
            value.value.integer = attribute->getInt64();
            break;
        case FAttributeValue::kDouble:
            value.clear();
            value.type = FTaggedValue::kFloat;
            value.value.floatValue = attribute->getDouble();
            break;
        case FAttributeValue::kText:
            value.clear();
            value.type = FTaggedValue::kString;
            // The text remains the store's, so it must not be changed or freed through the value,
            // and a caller that needs it after the property is replaced has to copy it.
            value.value.string = const_cast<char*>(attribute->getString());
            break;
        case FAttributeValue::kObject:
            value.clear();
            value.type = FTaggedValue::kObject;
            value.value.object = attribute->getObjectValue();
            break;
        default:
            break;
    }
    return kResultOk;
}

int32_t FScriptObject::invoke(int8_t /*method*/, const FTaggedValue* /*arguments*/, int32_t /*count*/,
                              FTaggedValue& /*result*/)
{
    return kResultFalse;
}

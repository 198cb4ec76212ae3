// FAttributes: "Additional Attributes", a free-form attribute list carried
// inside a tree as one sub-tree and restored from it.

#include "base/attributes/fattributes.h"
#include "base/attributes/fxmlobject.h"

namespace
{

// The name of an id: its four bytes, lowest first, then a terminator (a zero
// byte ends the name early).
void nameOfID(uint32_t id, char name[5])
{
    for (int i = 0; i < 4; i++)
        name[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    name[4] = '\0';
}

// The id of a name: its first four bytes, the first as the lowest; missing
// bytes count as 0.
uint32_t idOfName(const char* name)
{
    uint32_t id = 0;
    for (int i = 0; i < 4 && name[i]; i++)
        id |= static_cast<uint32_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    return id;
}

// One restored value into a name- or id-keyed list. Objects gain a reference
// that the list adopts; an object the list already holds under that key is
// left as it is.
template<class List, class Key>
void restoreValue(List& target, Key key, const FStringIDAttribute& attribute)
{
    switch (attribute.getKind())
    {
        case FAttributeValue::kInteger:
            target.setInt64(key, attribute.getInt64());
            break;
        case FAttributeValue::kDouble:
            target.setFloat(key, attribute.getDouble());
            break;
        case FAttributeValue::kText:
            target.setString(key, attribute.getString(), false);
            break;
        case FAttributeValue::kObject:
        {
            CmObject* object = FXmlObject::resolve(attribute.getObjectValue());
            if (!object)
                break;
            const auto* existing = target.findAttribute(key);
            if (existing && existing->getKind() == FAttributeValue::kObject && existing->getObjectValue() == object)
                break;
            object->incrementRefCount();
            target.setObject(key, object, 1);
            break;
        }
        default:
            break;
    }
}

}  // namespace

bool FAttributes::storeAdditional(const CmContainer* source, bool idKeyed, const char* name)
{
    FAttributes* values = nullptr;
    const int32_t count = source ? source->getCount() : 0;
    for (int32_t i = 0; i < count; i++)
    {
        const FAttributeValue* value = static_cast<const FAttributeValue*>(source->at(i));
        if (!value || (value->getFlags() & (FAttributeValue::kNotCarried | FAttributeValue::kPointer)))
            continue;
        if (!values)
            values = new FAttributes;
        char idName[5];
        const char* key = nullptr;
        if (idKeyed)
        {
            nameOfID(static_cast<const FIntIDAttribute*>(value)->getID(), idName);
            key = idName;
        }
        else
        {
            key = static_cast<const FStringIDAttribute*>(value)->getName();
        }
        switch (value->getKind())
        {
            case FAttributeValue::kInteger:
                values->setInt64(key, value->getInt64());
                break;
            case FAttributeValue::kObject:
                if (value->getObjectValue())
                    values->setObject(key, value->getObjectValue(), 0);
                break;
            case FAttributeValue::kDouble:
                values->setDouble(key, value->getDouble());
                break;
            case FAttributeValue::kText:
                values->setCString(key, value->getString(), false);
                break;
            default:
                break;
        }
    }
    if (values)
        setObject(name ? name : kAdditionalAttributes, values, 1);
    return true;
}

bool FAttributes::restoreAdditionalAttributes(FNameAttributeList& target, const char* name, bool onlyMissing)
{
    FAttributes* values = getSubAttributes(name ? name : kAdditionalAttributes);
    if (!values)
        return false;
    const int32_t count = values->list.getCount();
    for (int32_t i = 0; i < count; i++)
    {
        const FStringIDAttribute* attribute = values->list.at(i);
        if (!attribute)
            continue;
        const char* key = attribute->getName();
        if (onlyMissing && target.getContainer() && target.findAttribute(key))
            continue;
        restoreValue(target, key, *attribute);
    }
    return true;
}

bool FAttributes::restoreAdditionalIdAttributes(FIDAttributeList& target, const char* name, bool onlyMissing)
{
    FAttributes* values = getSubAttributes(name ? name : kAdditionalAttributes);
    if (!values)
        return false;
    const int32_t count = values->list.getCount();
    for (int32_t i = 0; i < count; i++)
    {
        const FStringIDAttribute* attribute = values->list.at(i);
        if (!attribute)
            continue;
        const long id = static_cast<long>(idOfName(attribute->getName()));
        if (onlyMissing && target.getContainer() && target.findAttribute(id))
            continue;
        restoreValue(target, id, *attribute);
    }
    return true;
}

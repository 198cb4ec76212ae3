// FAttributes: the IAttributes face. Values travel as FTaggedValue records;
// the typed lists act as queues.

#include "base/attributes/fattributes.h"
#include "base/attributes/fattrlist.h"
#include "base/attributes/fxmlobject.h"
#include "base/components/cmdelegatingunknown.h"
#include "base/text/cmstring.h"

namespace
{

// Moves values between tagged records and the attributes of an owner tree. One pair of calls
// stores and reads a single value per name; the other appends to a list kept under the name and
// reads it back element by element through that list's cursor, which the reset calls rewind. No
// state is held here, since everything lives in the owner. The kOwned bit tells who must release
// an object or string: it is cleared on a record whose reference was taken over and set on one
// whose value the caller receives for good.
int32_t resultOf(bool success)
{
    return success ? kResultOk : kResultFalse;
}

// Drops the flag bits, so a record typed kObject | kOwned still selects the kObject case.
uint16_t typeOf(const FTaggedValue& value)
{
    return value.type & 0x0F;
}

}  // namespace

int32_t FAttributes::Face::set(const char* name, FTaggedValue* value)
{
    if (!value)
        return kResultFalse;
    switch (typeOf(*value))
    {
        case FTaggedValue::kInteger:
            return resultOf(owner->setInt64(name, value->value.integer));
        case FTaggedValue::kFloat:
            return resultOf(owner->setDouble(name, value->value.floatValue));
        case FTaggedValue::kString:
            return resultOf(owner->setCString(name, value->value.string, true));
        case FTaggedValue::kObject:
        {
            FUnknown* unknown = value->value.object;
            // A null object is refused before the flag is touched, so the record stays as it was.
            if (!unknown)
                return kResultFalse;
            const bool owned = (value->type & FTaggedValue::kOwned) != 0;
            // Both ways of storing below use up the record's reference, so the flag goes first;
            // left set, the caller would release a reference that now belongs to the tree.
            value->type &= static_cast<uint16_t>(~FTaggedValue::kOwned);
            if (CmObject* object = FAttributeValue::castToObject(unknown))
            {
                // 1 passes the record's reference on to the tree, while 0 says that the caller
                // keeps its own.
                owner->setObject(name, object, owned ? 1 : 0);
                return kResultOk;
            }
            // Any other interface lives in a wrapper the tree owns; the wrapper
            // takes the record's reference, or one of its own.
            if (!owned)
                unknown->addRef();
            owner->setObject(name, new CmDelegatingUnknown(unknown, nullptr), 1);
            return kResultOk;
        }
        default:
            return kResultFalse;
    }
}

// The record's type picks the kind of list that is appended to. Unlike set, kOwned is cleared only
// after the append worked, because a list can refuse a value.
int32_t FAttributes::Face::queue(const char* name, FTaggedValue* value)
{
    if (!value)
        return kResultFalse;
    switch (typeOf(*value))
    {
        case FTaggedValue::kInteger:
            return resultOf(owner->appendIntListValue(name, value->value.integer));
        case FTaggedValue::kFloat:
            return resultOf(owner->appendFloatListValue(name, value->value.floatValue));
        case FTaggedValue::kString:
            return resultOf(owner->appendStringListValue(name, value->value.string, true));
        case FTaggedValue::kObject:
        {
            const bool owned = (value->type & FTaggedValue::kOwned) != 0;
            CmObject* object = FAttributeValue::castToObject(value->value.object);
            // An interface that is not a CmObject is turned away here, whereas set would wrap it.
            if (!object)
                return kResultFalse;
            bool appended = false;
            if (object->isKindOf("FAttributes"))
            {
                // A sub-tree list owns its trees: a record that does not hand its
                // reference over gets one of the tree's own.
                if (!owned)
                    object->incrementRefCount();
                appended = owner->appendSubAttributes(name, static_cast<FAttributes*>(object));
                // Undoes the reference added above. A borrowed tree with a count of 1 goes to 2
                // before the append and must return to 1 when refused, or it would never be freed.
                if (!appended && !owned)
                    object->decrementRefCount();
            }
            else
            {
                // The owned flag goes along with the object, so no reference is added here as it
                // is for trees.
                appended = owner->appendListObject(name, object, owned);
            }
            // The object now belongs to the list; a record whose object was
            // refused keeps it.
            if (appended)
                value->type &= static_cast<uint16_t>(~FTaggedValue::kOwned);
            return resultOf(appended);
        }
        default:
            return kResultFalse;
    }
}

int32_t FAttributes::Face::setBinaryData(const char* name, void* data, uint32_t size, bool copy)
{
    owner->setBinaryData(name, data, size, copy);
    return kResultOk;
}

// Each failure returns before the record is cleared, so the caller's record is changed only on
// success.
int32_t FAttributes::Face::get(const char* name, FTaggedValue* out)
{
    const FStringIDAttribute* attribute = owner->findAttribute(name);
    if (!attribute || !out)
        return kResultFalse;
    switch (attribute->getKind())
    {
        case FAttributeValue::kInteger:
            out->clear();
            out->type = FTaggedValue::kInteger;
            out->value.integer = attribute->getInt64();
            return kResultOk;
        case FAttributeValue::kDouble:
            out->clear();
            out->type = FTaggedValue::kFloat;
            out->value.floatValue = attribute->getDouble();
            return kResultOk;
        case FAttributeValue::kText:
        {
            const char* text = attribute->getString();
            out->clear();
            out->type = FTaggedValue::kString;
            // The attribute's own text is lent without a copy and without kOwned, so it is usable
            // only while the attribute keeps it.
            out->value.string = const_cast<char*>(text);
            return kResultOk;
        }
        case FAttributeValue::kObject:
        {
            // The stored value may stand for another object, and resolving it can give null, which
            // counts as not found.
            CmObject* object = FXmlObject::resolve(attribute->getObjectValue());
            if (!object)
                return kResultFalse;
            out->clear();
            out->type = FTaggedValue::kObject;
            // No reference is added and kOwned stays off: the caller borrows the object.
            out->value.object = object;
            return kResultOk;
        }
        default:
            return kResultFalse;
    }
}

// The class of the stored list decides how the next element is read. The typed lists are tested
// first; whatever is left goes through the general object path at the end. Running out of elements
// gives kResultFalse with the record untouched, which lets a caller loop until failure.
int32_t FAttributes::Face::unqueue(const char* name, FTaggedValue* out)
{
    CmObject* object = owner->objectAt(name);
    if (!object || !out)
        return kResultFalse;
    if (object->isKindOf("FIntList"))
    {
        FIntList* values = static_cast<FIntList*>(object);
        // A negative index means that no element is left to hand out.
        const int32_t index = values->takeCursor();
        if (index < 0)
            return kResultFalse;
        out->clear();
        out->type = FTaggedValue::kInteger;
        out->value.integer = values->at(index);
        return kResultOk;
    }
    if (object->isKindOf("FFloatList"))
    {
        FFloatList* values = static_cast<FFloatList*>(object);
        const int32_t index = values->takeCursor();
        if (index < 0)
            return kResultFalse;
        out->clear();
        out->type = FTaggedValue::kFloat;
        out->value.floatValue = values->at(index);
        return kResultOk;
    }
    if (object->isKindOf("FStringList"))
    {
        FStringList* strings = static_cast<FStringList*>(object);
        const int32_t index = strings->takeCursor();
        // A used-up list and a null entry both end as null here and give the same kResultFalse.
        const char* text = index < 0 ? nullptr : strings->at(index);
        if (!text)
            return kResultFalse;
        out->clear();
        out->type = FTaggedValue::kString;
        out->value.string = const_cast<char*>(text);
        return kResultOk;
    }
    if (object->isKindOf("FSubList"))
    {
        FAttributes* tree = owner->getNextSubAttributes(name);
        if (!tree)
            return kResultFalse;
        out->clear();
        // Here the reference that comes with the tree is passed on, so the caller must release it;
        // the general path below drops its reference instead.
        out->type = FTaggedValue::kObject | FTaggedValue::kOwned;
        out->value.object = static_cast<CmObject*>(tree);
        return kResultOk;
    }
    // The element arrives with a reference, which has to be dropped on the way out.
    CmObject* element = owner->getNextListObject(name, "CmObject");
    if (!element)
        return kResultFalse;
    out->clear();
    if (const CmString* string = CmString::asString(*element))
    {
        // An owned copy: reading a tree leaves its strings as they are.
        out->type = FTaggedValue::kString | FTaggedValue::kOwned;
        // Null text becomes an empty string, so a string record from this branch does not carry
        // null because of an empty source.
        out->value.string = FTaggedValue::newString(string->text() ? string->text() : "");
    }
    else
    {
        // Borrowed: the list (or the placeholder) keeps the object alive.
        out->type = FTaggedValue::kObject;
        out->value.object = element;
    }
    // Must stay after the copy above, because the text belongs to the element and could vanish
    // with it.
    element->decrementRefCount();
    return kResultOk;
}

int32_t FAttributes::Face::getQueueItemCount(const char* name)
{
    return owner->getListCount(name);
}

int32_t FAttributes::Face::resetQueue(const char* name)
{
    return resultOf(owner->resetListCursor(name));
}

// Reaches the lists of nested trees as well, while resetQueue handles the one name it is given.
int32_t FAttributes::Face::resetAllQueues()
{
    owner->resetAllCursors();
    return kResultOk;
}

int32_t FAttributes::Face::copyBinaryData(const char* name, void* data, uint32_t size)
{
    return resultOf(owner->getBinaryData(name, data, size));
}

// Tells a caller how large a buffer to provide before calling copyBinaryData.
uint32_t FAttributes::Face::getBinaryDataSize(const char* name)
{
    return owner->getBinarySize(name);
}

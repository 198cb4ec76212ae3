/*
 * Offers a name-keyed attribute list through a reference-counted interface. Calls go to one
 * underlying list, either handed in or made and freed by the component. Reads look up the
 * attribute and leave conversion between kinds to the value itself; setters settle ownership
 * before passing a value on, with bytes going into a new CmBuffer. Removal and the emptiness test
 * work on the list's container, which may be absent, and copyTo replays values through another
 * list's setters.
 */
#include "base/attributes/fattributelistimp.h"

#include "base/components/cmdelegatingunknown.h"
#include "base/streams/cmbuffer.h"

constinit const FUID IAttributeList::iid(0xEDBE024B, 0x94EB4191, 0x9A0CE1E3, 0x9E98018F);
constinit const FUID IAttributeList2::iid(0x7EB175D7, 0x6C6D43B4, 0xAD946475, 0x746484DC);

IAttributeList2* createAttributeList()
{
    return new FAttributeListImp;
}

FAttributeListImp::FAttributeListImp(FNameAttributeList* list)
    : list(list ? list : new FNameAttributeList), ownsList(list == nullptr)
{
}

FAttributeListImp::~FAttributeListImp()
{
    // A wrapped list belongs to the caller, who frees it; deleting it here as well would free it
    // twice.
    if (ownsList)
        delete list;
}

int32_t FAttributeListImp::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == IAttributeList::iid || iid == IAttributeList2::iid)
    {
        // The caller must release this reference. The cast matters because object is a void
        // pointer: it has to hold the address of the IAttributeList2 base, which need not equal
        // this.
        addRef();
        *object = static_cast<IAttributeList2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

bool FAttributeListImp::setInt(const char* name, int64_t value)
{
    return list->setInt64(name, value);
}

int64_t FAttributeListImp::getInt(const char* name)
{
    const FStringIDAttribute* attribute = list->findAttribute(name);
    return attribute ? attribute->getInt64() : 0;
}

bool FAttributeListImp::findInt(const char* name, int64_t* out)
{
    const FStringIDAttribute* attribute = list->findAttribute(name);
    // Presence is tested, not the kind: an attribute of another kind also gives true, with
    // whatever getInt64 makes of it.
    if (!attribute || !out)
        return false;
    *out = attribute->getInt64();
    return true;
}

bool FAttributeListImp::setFloat(const char* name, double value)
{
    return list->setFloat(name, value);
}

double FAttributeListImp::getFloat(const char* name)
{
    const FStringIDAttribute* attribute = list->findAttribute(name);
    return attribute ? attribute->getDouble() : 0;
}

bool FAttributeListImp::findFloat(const char* name, double* out)
{
    const FStringIDAttribute* attribute = list->findAttribute(name);
    if (!attribute || !out)
        return false;
    *out = attribute->getDouble();
    return true;
}

bool FAttributeListImp::setString(const char* name, const char* text)
{
    return list->setString(name, text, false);
}

const char* FAttributeListImp::getString(const char* name)
{
    const FStringIDAttribute* attribute = list->findAttribute(name);
    return attribute ? attribute->getString() : nullptr;
}

bool FAttributeListImp::hasAttribute(const char* name)
{
    return list->findAttribute(name) != nullptr;
}

bool FAttributeListImp::removeAttribute(const char* name)
{
    CmOrderedArray* container = list->getContainer();
    if (!container)
        return false;
    // The ordered container searches by comparing elements, so a temporary attribute carrying just
    // the name serves as the key.
    FStringIDAttribute probe(name);
    const int32_t index = container->indexOf(&probe);
    if (index < 0)
        return false;
    return container->removeAt(index);
}

bool FAttributeListImp::isEmpty()
{
    CmOrderedArray* container = list->getContainer();
    return !container || container->isEmpty();
}

void FAttributeListImp::copyTo(IAttributeList* target)
{
    CmOrderedArray* container = list->getArray();
    if (!target)
        return;
    const int32_t count = container->getCount();
    for (int32_t i = 0; i < count; i++)
    {
        const FStringIDAttribute* attribute = static_cast<const FStringIDAttribute*>(container->at(i));
        // Target is not cleared first, so other names it holds stay. Each value goes over as its
        // own kind; an integer sent as a double could lose digits above 2^53.
        switch (attribute->getKind())
        {
            case FAttributeValue::kDouble:
                target->setFloat(attribute->getName(), attribute->getDouble());
                break;
            case FAttributeValue::kText:
                target->setString(attribute->getName(), attribute->getString());
                break;
            case FAttributeValue::kInteger:
                target->setInt(attribute->getName(), attribute->getInt64());
                break;
            default:
                break;
        }
    }
}

bool FAttributeListImp::setBinary(const char* name, const void* data, uint32_t size)
{
    if (!name || !data || size == 0)
        return false;
    CmBuffer* buffer = new CmBuffer(size);
    if (!buffer->appendBytes(data, size))
    {
        // Nothing has adopted the buffer yet, so its creation reference is dropped here; on
        // success mode 1 hands that reference to the list.
        buffer->decrementRefCount();
        return false;
    }
    return list->setObject(name, buffer, 1);
}

namespace
{

const CmBuffer* bufferOf(CmObject* object)
{
    return object && object->isKindOf("CmBuffer") ? static_cast<const CmBuffer*>(object) : nullptr;
}

}  // namespace

bool FAttributeListImp::findBinary(const char* name, const void** data, uint32_t* size)
{
    if (!name || !data || !size)
        return false;
    const CmBuffer* buffer = bufferOf(list->getObject(name));
    if (!buffer)
        return false;
    *data = buffer->getData();
    *size = buffer->getFillPosition();
    return true;
}

const void* FAttributeListImp::getBinary(const char* name, uint32_t minimumSize)
{
    const CmBuffer* buffer = bufferOf(list->getObject(name));
    // With 16 bytes stored, a minimumSize of 16 gives the pointer and 17 gives null. No reference
    // is taken, so the pointer is good only while the buffer lives.
    return buffer && buffer->getFillPosition() >= minimumSize ? buffer->getData() : nullptr;
}

bool FAttributeListImp::setObject(const char* name, FUnknown* object)
{
    // This test comes first so that a CmObject is stored as itself; inside a wrapper, a CmBuffer
    // would no longer pass the class test in bufferOf.
    if (CmObject* cast = FAttributeValue::castToObject(object))
        return list->setObject(name, cast, 0);
    // Any other interface (null too) lives in a wrapper the list owns, with
    // a reference of its own.
    if (object)
        object->addRef();
    return list->setObject(name, new CmDelegatingUnknown(object, nullptr), 1);
}

CmObject* FAttributeListImp::getObject(const char* name)
{
    return list->getObject(name, "CmObject");
}

/*
 * Holds component objects in a list that owns one reference per entry: add takes it, and remove or
 * the destructor gives it back. Both copying constructors go through add, so each list owns its
 * references independently of its source. The registered factory hands out new lists through their
 * IList face.
 */
#include "gui/hostcontext/uhostlist.h"

#include <algorithm>

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"

CM_DEFINE_CLASS(UHostList, CmObject)

namespace
{

FUnknown* makeHostList()
{
    return static_cast<IList*>(new UHostList);
}

FHostClassRegistrar hostListRegistrar(&UHostList::registerHostClass);

}  // namespace

void UHostList::registerHostClass()
{
    FHostClasses::addClass(IHostList::iid, &makeHostList);
}

UHostList::UHostList(IList& other)
{
    for (int32_t i = 0; i < other.getCount(); i++)
        add(other.getAt(i));
}

UHostList::UHostList(const UHostList& other) : IList(), CmObject(other)
{
    for (FUnknown* element : other.elements)
        add(element);
}

UHostList::~UHostList()
{
    for (FUnknown* element : elements)
        element->release();
}

int32_t UHostList::queryInterface(const FUID& iid, void** object)
{
    if (object != nullptr && iid == IHostList::iid)
    {
        addRef();
        *object = static_cast<IList*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t UHostList::add(FUnknown* object)
{
    if (object == nullptr)
        return kInvalidArgument;
    object->addRef();
    elements.push_back(object);
    return kResultOk;
}

FUnknown* UHostList::getAt(int32_t index)
{
    return index >= 0 && index < getCount() ? elements[static_cast<size_t>(index)] : nullptr;
}

int32_t UHostList::remove(FUnknown* object)
{
    // Matches by pointer value, so a different interface pointer of the same object is not found.
    // An object added twice loses one entry and one reference per call.
    auto found = std::find(elements.begin(), elements.end(), object);
    if (object == nullptr || found == elements.end())
        return kResultFalse;
    // The entry goes first, since release may destroy the object and the list must not still hold
    // it.
    elements.erase(found);
    object->release();
    return kResultOk;
}

/*
 * Keeps two program-wide lists, one pairing class ids with factories that make objects, the other
 * pairing class names with factories that wrap an existing object. Registration functions are
 * first queued, which is possible during static initialisation, and add their entries when
 * runRegistrations calls them. Lookups walk a list from its head, so the entry added first wins
 * among equals.
 */
#include "base/hostclasses/fhostclasses.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "base/containers/lists/cmtlinkedlist.h"
#include "base/hostclasses/fhostclassentry.h"
#include "base/hostclasses/fwrapperentry.h"
#include "base/object/cmobject.h"

constinit const FUID IHostClasses::iid(0xEEC89683, 0x80DB4336, 0x9177273E, 0x138A763B);

namespace
{

using Registration = void (*)();

// Null until the first registration is queued and again once the queue has
// been run or dropped. Constant-initialised, so registrars of any source file
// may queue during static initialisation.
constinit CmTLinkedList<Registration>* pendingRegistrations = nullptr;

// Built on first use and destroyed at program exit, with their entries.
CmLinkedList& hostClassList()
{
    static CmLinkedList list;
    return list;
}

CmLinkedList& wrapperList()
{
    static CmLinkedList list;
    return list;
}

}  // namespace

void FHostClasses::queueRegistration(Registration registration)
{
    if (!pendingRegistrations)
        pendingRegistrations = new CmTLinkedList<Registration>;
    pendingRegistrations->append(registration);
}

void FHostClasses::runRegistrations()
{
    CmTLinkedList<Registration>* pending = pendingRegistrations;
    if (!pending)
        return;
    // A registration that queues another starts a new queue for a later run.
    pendingRegistrations = nullptr;
    // The queue is detached by now, so a registration that queues or discards others cannot change
    // the list being walked.
    for (const auto* node = pending->getHead(); node; node = node->next)
        if (node->value)
            node->value();
    delete pending;
}

void FHostClasses::discardRegistrations()
{
    delete pendingRegistrations;
    pendingRegistrations = nullptr;
}

void FHostClasses::addClass(const FUID& classId, Factory factory)
{
    CmLinkedList& list = hostClassList();
    // The entries are created here and kept nowhere else, so the list has to own them to delete
    // them with itself.
    list.setOwnership(CmContainer::kOwned);
    list.append(new FHostClassEntry(classId, factory));
}

FUnknown* FHostClasses::findClass(const uint8_t* classId)
{
    if (!classId)
        return nullptr;
    const FUID wanted(classId);
    for (const CmLinkedList::Node* node = hostClassList().getHead(); node; node = node->next)
    {
        const FHostClassEntry* entry = static_cast<const FHostClassEntry*>(node->element);
        // The first match ends the search even if its factory is null; a later entry with the same
        // id is not tried.
        if (entry->getClassId() == wanted)
            return entry->getFactory() ? entry->getFactory()() : nullptr;
    }
    return nullptr;
}

// Walks the whole list instead of stopping at a match, so an id registered twice gives 2 although
// findClass reaches just the first entry.
int32_t FHostClasses::countClasses(const uint8_t* classId)
{
    if (!classId)
        return 0;
    const FUID wanted(classId);
    int32_t count = 0;
    for (const CmLinkedList::Node* node = hostClassList().getHead(); node; node = node->next)
        if (static_cast<const FHostClassEntry*>(node->element)->getClassId() == wanted)
            count++;
    return count;
}

int32_t FHostClasses::createInstance(const uint8_t* classId, FUnknown** object)
{
    if (!object)
        return kInvalidArgument;
    *object = nullptr;
    // The output is already null here, so a caller that passed a null id does not keep a stale
    // pointer.
    if (!classId)
        return kInvalidArgument;
    *object = findClass(classId);
    // kResultFalse also covers an entry that was found but whose factory is null or returned null.
    return *object ? kResultOk : kResultFalse;
}

void FHostClasses::addWrapper(const char* className, WrapperFactory factory)
{
    CmLinkedList& list = wrapperList();
    list.setOwnership(CmContainer::kOwned);
    list.append(new FWrapperEntry(className, factory));
}

FUnknown* FHostClasses::findWrapper(CmObject* object)
{
    const CmLinkedList& list = wrapperList();
    if (!object || list.isEmpty())
        return nullptr;
    // The outer loop climbs from the object's own class to its bases and the inner one tries every
    // entry for that class, so a nearer class beats an earlier entry. If a base class was added
    // first and its subclass second, an object of the subclass still gets the subclass's wrapper.
    for (const FClassRecord* record = object->getClassInfo(); record; record = record->getBase())
    {
        for (const CmLinkedList::Node* node = list.getHead(); node; node = node->next)
        {
            const FWrapperEntry* entry = static_cast<const FWrapperEntry*>(node->element);
            // Entries without a class name are passed over, but a matching entry with a null
            // factory ends the search with null.
            if (entry->getWrappedClassName() && record->isName(entry->getWrappedClassName()))
                return entry->getFactory() ? entry->getFactory()(object) : nullptr;
        }
    }
    return nullptr;
}

/*
 * Keeps the process's object and file filters in two lists and picks one by asking them in list
 * order. The static operations work on the registry that current points to and answer false or
 * null without one. Object filters turn one object into another of a wanted class; file filters
 * read or write an object through a stream whose file type takes part in the choice. A file filter
 * is given its stream just before it reads or writes, so the filter carries state between those
 * two calls.
 */
#include "gui/dataexchange/uconverter.h"

#include <cstring>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fstream.h"
#include "gui/dataexchange/ufilefilter.h"
#include "gui/dataexchange/uobjectfilter.h"

// Never made by name: no entry in the class registry.
constinit FClassRecord UConverter::classRecord(FClassRecord::kDeferred, "UConverter", &CmObject::classRecord, nullptr,
                                               CmObject::recordSize(sizeof(UConverter)), 0);

// Null is set before any constructor runs, so the registry's constructor below can replace it at
// load without being overwritten later.
UConverter* UConverter::current = nullptr;

namespace
{

// The process's registry, from load to exit.
UConverter registry;

// Calls visit for every element of the list in order until it answers true;
// answers that element, or null.
template<typename T, typename Visit>
T* firstMatching(const CmLinkedList& list, Visit visit)
{
    // Null elements are skipped. The next node is read after visit returns, so a visitor must not
    // remove the element it is looking at.
    for (const CmLinkedList::Node* node = list.getHead(); node != nullptr; node = node->next)
        if (T* element = static_cast<T*>(node->element); element != nullptr && visit(element))
            return element;
    return nullptr;
}

// A null file type puts no limit on the filter.
bool typeMatches(UFileFilter* filter, const FFileType* fileType)
{
    return fileType == nullptr || filter->getFileType()->matches(*fileType);
}

}  // namespace

UConverter::UConverter()
{
    // The object constructed last becomes the registry in use.
    current = this;
}

UConverter::~UConverter()
{
    // The registry holds the registrars' references: give them back.
    objectFilters.setOwnership(CmContainer::kOwned);
    // Ownership has to be set before the lists are emptied, since it decides whether removal
    // releases the elements.
    fileFilters.setOwnership(CmContainer::kOwned);
    objectFilters.removeAll();
    fileFilters.removeAll();
    // A registry made later may have taken the place; it is then left there.
    if (current == this)
        current = nullptr;
}

bool UConverter::addObjectFilter(UObjectFilter* filter)
{
    return current != nullptr && filter != nullptr && current->objectFilters.append(filter);
}

bool UConverter::removeObjectFilter(UObjectFilter* filter)
{
    return current != nullptr && filter != nullptr && current->objectFilters.removeObject(filter);
}

CmIterator* UConverter::newObjectFilterIterator()
{
    return current != nullptr ? current->objectFilters.newIterator() : nullptr;
}

bool UConverter::addFileFilter(UFileFilter* filter)
{
    return current != nullptr && filter != nullptr && current->fileFilters.append(filter);
}

bool UConverter::removeFileFilter(UFileFilter* filter)
{
    return current != nullptr && filter != nullptr && current->fileFilters.removeObject(filter);
}

CmIterator* UConverter::newFileFilterIterator()
{
    return current != nullptr ? current->fileFilters.newIterator() : nullptr;
}

bool UConverter::hasFilterOfClass(const char* className)
{
    if (current == nullptr || className == nullptr)
        return false;
    // Both lists are searched through the common base class, since only the filter's own class
    // matters here.
    const auto isOfClass = [&](CmObject* filter) { return filter->isClass(className); };
    return firstMatching<CmObject>(current->objectFilters, isOfClass) != nullptr ||
           firstMatching<CmObject>(current->fileFilters, isOfClass) != nullptr;
}

namespace
{

// The source class is the object's exact class, the target class is known
// and of kind className.
bool filterApplies(UObjectFilter* filter, CmObject* object, const char* className)
{
    if (!object->isClass(filter->getSourceClass()))
        return false;
    const FClassRecord* target = FClassRegistry::getInstance()->findClass(filter->getTargetClass());
    return target != nullptr && target->isKindOf(className);
}

}  // namespace

// The class tests come first, so canConvert is asked only of filters whose source and target
// classes fit. Filters are appended on registration, so the earlier of two suitable ones wins.
UObjectFilter* UConverter::findObjectFilter(CmObject* object, const char* className)
{
    if (current == nullptr || object == nullptr || className == nullptr)
        return nullptr;
    return firstMatching<UObjectFilter>(
        current->objectFilters,
        [&](UObjectFilter* filter) { return filterApplies(filter, object, className) && filter->canConvert(object); });
}

bool UConverter::canConvert(CmObject* object, const char* className)
{
    return findObjectFilter(object, className) != nullptr;
}

CmObject* UConverter::convert(CmObject* object, const char* className)
{
    if (current == nullptr || object == nullptr || className == nullptr)
        return nullptr;
    CmObject* product = nullptr;
    // Does not stop at the filter findObjectFilter would name: when a conversion yields null the
    // visitor answers false and the walk goes on. If the first of two suitable filters fails, the
    // second still gets its turn, so canConvert can be true while this returns null.
    firstMatching<UObjectFilter>(current->objectFilters,
                                 [&](UObjectFilter* filter)
                                 {
                                     if (!filterApplies(filter, object, className) || !filter->canConvert(object))
                                         return false;
                                     product = filter->convert(object);
                                     return product != nullptr;
                                 });
    return product;
}

UFileFilter* UConverter::findFileFilter(CmObject* object, const FFileType* fileType)
{
    // With neither an object nor a type, every filter would match, so the question is refused.
    if (current == nullptr || (object == nullptr && fileType == nullptr))
        return nullptr;
    return firstMatching<UFileFilter>(
        current->fileFilters, [&](UFileFilter* filter)
        { return (object == nullptr || filter->accepts(object)) && typeMatches(filter, fileType); });
}

UFileFilter* UConverter::findFileFilterByClass(const char* className, const FFileType* fileType)
{
    if (current == nullptr || (className == nullptr && fileType == nullptr))
        return nullptr;
    return firstMatching<UFileFilter>(current->fileFilters,
                                      [&](UFileFilter* filter)
                                      {
                                          // The names must be equal: a filter that handles a base
                                          // class is not found under the name of a derived one.
                                          return (className == nullptr ||
                                                  std::strcmp(filter->getHandledClass(), className) == 0) &&
                                                 typeMatches(filter, fileType);
                                      });
}

bool UConverter::canWrite(CmObject* object)
{
    return canWrite(object, nullptr);
}

bool UConverter::canWrite(CmObject* object, const FFileType* fileType)
{
    // The null test matters because findFileFilter would otherwise choose by type alone. Only the
    // first match is asked: if it cannot write, the answer is false even when a later filter
    // could.
    UFileFilter* filter = object != nullptr ? findFileFilter(object, fileType) : nullptr;
    return filter != nullptr && filter->canWrite();
}

bool UConverter::canReadOrWrite(bool reading, CmObject* object, const FFileType* fileType)
{
    UFileFilter* filter = object != nullptr ? findFileFilter(object, fileType) : nullptr;
    return filter != nullptr && (reading ? filter->canRead() : filter->canWrite());
}

bool UConverter::writeObject(CmObject* object, FStream* stream)
{
    if (object == nullptr || stream == nullptr)
        return false;
    // The stream's file type selects the filter, so the caller sets it beforehand, as
    // UClipboard::add does with the text type.
    UFileFilter* filter = findFileFilter(object, &stream->getFileType());
    if (filter == nullptr || !filter->canWrite())
        return false;
    // Replaces the stream of an earlier use; the filter must have the new one before write runs.
    filter->setStream(stream);
    return filter->write(object);
}

CmObject* UConverter::readObject(FStream* stream, const char* className)
{
    if (stream == nullptr || className == nullptr)
        return nullptr;
    UFileFilter* filter = findFileFilterByClass(className, &stream->getFileType());
    // The instance is made before the filter is checked; the adopting reference releases it on
    // each failing return.
    CmRef<CmObject> made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance(className));
    if (!made || filter == nullptr || !filter->canRead())
        return nullptr;
    filter->setStream(stream);
    // Success hands the reference to the caller. A failed read drops the partly filled object, so
    // the caller gets a complete one or null.
    return filter->read(made.get()) ? made.detach() : nullptr;
}

CmLinkedList* UConverter::getWritableFileTypes(CmObject* object)
{
    if (current == nullptr || object == nullptr)
        return nullptr;
    auto* types = new CmLinkedList;
    types->setOwnership(CmContainer::kOwned);
    // The visitor collects as it goes and answers false each time, so the walk covers the whole
    // list and its result is of no use.
    firstMatching<UFileFilter>(current->fileFilters,
                               [&](UFileFilter* filter)
                               {
                                   // isKindOf also admits filters for the object's base classes.
                                   // Types are compared by value, so two filters for the same type
                                   // give one entry; the list owns a copy, independent of the
                                   // filter.
                                   if (filter->canWrite() && object->isKindOf(filter->getHandledClass()) &&
                                       !types->containsEqual(filter->getFileType()))
                                       types->append(new FFileType(*filter->getFileType()));
                                   return false;
                               });
    // An empty list is turned into null, so a caller that gets a list can count on at least one
    // type.
    if (types->isEmpty())
    {
        delete types;
        return nullptr;
    }
    return types;
}

// Needs no object, only a class name or a type; with both null no filter is found and the answer
// is false.
bool UConverter::canHandleType(bool reading, const char* className, const FFileType* fileType)
{
    UFileFilter* filter = findFileFilterByClass(className, fileType);
    return filter != nullptr && (reading ? filter->canRead() : filter->canWrite());
}

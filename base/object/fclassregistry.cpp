/*
 * Keeps class records in a sorted tree and finds them or creates objects by class name.
 * Registration goes through the static registerRecord, which makes the registry on first use;
 * lookups wrap the name in a temporary record so that the tree can compare it with the stored
 * ones.
 */
#include "base/object/fclassregistry.h"

#include <cstring>

namespace
{
// Constant-initialised, so it is null before any dynamic initialiser runs.
constinit FClassRegistry* classRegistry = nullptr;

// A missing record or name becomes an empty string, because strcmp must not be given null.
const char* nameOf(const FClassRecord* record)
{
    return record && record->getName() ? record->getName() : "";
}
}  // namespace

bool FClassRegistry::FClassWrapper::operator==(const FClassWrapper& other) const
{
    return record && other.record && std::strcmp(nameOf(record), nameOf(other.record)) == 0;
}

bool FClassRegistry::FClassWrapper::operator<(const FClassWrapper& other) const
{
    return std::strcmp(nameOf(record), nameOf(other.record)) < 0;
}

FClassRegistry::FClassRegistry()
{
    classRegistry = this;
}

FClassRegistry::~FClassRegistry()
{
    if (classRegistry == this)
        classRegistry = nullptr;
}

FClassRegistry* FClassRegistry::getInstance()
{
    return classRegistry;
}

void FClassRegistry::registerRecord(const FClassRecord* record)
{
    // The constructor stores the new object in classRegistry, so the result of new is not needed
    // here.
    if (!classRegistry)
        new FClassRegistry;
    classRegistry->addClass(record);
}

bool FClassRegistry::addClass(const FClassRecord* record)
{
    if (!record || !record->getName())
        return false;
    return classes.add(FClassWrapper{record});
}

bool FClassRegistry::removeClass(const FClassRecord* record)
{
    if (!record || !record->getName())
        return false;
    return classes.remove(FClassWrapper{record});
}

const FClassRecord* FClassRegistry::findClass(const char* className) const
{
    if (!className)
        return nullptr;
    // A probe record that is not registered: only its name is read.
    FClassRecord probe(className);
    // The probe lives on the stack for this call. The result is dereferenced untested, so a miss
    // has to arrive as a wrapper with a null record.
    return classes.find(FClassWrapper{&probe})->record;
}

CmObject* FClassRegistry::createInstance(const char* className) const
{
    const FClassRecord* record = findClass(className);
    return record ? record->createInstance() : nullptr;
}

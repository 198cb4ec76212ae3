/*
 * Sets up the run-time class records and answers questions about them by name. Both constructors
 * here, and the Registration helper, end by handing a record to the class registry, through which
 * createInstance can later be reached by name.
 */
#include "base/object/fclassrecord.h"

#include <cstring>

#include "base/object/fclassregistry.h"

FClassRecord::FClassRecord(const char* name, const FClassRecord* base, CreateFunction create, uint16_t instanceSize,
                           uint16_t version)
    : name(name), persistentName(name), base(base), instanceSize(instanceSize), version(version), create(create)
{
    FClassRegistry::registerRecord(this);
}

// The alias has no base, so isKindOf on it matches the alias name alone.
FClassRecord::FClassRecord(FClassRecord& target, const char* aliasName)
    : name(aliasName), persistentName(aliasName), base(nullptr), instanceSize(0), version(0), create(target.create)
{
    target.persistentName = aliasName;
    FClassRegistry::registerRecord(this);
}

FClassRecord::Registration::Registration(FClassRecord& record)
{
    FClassRegistry::registerRecord(&record);
}

bool FClassRecord::isName(const char* className) const
{
    return className && name && std::strcmp(name, className) == 0;
}

CmObject* FClassRecord::createInstance() const
{
    return create ? create() : nullptr;
}

bool FClassRecord::isKindOf(const char* className) const
{
    // Starts at this record, so a class is a kind of itself. A null className matches nothing,
    // because isName rejects it.
    for (const FClassRecord* record = this; record; record = record->base)
        if (record->isName(className))
            return true;
    return false;
}

#include "io/archives/archiveinstance.h"

#include "base/object/cmobject.h"
#include "base/object/fclassrecord.h"
#include "base/streams/farchive.h"

namespace
{
// An alias record (an old class name) has no base and creates its target
// class, whose kind only the instance can tell.
bool knowsItsKind(const FClassRecord& record)
{
    return record.getBase() || record.isName("CmObject");
}
}  // namespace

CmObject* newArchiveInstance(const FClassRecord* record, const char* wanted, int32_t* refusal)
{
    *refusal = 0;
    if (!record || !record->getCreateFunction())
    {
        *refusal = FArchive::kReadFailed;
        return nullptr;
    }
    if (wanted && knowsItsKind(*record) && !record->isKindOf(wanted))
    {
        *refusal = FArchive::kUnknownClass;
        return nullptr;
    }
    CmObject* object = record->createInstance();
    if (!object)
    {
        *refusal = FArchive::kReadFailed;
        return nullptr;
    }
    // A new object holds one reference: a counting interface answers 2 to
    // one more. One that answers anything else ignores its count (the
    // messenger, the platform controller) and would outlive every release;
    // its own count still frees it.
    if (object->addRef() != 2)
    {
        object->decrementRefCount();
        *refusal = FArchive::kUnknownClass;
        return nullptr;
    }
    object->release();
    if (wanted && !object->isKindOf(wanted))
    {
        object->release();
        *refusal = FArchive::kUnknownClass;
        return nullptr;
    }
    return object;
}

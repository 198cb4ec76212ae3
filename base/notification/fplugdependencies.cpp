/*
 * Carries change notification for objects known only through interfaces, beside FDependencies for
 * CmObjects, and is offered to components as the host class for IUpdateHandler. keyOf reduces each
 * object to one key, under which its dependents are filed, then copied to a snapshot and told with
 * the lock released. Signals and deferrals of CmObjects are handed on to their own side, which
 * calls back into notifyDependents; other objects are told or queued here. A queued change owns a
 * reference on its object until deliverDeferred or removeDependent gives it back.
 */
#include "base/notification/fplugdependencies.h"

#include <new>

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/notification/fdependencies.h"
#include "base/notification/fdependentsnapshot.h"
#include "base/object/cmobject.h"
#include "base/threads/sync/fmutex.h"

constinit const FUID IUpdateHandler::iid(0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7B697B37);
constinit const FUID IDependent::iid(0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E);

constinit std::atomic<FPlugDependencies*> FPlugDependencies::singleton{nullptr};

namespace
{

using Snapshot = FDependentSnapshot<IDependent*>;

// Asked of an object for the object itself as a CmObject.
constinit const FUID kNoInterfaceId;

// Guards the making and the destruction of the singleton only.
constinit pthread_mutex_t singletonLock = PTHREAD_MUTEX_INITIALIZER;

FUnknown* createUpdateHandler()
{
    return FPlugDependencies::instance();
}

FInitializer plugDependenciesInitializer(&registerUpdateHandlerClass, "FPlugDependencies", nullptr);
FTerminator plugDependenciesTerminator(&destroyPlugDependencies, "FPlugDependencies");

}  // namespace

bool registerUpdateHandlerClass()
{
    FHostClasses::addClass(IUpdateHandler::iid, &createUpdateHandler);
    return true;
}

bool destroyPlugDependencies()
{
    FPlugDependencies::destroyInstance();
    return true;
}

FPlugDependencies::FPlugDependencies()
{
    // The lock has to be recursive: addDependent and others call the object's queryInterface
    // through keyOf while holding it, and that code may come back into this table on the same
    // thread.
    initRecursiveMutex(&lock, "FLock");
}

FPlugDependencies::~FPlugDependencies()
{
    // The queue's entries go with the list; their references are kept (see
    // destroyInstance).
    destroyMutex(&lock);
}

FPlugDependencies* FPlugDependencies::instance()
{
    // Fast path without the lock. The acquire pairs with the release store below, so a thread that
    // sees the pointer also sees the finished table.
    FPlugDependencies* existing = singleton.load(std::memory_order_acquire);
    if (existing)
        return existing;
    FMutexLock hold(&singletonLock);
    existing = singleton.load(std::memory_order_relaxed);
    if (!existing)
    {
        existing = new (std::nothrow) FPlugDependencies;
        singleton.store(existing, std::memory_order_release);
    }
    return existing;
}

void FPlugDependencies::destroyInstance()
{
    FPlugDependencies* existing;
    {
        FMutexLock hold(&singletonLock);
        // Taken out under the lock, so of two concurrent calls only one gets the pointer and
        // deletes it.
        existing = singleton.exchange(nullptr, std::memory_order_acq_rel);
    }
    delete existing;
}

CmObject* FPlugDependencies::asCmObject(FUnknown* object)
{
    if (!object)
        return nullptr;
    void* self = nullptr;
    if (object->queryInterface(kNoInterfaceId, &self) != kResultOk || !self)
        return nullptr;
    CmObject* cmObject = static_cast<CmObject*>(self);
    return cmObject->isKindOf("CmObject") ? cmObject : nullptr;
}

// Two interface pointers of one object may differ in address, so a dependent registered through
// one would be missed by a signal through the other. The key is therefore the CmObject itself, or
// else the pointer the object answers for FUnknown. Null means that no identity could be had.
FUnknown* FPlugDependencies::keyOf(FUnknown* object)
{
    if (!object)
        return nullptr;
    if (CmObject* cmObject = asCmObject(object))
        return cmObject;
    void* face = nullptr;
    if (object->queryInterface(FUnknown::iid, &face) != kResultOk || !face)
        return nullptr;
    FUnknown* key = static_cast<FUnknown*>(face);
    key->release();  // the key is an identity, not a reference
    return key;
}

// Finds the first pair whose key address is not below the wanted one; the last test turns a near
// miss into -1. For keys 10, 30, 30 and wanted 20 the search ends at index 1, where 30 does not
// match.
int32_t FPlugDependencies::firstIndex(const CmTOrderedArray<FPlugDependency>& bucket, const FUnknown* key) const
{
    const uintptr_t wanted = reinterpret_cast<uintptr_t>(key);
    int32_t lo = 0, hi = bucket.getCount();
    while (lo < hi)
    {
        const int32_t mid = lo + (hi - lo) / 2;
        if (reinterpret_cast<uintptr_t>(bucket.at(mid)->key) < wanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < bucket.getCount() && bucket.at(lo)->key == key ? lo : -1;
}

// Compares the pointer as given, so callers pass a key as keyOf makes it; FDependencies passes a
// CmObject, which is its own key.
bool FPlugDependencies::hasDependents(FUnknown* key)
{
    if (!key)
        return false;
    FMutexLock hold(&lock);
    return firstIndex(bucketOf(key), key) >= 0;
}

bool FPlugDependencies::notifyDependents(FUnknown* key, int32_t message)
{
    if (!key)
        return false;

    Snapshot snapshot;
    FPlugUpdateData record;
    {
        FMutexLock hold(&lock);
        const CmTOrderedArray<FPlugDependency>& bucket = bucketOf(key);
        const int32_t first = firstIndex(bucket, key);
        if (first >= 0)
        {
            int32_t end = first;
            while (end < bucket.getCount() && end - first < Snapshot::kMaxEntries && bucket.at(end)->key == key)
                end++;
            snapshot.reserve(end - first);
            for (int32_t i = first; i < end && snapshot.append(bucket.at(i)->dependent); i++)
            {
            }
        }
        if (snapshot.getCount() == 0)
            return false;
        record = FPlugUpdateData{key, snapshot.data(), snapshot.getCount()};
        running.push(record);
    }

    for (int32_t i = 0; i < snapshot.getCount(); i++)
        if (IDependent* dependent = snapshot.at(i))
            dependent->update(key, message);

    // Declared after the snapshot and so destroyed before it: the record is gone and the lock
    // released before the entries it points to are freed.
    FMutexLock hold(&lock);
    running.remove(record);
    return true;
}

void FPlugDependencies::deliverDeferred()
{
    for (;;)
    {
        FPlugDeferedChange change;
        {
            FMutexLock hold(&lock);
            if (deferred.isEmpty())
                return;
            change = deferred.takeFirst();
        }
        // The lock is free during this call, so an update may defer a further change, which this
        // same pass then delivers.
        signalChange(change.key, change.message);
        change.key->release();
    }
}

int32_t FPlugDependencies::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == FUnknown::iid || iid == IUpdateHandler::iid)
    {
        addRef();
        *object = static_cast<IUpdateHandler*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32_t FPlugDependencies::addDependent(FUnknown* object, IDependent* dependent)
{
    FMutexLock hold(&lock);
    FUnknown* key = keyOf(object);
    if (!key)
        return kResultFalse;
    bucketOf(key).add(FPlugDependency{key, dependent});
    return kResultOk;
}

int32_t FPlugDependencies::removeDependent(FUnknown* object, IDependent* dependent)
{
    FUnknown* key;
    int32_t droppedChanges = 0;
    {
        FMutexLock hold(&lock);
        key = keyOf(object);
        if (!key)
            return kResultFalse;

        // Notifications of the object under way skip the dependent from now
        // on, so that one removed and destroyed meanwhile is not called.
        if (dependent)
        {
            for (const auto* node = running.getHead(); node; node = node->next)
                if (node->value.key == key)
                    Snapshot::clear(node->value.dependents, node->value.count, dependent);
        }

        CmTOrderedArray<FPlugDependency>& bucket = bucketOf(key);
        bool removed = false;
        // Removes at most one pair, unlike FDependencies::removeDependent: of a dependent filed
        // twice for the object, one pair is left. The loop does not start when firstIndex answers
        // -1.
        for (int32_t i = firstIndex(bucket, key); i >= 0 && i < bucket.getCount() && bucket.at(i)->key == key; i++)
        {
            if (bucket.at(i)->dependent == dependent)
            {
                removed = bucket.removeAt(i);
                break;
            }
        }
        if (removed && firstIndex(bucket, key) < 0)
        {
            // Each dropped change owned one reference, so two queued changes make two releases
            // below.
            while (deferred.remove(FPlugDeferedChange{key, 0}))
                droppedChanges++;
        }
    }
    // The references of the dropped changes, given back outside the lock:
    // the last one may destroy the object.
    while (droppedChanges-- > 0)
        key->release();
    return kResultOk;
}

int32_t FPlugDependencies::signalChange(FUnknown* object, int32_t message)
{
    if (CmObject* cmObject = asCmObject(object))
    {
        // Its own table tells this side too, after the object's own dependents.
        cmObject->changed(message);
        return kResultOk;
    }
    FUnknown* key = keyOf(object);
    if (!key)
        return kResultFalse;
    notifyDependents(key, message);
    return kResultOk;
}

int32_t FPlugDependencies::deferChange(FUnknown* object, int32_t message)
{
    // Handled before this table's lock is taken: FDependencies::deferChange locks its own table
    // and then asks hasDependents here, so the opposite order could deadlock two threads.
    if (CmObject* cmObject = asCmObject(object))
    {
        if (FDependencies* table = FDependencies::getInstance())
            table->deferChange(cmObject, message);
        return kResultOk;
    }
    FMutexLock hold(&lock);
    FUnknown* key = keyOf(object);
    if (!key)
        return kResultFalse;
    if (firstIndex(bucketOf(key), key) < 0)
        return kResultOk;  // nobody to tell: dropped
    // Only the exact pair counts as a duplicate: with (K, 1) queued, another (K, 1) is ignored and
    // (K, 2) is appended.
    for (const auto* node = deferred.getHead(); node; node = node->next)
        if (node->value.key == key && node->value.message == message)
            return kResultOk;
    // The entry's reference keeps the object alive until delivery; it is taken back when the
    // append fails.
    key->addRef();
    if (!deferred.append(FPlugDeferedChange{key, message}))
        key->release();
    return kResultOk;
}

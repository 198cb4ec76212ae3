#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "base/containers/lists/cmtlinkedlist.h"
#include "base/containers/arrays/cmtorderedarray.h"
#include "base/containers/queues/cmtstack.h"
#include "base/notification/idependent.h"
#include "base/notification/iupdatehandler.h"

class CmObject;

// One interface-level registration: the object's identity (its key) and a
// dependent, neither holding a reference. Ordered and equal by key alone,
// compared as an unsigned number.
struct FPlugDependency
{
    FUnknown* key = nullptr;
    IDependent* dependent = nullptr;

    bool operator==(const FPlugDependency& other) const { return key == other.key; }
    bool operator<(const FPlugDependency& other) const
    {
        return reinterpret_cast<uintptr_t>(key) < reinterpret_cast<uintptr_t>(other.key);
    }
};

// One queued interface-level change; the entry holds one reference on the
// object. List searches match the key alone.
struct FPlugDeferedChange
{
    FUnknown* key = nullptr;
    int32_t message = 0;

    bool operator==(const FPlugDeferedChange& other) const { return key == other.key; }
};

// The record of one interface-level notification under way; a removal
// clears its dependent from the snapshot so that it is not called.
struct FPlugUpdateData
{
    FUnknown* key = nullptr;
    std::atomic<IDependent*>* dependents = nullptr;
    int32_t count = 0;

    bool operator==(const FPlugUpdateData& other) const { return dependents == other.dependents; }
};

// The update handler: change notification for objects known only as
// FUnknown, with IDependent dependents. A CmObject subject is handed to the
// CmObject table (FDependencies), which in turn tells this side's dependents
// of every CmObject change after its own.
//
// One singleton, made on first use by instance() and destroyed only by
// destroyInstance() (the shut-down hook "FPlugDependencies"); it is not
// reference counted, so no caller's release() destroys it. Its recursive
// lock is held around its table, queue and running records only, never
// while a dependent is told; it may be taken while FDependencies' lock is
// held, never the reverse.
class FPlugDependencies final : public IUpdateHandler
{
public:
    static constexpr int32_t kBucketCount = 16;

    // The singleton, made on first use (also when threads race to it).
    static FPlugDependencies* instance();
    // The singleton, or null when none exists; makes nothing.
    static FPlugDependencies* existingInstance() { return singleton.load(std::memory_order_acquire); }
    // Deletes the singleton, if any. Its queued changes are dropped
    // undelivered; the references they hold are not given back, since at
    // shut-down the objects may belong to components already going away.
    // A later instance() makes a new, empty one.
    static void destroyInstance();

    // The identity of an object: the CmObject itself for a CmObject,
    // otherwise its FUnknown face (no reference kept); null for null or an
    // object that offers neither.
    static FUnknown* keyOf(FUnknown* object);

    bool hasDependents(FUnknown* key);
    // Tells the key's dependents (at most FDependentSnapshot::kMaxEntries, in
    // registration order) now; one removed meanwhile is not called. True
    // when the key had any.
    bool notifyDependents(FUnknown* key, int32_t message);
    // Delivers and empties the queue, also what is queued meanwhile.
    void deliverDeferred();

    // FUnknown: FUnknown::iid and IUpdateHandler::iid answer this object;
    // the counts are not kept (always 1).
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    // IUpdateHandler. Results: kResultFalse for an object without a key,
    // otherwise kResultOk (also when nothing was found or no room was left).
    int32_t addDependent(FUnknown* object, IDependent* dependent) override;
    // Removes the first registration of the pair and clears the dependent
    // from the object's notifications under way; once the object has no
    // dependents left its queued changes go, with their references.
    int32_t removeDependent(FUnknown* object, IDependent* dependent) override;
    // A CmObject runs CmObject::changed(); others tell their dependents.
    int32_t signalChange(FUnknown* object, int32_t message) override;
    // A CmObject goes to FDependencies::deferChange(). Others are queued once
    // per (object, message), holding a reference, when they have dependents;
    // without dependents the change is dropped.
    int32_t deferChange(FUnknown* object, int32_t message) override;

private:
    FPlugDependencies();
    FPlugDependencies(const FPlugDependencies&) = delete;
    FPlugDependencies& operator=(const FPlugDependencies&) = delete;
    ~FPlugDependencies();

    // The object as a CmObject, or null.
    static CmObject* asCmObject(FUnknown* object);
    static int32_t bucketIndex(const FUnknown* key) { return int32_t((reinterpret_cast<uintptr_t>(key) >> 8) & 0xF); }
    CmTOrderedArray<FPlugDependency>& bucketOf(const FUnknown* key) { return buckets[bucketIndex(key)]; }
    // Index of the key's first pair in its bucket, or -1. Lock held.
    int32_t firstIndex(const CmTOrderedArray<FPlugDependency>& bucket, const FUnknown* key) const;

    static std::atomic<FPlugDependencies*> singleton;

    pthread_mutex_t lock;
    CmTOrderedArray<FPlugDependency> buckets[kBucketCount];
    CmTLinkedList<FPlugDeferedChange> deferred;
    CmTStack<FPlugUpdateData> running;
};

// The start-up hook "FPlugDependencies": offers the singleton to components
// as the IUpdateHandler host class. True.
bool registerUpdateHandlerClass();
// The shut-down hook "FPlugDependencies": FPlugDependencies::destroyInstance().
// True.
bool destroyPlugDependencies();

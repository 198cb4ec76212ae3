#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "base/containers/lists/cmtlinkedlist.h"
#include "base/containers/arrays/cmtorderedarray.h"
#include "base/containers/queues/cmtstack.h"
#include "base/object/cmdependencytable.h"
#include "base/object/cmobject.h"

// One registered (subject, dependent) pair. Neither pointer holds a
// reference. Ordered and equal by the subject's address alone, compared as
// an unsigned number, so a bucket sorts by subject and keeps each subject's
// dependents in registration order.
struct Dependency
{
    CmObject* subject = nullptr;
    CmObject* dependent = nullptr;

    bool operator==(const Dependency& other) const { return subject == other.subject; }
    bool operator<(const Dependency& other) const
    {
        return reinterpret_cast<uintptr_t>(subject) < reinterpret_cast<uintptr_t>(other.subject);
    }
};

// One queued change. List searches match the subject alone; the duplicate
// test of deferChange compares the message too.
struct DeferedChange
{
    CmObject* subject = nullptr;
    int32_t message = 0;

    bool operator==(const DeferedChange& other) const { return subject == other.subject; }
};

// The record of one notification under way: its subject and the snapshot of
// dependents it tells, which a removal clears while the record is running.
struct FUpdateData
{
    CmObject* subject = nullptr;
    std::atomic<CmObject*>* dependents = nullptr;
    int32_t count = 0;

    // Each notification owns its snapshot, so the snapshot names the record.
    bool operator==(const FUpdateData& other) const { return dependents == other.dependents; }
};

// The process-wide change-notification table for CmObject subjects.
//
// Dependents are told on the thread that signals; deferred changes wait in a
// queue until deliverDeferred() runs (from the main thread's idle and modal
// loops). One recursive lock guards the pairs, the queue and the records of
// the notifications under way; it is never held while a dependent's update,
// a subject's onChanged() or the interface-side notification runs, so
// dependents may register, remove, signal and defer from inside an update.
// Lock order: this lock may be held while FPlugDependencies' lock is taken,
// never the reverse.
//
// A table built while no table is installed installs itself (see
// setDependencyTable) and uninstalls itself when destroyed. The static table,
// built before the program's other static objects and destroyed after them,
// so becomes the process-wide table: CmObject's dependency operations reach
// it, and getInstance() answers it, until its destructor starts.
class FDependencies : public CmObject, public CmDependencyTable
{
    CM_DECLARE_CLASS(FDependencies, CmObject)
public:
    static constexpr int32_t kBucketCount = 256;

    FDependencies();
    // A table of its own with the other's pairs and queue; it shares neither
    // lock nor running notifications with it.
    FDependencies(const FDependencies& other);
    FDependencies& operator=(const FDependencies&) = delete;
    ~FDependencies() override;

    // The installed table, or null when none is installed (before the static
    // table is built, once its destructor has started, or while a table of
    // another kind is installed).
    static FDependencies* getInstance();

    // The object's own one-argument forms stay reachable beside the table's.
    using CmObject::addDependent;
    using CmObject::removeDependent;

    // False when either is null or the bucket cannot grow. A pair added twice
    // is kept twice and told twice.
    bool addDependent(CmObject* subject, CmObject* dependent) override;
    // False only when both are null. A given dependent is also left out of
    // every notification of the subject under way (of any subject when the
    // subject is null). Subject null: the dependent's pairs go everywhere and
    // the queue stays. Dependent null: all the subject's pairs and queued
    // changes go. Both given: every copy of the pair goes, and the subject's
    // queued changes with it when no other dependent is left.
    bool removeDependent(CmObject* subject, CmObject* dependent) override;
    // Tells the subject's dependents (the first FDependentSnapshot::kMaxEntries
    // in registration order) now, then the interface-side dependents. True
    // when anyone of either side was told.
    bool signalChange(CmObject* subject, int32_t message) override;
    // Queues (subject, message) unless that exact pair is queued. A subject
    // that nobody depends on (on either side) gets its onChanged() at once.
    void deferChange(CmObject* subject, int32_t message) override;
    // Delivers the queued changes of the subject (all subjects for null),
    // also those queued while the pass runs; a change whose subject has lost
    // its dependents is dropped. Changes of a subject being notified right
    // now (on any thread) are put back at the tail for a later pass. The
    // null form then delivers the interface side's queue.
    void deliverDeferred(CmObject* subject);
    // Drops every queued change of the subject.
    void cancelDeferred(CmObject* subject);

    // The table has no own change to defer.
    void deferChanged(int32_t message) override;

private:
    static int32_t bucketIndex(const CmObject* subject)
    {
        return int32_t((reinterpret_cast<uintptr_t>(subject) >> 12) & 0xFF);
    }
    CmTOrderedArray<Dependency>& bucketOf(const CmObject* subject) { return buckets[bucketIndex(subject)]; }
    // Index of the subject's first pair in its bucket, or -1. Lock held.
    int32_t firstIndex(const CmTOrderedArray<Dependency>& bucket, const CmObject* subject) const;
    // True when a notification of the subject is under way. Lock held.
    bool isRunning(const CmObject* subject) const;
    // Removes every queued change of the subject. Lock held.
    void removeQueued(const CmObject* subject);

    pthread_mutex_t lock;
    CmTOrderedArray<Dependency> buckets[kBucketCount];
    CmTLinkedList<DeferedChange> deferred;
    CmTStack<FUpdateData> running;
};

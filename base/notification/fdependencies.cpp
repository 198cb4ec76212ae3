/*
 * Keeps which objects depend on which subject, tells them when the subject changes, and queues
 * changes to be told later. Pairs are spread over buckets by subject address; a notification
 * copies its subject's dependents into a private snapshot under the lock, records it as running,
 * then calls them unlocked. Removals reach such notifications through the running records.
 * Deferred changes pass from deferChange through the queue to deliverDeferred, which sends them on
 * through signalChange. Subjects and dependents are held without references, so an object has to
 * be taken out before it is destroyed.
 */
#include "base/notification/fdependencies.h"

#include "base/notification/fdependentsnapshot.h"
#include "base/notification/fplugdependencies.h"
#include "base/threads/sync/fmutex.h"

CM_DEFINE_CLASS(FDependencies, CmObject)

namespace
{

using Snapshot = FDependentSnapshot<CmObject*>;

// The process-wide table. Built ahead of the ordinary static objects of every
// source file, so that objects built during static initialisation can
// already register dependents, and destroyed after them, so that their
// destructors can still remove theirs.
FDependencies processTable __attribute__((init_priority(101)));

}  // namespace

FDependencies::FDependencies()
{
    initRecursiveMutex(&lock, "FLock");
    if (!getDependencyTable())
        setDependencyTable(this);
}

FDependencies::FDependencies(const FDependencies& other) : CmObject(other), CmDependencyTable()
{
    initRecursiveMutex(&lock, "FLock");
    {
        // The other table is locked while its pairs and queue are read. Its running records are
        // left out: they point into snapshots owned by calls under way on that table, which would
        // never take them off this one.
        FMutexLock hold(const_cast<pthread_mutex_t*>(&other.lock));
        for (int32_t b = 0; b < kBucketCount; b++)
            buckets[b].addAll(other.buckets[b]);
        deferred.addAll(other.deferred);
    }
    if (!getDependencyTable())
        setDependencyTable(this);
}

FDependencies::~FDependencies()
{
    // First of all, so that nobody reaches a table on its way out.
    if (getDependencyTable() == static_cast<CmDependencyTable*>(this))
        setDependencyTable(nullptr);
    // The records, queue entries and pairs go with their containers; the
    // objects they point to are not touched.
    destroyMutex(&lock);
}

FDependencies* FDependencies::getInstance()
{
    return dynamic_cast<FDependencies*>(getDependencyTable());
}

// Binary search for the lowest position whose subject address is not below the wanted one. For
// subjects A A B B and wanted B, lo and hi go 0,4 then 0,2 then 2,2, and index 2 is the first B.
// Callers walk on from there, since a subject's pairs are adjacent.
int32_t FDependencies::firstIndex(const CmTOrderedArray<Dependency>& bucket, const CmObject* subject) const
{
    const uintptr_t wanted = reinterpret_cast<uintptr_t>(subject);
    int32_t lo = 0, hi = bucket.getCount();
    while (lo < hi)
    {
        const int32_t mid = lo + (hi - lo) / 2;
        if (reinterpret_cast<uintptr_t>(bucket.at(mid)->subject) < wanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < bucket.getCount() && bucket.at(lo)->subject == subject ? lo : -1;
}

bool FDependencies::isRunning(const CmObject* subject) const
{
    for (const auto* node = running.getHead(); node; node = node->next)
        if (node->value.subject == subject)
            return true;
    return false;
}

void FDependencies::removeQueued(const CmObject* subject)
{
    const DeferedChange probe{const_cast<CmObject*>(subject), 0};
    while (deferred.remove(probe))
    {
    }
}

bool FDependencies::addDependent(CmObject* subject, CmObject* dependent)
{
    if (!subject || !dependent)
        return false;
    FMutexLock hold(&lock);
    return bucketOf(subject).add(Dependency{subject, dependent});
}

bool FDependencies::removeDependent(CmObject* subject, CmObject* dependent)
{
    if (!subject && !dependent)
        return false;
    FMutexLock hold(&lock);

    // Notifications under way skip the dependent from now on. Removing all
    // of a subject's dependents leaves a running notification alone.
    if (dependent)
    {
        // A cleared slot becomes null and the snapshot keeps its length, so the notifying thread's
        // position in it stays valid.
        for (const auto* node = running.getHead(); node; node = node->next)
            if (!subject || node->value.subject == subject)
                Snapshot::clear(node->value.dependents, node->value.count, dependent);
    }

    if (!subject)
    {
        for (CmTOrderedArray<Dependency>& bucket : buckets)
        {
            for (int32_t i = 0; i < bucket.getCount();)
            {
                if (bucket.at(i)->dependent == dependent)
                    bucket.removeAt(i);
                else
                    i++;
            }
        }
        return true;
    }

    CmTOrderedArray<Dependency>& bucket = bucketOf(subject);
    // Decides about the queue at the end: with pairs D1, D2, D1 and D1 being removed, both copies
    // go, D2 sets this flag and the queued changes stay.
    bool othersLeft = false;
    int32_t index = firstIndex(bucket, subject);
    if (index >= 0)
    {
        while (index < bucket.getCount() && bucket.at(index)->subject == subject)
        {
            if (!dependent || bucket.at(index)->dependent == dependent)
            {
                bucket.removeAt(index);
            }
            else
            {
                othersLeft = true;
                index++;
            }
        }
    }
    // A subject nobody depends on has no change left to deliver.
    if (!othersLeft)
        removeQueued(subject);
    return true;
}

bool FDependencies::signalChange(CmObject* subject, int32_t message)
{
    if (!subject)
        return false;

    // The running record points into this snapshot, so the snapshot has to outlive it; the record
    // is taken off again before the method returns.
    Snapshot snapshot;
    FUpdateData record;
    {
        FMutexLock hold(&lock);
        const CmTOrderedArray<Dependency>& bucket = bucketOf(subject);
        const int32_t first = firstIndex(bucket, subject);
        if (first >= 0)
        {
            int32_t end = first;
            while (end < bucket.getCount() && end - first < Snapshot::kMaxEntries && bucket.at(end)->subject == subject)
                end++;
            // Up to 16 dependents fit inside the snapshot. For 20, a block of 20 is asked for; if
            // none is to be had, append answers false after 16 and the loop ends there.
            snapshot.reserve(end - first);
            for (int32_t i = first; i < end && snapshot.append(bucket.at(i)->dependent); i++)
            {
            }
        }
        if (snapshot.getCount() > 0)
        {
            record = FUpdateData{subject, snapshot.data(), snapshot.getCount()};
            running.push(record);
        }
    }

    int32_t told = snapshot.getCount();
    // A slot reads null when its dependent was removed after the copy, by an earlier update in
    // this loop or by another thread.
    for (int32_t i = 0; i < told; i++)
        if (CmObject* dependent = snapshot.at(i))
            dependent->update(subject, message);

    if (told > 0)
    {
        FMutexLock hold(&lock);
        running.remove(record);
    }

    if (FPlugDependencies* plug = FPlugDependencies::existingInstance())
        if (plug->notifyDependents(subject, message))
            told++;
    return told > 0;
}

void FDependencies::deferChange(CmObject* subject, int32_t message)
{
    if (!subject)
        return;
    // Locked by hand and not by scope, since onChanged() at the end must run after the lock is
    // given up.
    lockMutex(&lock);
    bool depended = firstIndex(bucketOf(subject), subject) >= 0;
    if (!depended)
    {
        FPlugDependencies* plug = FPlugDependencies::existingInstance();
        depended = plug && plug->hasDependents(subject);
    }
    if (depended)
    {
        bool queued = false;
        for (const auto* node = deferred.getHead(); node && !queued; node = node->next)
            queued = node->value.subject == subject && node->value.message == message;
        if (!queued)
            deferred.append(DeferedChange{subject, message});
        unlockMutex(&lock);
        return;
    }
    unlockMutex(&lock);
    subject->onChanged();
}

void FDependencies::deliverDeferred(CmObject* subject)
{
    // Changes of busy subjects wait here and not in the queue, where the null form's loop would
    // take them out again and again while the notification lasts.
    CmTLinkedList<DeferedChange> setAside;
    for (;;)
    {
        DeferedChange change;
        bool busy;
        {
            FMutexLock hold(&lock);
            if (subject)
            {
                change = *deferred.find(DeferedChange{subject, 0});
                if (!change.subject)
                    break;
                deferred.remove(change);
            }
            else
            {
                if (deferred.isEmpty())
                    break;
                change = deferred.takeFirst();
            }
            // Its dependents are being told right now: no re-entrant notice.
            busy = isRunning(change.subject);
            if (busy)
                setAside.append(change);
        }
        // signalChange answers false when nobody was told, and the subject's onChanged() is then
        // skipped.
        if (!busy && signalChange(change.subject, change.message))
            change.subject->onChanged();
    }

    if (!subject)
        if (FPlugDependencies* plug = FPlugDependencies::existingInstance())
            plug->deliverDeferred();

    if (!setAside.isEmpty())
    {
        FMutexLock hold(&lock);
        for (const auto* node = setAside.getHead(); node; node = node->next)
            deferred.append(node->value);
    }
}

void FDependencies::cancelDeferred(CmObject* subject)
{
    if (!subject)
        return;
    FMutexLock hold(&lock);
    removeQueued(subject);
}

void FDependencies::deferChanged(int32_t) {}

/*
 * Receives posted change messages and passes each change on to the listeners that watch its root.
 * handleMessage unpacks the message and dispatchChange applies the exclusion patterns before it
 * walks the listener entries. A single instance is made on demand by instance and published by its
 * own constructor; shutDown blocks new ones before releasing it, and startUp lifts that block. The
 * recursive lock lets a listener call removeListeners from inside a dispatch.
 */
#include "io/filesystem/monitor/fnfilesystemmonitor.h"

#include <atomic>
#include <climits>
#include <mutex>

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/text/cmregularexpression.h"
#include "base/threads/sync/fmutex.h"
#include "io/filesystem/monitor/filesystemchange.h"
#include "io/filesystem/monitor/flistenerentry.h"
#include "io/filesystem/monitor/fnfilesystemlistener.h"
#include "io/paths/fnpath.h"

// Class information only: the monitor makes itself on first use.
CM_DEFINE_CLASS_RECORD(FNFileSystemMonitor, CmObject, nullptr, 0)

namespace
{

std::mutex instanceLock;
// Atomic because the constructor and destructor change it without taking instanceLock. They can
// run inside instance and releaseInstance, which already hold that lock, and it is not recursive.
std::atomic<FNFileSystemMonitor*> theInstance{nullptr};
std::atomic<bool> shutDownFlag{false};

bool terminateMonitor()
{
    FNFileSystemMonitor::shutDown();
    return true;
}

bool startMonitor()
{
    FNFileSystemMonitor::startUp();
    return true;
}

FInitializer monitorInitializer(&startMonitor, "FNFileSystemMonitor", nullptr);
FTerminator monitorTerminator(&terminateMonitor, "FNFileSystemMonitor");

}  // namespace

// ----- watch records ---------------------------------------------------------------

FWatchRecord::FWatchRecord(FPath* path) : path(path)
{
    if (path)
        path->addRef();
}

FWatchRecord::FWatchRecord(const FWatchRecord& other) : CmObject(other), uses(other.uses), path(other.path)
{
    if (path)
        path->addRef();
}

FWatchRecord::~FWatchRecord()
{
    if (path)
        path->release();
}

// ----- the monitor ---------------------------------------------------------------------

FNFileSystemMonitor::FNFileSystemMonitor()
{
    entries.setOwnership(CmContainer::kOwned);
    watches.setOwnership(CmContainer::kOwned);
    excludes.setOwnership(CmContainer::kOwned);
    initRecursiveMutex(&lock, "FNFileSystemMonitor");
    FNFileSystemMonitor* none = nullptr;
    // Succeeds only while no instance is set, so a further monitor leaves the first one in place.
    theInstance.compare_exchange_strong(none, this);
}

FNFileSystemMonitor::FNFileSystemMonitor(const FNFileSystemMonitor& other)
    : CmObject(other), entries(other.entries), watches(other.watches), excludes(other.excludes), thread(other.thread)
{
    // A pthread mutex must not be copied, so the copy initializes its own.
    initRecursiveMutex(&lock, "FNFileSystemMonitor");
}

FNFileSystemMonitor::~FNFileSystemMonitor()
{
    FNFileSystemMonitor* self = this;
    // Does nothing when this monitor is not the instance, as with a copy. self is a local because
    // a failed exchange overwrites it with the value found.
    theInstance.compare_exchange_strong(self, nullptr);
    {
        // The inner block ends this hold before destroyMutex, since destroying a locked mutex is
        // undefined.
        FMutexLock hold(&lock);
        for (auto* node = watches.getHead(); node; node = node->next)
            --static_cast<FWatchRecord*>(node->element)->uses;
        watches.removeAll();
    }
    // A message delivered later would reach a destroyed object.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
    entries.removeAll();
    excludes.removeAll();
    destroyMutex(&lock);
}

FNFileSystemMonitor* FNFileSystemMonitor::instance()
{
    if (shutDownFlag.load())
        return nullptr;
    std::lock_guard<std::mutex> hold(instanceLock);
    // Checked again because shutDown may have set the flag while this call waited for the lock.
    // The first check also keeps a call made during the release in shutDown from waiting on a lock
    // its own thread holds.
    if (shutDownFlag.load())
        return nullptr;
    // The result is not stored here because the constructor publishes itself in theInstance.
    if (!theInstance.load())
        new FNFileSystemMonitor;
    return theInstance.load();
}

void FNFileSystemMonitor::releaseInstance()
{
    std::lock_guard<std::mutex> hold(instanceLock);
    if (FNFileSystemMonitor* monitor = theInstance.load())
        monitor->release();
}

void FNFileSystemMonitor::shutDown()
{
    // Set first, so that no announcement made while the monitor goes makes
    // a new one.
    shutDownFlag.store(true);
    releaseInstance();
}

void FNFileSystemMonitor::startUp()
{
    // Makes no monitor; the next call of instance does.
    shutDownFlag.store(false);
}

bool FNFileSystemMonitor::isShutDown()
{
    return shutDownFlag.load();
}

int32_t FNFileSystemMonitor::handleMessage(FMessage* message)
{
    if (!message || !message->isName("PathChanged"))
        return CmObject::handleMessage(message);
    CmObject* change = message->getObject("change");
    if (change && change->isKindOf("FileSystemChange"))
        dispatchChange(static_cast<FileSystemChange*>(change));
    return 1;
}

void FNFileSystemMonitor::dispatchChange(FileSystemChange* change)
{
    if (!change)
        return;
    FMutexLock hold(&lock);
    // A change without a path cannot be excluded. One matching pattern is enough to drop the
    // change for all listeners.
    if (!excludes.isEmpty() && change->getPath())
    {
        FTypes::String full;
        change->getPath()->getFullPath(full);
        for (int32_t i = 0; i < excludes.getCount(); ++i)
        {
            auto* pattern = static_cast<const CmRegularExpression*>(excludes.at(i));
            if (pattern && pattern->matches(full.text()))
                return;
        }
    }
    if (!change->getRoot())
        return;

    // Listeners may add or remove watches from inside the call: walk a
    // snapshot that holds each entry, and skip an entry removed meanwhile.
    CmLinkedList snapshot;
    snapshot.setOwnership(CmContainer::kShared);
    snapshot.addAll(entries);
    for (auto* node = snapshot.getHead(); node; node = node->next)
    {
        auto* entry = static_cast<FListenerEntry*>(node->element);
        const CmObject* root = change->getRoot();
        // Only the root is compared, by equality and not by pointer. A change to /tmp/a with root
        // "/" reaches a listener watching "/", but not one watching only "/tmp".
        if (entries.contains(entry) && entry->getListener() && entry->getPaths().containsEqual(root))
            entry->getListener()->pathChanged(change);
    }
}

bool FNFileSystemMonitor::addListener(FNFileSystemListener* listener, FPath* path)
{
    if (!listener || !path || watches.getCount() == INT_MAX)
        return false;
    // With create set getEntry does not return null, so the result is used directly.
    getEntry(listener, true)->getPaths().append(path);
    return true;
}

FListenerEntry* FNFileSystemMonitor::getEntry(FNFileSystemListener* listener, bool create)
{
    for (auto* node = entries.getHead(); node; node = node->next)
    {
        auto* entry = static_cast<FListenerEntry*>(node->element);
        if (entry->getListener() == listener)
            return entry;
    }
    if (!create)
        return nullptr;
    auto* entry = new FListenerEntry(listener);
    entries.append(entry);
    return entry;
}

bool FNFileSystemMonitor::removeListeners(FNFileSystemListener* listener, FPath* filter)
{
    FMutexLock hold(&lock);
    FListenerEntry* entry = getEntry(listener, false);
    if (!entry)
        return false;
    CmLinkedList& paths = entry->getPaths();
    CmLinkedList leaving;  // plain pointers; paths holds the references
    // The matches are collected first, because removing a path while walking paths would pull the
    // current node from under the loop.
    for (auto* node = paths.getHead(); node; node = node->next)
        if (!filter || node->element->isEqual(*filter))
            leaving.append(node->element);
    for (auto* node = leaving.getHead(); node; node = node->next)
    {
        // unwatch compares the path, so it must run before removeObject, which may drop the last
        // reference to it.
        unwatch(static_cast<FPath*>(node->element));
        paths.removeObject(node->element);
    }
    leaving.removeAll();
    // paths lives inside entry, so it must not be used after this removal.
    if (paths.isEmpty())
        entries.removeObject(entry);
    // True means the listener had an entry, even if filter matched none of its paths.
    return true;
}

FWatchRecord* FNFileSystemMonitor::findWatch(FPath* path)
{
    if (!path)
        return nullptr;
    for (auto* node = watches.getHead(); node; node = node->next)
    {
        auto* record = static_cast<FWatchRecord*>(node->element);
        if (record->getPath() && record->getPath()->isEqual(*path))
            return record;
    }
    return nullptr;
}

void FNFileSystemMonitor::unwatch(FPath* path)
{
    FWatchRecord* record = findWatch(path);
    if (!record)
        return;
    // A record with 2 uses drops to 1 and stays; one with 1 drops to 0 and is removed, unless
    // thread is set. The lock is taken again here although removeListeners already holds it, which
    // works only because it is recursive.
    if (--record->uses <= 0 && !thread)
    {
        FMutexLock hold(&lock);
        watches.removeObject(record);
    }
}

void FNFileSystemMonitor::addExcludePattern(const char* pattern)
{
    // Keeps the array from changing while dispatchChange reads it on another thread.
    FMutexLock hold(&lock);
    excludes.add(new CmRegularExpression(pattern, false));
}

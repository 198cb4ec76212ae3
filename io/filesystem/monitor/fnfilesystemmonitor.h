#pragma once
// FNFileSystemMonitor: hands the native file system's change announcements
// to registered listeners. Every create, write, removal, move and rename
// made through the native file system posts a "PathChanged" message (object
// attribute "change", a FileSystemChange) to the monitor; the messenger
// delivers it on the main thread's idle loop, and the monitor then drops
// changes whose path matches one of its exclusion patterns and calls each
// listener that watches the change's root. Every announcement carries the
// root "/", so a listener hears of every change exactly when it watches "/".
// The monitor polls nothing: only changes made through the native file
// system of this process are seen.
//
// One monitor per process, made by the first announcement; the terminator
// "FNFileSystemMonitor" releases it at program end and shuts the monitor
// down for good: instance then answers null and announcements are dropped.
//
// A recursive lock guards the lists during a dispatch (listeners are called
// with it held, so they may change their own watches) and the removal of
// watch records; listeners are otherwise added and removed on the main
// thread.

#include <pthread.h>

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"

class FileSystemChange;
class FListenerEntry;
class FNFileSystemListener;
class FNMonitorThread;
class FPath;

// A watched path (referenced) and its use count.
class FWatchRecord : public CmObject
{
public:
    explicit FWatchRecord(FPath* path);
    FWatchRecord(const FWatchRecord& other);
    FWatchRecord& operator=(const FWatchRecord&) = delete;
    ~FWatchRecord() override;
    CmObject* clone() const override { return new FWatchRecord(*this); }

    FPath* getPath() const { return path; }
    int32_t uses = 1;

private:
    FPath* path;
};

class FNFileSystemMonitor : public CmObject
{
    CM_DECLARE_CLASS(FNFileSystemMonitor, CmObject)
public:
    // Empty lists, no thread; becomes the instance when there is none.
    FNFileSystemMonitor();
    // Copies of the lists, the same thread pointer and a lock of its own;
    // does not become the instance.
    FNFileSystemMonitor(const FNFileSystemMonitor& other);
    FNFileSystemMonitor& operator=(const FNFileSystemMonitor&) = delete;
    // Stops being the instance, drops one use of every watch record and
    // cancels the "PathChanged" messages still posted to it.
    ~FNFileSystemMonitor() override;

    // The monitor, made on the first call; null once shut down.
    static FNFileSystemMonitor* instance();
    // Releases the instance's creation reference.
    static void releaseInstance();
    // Program end: releases the instance; from now on instance answers
    // null, until a start-up of the program in the same process (a plug-in
    // opened again) calls startUp.
    static void shutDown();
    static void startUp();
    static bool isShutDown();

    // "PathChanged": dispatches its "change" (when present) and answers 1;
    // other messages as CmObject answers them.
    int32_t handleMessage(FMessage* message) override;
    // Drops a change whose path matches an exclusion pattern; otherwise
    // calls, in registration order, every listener watching a path equal to
    // the change's root.
    void dispatchChange(FileSystemChange* change);

    // The listener's entry (made when missing) watches path (referenced).
    // False, nothing added, when the watch list is full.
    bool addListener(FNFileSystemListener* listener, FPath* path);
    // The listener's entry, made and appended when missing and create is
    // set; else null.
    FListenerEntry* getEntry(FNFileSystemListener* listener, bool create);
    // Stops the listener watching every path, or only those equal to filter;
    // an entry left without paths goes. False when the listener has none.
    bool removeListeners(FNFileSystemListener* listener, FPath* filter);

    // The first watch record of a path equal to path, or null.
    FWatchRecord* findWatch(FPath* path);
    // The path's watch record loses one use; at 0 it goes (when no monitor
    // thread runs).
    void unwatch(FPath* path);
    // Changes of paths whose full text matches the wildcard pattern (case
    // flag 0) are not dispatched.
    void addExcludePattern(const char* pattern);

    CmLinkedList& getEntries() { return entries; }
    CmLinkedList& getWatches() { return watches; }

private:
    CmLinkedList entries;
    CmLinkedList watches;
    CmArray excludes{0, 10};
    FNMonitorThread* thread = nullptr;
    pthread_mutex_t lock;
};

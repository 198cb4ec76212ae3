// The file-system monitor: announcements of the native file system reach
// the listeners that watch "/" after one dispatch pass; exclusions,
// listener removal, the terminator and a missing messenger.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/streams/fstream.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/monitor/filesystemchange.h"
#include "io/filesystem/monitor/flistenerentry.h"
#include "io/filesystem/monitor/fnfilesystemlistener.h"
#include "io/filesystem/monitor/fnfilesystemmonitor.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"

namespace
{

using namespace nativetest;

FNFileSystem& native()
{
    return *FNFileSystem::getNative();
}

// A change reduced to values that can be compared. An empty text stands for a path the change does
// not have, and the defaulted comparison looks at all three fields.
struct Seen
{
    int32_t kind;
    std::string path;
    std::string oldPath;
    bool operator==(const Seen&) const = default;
};

// Lets GoogleTest print the changes in a failed comparison in readable form instead of as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "{" << seen.kind << ", " << seen.path << ", " << seen.oldPath << "}";
}

// Records every change it is told about.
class RecordingListener : public FNFileSystemListener
{
public:
    void pathChanged(FileSystemChange* change) override
    {
        // Turns the paths into text at once, so the record does not depend on the change object or
        // on path objects that are renamed later.
        seen.push_back({change->getKind(), change->getPath() ? fullText(*change->getPath()) : "",
                        change->getOldPath() ? fullText(*change->getOldPath()) : ""});
    }
    std::vector<Seen> seen;
};

// The caller owns the one reference and releases it after handing the path on.
FNPath* newRoot()
{
    auto* root = new FNPath(FPath::kFolder);
    root->fromNative("/");
    return root;
}

// A listener watching "/" for one scope.
class WatchingRoot
{
public:
    WatchingRoot()
    {
        FNPath* root = newRoot();
        FNFileSystemMonitor::instance()->addListener(&listener, root);
        // The monitor keeps its own reference to a watched path, so this one can go right after
        // the registration.
        root->release();
    }
    ~WatchingRoot()
    {
        // The listener is a member and dies after this body, so it has to be unregistered here.
        // The null filter drops all its paths, and the monitor itself may be gone once its
        // terminator has run.
        if (FNFileSystemMonitor* monitor = FNFileSystemMonitor::instance())
            monitor->removeListeners(&listener, nullptr);
    }
    WatchingRoot(const WatchingRoot&) = delete;
    WatchingRoot& operator=(const WatchingRoot&) = delete;

    // The changes told after one dispatch pass, then forgotten.
    std::vector<Seen> takeSeen()
    {
        FMessenger::getGlobal()->dispatchPosted();
        std::vector<Seen> result;
        // The swap leaves the listener's record empty, so each call returns only what has arrived
        // since the one before.
        result.swap(listener.seen);
        return result;
    }

    RecordingListener listener;
};

class FileSystemMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        // Checked before use, because the next statement dereferences the messenger. Should either
        // check fail, GoogleTest skips the case.
        ASSERT_NE(FMessenger::getGlobal(), nullptr);
        // Changes that earlier cases made and never dispatched are theirs,
        // not this case's.
        FMessenger::getGlobal()->dispatchPosted();
    }
    ScratchFolder scratch;
};

// Takes one file through its whole life and dispatches after each step, so every expected list
// holds just that step's changes. In the lists 1 stands for something written or created, 2 for
// something removed and 4 for a rename.
TEST_F(FileSystemMonitorTest, EveryChangeReachesARootListenerOnceAfterTheDispatch)
{
    WatchingRoot watch;
    const std::string file = scratch.at("f.txt");
    const std::string folder = scratch.at("made");
    const std::string moved = scratch.at("made/g.txt");
    const std::string renamed = scratch.at("made/h.txt");

    FNPath path = nativePath(file);
    FStream* stream = native().createFile(path, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write("x", 1);
    EXPECT_TRUE(watch.takeSeen().empty()) << "nothing before the written file is closed";
    // Closing the written stream is what announces the file, so a listener never hears of it while
    // it is still being filled.
    native().closeStream(stream);
    EXPECT_EQ(watch.takeSeen(), (std::vector<Seen>{{1, file, ""}}));

    // A read stream closed announces nothing.
    FStream* reading = native().openFile(path, FFileSystem::kOpenForReading, nullptr);
    native().closeStream(reading);
    EXPECT_TRUE(watch.takeSeen().empty());

    FNPath made = nativePath(folder, FPath::kFolder);
    ASSERT_TRUE(native().createFolder(made));
    EXPECT_EQ(watch.takeSeen(), (std::vector<Seen>{{1, folder, ""}}));

    FNPath target = nativePath(moved);
    ASSERT_TRUE(native().move(path, target, true));
    // A move is told as two changes, first the removal at the old place and then the new file.
    // Listeners get no link between the two.
    EXPECT_EQ(watch.takeSeen(), (std::vector<Seen>{{2, file, ""}, {1, moved, ""}}));

    ASSERT_TRUE(native().rename(target, "h.txt"));
    // A rename is a single change that carries the new path first and the old one second.
    EXPECT_EQ(watch.takeSeen(), (std::vector<Seen>{{4, renamed, moved}}));

    // The rename has also updated the path object: target now names h.txt, which is why this
    // removes the renamed file and the change reports that path.
    ASSERT_TRUE(native().removeFile(target));
    EXPECT_EQ(watch.takeSeen(), (std::vector<Seen>{{2, renamed, ""}}));

    // Each change is told once: a second pass has nothing left.
    EXPECT_TRUE(watch.takeSeen().empty());
}

// The second listener watches the very folder that holds both files and still hears nothing,
// because changes go only to those who watch "/".
TEST_F(FileSystemMonitorTest, ExclusionsAndOtherWatchedPathsKeepChangesFromListeners)
{
    WatchingRoot watch;
    RecordingListener elsewhere;
    FNFileSystemMonitor* monitor = FNFileSystemMonitor::instance();
    FNPath* scratchPath = new FNPath(nativePath(scratch.path().string(), FPath::kFolder));
    monitor->addListener(&elsewhere, scratchPath);
    scratchPath->release();
    monitor->addExcludePattern("*.tmp");

    FNPath kept = nativePath(scratch.at("kept.txt"));
    FNPath dropped = nativePath(scratch.at("Dropped.TMP"));
    // Neither file exists; notifyChange needs only the path. The excluded one is announced first,
    // so if the pattern failed it would lead the list.
    native().notifyChange(FNFileSystem::kChangeWritten, &dropped, nullptr);
    native().notifyChange(FNFileSystem::kChangeWritten, &kept, nullptr);
    EXPECT_EQ(watch.takeSeen(), (std::vector<Seen>{{1, fullText(kept), ""}})) << "the pattern ignores case";
    // takeSeen has just run the dispatch pass, so this listener would have been told by now.
    EXPECT_TRUE(elsewhere.seen.empty()) << "only listeners of the root are told";

    EXPECT_TRUE(monitor->removeListeners(&elsewhere, nullptr));
    EXPECT_FALSE(monitor->removeListeners(&elsewhere, nullptr)) << "no entry left";
}

// Follows the entry and the reference counts. Adding a second path extends the listener's one
// entry, a filter removes a single path, and a null filter removes the rest together with the
// entry.
TEST_F(FileSystemMonitorTest, RemovingListenersWithAndWithoutAFilter)
{
    FNFileSystemMonitor* monitor = FNFileSystemMonitor::instance();
    RecordingListener listener;
    FNPath* first = new FNPath(nativePath("/a", FPath::kFolder));
    FNPath* second = new FNPath(nativePath("/b", FPath::kFolder));
    ASSERT_TRUE(monitor->addListener(&listener, first));
    ASSERT_TRUE(monitor->addListener(&listener, second));
    FListenerEntry* entry = monitor->getEntry(&listener, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getPaths().getCount(), 2);
    // One reference is the case's own, the other the monitor's. It falls back to 1 when the filter
    // below removes the path.
    EXPECT_EQ(first->getRefCount(), 2) << "a watched path is referenced";

    // Written with a capital on purpose: the filter matches "/a" without regard to case and leaves
    // "/b".
    FNPath filter = nativePath("/A", FPath::kFolder);
    EXPECT_TRUE(monitor->removeListeners(&listener, &filter));
    EXPECT_EQ(monitor->getEntry(&listener, false), entry) << "the entry stays while paths remain";
    EXPECT_EQ(entry->getPaths().getCount(), 1);
    EXPECT_EQ(first->getRefCount(), 1);

    EXPECT_TRUE(monitor->removeListeners(&listener, nullptr));
    // With false a listener without an entry gets null. The entry pointer taken above must not be
    // used from here on.
    EXPECT_EQ(monitor->getEntry(&listener, false), nullptr);
    first->release();
    second->release();

    // A message without its change is accepted and ignored; others are not
    // the monitor's.
    FMessage bare("PathChanged");
    // Calls the monitor directly, without the messenger, so the return value can be seen: 1 for
    // its own message name, 0 for a foreign one.
    EXPECT_EQ(monitor->handleMessage(&bare), 1);
    FMessage other("Other");
    EXPECT_EQ(monitor->handleMessage(&other), 0);
}

// Losing the messenger costs only the announcement: the file operations still report success, and
// notifyChange answers false.
TEST_F(FileSystemMonitorTest, WithoutAMessengerTheOperationsStillSucceed)
{
    // Between here and restoreGlobal the results are only collected, not checked. An ASSERT that
    // left the case early would leave all later cases without a messenger.
    FMessenger::releaseGlobal();
    FNPath folder = nativePath(scratch.at("made"), FPath::kFolder);
    const bool made = native().createFolder(folder);
    FNPath file = nativePath(scratch.at("made/f.txt"));
    FStream* stream = native().createFile(file, FFileSystem::kCreateForWriting, nullptr);
    // A failed createFile makes this false instead of closing a null stream.
    const bool closed = stream && native().closeStream(stream);
    // The file goes first, so that the folder is empty when its turn comes.
    const bool removed = native().removeFile(file) && native().removeFolder(folder, false);
    const bool announced = native().notifyChange(FNFileSystem::kChangeWritten, &file, nullptr);
    FMessenger::restoreGlobal();

    EXPECT_TRUE(made);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(announced);
    EXPECT_FALSE(fs::exists(scratch.at("made")));
}

// The hooks as registered: the terminator shuts the monitor down until the
// initializer of the next start-up.
TEST(FileSystemMonitorShutDown, AfterTheTerminatorNothingIsAnnouncedUntilTheNextStart)
{
    // This case does not use the fixture, so it needs a scratch folder of its own.
    ScratchFolder scratch;
    ASSERT_NE(FNFileSystemMonitor::instance(), nullptr);
    const FTerminator* terminator = nullptr;
    const FInitializer* initializer = nullptr;
    // Finds the hooks by name among all registered ones, as initializer and terminator share the
    // name FNFileSystemMonitor. The elements carry no type of their own, so each cast relies on
    // which list is walked.
    for (const CmLinkedList::Node* node = getGlobalHookLists().registeredTerminators->getHead(); node;
         node = node->next)
    {
        const auto* hook = static_cast<const FTerminator*>(node->element);
        if (hook->getName() && std::strcmp(hook->getName(), "FNFileSystemMonitor") == 0)
            terminator = hook;
    }
    for (const CmLinkedList::Node* node = getGlobalHookLists().registeredInitializers->getHead(); node;
         node = node->next)
    {
        const auto* hook = static_cast<const FInitializer*>(node->element);
        if (hook->getName() && std::strcmp(hook->getName(), "FNFileSystemMonitor") == 0)
            initializer = hook;
    }
    ASSERT_NE(terminator, nullptr);
    ASSERT_NE(initializer, nullptr);
    EXPECT_TRUE(terminator->call());
    EXPECT_EQ(FNFileSystemMonitor::instance(), nullptr);

    FMessenger* messenger = FMessenger::getGlobal();
    // Empties the queue of whatever was posted before the shutdown; otherwise hasPosted below
    // could report old messages.
    messenger->dispatchPosted();
    FNPath folder = nativePath(scratch.at("made"), FPath::kFolder);
    EXPECT_TRUE(native().createFolder(folder));
    EXPECT_FALSE(native().notifyChange(FNFileSystem::kChangeWritten, &folder, nullptr));
    EXPECT_FALSE(messenger->hasPosted(nullptr));
    // Announcing must not bring the monitor back by itself; instance() stays null until the
    // initializer runs.
    EXPECT_EQ(FNFileSystemMonitor::instance(), nullptr);

    // Also restores the monitor for the cases that run after this one, since they use instance()
    // without a null check.
    EXPECT_TRUE(initializer->call());
    EXPECT_NE(FNFileSystemMonitor::instance(), nullptr);
}

}  // namespace

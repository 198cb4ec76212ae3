// The auto-browse scan on scratch folder trees and content archives: what
// the walk records, what it skips, a second scan, a missing folder, cancel
// while idle and while scanning, and that every value change reaches the
// user-interface thread.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/autobrowse/autobrowsecontroller.h"
#include "browser/autobrowse/autobrowsenode.h"
#include "browser/autobrowse/folderstack.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/rootnode.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "browser/window/browsercontroller.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "browser/contentnodes/vstpathfromfnpath.h"
#include "browser/tests/autobrowse/autobrowsetesthelpers.h"
#include "browser/tests/contentnodes/contentnodetesthelpers.h"
#include "engine/sampler/programfileprobes.h"
#include "gui/alerts/ualertdialogs.h"
#include "gui/filedialogs/upathcontroller.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/values/uvalue.h"
#include "io/url/furl.h"

namespace
{

namespace fs = std::filesystem;
using autobrowsetest::AutoBrowseFixture;

// Runs real scans on a worker thread and checks the stored rows, the notices and the way a scan
// ends. Tests create files in a scratch folder, hand folders or archive URLs to an
// AutoBrowseController, and mostly drive it through scanAndWait, which plays the part of the main
// thread's idle loop. The scan's notices arrive only while that loop delivers messages, so waiting
// without delivering would show nothing. A static record observer lets two tests act at an exact
// point of the walk; it runs on the scan thread and shares static variables with the test.
constexpr const char* kScanGuid = "{0123ABCD-4567-89AB-CDEF-0123456789AB}";
constexpr const char* kScanToken = "0123ABCD456789ABCDEF0123456789AB";

// Records on which thread each change notice of the values arrived.
class ThreadRecorder final : public CmObject
{
public:
    // The notice runs on the thread that sends it, so the current thread id identifies the sender.
    // The mutex is needed because a wrong notice could come from the scan thread while the main
    // thread is also recording.
    void update(CmObject*, int32_t) override
    {
        std::lock_guard guard(lock);
        threads.push_back(std::this_thread::get_id());
    }
    std::mutex lock;
    std::vector<std::thread::id> threads;
};

class AutoBrowseScan : public AutoBrowseFixture
{
protected:
    void SetUp() override
    {
        AutoBrowseFixture::SetUp();
        // set returns the dialogs that were in place; they are kept so that TearDown can put them
        // back for tests that run later.
        savedDialogs = UAlertDialogs::set(nullptr);
    }
    void TearDown() override
    {
        // The observer is static and not tied to one controller, so it would stay active for the
        // scans of later tests if it were not cleared.
        AutoBrowseController::setRecordObserver(nullptr);
        UAlertDialogs::set(savedDialogs);
        AutoBrowseFixture::TearDown();
    }

    // Creates the parent folders as needed and returns the full path. The default content is only
    // four bytes, so a wave file made this way counts for the scan without holding any sound.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes = {'R', 'I', 'F', 'F'})
    {
        fs::create_directories(fs::path(scratch.at(name)).parent_path());
        samplefiletest::writeFile(scratch.at(name), bytes);
        return scratch.at(name);
    }
    // A program file whose stored category is (3, 1).
    std::string writeProgram(const std::string& name)
    {
        const std::string path =
            write(name, contentnodetest::fxpFile(contentnodetest::programChunk(4110, "Grand", {}, {})).data);
        // The pair is main then sub category, and true selects storing it in the file. The scan
        // has to read it back from there and pack it into the row.
        int16_t pair[2] = {3, 1};
        EXPECT_TRUE(accessProgramFileCategory(VstPathFromFNPath(filePath(path)), pair, true));
        return path;
    }
    // What the main thread's idle work delivers: posted messages, then the
    // deferred change notices.
    static void deliverPosted()
    {
        // Messages go first because handling them can change values and so queue further notices,
        // which the deferred delivery then picks up in the same round.
        FMessenger::getGlobal()->dispatchPosted();
        if (FDependencies* dependencies = FDependencies::getInstance())
            dependencies->deliverDeferred(nullptr);
    }
    // Starts the scan and delivers posted messages until it has finished.
    static bool scanAndWait(AutoBrowseController& controller)
    {
        if (!controller.startScan())
            return false;
        // The limit turns a scan that never ends into a failed test, and the steady clock keeps it
        // independent of changes to the system time.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (controller.isScanning() && std::chrono::steady_clock::now() < limit)
        {
            deliverPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The scan may post its last messages between the final round of the loop and the moment
        // it reports being finished; this round collects them.
        deliverPosted();
        // After a timeout this is false, as it is when the scan did not start, so callers need
        // only one check.
        return !controller.isScanning();
    }

    UAlertDialogs* savedDialogs = nullptr;
};

}  // namespace

TEST_F(AutoBrowseScan, RecordsAcceptedFilesOnceAndSkipsHiddenFoldersAndLinks)
{
    const std::string top = scratch.at("Library");
    write("Library/Piano/soft.wav");
    writeProgram("Library/Piano/grand.fxp");
    write("Library/Piano/readme.txt");
    write("Library/.cache/hidden.wav");
    fs::create_directories(scratch.at("Library/Empty"));
    // The link leads back to the top folder, so a walk that followed links would go round in
    // circles or record the same files again under Loop.
    fs::create_directory_symlink(top, scratch.at("Library/Piano/Loop"));

    // The second pass uses a new controller on the same database and expects the same rows, so
    // scanning a folder again must not add duplicates.
    for (int pass = 0; pass < 2; pass++)
    {
        SCOPED_TRACE(pass);
        auto controller = CmRef<AutoBrowseController>::adopt(new AutoBrowseController(nullptr));
        ThreadRecorder recorder;
        for (const char* name : {"folderInfo", "fileInfo", "titleString"})
            controller->getValue(name)->addDependent(&recorder);
        controller->addFolder(folderPath(top));
        ASSERT_TRUE(scanAndWait(*controller));
        EXPECT_FALSE(controller->isCancelRequested());
        // The recorder is declared after the controller and destroyed before it, so it must be
        // detached here or the values would keep a pointer to a dead object.
        for (const char* name : {"folderInfo", "fileInfo", "titleString"})
            controller->getValue(name)->removeDependent(&recorder);

        // Without this check the loop over the threads would pass trivially when no notice had
        // arrived.
        EXPECT_FALSE(recorder.threads.empty());
        for (const std::thread::id& thread : recorder.threads)
            EXPECT_EQ(thread, std::this_thread::get_id()) << "a value changed on the scan thread";

        // Rows for the two accepted files and the folders leading to them;
        // the program's category is (3 << 16) + 1.
        EXPECT_EQ(rows("path like '" + top + "%'", true),
                  (std::vector<std::string>{top + "|0", top + "/Piano|0", top + "/Piano/grand.fxp|196609",
                                            top + "/Piano/soft.wav|0"}));
        // The scanned folder and every folder above it carry the mask.
        const std::string above = fs::path(top).parent_path().string();
        // Two rows are expected, the scanned folder and its direct parent; a mask stored only on
        // the scanned folder would give one.
        EXPECT_EQ(rows("(path='" + top + "' or path='" + above + "') and fileTypes is not null").size(), 2u);
    }
}

TEST_F(AutoBrowseScan, AnAttachedTreeGetsTheScannedFolderOnTheUserInterfaceThread)
{
    write("Tree/Keys/soft.wav");
    // The window that shows the tree hears which folder to list afresh.
    browsertest::FakeWindowController window;
    auto root = NodeRef<RootNode>::adopt(new RootNode(&window, "root"));
    auto* browser = new BrowserController;
    CmRef<CmObject> browserHold = CmRef<CmObject>::adopt(static_cast<CmObject*>(browser));
    browser->setRoot(root.get());
    browser->getInformer();
    GTree* tree = browser->getTree();
    ThreadRecorder recorder;
    tree->addDependent(&recorder);

    // This controller is given a tree to update, so the scan has to bring its result into the tree
    // as well as the database.
    auto controller = CmRef<AutoBrowseController>::adopt(new AutoBrowseController(tree));
    controller->addFolder(folderPath(scratch.at("Tree/Keys")));
    ASSERT_TRUE(scanAndWait(*controller));
    tree->removeDependent(&recorder);

    // Searches without inserting, so a result other than null proves that the scan itself put the
    // entry there.
    GTreeEntry* keys = findOrInsertTreeEntry(tree, folderPath(scratch.at("Tree/Keys")), false);
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->countChildren(), 1);
    EXPECT_EQ(browsertest::nameOf(cmCast<BrowserNode>(keys->childAt(0)->getDataObject())), "soft.wav");
    // The whole list is compared, so a second refresh or one for a parent folder would also fail.
    EXPECT_EQ(window.refreshed, std::vector<std::string>{"Keys"});
    EXPECT_FALSE(recorder.threads.empty());
    for (const std::thread::id& thread : recorder.threads)
        EXPECT_EQ(thread, std::this_thread::get_id()) << "the tree changed on the scan thread";
}

TEST_F(AutoBrowseScan, AMissingChosenFolderIsReportedAndNothingIsScanned)
{
    AlertRecorder alerts;
    auto controller = CmRef<AutoBrowseController>::adopt(new AutoBrowseController(nullptr));
    const std::string missing = scratch.at("Nowhere");
    controller->getValue("pathString")->fromString(missing.c_str());
    auto* path = new FNPath(folderPath(missing));
    controller->getPathController()->setPath(path);
    // The test drops its own reference from new once the path has been handed to the path
    // controller.
    path->release();

    EXPECT_FALSE(controller->startScan());
    EXPECT_FALSE(controller->isScanning());
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_EQ(alerts.messages[0], "The Folder " + missing + "\n does not exist.");
    // The start is refused before the progress display is switched on, so a failed attempt leaves
    // the window in its idle state.
    EXPECT_FALSE(controller->getValue("progress")->isEnabled());
    EXPECT_TRUE(rows().empty());
}

TEST_F(AutoBrowseScan, CancelClosesWhenIdleAndStopsARunningWalkKeepingWhatItRecorded)
{
    for (int i = 0; i < 12; i++)
        write("Many/take" + std::to_string(i) + ".wav");
    auto controller = CmRef<AutoBrowseController>::adopt(new AutoBrowseController(nullptr));

    FMessage close("MsgCloseRequest");
    EXPECT_EQ(controller->handleMessage(&close), 1) << "idle: the window may close";
    controller->getValue("cancel")->setValueAndNotify(1);
    EXPECT_FALSE(controller->isCancelRequested()) << "idle: cancel only closes";
    // Puts the value back to 0, so that the later press during the scan is again a change from 0
    // to 1.
    controller->getValue("cancel")->setValue(0);

    // The walk waits after its first file until "cancel" was pressed.
    static std::mutex gate;
    // The observer lambda captures nothing, so what it shares with the test has to be static.
    // Statics survive a repeated run of the test, hence the explicit reset below.
    static std::condition_variable signal;
    static int recorded;
    static bool released;
    recorded = 0;
    released = false;
    AutoBrowseController::setRecordObserver(
        [](AutoBrowseController&, const FPath&)
        {
            std::unique_lock lock(gate);
            // Only the first file blocks. The wait releases the gate, so the main thread can take
            // it, and it ends after 30 seconds so that a failed test does not hold the scan thread
            // forever.
            if (++recorded == 1)
            {
                signal.notify_all();
                signal.wait_for(lock, std::chrono::seconds(30), [] { return released; });
            }
        });
    controller->addFolder(folderPath(scratch.at("Many")));
    ASSERT_TRUE(controller->startScan());
    {
        std::unique_lock lock(gate);
        // The predicate matters: if the scan thread recorded its file and signalled before this
        // wait began, recorded is already 1 and the wait returns at once.
        ASSERT_TRUE(signal.wait_for(lock, std::chrono::seconds(30), [] { return recorded > 0; }));
    }
    EXPECT_EQ(controller->handleMessage(&close), -1) << "scanning: closing is refused";
    // Cancel has to be pressed before released is set. In the other order the walk could go on and
    // record more of the twelve files before it saw the request.
    controller->getValue("cancel")->setValueAndNotify(1);
    EXPECT_TRUE(controller->isCancelRequested());
    {
        std::lock_guard lock(gate);
        released = true;
    }
    signal.notify_all();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (controller->isScanning() && std::chrono::steady_clock::now() < limit)
    {
        deliverPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(controller->isScanning());
    // Exactly one file was recorded: the walk noticed the request before the second. The counter
    // can be read without the gate because the scan has finished.
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(rows("folder=0").size(), 1u) << "the file recorded before the cancel is committed";
}

TEST_F(AutoBrowseScan, AMountedArchiveIsWalkedInsideUnderItsUrl)
{
    const std::string archive =
        buildArchive("Grand.zov", {{"archive.xml", archivetest::describedXml(kScanGuid, "Grand Piano", "Grand")},
                                   {"Keys/tone.wav", "RIFF"},
                                   {"Keys/notes.doc", "text"}});
    FString token;
    ASSERT_TRUE(fileSystem->mount(filePath(archive), token, false));
    // The URL below is built from the constant, so it leads to this archive only if mounting
    // produced the same token.
    ASSERT_STREQ(token.text(), kScanToken);

    auto controller = CmRef<AutoBrowseController>::adopt(new AutoBrowseController(nullptr));
    controller->addFolder(FUrl::FUrlFromText((std::string("archive://") + kScanToken + "/").c_str()));
    ASSERT_TRUE(scanAndWait(*controller));
    const std::string root = std::string("archive://") + kScanToken + "/";
    // Inside an archive, folder rows end with a slash, unlike folder rows on disk. The description
    // and the .doc file leave no rows.
    EXPECT_EQ(rows(), (std::vector<std::string>{root, root + "Keys/", root + "Keys/tone.wav"}));
    EXPECT_TRUE(db->isArchiveRoot(kScanToken));
    FString title;
    controller->getValue("titleString")->toString(title);
    // The title shows the archive's file name, neither its token nor the "Grand Piano" of its
    // description.
    EXPECT_STREQ(title.text(), "Scanning new content file: Grand.zov");
}

// Another instance reads the file while the scan commits: the refused batch
// is rolled back and walked again, and the second walk is stored.
TEST_F(AutoBrowseScan, ARefusedCommitIsRolledBackAndTheBatchWalkedAgain)
{
    write("Shared/Keys/soft.wav");
    write("Shared/Keys/loud.wav");
    static Sqlite::Database* reader;
    static int recorded;
    Sqlite::Database otherInstance;
    ASSERT_TRUE(
        otherInstance.open(db->getDatabase() ? sqlite3_db_filename(db->getDatabase()->getHandle(), "main") : ""));
    // Its shared lock holds off the scan's commit; this connection gives up
    // waiting soon.
    ASSERT_TRUE(otherInstance.execute("begin transaction"));
    // In SQLite a plain "begin transaction" takes no lock yet; this read takes the shared lock,
    // which the open transaction then keeps until it is committed.
    ASSERT_TRUE(otherInstance.execute("select count (*) from files"));
    // With 30 milliseconds the scan's commit is refused quickly instead of waiting for the reader,
    // which lets go only after the walk has started again.
    sqlite3_busy_timeout(db->getDatabase()->getHandle(), 30);
    reader = &otherInstance;
    recorded = 0;
    // The first file of the second walk: the other instance is done.
    AutoBrowseController::setRecordObserver(
        [](AutoBrowseController&, const FPath&)
        {
            // Files 1 and 2 belong to the first walk, whose commit is refused. File 3 opens the
            // second walk, and ending the reader's transaction there frees the file before the
            // second commit. Files 3 and 4 give the expected total of 4.
            if (++recorded == 3)
                reader->execute("commit transaction");
        });
    auto controller = CmRef<AutoBrowseController>::adopt(new AutoBrowseController(nullptr));
    const std::string top = scratch.at("Shared/Keys");
    controller->addFolder(folderPath(top));
    ASSERT_TRUE(scanAndWait(*controller));
    EXPECT_EQ(recorded, 4);
    EXPECT_EQ(db->getTransactionDepth(), 0);
    // Confirms that the commit issued inside the observer took effect, so the query below starts a
    // fresh read instead of seeing the old state.
    EXPECT_FALSE(otherInstance.inTransaction());
    // What another connection finds in the file.
    Sqlite::Query stored(otherInstance, "select path from files where folder=0 order by path");
    std::vector<std::string> paths;
    while (stored.next())
        paths.emplace_back(stored.getString(0));
    EXPECT_EQ(paths, (std::vector<std::string>{top + "/loud.wav", top + "/soft.wav"}));
}

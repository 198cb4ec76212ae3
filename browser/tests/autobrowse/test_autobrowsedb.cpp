// The browse database on real database files in scratch folders: schema and
// codes, folder rows, file-type masks, moves, path patterns, transactions,
// lookups, archive roots, the file finder and the scan thread beside the
// user-interface thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/autobrowse/folderstack.h"
#include "browser/tests/autobrowse/categoryfilter.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "base/filetypes/ffiletype.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "platform/files/platformfolders.h"
#include "platform/sqlite/sqlitedatabase.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/filebytes.h"
#include "testsupport/tempfolder.h"

namespace
{

// Drives a real AutoBrowseDB on a file in a scratch folder and checks the outcome mostly by
// reading the stored rows back with plain SQL, so a wrong row shows even where the class would
// answer well. Path texts become path objects, a FolderStack built from the parent supplies the
// folder rows, and file-type masks are brought up to date by a separate step after the inserts.
// The log sink, node maker and chooser are process-wide function pointers: a test swaps one in,
// keeps the former value and puts it back. Plain functions carry no object, so what they record
// lies in statics or behind a file-level pointer.
constexpr const char* kArchiveHost = "00112233445566778899AABBCCDDEEFF";

// The caller owns the returned path; the tests hand it straight to CmRef::adopt, which releases it
// at the end of the scope.
FPath* autoBrowseStoredPath(const std::string& text, bool folder)
{
    return makePathFromDatabaseString(text.c_str(), folder);
}

// A null path gives an empty text, so that "nothing found" can be compared like any other answer.
std::string autoBrowseTextOf(const FPath* path)
{
    FString text;
    if (path)
        path->getFullPath(text);
    // A std::string must not be built from a null pointer, hence the test before the conversion.
    return text.text() ? text.text() : "";
}

using autobrowsetest::CategoryFilter;

// Runs the sqlite3 command-line tool on file with the statements on its
// input, so that a fixture is written by SQLite itself and not through our
// wrapper; true when the tool ran them all.
bool runSqliteTool(const std::string& file, const std::string& statements)
{
    // With -bail the tool stops at the first failing statement and exits with a non-zero status,
    // which pclose hands back. The single quotes let the path hold spaces, but it must hold no
    // single quote itself.
    const std::string command = "sqlite3 -bail '" + file + "' > /dev/null";
    FILE* tool = popen(command.c_str(), "w");
    if (!tool)
        return false;
    // The result is kept rather than returned at once, because pclose has to run after a short
    // write too.
    const bool written = std::fwrite(statements.data(), 1, statements.size(), tool) == statements.size();
    // pclose waits for the tool to end, so the database file is complete when this function
    // returns.
    return pclose(tool) == 0 && written;
}

// Collects the browse database's one-line reports while it lives.
class LogCapture
{
public:
    // Create the capture before the database it listens to: a constructor that fails to open its
    // file reports at once.
    LogCapture() { saved = AutoBrowseDB::setLogSink(&LogCapture::add); }
    // The former sink comes back first, then the lines go; they are static and would otherwise
    // show up in the next capture.
    ~LogCapture()
    {
        AutoBrowseDB::setLogSink(saved);
        lines().clear();
    }
    // A copy would put the saved sink back a second time, possibly while another capture is
    // active.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static std::vector<std::string>& lines()
    {
        // The sink is a plain function without a context argument, so the lines must be reachable
        // without a LogCapture object.
        static std::vector<std::string> captured;
        return captured;
    }

private:
    static void add(const char* line) { lines().emplace_back(line); }
    AutoBrowseDB::LogSink saved = nullptr;
};

// The database on a scratch file, with the browser types bank, program,
// script, wave, AIFF and AIFC registered in that order (codes 1 ... 32).
class AutoBrowseDBTest : public ::testing::Test
{
protected:
    // The types are registered before open(), because a new database gives out its codes from the
    // types known when it is created. The position sets the bit: the bank is first and gets 1, the
    // wave file fourth and gets 1 << 3 = 8, AIFC sixth and gets 32.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (const FFileType* type :
             {&browserfiletypes::effectBank(), &browserfiletypes::effectProgram(), &browserfiletypes::scriptFile(),
              &browserfiletypes::waveFile(), &browserfiletypes::aiffFile(), &browserfiletypes::aifcFile()})
            FileNode::registerNodeType(type, nullptr, nullptr);
        open();
    }

    void open()
    {
        // Closes the old connection before the new one opens; make_unique alone would build the
        // second database while the first still held the file.
        db.reset();
        db = std::make_unique<AutoBrowseDB>(file().c_str());
        // A failing ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(db->isOpen());
    }
    std::string file() const { return folder.at("autobrowse2.db"); }

    // A file row as the scan adds it: the folders above it first.
    void insert(const std::string& text, int32_t categ = -1)
    {
        // Two path objects are needed because ascend() changes the path it is called on: the clone
        // becomes the parent folder while the original still names the file.
        CmRef<FPath> path = CmRef<FPath>::adopt(autoBrowseStoredPath(text, false));
        CmRef<FPath> parent = CmRef<FPath>::adopt(cmCast<FPath>(path->clone()));
        ASSERT_TRUE(parent->ascend());
        FolderStack stack(*parent);
        // Masks are a separate matter: tests that look at fileTypes call update() on the folders
        // after their inserts.
        db->insertFile(*path, categ, stack);
    }
    void update(const std::string& folderText)
    {
        CmRef<FPath> path = CmRef<FPath>::adopt(autoBrowseStoredPath(folderText, true));
        db->updateFolderFileTypes(*path);
    }
    void remove(const std::string& text, bool isFolder)
    {
        CmRef<FPath> path = CmRef<FPath>::adopt(autoBrowseStoredPath(text, isFolder));
        db->removePath(*path);
    }

    // One column of every row whose path matches, as text ("NULL" for NULL),
    // ordered by path.
    std::vector<std::string> column(const char* name, const char* where = "1")
    {
        // ifnull keeps a missing value apart from an empty text: the root's file name reads "",
        // its category "NULL". Both arguments are pasted into the statement, so pass constant SQL
        // text here and no path.
        const std::string sql =
            std::string("select ifnull (") + name + ", 'NULL') from files where " + where + " order by path";
        Sqlite::Query query(*db->getDatabase(), sql.c_str());
        std::vector<std::string> values;
        while (query.next())
            values.emplace_back(query.getString(0));
        return values;
    }
    std::string valueAt(const char* name, const std::string& path)
    {
        // The path is bound as a parameter and compared with "=", so quotes, '%' and '_' in it
        // have no special meaning. "none" says there is no such row, "NULL" that the row exists
        // but the column is empty.
        Sqlite::Query query(*db->getDatabase(),
                            (std::string("select ifnull (") + name + ", 'NULL') from files where path=?").c_str());
        query.bindVariable(1, path.c_str());
        return query.next() ? query.getString(0) : "none";
    }
    // For a path without a row std::stoi gets "none" and throws, which fails the test instead of
    // yielding a made-up id.
    int32_t idOf(const std::string& text) { return std::stoi(valueAt("id", text)); }

    // Members go in reverse order, so the database closes its file before the type scope and the
    // scratch folder end. Keep db last.
    orvtest::TempFolder folder{"orv_autobrowse_"};
    browsertest::NodeTypeScope nodeTypes;
    std::unique_ptr<AutoBrowseDB> db;
};

}  // namespace

TEST_F(AutoBrowseDBTest, ANewFileHoldsTheSchemaAndOneCodePerRegisteredType)
{
    // Ordered by rowid, the schema entries come back in the order in which the statements created
    // them.
    Sqlite::Query schema(*db->getDatabase(), "select sql from sqlite_master order by rowid");
    std::vector<std::string> statements;
    while (schema.next())
        statements.emplace_back(schema.getString(0));
    // SQLite stores the statement text with its opening keywords in upper case and the rest as
    // written, which is why "on" stays small. The comparison therefore fixes the exact column
    // list, spacing included.
    EXPECT_EQ(statements, (std::vector<std::string>{
                              "CREATE TABLE files (id INTEGER PRIMARY KEY, parent INTEGER, folder INTEGER, path TEXT, "
                              "categ INTEGER, filename TEXT, fileTypes INTEGER)",
                              "CREATE INDEX f1 on files (path)",
                              "CREATE INDEX f2 on files (categ)",
                              "CREATE INDEX f3 on files (filename)",
                              "CREATE TABLE fileTypes (ext TEXT, code INTEGER)",
                          }));
    // A plain scan of the table gives the rows in insertion order, which here shows the
    // registration order.
    Sqlite::Query codes(*db->getDatabase(), "select ext, code from fileTypes");
    std::vector<std::string> rows;
    while (codes.next())
        rows.push_back(std::string(codes.getString(0)) + "=" + codes.getString(1));
    // AIFF and AIFC share the extension "aif" but keep a bit each, so the table has two rows for
    // it.
    EXPECT_EQ(rows, (std::vector<std::string>{"fxb=1", "fxp=2", "txt=4", "wav=8", "aif=16", "aif=32"}));
    // A lookup by extension finds the first of two equal ones.
    EXPECT_EQ(db->getFileTypeCode("aif"), 16);
    // Zero means "no code": or-ed into a folder's mask it changes nothing.
    EXPECT_EQ(db->getFileTypeCode("mp3"), 0);
    EXPECT_EQ(db->getFileTypeCodeForType(browserfiletypes::waveFile()), 8);
}

TEST_F(AutoBrowseDBTest, StoredCodesWinOverTheRegistrationOrder)
{
    db.reset();
    const std::string other = folder.at("other.db");
    // The file comes with codes that match neither the registration order nor its count, and
    // without the indexes, so the values read below can have come from this table alone.
    ASSERT_TRUE(runSqliteTool(other, "create table files (id INTEGER PRIMARY KEY, parent INTEGER, folder INTEGER, "
                                     "path TEXT, categ INTEGER, filename TEXT, fileTypes INTEGER);\n"
                                     "create table fileTypes (ext TEXT, code INTEGER);\n"
                                     "insert into fileTypes values ('wav', 64), ('fxp', 4096);\n"));
    AutoBrowseDB reopened(other.c_str());
    ASSERT_TRUE(reopened.isOpen());
    EXPECT_EQ(reopened.getFileTypeCode("wav"), 64);
    EXPECT_EQ(reopened.getFileTypeCode("fxp"), 4096);
    // "fxb" is registered but has no row in this table, and opening the file does not give it a
    // code. Masks already stored are built from the stored codes, so numbering anew would change
    // what they mean.
    EXPECT_EQ(reopened.getFileTypeCode("fxb"), 0);
}

TEST_F(AutoBrowseDBTest, AFileThatCannotBeOpenedLeavesADatabaseThatAnswersEmpty)
{
    // SQLite creates a missing file but not missing folders, so this open must fail.
    const std::string bad = folder.at("missing/folder/x.db");
    LogCapture log;
    AutoBrowseDB broken(bad.c_str());
    EXPECT_FALSE(broken.isOpen());
    // A path that cannot be opened differs from a locked file: the database does not wait for it,
    // and even a forced retry below gives up.
    EXPECT_FALSE(broken.isWaitingForBusyFile());
    EXPECT_FALSE(broken.retryOpen(true));
    // The reason is logged, not dropped.
    ASSERT_EQ(LogCapture::lines().size(), 1u);
    EXPECT_NE(LogCapture::lines()[0].find(bad), std::string::npos) << LogCapture::lines()[0];
    EXPECT_NE(LogCapture::lines()[0].find("cannot be opened (open: unable to open"), std::string::npos)
        << LogCapture::lines()[0];
    CmRef<FPath> path = CmRef<FPath>::adopt(autoBrowseStoredPath("/a/b.wav", false));
    FolderStack stack(*path);
    // Without a database ensureFolders answers -1, while getPathId answers 0 for "no such row";
    // callers must not mix the two.
    EXPECT_EQ(broken.ensureFolders(stack), -1);
    broken.insertFile(*path, 1, stack);
    broken.removePath(*path);
    EXPECT_EQ(broken.getPathId(*path), 0);
    EXPECT_FALSE(broken.renameOrMove(*path, *path));
    AutoBrowseDB::Row row;
    EXPECT_FALSE(broken.lookupPath(row, *path));
    EXPECT_EQ(broken.findFirstPathByFilename("b.wav"), nullptr);
    AutoBrowseDB::RowIterator top(broken);
    EXPECT_FALSE(top.next(row));
    EXPECT_FALSE(broken.folderHasMatches(CategoryFilter(1, -1), *path));
    AutoBrowseDB::FileFinder finder(broken);
    EXPECT_EQ(finder.chooseLocation("b.wav", VstPath("/x/b.wav")), nullptr);
    // Transactions report success on a closed database and the depth stays 0, so a caller's begin
    // and commit pair runs through without asking isOpen() first.
    EXPECT_TRUE(broken.beginTransaction());
    EXPECT_TRUE(broken.commitTransaction());
    EXPECT_EQ(broken.getTransactionDepth(), 0);
}

// The file as several instances, full disks and crashes leave it: a second
// real connection that holds it while this one opens or commits, a page
// damaged behind SQLite's back, a file that is no database. Each case ends
// with the rows a fresh connection finds in the file.
class AutoBrowseDBSharedFile : public AutoBrowseDBTest
{
protected:
    // Kept small because some cases hold a lock on purpose and must wait the whole time out.
    static constexpr int kShortBusyTimeout = 30;

    // Unlike open(), this does not assert that the database is open: in the busy case it is
    // expected to be closed.
    void reopenWithShortTimeout()
    {
        db.reset();
        db = std::make_unique<AutoBrowseDB>(file().c_str(), kShortBusyTimeout);
    }
    // The file paths stored in the file, read through a connection of its
    // own.
    std::vector<std::string> storedFiles()
    {
        // The fixture's connection goes first, so the rows returned are those really in the file
        // and not what one connection still had in memory.
        db.reset();
        AutoBrowseDB reopened(file().c_str(), kShortBusyTimeout);
        std::vector<std::string> paths;
        // A marker instead of an empty list, because one case expects no files at all and would
        // otherwise pass when the file cannot be opened.
        if (!reopened.isOpen())
            return {"<not open>"};
        Sqlite::Query query(*reopened.getDatabase(), "select path from files where folder=0 order by path");
        while (query.next())
            paths.emplace_back(query.getString(0));
        return paths;
    }
    // Many rows, so that the table spans several pages.
    void fillPages()
    {
        // One transaction around all 300 inserts saves a commit per statement. The numbers 1000 to
        // 1299 keep the names equally long.
        db->beginTransaction();
        for (int i = 0; i < 300; i++)
            insert("/library/a/rather/long/folder/name/file" + std::to_string(1000 + i) + ".wav");
        ASSERT_TRUE(db->commitTransaction());
    }

    // A second real connection; its locks act on the database under test as those of another
    // running instance would.
    Sqlite::Database other;
    // Built before SetUp runs, so it also hears the first open; the loop over the cases empties it
    // before each one.
    LogCapture log;
};

// Each case starts from a new file, acts on it, and is then judged in the same way: the rows a
// fresh connection reads, the file set aside, and the exact number and order of log lines.
TEST_F(AutoBrowseDBSharedFile, BusyDamagedAndForeignFilesKeepWhatWasStored)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> stored;  // files found after reopening
        std::vector<std::string> logged;  // a text each log line holds, in order; one line each
        bool setAside;                    // the old file kept as "autobrowse2.db.damaged"
    };
    const Case cases[] = {
        {"busy at open: waits for the other instance, then opens",
         [&]
         {
             // Outside a transaction each statement commits by itself, so this row is in the file
             // before the lock is taken.
             insert("/keep/one.wav");
             ASSERT_TRUE(other.open(file().c_str()));
             // An exclusive transaction keeps other connections from reading too, so the reopened
             // database cannot even load its schema.
             ASSERT_TRUE(other.execute("begin exclusive transaction"));
             reopenWithShortTimeout();
             EXPECT_FALSE(db->isOpen());
             EXPECT_TRUE(db->isWaitingForBusyFile());
             // Not yet due, and still locked when forced.
             EXPECT_FALSE(db->retryOpen());
             EXPECT_FALSE(db->retryOpen(true));
             ASSERT_TRUE(other.execute("commit transaction"));
             // The lock is gone by now, yet an unforced call still answers false because its time
             // has not come. That shows it makes no attempt early; forcing skips the wait.
             EXPECT_FALSE(db->retryOpen());
             ASSERT_TRUE(db->retryOpen(true));
             EXPECT_FALSE(db->isWaitingForBusyFile());
             // The codes must be loaded by the late opening as well, not just by the constructor.
             EXPECT_EQ(db->getFileTypeCode("wav"), 8);
             insert("/keep/two.wav");
         },
         {"/keep/one.wav", "/keep/two.wav"},
         {"is locked by another instance", "is locked by another instance"},
         false},
        {"busy at commit: rolled back and reported, the next batch is stored",
         [&]
         {
             reopenWithShortTimeout();
             insert("/keep/one.wav");
             // Another instance reads: its shared lock holds off the commit.
             ASSERT_TRUE(other.open(file().c_str()));
             // A plain begin takes no lock yet; the select below takes the shared lock, and the
             // open transaction holds it until its commit.
             ASSERT_TRUE(other.execute("begin transaction"));
             ASSERT_TRUE(other.execute("select count (*) from files"));
             EXPECT_TRUE(db->beginTransaction());
             // Depth is now 2, so it takes two commits to reach the file.
             db->beginTransaction();
             insert("/lost/refused.wav");
             // The inner commit just lowers the depth and succeeds; the refusal can show only at
             // the outer one, which really writes.
             EXPECT_TRUE(db->commitTransaction());  // the inner pair
             EXPECT_FALSE(db->commitTransaction());
             // Both the counter and SQLite's own transaction must be closed after the refusal.
             // With a depth left at 1, the next begin would count as nested and start no
             // transaction.
             EXPECT_EQ(db->getTransactionDepth(), 0);
             EXPECT_FALSE(db->getDatabase()->inTransaction());
             ASSERT_TRUE(other.execute("commit transaction"));
             // The scan runs its batch again.
             EXPECT_TRUE(db->beginTransaction());
             // "/lost/refused.wav" is missing from the expected rows: the rollback took it out,
             // and the batch after it is stored in full.
             insert("/keep/again.wav");
             EXPECT_TRUE(db->commitTransaction());
             insert("/keep/after.wav");
         },
         {"/keep/after.wav", "/keep/again.wav", "/keep/one.wav"},
         {"a batch was refused (execute: database is locked) and rolled back"},
         false},
        {"a damaged page: set aside, a fresh database",
         [&]
         {
             fillPages();
             // Closed before the bytes are read, so that the copy is the finished file and nothing
             // writes to it afterwards.
             db.reset();
             std::string bytes = testsupport::readFileBytes(file());
             ASSERT_GT(bytes.size(), 8u * 4096u);
             // Overwrites bytes 12288 to 16383, the fourth page of 4096 bytes. The header on the
             // first page stays intact, so the file still looks like a database and the damage is
             // found by the page check.
             bytes.replace(3 * 4096, 4096, std::string(4096, '\xa5'));
             testsupport::writeFileBytes(file(), bytes);
             // An earlier damaged file is never overwritten.
             testsupport::writeFileBytes(file() + ".damaged", "older");
             reopenWithShortTimeout();
             ASSERT_TRUE(db->isOpen());
             ASSERT_FALSE(LogCapture::lines().empty());
             EXPECT_NE(LogCapture::lines().back().find("was damaged (open: quick check: "), std::string::npos);
             // The old file is moved aside byte for byte under the next free name, as ".damaged"
             // is already taken.
             EXPECT_EQ(testsupport::readFileBytes(file() + ".damaged-2"), bytes);
             EXPECT_EQ(testsupport::readFileBytes(file() + ".damaged"), "older");
             EXPECT_EQ(db->getFileTypeCode("wav"), 8);
             insert("/fresh/one.wav");
         },
         {"/fresh/one.wav"},
         {"): kept as \"" + file() + ".damaged-2\", a fresh database replaces it"},
         true},
        {"no database at all: set aside, a fresh database",
         [&]
         {
             db.reset();
             // These bytes lack the header of a database file, so this takes the "not a database"
             // route instead of the page check.
             testsupport::writeFileBytes(file(), std::string(2048, '\x5a'));
             reopenWithShortTimeout();
             ASSERT_TRUE(db->isOpen());
             EXPECT_EQ(testsupport::readFileBytes(file() + ".damaged"), std::string(2048, '\x5a'));
         },
         {},
         {"(open: file is not a database): kept as \"" + file() + ".damaged\", a fresh database replaces it"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture::lines().clear();
        // In the first round the database from SetUp is still open here. POSIX lets an open file
        // lose its name, and open() below then closes it and creates a new one.
        std::filesystem::remove(file());
        std::filesystem::remove(file() + ".damaged");
        std::filesystem::remove(file() + ".damaged-2");
        open();
        // An ASSERT that fails inside the case leaves just the lambda; the checks below still run.
        c.act();
        // Gives up any lock a case has left behind, which would otherwise keep storedFiles from
        // opening the file.
        other.close();
        EXPECT_EQ(storedFiles(), c.stored);
        EXPECT_EQ(std::filesystem::exists(file() + ".damaged"), c.setAside);
        const std::vector<std::string>& lines = LogCapture::lines();
        // The sizes must agree before the loop indexes both lists. As storedFiles has run by now,
        // this also shows that reopening the file reported nothing.
        ASSERT_EQ(lines.size(), c.logged.size()) << (lines.empty() ? "" : lines.back());
        for (size_t i = 0; i < lines.size(); i++)
        {
            EXPECT_NE(lines[i].find(c.logged[i]), std::string::npos) << lines[i];
            // Each line names the file.
            EXPECT_NE(lines[i].find("\"" + file() + "\""), std::string::npos) << lines[i];
        }
    }
}
TEST_F(AutoBrowseDBTest, InsertingAFileMakesItsFolderRowsOnce)
{
    insert("/a/b/c.wav");
    // A category packs two numbers, the main one in the high 16 bits and the sub-category in the
    // low 16: 3 and 1 give 196609.
    insert("/a/b/d.fxp", (3 << 16) + 1);
    EXPECT_EQ(column("path"), (std::vector<std::string>{"/", "/a", "/a/b", "/a/b/c.wav", "/a/b/d.fxp"}));
    // The root has parent 0, which is no row's id; the other rows point to the folder right above
    // them.
    EXPECT_EQ(column("parent"), (std::vector<std::string>{"0", std::to_string(idOf("/")), std::to_string(idOf("/a")),
                                                          std::to_string(idOf("/a/b")), std::to_string(idOf("/a/b"))}));
    EXPECT_EQ(column("folder"), (std::vector<std::string>{"1", "1", "1", "0", "0"}));
    EXPECT_EQ(column("filename"), (std::vector<std::string>{"", "a", "b", "c.wav", "d.fxp"}));
    // The -1 that insert() passes by default is stored as NULL, just as folders have no category.
    EXPECT_EQ(column("categ"),
              (std::vector<std::string>{"NULL", "NULL", "NULL", "NULL", std::to_string((3 << 16) + 1)}));

    // A stack whose ids are known is not looked up again.
    CmRef<FPath> b = CmRef<FPath>::adopt(autoBrowseStoredPath("/a/b", true));
    FolderStack stack(*b);
    EXPECT_EQ(db->ensureFolders(stack), idOf("/a/b"));
    // The folders above are already resolved in this stack, so just the new last entry needs a
    // row; its id is the one returned.
    stack.pushChild("new", FPath::kFolder);
    const int32_t made = db->ensureFolders(stack);
    EXPECT_EQ(made, idOf("/a/b/new"));
    EXPECT_EQ(valueAt("parent", "/a/b/new"), std::to_string(idOf("/a/b")));
}

TEST_F(AutoBrowseDBTest, FileTypeMasksClimbToTheRootAndAnswerTheTypeFilter)
{
    insert("/a/b/x.wav");
    insert("/a/b/y.fxp");
    insert("/a/other/z.mp3");
    insert("/a/other/noextension");
    update("/a/b");
    update("/a/other");
    // "wav" is 8 and "fxp" is 2, together 10. "mp3" and a name without an extension have no code
    // and add nothing.
    EXPECT_EQ(valueAt("fileTypes", "/a/b"), "10");
    // Updating "/a/other" gives an empty mask, which must not wipe what "/a/b" brought up: a
    // parent joins the masks of its children.
    EXPECT_EQ(valueAt("fileTypes", "/a"), "10");
    EXPECT_EQ(valueAt("fileTypes", "/"), "10");

    BrowserNodeFilter wave;
    wave.setFileTypeEnabled(browserfiletypes::waveFile(), true);
    BrowserNodeFilter script;
    script.setFileTypeEnabled(browserfiletypes::scriptFile(), true);
    // A filter matches when its bits and the folder's mask overlap: 10 & 8 is not zero for wave,
    // 10 & 4 is zero for script. A folder without a row matches nothing.
    const struct
    {
        const BrowserNodeFilter* filter;
        const char* folder;
        bool matches;
    } cases[] = {
        {&wave, "/a", true},    {&wave, "/a/b", true},  {&wave, "/a/other", false},
        {&script, "/a", false}, {&wave, "/zzz", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        CmRef<FPath> path = CmRef<FPath>::adopt(autoBrowseStoredPath(c.folder, true));
        EXPECT_EQ(db->folderHasMatches(*c.filter, *path), c.matches);
    }

    // The last wave file gone: the masks drop its bit all the way up.
    remove("/a/b/x.wav", false);
    // No update() was called here: removePath recomputes the masks itself, from 10 down to 2 in
    // the folder and in the root.
    EXPECT_EQ(valueAt("fileTypes", "/a/b"), "2");
    EXPECT_EQ(valueAt("fileTypes", "/"), "2");
}

TEST_F(AutoBrowseDBTest, MovingAFolderReRootsItsRowsAndRecomputesBothParents)
{
    insert("/a/b/c.wav");
    insert("/a/b/d/e.fxp");
    insert("/a/keep.txt");
    insert("/c/f.txt");
    // Deepest first, so each folder finds its children's masks ready: "/a/b" gets 8 + 2 = 10, "/a"
    // adds 4 for the text file and gets 14, "/c" gets 4.
    for (const char* text : {"/a/b/d", "/a/b", "/a", "/c"})
        update(text);
    const int32_t moved = idOf("/a/b");

    CmRef<FPath> from = CmRef<FPath>::adopt(autoBrowseStoredPath("/a/b", true));
    CmRef<FPath> to = CmRef<FPath>::adopt(autoBrowseStoredPath("/c/b", true));
    ASSERT_TRUE(db->renameOrMove(*from, *to));
    EXPECT_EQ(column("path", "path like '/c/%'"),
              (std::vector<std::string>{"/c/b", "/c/b/c.wav", "/c/b/d", "/c/b/d/e.fxp", "/c/f.txt"}));
    EXPECT_TRUE(column("path", "path like '/a/b%'").empty());
    // The row keeps its id through the move. The rows below point to it by that id, so deleting
    // and inserting it anew would cut them off.
    EXPECT_EQ(idOf("/c/b"), moved);
    EXPECT_EQ(valueAt("parent", "/c/b"), std::to_string(idOf("/c")));
    // "/a" is left with keep.txt, so 14 falls to 4; "/c" joins its own 4 with the arriving 10 and
    // gets 14.
    EXPECT_EQ(valueAt("fileTypes", "/a"), "4");
    EXPECT_EQ(valueAt("fileTypes", "/c"), "14");

    // A rename in place changes the name and the rows below.
    CmRef<FPath> renamed = CmRef<FPath>::adopt(autoBrowseStoredPath("/c/bee", true));
    ASSERT_TRUE(db->renameOrMove(*to, *renamed));
    EXPECT_EQ(valueAt("filename", "/c/bee"), "bee");
    EXPECT_EQ(valueAt("parent", "/c/bee/d/e.fxp"), std::to_string(idOf("/c/bee/d")));
    EXPECT_EQ(valueAt("id", "/c/b/c.wav"), "none");

    // Moved and renamed at once: the stored name follows.
    CmRef<FPath> file = CmRef<FPath>::adopt(autoBrowseStoredPath("/a/keep.txt", false));
    CmRef<FPath> elsewhere = CmRef<FPath>::adopt(autoBrowseStoredPath("/c/kept.txt", false));
    ASSERT_TRUE(db->renameOrMove(*file, *elsewhere));
    EXPECT_EQ(valueAt("filename", "/c/kept.txt"), "kept.txt");
    // "/a" has lost its last file and its mask is recomputed to 0.
    EXPECT_EQ(valueAt("fileTypes", "/a"), "0");

    CmRef<FPath> unknown = CmRef<FPath>::adopt(autoBrowseStoredPath("/nowhere", true));
    // A source without a row is refused rather than added under the new path.
    EXPECT_FALSE(db->renameOrMove(*unknown, *to));
}

TEST_F(AutoBrowseDBTest, PathPatternsReachOnlyTheFoldersOwnSubtree)
{
    // '_' and '%' in a name are no wildcards, and case counts.
    for (const char* text :
         {"/S/a_b/x.fxp", "/S/aXb/x.fxp", "/S/A_B/x.fxp", "/S/a_b2/x.wav", "/S/100%/x.wav", "/S/1000/x.wav"})
        insert(text);
    for (const char* text : {"/S/a_b", "/S/aXb", "/S/A_B", "/S/a_b2", "/S/100%", "/S/1000"})
        update(text);

    // In a bare LIKE pattern "a_b" would also take "aXb" and, as SQLite ignores ASCII case there,
    // "A_B"; "100%" would take "1000". "a_b2" shares the beginning of the name but is a folder of
    // its own.
    remove("/S/a_b", true);
    remove("/S/100%", true);
    // The order is by byte value: digits before capitals before small letters, and 'X' before '_',
    // so "aXb" precedes "a_b2".
    EXPECT_EQ(column("path", "folder=0"),
              (std::vector<std::string>{"/S/1000/x.wav", "/S/A_B/x.fxp", "/S/aXb/x.fxp", "/S/a_b2/x.wav"}));
    // The folder's own row stays for the next scan, without a stale mask.
    EXPECT_EQ(valueAt("fileTypes", "/S/a_b"), "NULL");
    EXPECT_EQ(valueAt("fileTypes", "/S/aXb"), "2");

    // A move of "/S/a_b2" must not rewrite "/S/aXb2" either.
    insert("/S/aXb2/y.wav");
    CmRef<FPath> from = CmRef<FPath>::adopt(autoBrowseStoredPath("/S/a_b2", true));
    CmRef<FPath> to = CmRef<FPath>::adopt(autoBrowseStoredPath("/S/moved", true));
    ASSERT_TRUE(db->renameOrMove(*from, *to));
    // The row is looked up by its old path, so an answer other than "none" proves that it was not
    // rewritten.
    EXPECT_EQ(valueAt("filename", "/S/aXb2/y.wav"), "y.wav");
    EXPECT_EQ(valueAt("filename", "/S/moved/x.wav"), "x.wav");
}

TEST_F(AutoBrowseDBTest, CategoryFiltersCountProgramsInsideTheFolderOnly)
{
    insert("/Piano/x.fxp", (3 << 16) + 2);
    insert("/Piano2/x.fxp", 4 << 16);
    insert("/Piano2/y.fxp", 3 << 16);
    // One below 5 << 16 is the last value of category 4, so it tests the upper edge of the range:
    // it counts for 4 and not for 5.
    insert("/Piano/sub/z.fxp", (5 << 16) - 1);
    // Sub-category -1 accepts a whole main category, 3 << 16 up to but not including 4 << 16;
    // other values must match exactly. "/Piano" with 3/0 is false although "/Piano2" has such a
    // program, and "/Piano" with 4 is true through its subfolder. The subfolder in turn does not
    // see the programs above it.
    const struct
    {
        const char* folder;
        int16_t category;
        int16_t subCategory;
        bool matches;
    } cases[] = {
        {"/Piano", 3, -1, true},  {"/Piano", 3, 2, true},  {"/Piano", 3, 0, false},      {"/Piano", 4, -1, true},
        {"/Piano", 5, -1, false}, {"/Piano2", 3, 0, true}, {"/Piano/sub", 3, -1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.category) + "/" + std::to_string(c.subCategory));
        CmRef<FPath> path = CmRef<FPath>::adopt(autoBrowseStoredPath(c.folder, true));
        EXPECT_EQ(db->folderHasMatches(CategoryFilter(c.category, c.subCategory), *path), c.matches);
    }
}

TEST_F(AutoBrowseDBTest, NestedTransactionsBeginAndCommitOnce)
{
    db->getDatabase()->setStatementLogging(true);
    db->beginTransaction();
    db->beginTransaction();
    db->commitTransaction();
    // Inserted after the inner commit and before the outer one: the transaction must still be
    // open, so the log may not show a commit ahead of these statements.
    insert("/t/x.wav");
    db->commitTransaction();
    std::vector<std::string> log = db->getDatabase()->takeStatementLog();
    const auto count = [&](const char* sql) { return std::count(log.begin(), log.end(), std::string(sql)); };
    EXPECT_EQ(count("begin transaction"), 1);
    EXPECT_EQ(count("commit transaction"), 1);
    // Being first and last in the log shows that the folder look-ups and inserts lie inside the
    // transaction as well.
    EXPECT_EQ(log.front(), "begin transaction");
    EXPECT_EQ(log.back(), "commit transaction");
    // Every value reached the statements as a parameter.
    for (const std::string& sql : log)
        EXPECT_EQ(sql.find("/t"), std::string::npos) << sql;
}

TEST_F(AutoBrowseDBTest, LookupsAndRowReadersGiveBackTheStoredPaths)
{
    insert("/a/one.fxp", 7);
    insert("/b/one.fxp");
    insert("/b/two.wav");

    CmRef<FPath> one = CmRef<FPath>::adopt(autoBrowseStoredPath("/a/one.fxp", false));
    AutoBrowseDB::Row row;
    ASSERT_TRUE(db->lookupPath(row, *one));
    EXPECT_EQ(autoBrowseTextOf(row.path.get()), "/a/one.fxp");
    EXPECT_FALSE(row.isFolder);
    EXPECT_EQ(row.categ, 7);
    EXPECT_EQ(row.id, db->getPathId(*one));

    // Without a folder the iterator gives the rows at the top level, here just "/"; with a folder,
    // as further down, it gives its direct children.
    AutoBrowseDB::RowIterator top(*db);
    std::vector<std::string> tops;
    while (top.next(row))
        tops.push_back(autoBrowseTextOf(row.path.get()) + (row.isFolder ? " folder" : ""));
    EXPECT_EQ(tops, (std::vector<std::string>{"/ folder"}));

    CmRef<FPath> b = CmRef<FPath>::adopt(autoBrowseStoredPath("/b", true));
    AutoBrowseDB::RowIterator children(*db, *b);
    std::vector<std::string> names;
    while (children.next(row))
        names.push_back(row.path->getName());
    // Sorted here, so the test does not depend on the order in which the iterator delivers the
    // rows.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one.fxp", "two.wav"}));

    CmArray found(0, 10);
    // The array receives newly made paths; as their owner it releases them when it goes.
    found.setOwnership(CmContainer::kOwned);
    EXPECT_TRUE(db->findPathsByFilename("one.fxp", found));
    EXPECT_EQ(found.getCount(), 2);
    CmArray none(0, 10);
    EXPECT_FALSE(db->findPathsByFilename("none", none));
    CmRef<FPath> first = CmRef<FPath>::adopt(db->findFirstPathByFilename("two.wav"));
    EXPECT_EQ(autoBrowseTextOf(first.get()), "/b/two.wav");
    // The text counts as a plain file name because it is bound as a parameter. Pasted between
    // quotes it would turn into a condition that holds for all rows.
    EXPECT_EQ(db->findFirstPathByFilename("x' or '1'='1"), nullptr);
}

TEST_F(AutoBrowseDBTest, StoredTextsBecomeNativePathsOrArchiveUrls)
{
    // The scheme is recognised in either case and the text comes back as stored. Whether the path
    // is a folder follows from the flag: "/a/b" is one here without a closing slash.
    const struct
    {
        const char* text;
        bool folder;
        bool isUrl;
        const char* fullText;
        bool pathIsFolder;
    } cases[] = {
        {"/a/b.wav", false, false, "/a/b.wav", false},
        {"/a/b", true, false, "/a/b", true},
        {"ARCHIVE://00AA/x/y.fxp", false, true, "ARCHIVE://00AA/x/y.fxp", false},
        {"archive://00AA/", true, true, "archive://00AA/", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CmRef<FPath> path = CmRef<FPath>::adopt(autoBrowseStoredPath(c.text, c.folder));
        // cmCast gives null for an object of another class, so these two lines check that exactly
        // one of the two kinds was made.
        EXPECT_EQ(cmCast<FUrl>(path.get()) != nullptr, c.isUrl);
        EXPECT_EQ(cmCast<FNPath>(path.get()) != nullptr, !c.isUrl);
        EXPECT_EQ(autoBrowseTextOf(path.get()), c.fullText);
        EXPECT_EQ(path->isFolder(), c.pathIsFolder);
    }
}

namespace
{
// Puts both arguments into the node's name, so that the test can read from the names which path
// and category it was called with.
BrowserNode* makeCategoryNode(FPath* path, int32_t categ, BrowserNode* parent)
{
    return new BrowserNode(parent, (std::string(path->getName()) + "@" + std::to_string(categ)).c_str());
}
}  // namespace

TEST_F(AutoBrowseDBTest, ArchiveRootsAreTrackedAndTheirProgramsListedByCategory)
{
    const std::string root = std::string("archive://") + kArchiveHost + "/";
    insert(root + "Keys/grand.fxp", 3 << 16);
    insert(root + "Keys/upright.fxp", (3 << 16) + 1);
    insert(root + "Pads/warm.fxp", 3 << 16);
    // Has a category but lies outside the archives, so it must appear in neither the category list
    // nor the nodes below.
    insert("/disk/local.fxp", 9 << 16);
    EXPECT_TRUE(db->isArchiveRoot(kArchiveHost));
    // An archive root is a top-level row like "/", with no folder above it.
    EXPECT_EQ(valueAt("parent", root), "0");

    open();  // read back from the file
    EXPECT_TRUE(db->isArchiveRoot(kArchiveHost));
    EXPECT_FALSE(db->isArchiveRoot("FFEEDDCCBBAA99887766554433221100"));
    CmArray roots(0, 10);
    roots.setOwnership(CmContainer::kOwned);
    db->getArchiveRoots(roots);
    ASSERT_EQ(roots.getCount(), 1);
    EXPECT_STREQ(static_cast<CmString*>(roots.at(0))->text(), kArchiveHost);

    std::vector<int32_t> categories;
    db->listArchiveCategories(categories);
    // Two programs share 3 << 16 and give one entry; 9 << 16 from the disk file is absent.
    EXPECT_EQ(categories, (std::vector<int32_t>{3 << 16, (3 << 16) + 1}));

    // Swapped in around this single call, so the former maker is back before the names are
    // checked.
    const AutoBrowseDB::NodeMaker saved = AutoBrowseDB::setNodeMaker(&makeCategoryNode);
    CmArray nodes(0, 10);
    nodes.setOwnership(CmContainer::kOwned);
    db->createNodesForCategory(nodes, 3 << 16, nullptr);
    AutoBrowseDB::setNodeMaker(saved);
    std::vector<std::string> names = browsertest::nodeNames(nodes);
    std::sort(names.begin(), names.end());
    // 3 << 16 is 196608. "upright.fxp" has 196609 and is left out: the category must be equal, not
    // just share its main part.
    EXPECT_EQ(names, (std::vector<std::string>{"grand.fxp@196608", "warm.fxp@196608"}));

    CmRef<FPath> rootPath = CmRef<FPath>::adopt(autoBrowseStoredPath(root, true));
    db->removePath(*rootPath);
    EXPECT_FALSE(db->isArchiveRoot(kArchiveHost));
    // Removing an archive root deletes its own row too, whereas a removed disk folder keeps its
    // row for the next scan.
    EXPECT_TRUE(column("path", "path like 'archive:%'").empty());
    EXPECT_EQ(column("path", "folder=0"), (std::vector<std::string>{"/disk/local.fxp"}));
}

namespace
{
// Scripted answers of the location chooser.
struct ChooserScript
{
    int32_t calls = 0;
    int32_t answer = AutoBrowseFileFinder::kSelect;
    // An index counted from 0, so 1 picks the second candidate offered.
    int32_t selected = 1;
    bool acceptFolder = false;
    std::string title;
    std::vector<std::string> lines;
};
// Leads the chooser function to the script of the running test. It is set in SetUp before the
// chooser is installed and cleared after the chooser is taken out.
ChooserScript* chooserScript = nullptr;

int32_t scriptedChooser(const char* title, const std::vector<FString>& lines, int32_t& selected, bool& acceptFolder)
{
    chooserScript->calls++;
    chooserScript->title = title;
    // Cleared on each call, so the lines and the title describe the latest question while calls
    // keeps counting.
    chooserScript->lines.clear();
    for (const FString& line : lines)
        chooserScript->lines.emplace_back(line.text());
    selected = chooserScript->selected;
    acceptFolder = chooserScript->acceptFolder;
    return chooserScript->answer;
}

class AutoBrowseFileFinderTest : public AutoBrowseDBTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since it opens the database that the inserts below write to.
        AutoBrowseDBTest::SetUp();
        chooserScript = &script;
        saved = AutoBrowseFileFinder::setChooser(&scriptedChooser);
        insert("/lib/one/piano.wav");
        insert("/lib/two/piano.wav");
        insert("/lib/two/solo.wav");
    }
    void TearDown() override
    {
        AutoBrowseFileFinder::setChooser(saved);
        chooserScript = nullptr;
    }
    std::string choose(AutoBrowseDB::FileFinder& finder, const char* name)
    {
        // The old location is the same for each name and exists nowhere in the database; the
        // finder gets it along with the name to search for.
        CmRef<FPath> found = CmRef<FPath>::adopt(finder.chooseLocation(name, VstPath("/old/piano.wav")));
        return autoBrowseTextOf(found.get());
    }

    ChooserScript script;
    AutoBrowseFileFinder::Chooser saved = nullptr;
};
}  // namespace

TEST_F(AutoBrowseFileFinderTest, OneCandidateOrARememberedFolderNeedsNoQuestion)
{
    AutoBrowseDB::FileFinder finder(*db);
    // A single candidate is taken without a question, and no candidate gives null, which reads as
    // "".
    EXPECT_EQ(choose(finder, "solo.wav"), "/lib/two/solo.wav");
    EXPECT_EQ(choose(finder, "missing.wav"), "");
    EXPECT_EQ(script.calls, 0);

    // A file path is passed and the folder above it is what counts; "any.wav" itself is in no row.
    CmRef<FPath> two = CmRef<FPath>::adopt(autoBrowseStoredPath("/lib/two/any.wav", false));
    finder.rememberFolder(*two);
    finder.rememberFolder(*two);
    // Remembering the same folder twice leaves one entry.
    EXPECT_EQ(finder.getCount(), 1);
    // There are two candidates here, and the remembered folder settles the choice before anybody
    // is asked.
    EXPECT_EQ(choose(finder, "piano.wav"), "/lib/two/piano.wav");
    EXPECT_EQ(script.calls, 0);
}

TEST_F(AutoBrowseFileFinderTest, TheUserPicksRemembersSkipsOrCancelsForGood)
{
    AutoBrowseDB::FileFinder finder(*db);
    script.selected = 1;
    script.acceptFolder = true;
    EXPECT_EQ(choose(finder, "piano.wav"), "/lib/two/piano.wav");
    EXPECT_EQ(script.calls, 1);
    EXPECT_EQ(script.title, "Found multiple files named \"piano.wav\". Please select a location:\n/old/piano.wav");
    EXPECT_EQ(script.lines.size(), 2u);
    // The folder was remembered: no question the next time.
    EXPECT_EQ(choose(finder, "piano.wav"), "/lib/two/piano.wav");
    EXPECT_EQ(script.calls, 1);

    // Remembered folders belong to one finder, so this new one has to ask again.
    AutoBrowseDB::FileFinder other(*db);
    script.answer = AutoBrowseFileFinder::kSkipSample;
    EXPECT_EQ(choose(other, "piano.wav"), "");
    // Skipping concerns just this sample; the finder asks again at the next one.
    EXPECT_FALSE(other.isSkippingAll());
    script.answer = AutoBrowseFileFinder::kCancel;
    EXPECT_EQ(choose(other, "piano.wav"), "");
    EXPECT_EQ(script.calls, 3);
    // "solo.wav" has a single candidate and would need no question, yet nothing is returned: after
    // a cancel the finder gives up before it looks at candidates.
    EXPECT_EQ(choose(other, "solo.wav"), "");
    EXPECT_EQ(script.calls, 3);
}

TEST(AutoBrowseDBInstance, LivesInTheSettingsFolderUntilShutDown)
{
    orvtest::TempFolder settings("orv_autobrowse_settings_");
    ASSERT_TRUE(settings.isValid());
    // The override first: starting the folders makes the settings folder.
    PlatformFolders::setFolderOverride(FNPath::kPreferencesFolder, settings.path().c_str());
    // Another test of the same process may have started the folders already, so they are stopped
    // at the end only when this test started them.
    const bool started = PlatformFolders::isStarted();
    if (!started)
    {
        ASSERT_TRUE(PlatformFolders::start("OrvTest"));
    }
    AutoBrowseDB* db = AutoBrowseDB::instance();
    EXPECT_EQ(AutoBrowseDB::instance(), db);
    EXPECT_TRUE(db->isOpen());
    EXPECT_TRUE(std::filesystem::exists(settings.at("autobrowse2.db")));
    // The instance has to close its file before the override is lifted and the scratch settings
    // folder goes.
    EXPECT_TRUE(AutoBrowseDB::deleteInstance());
    PlatformFolders::setFolderOverride(FNPath::kPreferencesFolder, nullptr);
    if (!started)
        PlatformFolders::stop();
}

// The scan thread adds rows in one transaction while the user-interface
// thread reads them.
class AutoBrowseThreads : public AutoBrowseDBTest
{
};

TEST_F(AutoBrowseThreads, TheScanThreadAndTheInterfaceShareTheDatabase)
{
    constexpr int kFiles = 200;
    std::thread scan(
        [&]
        {
            db->beginTransaction();
            CmRef<FPath> scanned = CmRef<FPath>::adopt(autoBrowseStoredPath("/scan", true));
            // One stack serves all the files: the first insert resolves the ids of "/" and
            // "/scan", and the later ones reuse them.
            FolderStack stack(*scanned);
            for (int i = 0; i < kFiles; i++)
            {
                // Odd numbers become wave files and even ones programs, so "f1.wav" exists for the
                // look-up in the other thread.
                CmRef<FPath> path = CmRef<FPath>::adopt(
                    autoBrowseStoredPath("/scan/f" + std::to_string(i) + (i % 2 ? ".wav" : ".fxp"), false));
                db->insertFile(*path, i, stack);
            }
            // Done inside the same transaction, so the rows and the mask of "/scan" are stored
            // together.
            db->updateFolderFileTypes(*scanned);
            db->commitTransaction();
        });
    CmRef<FPath> folderPath = CmRef<FPath>::adopt(autoBrowseStoredPath("/scan", true));
    BrowserNodeFilter wave;
    wave.setFileTypeEnabled(browserfiletypes::waveFile(), true);
    // Nothing is checked in this loop, because how many rows are there at a given moment depends
    // on timing. It is there to have both threads use the database at once.
    for (int i = 0; i < 100; i++)
    {
        AutoBrowseDB::RowIterator rows(*db, *folderPath);
        AutoBrowseDB::Row row;
        while (rows.next(row))
        {
        }
        db->folderHasMatches(wave, *folderPath);
        CmRef<FPath> found = CmRef<FPath>::adopt(db->findFirstPathByFilename("f1.wav"));
    }
    // The counts below are certain only after the scan thread has committed and ended.
    scan.join();
    EXPECT_EQ(column("path", "folder=0").size(), size_t(kFiles));
    EXPECT_TRUE(db->folderHasMatches(wave, *folderPath));
}

namespace
{

// The chooser alert over a modal dialog that runs (the import window, say).
class AutoBrowseChooserOverADialog : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // This fixture registers no file types itself: the finder searches by file name, so codes
        // and masks play no part.
        db = std::make_unique<AutoBrowseDB>(folder.at("autobrowse2.db").c_str());
        ASSERT_TRUE(db->isOpen());
        for (const char* text : {"/lib/one/piano.wav", "/lib/two/piano.wav"})
        {
            CmRef<FPath> path = CmRef<FPath>::adopt(autoBrowseStoredPath(text, false));
            CmRef<FPath> parent = CmRef<FPath>::adopt(cmCast<FPath>(path->clone()));
            ASSERT_TRUE(parent->ascend());
            FolderStack stack(*parent);
            db->insertFile(*path, -1, stack);
        }
        saved = AutoBrowseFileFinder::setChooser(&recordingChooser);
    }
    void TearDown() override
    {
        AutoBrowseFileFinder::setChooser(saved);
        // The database closes before the base fixture takes the dialog environment down.
        db.reset();
        DialogFixture::TearDown();
    }
    // Notes whether the running dialog is on screen while the chooser asks.
    static int32_t recordingChooser(const char*, const std::vector<FString>&, int32_t&, bool&)
    {
        // The null check covers a question asked while no dialog is set; it is then noted as not
        // visible.
        seen().push_back(running && running->isVisible());
        // Skipping makes chooseLocation return null, so the test has no path to release.
        return AutoBrowseFileFinder::kSkipSample;
    }
    static std::vector<bool>& seen()
    {
        static std::vector<bool> answers;
        return answers;
    }

    static inline UModalDialog* running = nullptr;
    orvtest::TempFolder folder{"orv_autobrowse_"};
    std::unique_ptr<AutoBrowseDB> db;
    AutoBrowseFileFinder::Chooser saved = nullptr;
};

}  // namespace

TEST_F(AutoBrowseChooserOverADialog, TheRunningModalDialogIsSuspendedWhileTheChooserAsks)
{
    seen().clear();
    // Created without being shown; runModal below puts it on screen and blocks until close() is
    // called.
    running = new UModalDialog(FTypes::Rect(0, 0, 200, 100), 0, "import");
    // Scheduled before runModal, because the steps must run while the dialog's own loop is active.
    at(10,
       [&]
       {
           seen().push_back(running->isVisible());
           AutoBrowseDB::FileFinder finder(*db);
           EXPECT_EQ(finder.chooseLocation("piano.wav", VstPath("/old/piano.wav")), nullptr);
           seen().push_back(running->isVisible());
           // Without this the dialog would stay open and runModal would not return.
           running->close();
       });
    EXPECT_TRUE(running->runModal());
    running->dispose();
    // Cleared after the dialog is disposed of, so that the chooser cannot reach a dialog that is
    // gone.
    running = nullptr;
    // The three entries come from before the question, from inside the chooser, and from after it:
    // the dialog is hidden while the chooser asks and is shown again by the time chooseLocation
    // returns.
    EXPECT_EQ(seen(), (std::vector<bool>{true, false, true}));
}

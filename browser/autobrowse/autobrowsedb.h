#pragma once
// AutoBrowseDB: the browse database, the persistent index of every folder
// and file the background scan visited, on disk and inside mounted content
// archives. It lives in "autobrowse2.db" in the program's settings folder.
//
// Table files (id, parent, folder, path, categ, filename, fileTypes): one row
// per folder or file, path = the path's full text, parent = the containing
// folder's row (0 for a volume or content-archive root), categ = program
// category of an effect-program file (NULL when unknown), fileTypes = for
// folders the OR of the file-type codes of every file below (NULL until
// set). Table fileTypes (ext, code): one bit per browser file type, assigned
// once in registration order when the file is created and read back from
// the file ever after.
//
// Every statement takes outside values as bound parameters. Path prefixes
// matched with LIKE have their '%', '_' and '\' escaped and the connection
// compares LIKE case-sensitively, so a folder's subtree never reaches a
// sibling whose name merely looks alike.
//
// Threads: the scan thread and the user-interface thread share the one
// instance. One recursive lock guards every statement, the transaction depth
// and the archive roots; row iterators and the file finder take it while
// they step. A failed lookup reads as an empty result (0, false or null).
//
// The file lives for years and several instances of the program open it at
// once. A file that another instance keeps locked past the busy timeout is
// not given up: the instance retries the open later. A file that is damaged
// or no database is kept aside under a new name (never deleted) and a fresh
// database takes its place. A batch whose commit is refused (another reader
// holds the file) is rolled back and reported, so the caller can run it
// again. Each of these is logged as one line.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"

namespace Sqlite
{
class Database;
class Query;
}  // namespace Sqlite

class BrowserNode;
class BrowserNodeFilter;
class CmContainer;
class FFileType;
class FPath;
class FolderStack;
class VstPath;
class AutoBrowseDB;

// The path object a stored text stands for: an FUrl for text starting with
// "archive://" (any case), else a native path of the given folder flag. The
// caller owns the result.
FPath* makePathFromDatabaseString(const char* text, bool isFolder);

// One row of the fileTypes table.
class AutoBrowseFileTypeCode : public CmObject
{
    CM_DECLARE_CLASS(AutoBrowseFileTypeCode, CmObject)
public:
    AutoBrowseFileTypeCode() = default;
    AutoBrowseFileTypeCode(const char* ext, int32_t code) : ext(ext), code(code) {}
    AutoBrowseFileTypeCode(const AutoBrowseFileTypeCode& other) = default;

    FString ext;
    int32_t code = 0;
};

// A row as the readers fill it; the path is owned and replaced on refill.
struct AutoBrowseRow
{
    AutoBrowseRow() = default;
    AutoBrowseRow(const AutoBrowseRow&) = delete;
    AutoBrowseRow& operator=(const AutoBrowseRow&) = delete;
    ~AutoBrowseRow();
    // Adopts path, releasing the one held before.
    void setPath(FPath* newPath);

    int32_t id = 0;
    CmRef<FPath> path;
    bool isFolder = false;
    int32_t categ = 0;  // 0 when the column is NULL
};

// Looks files up by name and lets the user choose between candidates. The
// list holds the folder texts (CmString) the user asked to prefer.
class AutoBrowseFileFinder : public CmLinkedList
{
    CM_DECLARE_CLASS_COMMON(AutoBrowseFileFinder, CmLinkedList)
public:
    // What the chooser alert answered.
    enum Choice : int32_t
    {
        kSelect = 1,
        kSkipSample = 2,
        kCancel = 3,
    };
    // Shows the chooser: title is the question, lines one text per
    // candidate. Answers a Choice; on kSelect, selected is the chosen line
    // and acceptFolder whether its folder is to be remembered.
    using Chooser = int32_t (*)(const char* title, const std::vector<FString>& lines, int32_t& selected,
                                bool& acceptFolder);

    AutoBrowseFileFinder();  // without a database: finds nothing
    explicit AutoBrowseFileFinder(AutoBrowseDB& database);
    AutoBrowseFileFinder(const AutoBrowseFileFinder&) = delete;
    AutoBrowseFileFinder& operator=(const AutoBrowseFileFinder&) = delete;
    ~AutoBrowseFileFinder() override;
    CmObject* clone() const override { return nullptr; }

    // Starts a lookup of the files named name.
    void start(const char* name);
    // The next file of the lookup (caller owns it), null at the end.
    FPath* next();
    // Prefers path's folder from now on (at the front, once).
    void rememberFolder(const FPath& path);
    // The file named name to use instead of the missing expected one: the
    // only candidate, a candidate in a remembered folder, or the one the
    // user picks. Null when there is none, the user skipped it, or after the
    // user cancelled once (then without asking again). Caller owns it.
    FPath* chooseLocation(const char* name, const VstPath& expected);

    bool isSkippingAll() const { return skipAll; }

    // The chooser every finder uses (null restores the alert); answers the
    // one replaced.
    static Chooser setChooser(Chooser chooser);

private:
    AutoBrowseDB* database = nullptr;
    std::unique_ptr<Sqlite::Query> query;
    bool skipAll = false;
};

class AutoBrowseDB
{
public:
    using FiletTypeCodeEntry = AutoBrowseFileTypeCode;
    using Row = AutoBrowseRow;
    using FileFinder = AutoBrowseFileFinder;
    // Makes the auto-browse node of a stored program file (path borrowed) in
    // a category list under parent; null when none is made.
    using NodeMaker = BrowserNode* (*)(FPath* path, int32_t categ, BrowserNode* parent);

    // Reads rows: the top rows of the file system, the children of a path,
    // or the rows of a prepared statement (adopted).
    class RowIterator
    {
    public:
        explicit RowIterator(AutoBrowseDB& database);
        RowIterator(AutoBrowseDB& database, const FPath& parent);
        RowIterator(AutoBrowseDB& database, std::unique_ptr<Sqlite::Query> statement);
        RowIterator(const RowIterator&) = delete;
        RowIterator& operator=(const RowIterator&) = delete;
        ~RowIterator();

        // Fills row from columns path, folder, categ, id; false at the end.
        bool next(Row& row);

    private:
        AutoBrowseDB& database;
        std::unique_ptr<Sqlite::Query> query;
    };

    // The one instance on the settings folder's file, made on first call.
    static AutoBrowseDB* instance();
    // Deletes the instance (the shut-down terminator); true.
    static bool deleteInstance();

    // How long a statement waits for another instance's lock, and how long
    // a busy file is left alone before the open is tried again.
    static constexpr int kBusyTimeoutMilliseconds = 3000;
    static constexpr std::chrono::seconds kBusyRetryInterval{30};

    // Where the one-line reports go (opening failures, files set aside,
    // refused commits); null restores the standard error stream. Answers the
    // one replaced.
    using LogSink = void (*)(const char* line);
    static LogSink setLogSink(LogSink sink);

    // On the file in the settings folder.
    AutoBrowseDB();
    // On the file at the native path (created when missing).
    explicit AutoBrowseDB(const char* nativeFile, int busyTimeoutMilliseconds = kBusyTimeoutMilliseconds);
    AutoBrowseDB(const AutoBrowseDB&) = delete;
    AutoBrowseDB& operator=(const AutoBrowseDB&) = delete;
    ~AutoBrowseDB();

    bool isOpen() const { return database != nullptr; }
    // True while the open waits for another instance to release the file.
    bool isWaitingForBusyFile() const { return openWasBusy; }
    // Opens the file again when the last open found it busy and the retry
    // interval has passed since (at once with force); true when open after.
    bool retryOpen(bool force = false);
    // The connection (null when the file could not be opened).
    Sqlite::Database* getDatabase() const { return database.get(); }

    // Nested transactions: only the outermost pair begins and commits. False
    // when the outermost begin or commit failed: a refused commit is rolled
    // back, so nothing of the batch is stored and the caller may run it
    // again. Every begin is paired with a commit whatever it answered; the
    // depth then counts the pairs still open.
    bool beginTransaction();
    bool commitTransaction();
    int32_t getTransactionDepth() const { return transactionDepth; }

    // ----- lookups -----------------------------------------------------------
    int32_t getPathId(const FPath& path);
    bool lookupPath(Row& row, const FPath& path);
    bool isArchiveRoot(const char* name);
    // Appends a copy (CmString) of every archive root's name; the container
    // owns them.
    void getArchiveRoots(CmContainer& container);
    // 0 for an extension without a code.
    int32_t getFileTypeCode(const char* extension);
    int32_t getFileTypeCodeForType(const FFileType& fileType);
    // The distinct program categories inside content archives, ascending.
    void listArchiveCategories(std::vector<int32_t>& categories);
    // Appends every file named name (the container owns them); true when
    // the container is not empty afterwards.
    bool findPathsByFilename(const char* name, CmContainer& container);
    // The first file named name (caller owns it), or null.
    FPath* findFirstPathByFilename(const char* name);
    // Whether anything below folder passes the filter: with a category, a
    // program of it; without, a file of one of its types.
    bool folderHasMatches(const BrowserNodeFilter& filter, const FPath& folder);
    // Appends the node maker's node for every archive program of the
    // category.
    void createNodesForCategory(CmContainer& container, int32_t categ, BrowserNode* parent);
    static NodeMaker setNodeMaker(NodeMaker maker);

    // ----- changes -------------------------------------------------------------
    // Rows for every folder of the stack; the deepest one's id, -1 when a
    // row could not be made.
    int32_t ensureFolders(FolderStack& stack);
    // A file row under the stack's deepest folder; categ < 0 stores NULL.
    void insertFile(const FPath& path, int32_t categ, FolderStack& stack);
    void setFolderFileTypes(const FPath& folder, int32_t bits);
    // Recomputes folder's mask and carries a change up to the root.
    void updateFolderFileTypes(const FPath& folder);
    // A file's row, or everything below a folder (the folder's own row stays
    // with its mask cleared, except for a root, which goes too).
    void removePath(const FPath& path);
    // The folder's own row, when no row lies below it any more (or it has
    // none); the parent's mask follows. False, and nothing changed, while
    // the folder still holds rows.
    bool removeEmptyFolderRow(const FPath& folder);
    bool renameOrMove(const FPath& oldPath, const FPath& newPath);
    // Every path below oldFolder continues below newFolder.
    void reRootPaths(const FPath& oldFolder, const FPath& newFolder);

    std::recursive_mutex& getLock() { return lock; }

private:
    void openFile();
    // Moves the damaged file (and its journal) aside; the name it now has,
    // empty when it could not be moved.
    std::string setAside();
    void setUpTables();
    void createTables();
    void loadArchiveRoots();
    void loadFileTypeCodes();
    int32_t findFolderRow(int32_t parentId, const char* text);
    int32_t insertFolderRow(int32_t parentId, const FPath& folder);
    void removeArchiveRoot(const FString& host);
    // Recomputes the mask of the folder that holds path; nothing for a root.
    void updateParentFileTypes(const FPath& path);

    std::unique_ptr<Sqlite::Database> database;
    CmArray fileTypeCodes{0, 10};
    CmArray archiveRoots{0, 10};
    int32_t transactionDepth = 0;
    bool batchFailed = false;  // the outermost begin of the open batch failed
    std::string nativePath;
    int busyTimeoutMilliseconds = kBusyTimeoutMilliseconds;
    bool openWasBusy = false;
    std::chrono::steady_clock::time_point lastOpenAttempt;
    std::recursive_mutex lock;
};

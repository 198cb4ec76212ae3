/*
 * Keeps an SQLite index of folders and files in one table, whose rows carry the full path and the
 * id of the parent row (0 at the top), and answers path, category and file type lookups from it. A
 * batch opens with beginTransaction, hands files to insertFile, which has ensureFolders add the
 * folder rows leading to them, and ends with commitTransaction, whose answer tells whether the
 * batch was stored. A folder row can also hold a bit mask of the file types below it, which
 * removals and moves recompute and pass up to the parents. Archive host names are cached in a list
 * that has to follow the table, also after a rollback. One lock guards the connection and the
 * caches; methods call each other while holding it, so it has to be recursive.
 */
#include "browser/autobrowse/autobrowsedb.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "browser/autobrowse/folderstack.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/nodes/filenode.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "platform/sqlite/sqlitedatabase.h"

CM_DEFINE_CLASS_RECORD(AutoBrowseFileTypeCode, CmObject, nullptr, 0)

namespace
{

constexpr const char* kAutoBrowseFileName = "autobrowse2.db";
constexpr const char* kArchivePrefix = "archive://";
// Must stay the length of the prefix above: seven letters plus "://" make 10.
constexpr int32_t kArchivePrefixLength = 10;

// Guards the instance pointer only; work on the database itself is guarded by the object's own
// lock.
std::mutex autoBrowseInstanceMutex;
AutoBrowseDB* autoBrowseInstance = nullptr;
// While this is null, createNodesForCategory adds nothing.
AutoBrowseDB::NodeMaker autoBrowseNodeMaker = nullptr;
// Atomic because a report can come from one thread while another exchanges the sink.
std::atomic<AutoBrowseDB::LogSink> autoBrowseLogSink{nullptr};

// One line: SQLite's reports (the quick check's) may span several.
void autoBrowseLog(std::string line)
{
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    if (AutoBrowseDB::LogSink sink = autoBrowseLogSink.load())
        sink(line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Renames from to to unless to exists; false (errno set) when not renamed.
bool autoBrowseRenameNew(const std::string& from, const std::string& to)
{
    // The kernel checks and renames in one step, so a file that another process creates meanwhile
    // is not overwritten.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS say that the flag or the call is unsupported; other errors, EEXIST among
    // them, are real answers and go back to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: look first.
    if (access(to.c_str(), F_OK) == 0)
    {
        // A successful access sets no error, yet setAside moves on to its next name only when it
        // reads EEXIST.
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string autoBrowseFullText(const FPath& path)
{
    FString text;
    path.getFullPath(text);
    return text.text() ? text.text() : "";
}

std::string autoBrowseWithSlash(std::string text)
{
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

// A LIKE pattern matching every text that starts with prefix: the prefix's
// own '%', '_' and '\' are escaped (the statements say ESCAPE '\').
std::string autoBrowseLikePrefix(const std::string& prefix)
{
    // For example "/a_b/" becomes "/a\_b/%"; left unescaped, the '_' would also match "/axb/".
    std::string pattern;
    pattern.reserve(prefix.size() + 8);
    for (const char c : prefix)
    {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

// The folder that holds path; null for a root.
CmRef<FPath> autoBrowseParentOf(const FPath& path)
{
    // The climb happens on a clone, so the caller's path keeps its position.
    CmRef<FPath> parent = CmRef<FPath>::adopt(cmCast<FPath>(path.clone()));
    if (parent && (path.isRoot() || !parent->ascend()))
        return nullptr;
    return parent;
}

}  // namespace

// Makes a new path object that the caller owns. The text's prefix decides between URL and native
// path; isFolder matters only for native paths, and null counts as empty text.
FPath* makePathFromDatabaseString(const char* text, bool isFolder)
{
    if (!text)
        text = "";
    if (strncasecmp(text, kArchivePrefix, kArchivePrefixLength) == 0)
        return new FUrl(FUrl::FUrlFromText(text));
    return new FNPath(FNPath::FNPathFromNative(text, isFolder ? FPath::kFolder : FPath::kFile));
}

// ----- AutoBrowseRow -----------------------------------------------------------

AutoBrowseRow::~AutoBrowseRow() = default;

void AutoBrowseRow::setPath(FPath* newPath)
{
    path.reset(newPath);
}

namespace
{
// Columns path, folder, categ, id of the current row.
void autoBrowseFillRow(AutoBrowseRow& row, Sqlite::Query& query)
{
    // The folder flag is read first because building the path from the text needs it.
    row.isFolder = query.getInt(1) != 0;
    row.setPath(makePathFromDatabaseString(query.getString(0), row.isFolder));
    row.categ = query.getInt(2);
    row.id = query.getInt(3);
}
}  // namespace

// ----- life cycle --------------------------------------------------------------

AutoBrowseDB* AutoBrowseDB::instance()
{
    // The first call builds the object, later ones give a file that was locked by another instance
    // a new chance to open. The pointer is returned even if nothing could be opened; the methods
    // then find no database and give empty answers.
    std::lock_guard guard(autoBrowseInstanceMutex);
    if (!autoBrowseInstance)
        autoBrowseInstance = new AutoBrowseDB;
    else
        autoBrowseInstance->retryOpen();
    return autoBrowseInstance;
}

bool AutoBrowseDB::deleteInstance()
{
    // Pointers handed out by instance() are dead after this; the next instance() call opens the
    // file anew.
    std::lock_guard guard(autoBrowseInstanceMutex);
    delete autoBrowseInstance;
    autoBrowseInstance = nullptr;
    return true;
}

AutoBrowseDB::AutoBrowseDB()
{
    // The settings folder must exist: a path outside it (relative to
    // whatever the current folder is) is never opened.
    FNPath file(FPath::kFile);
    file.setName(kAutoBrowseFileName);
    // On failure nativePath stays empty and no file is touched.
    if (!file.setFolderLocation(FNPath::kPreferencesFolder, nullptr, true))
        return;
    char native[FNPath::kNativeSize] = {};
    file.toNative(native);
    nativePath = native;
    openFile();
}

AutoBrowseDB::AutoBrowseDB(const char* nativeFile, int busyTimeoutMilliseconds)
    : nativePath(nativeFile ? nativeFile : ""), busyTimeoutMilliseconds(busyTimeoutMilliseconds)
{
    openFile();
}

AutoBrowseDB::LogSink AutoBrowseDB::setLogSink(LogSink sink)
{
    // Hands back the replaced sink so that a caller can restore it; null sends the reports to
    // stderr again.
    return autoBrowseLogSink.exchange(sink);
}

AutoBrowseDB::~AutoBrowseDB()
{
    // Ownership is set before the lists are emptied, so that removing the entries also frees them.
    fileTypeCodes.setOwnership(CmContainer::kOwned);
    archiveRoots.setOwnership(CmContainer::kOwned);
    fileTypeCodes.removeAll();
    archiveRoots.removeAll();
}

void AutoBrowseDB::openFile()
{
    // retryOpen gets here with the lock already held, one of the nested calls that need it to be
    // recursive.
    std::lock_guard guard(lock);
    archiveRoots.setOwnership(CmContainer::kOwned);
    lastOpenAttempt = std::chrono::steady_clock::now();
    // Only the busy branch below sets this again. Every other failure leaves it false, which makes
    // retryOpen give up on the file.
    openWasBusy = false;
    if (nativePath.empty())
        return;
    const std::string quoted = "\"" + nativePath + "\"";
    // The connection stays local until it is usable, because the methods take a non-null database
    // as ready for statements.
    auto opened = std::make_unique<Sqlite::Database>();
    if (!opened->open(nativePath.c_str(), busyTimeoutMilliseconds))
    {
        const Sqlite::Database::OpenStatus status = opened->getOpenStatus();
        const std::string error = opened->getLastError();
        if (status == Sqlite::Database::OpenStatus::kBusy)
        {
            // Another instance holds the file: it is fine, only not ours yet.
            openWasBusy = true;
            autoBrowseLog("browse database " + quoted + " is locked by another instance (" + error +
                          "); opening it again later");
            return;
        }
        // Only damage, or a file that is no database, justifies replacing it. After any other
        // error the file is left where it is.
        if (status != Sqlite::Database::OpenStatus::kDamaged && status != Sqlite::Database::OpenStatus::kNotADatabase)
        {
            autoBrowseLog("browse database " + quoted + " cannot be opened (" + error + ")");
            return;
        }
        // A damaged index would answer part of the truth for years: keep
        // the file for whoever wants to look at it and start afresh.
        const std::string kept = setAside();
        if (kept.empty())
        {
            autoBrowseLog("browse database " + quoted + " is damaged (" + error + ") and could not be set aside (" +
                          std::strerror(errno) + ")");
            return;
        }
        // The damaged file has moved away, so this open creates an empty one under the same name
        // and setUpTables then finds no "files" table.
        if (!opened->open(nativePath.c_str(), busyTimeoutMilliseconds))
        {
            autoBrowseLog("browse database " + quoted + " was damaged (" + error + "), kept as \"" + kept +
                          "\"; a fresh one cannot be opened (" + opened->getLastError() + ")");
            return;
        }
        autoBrowseLog("browse database " + quoted + " was damaged (" + error + "): kept as \"" + kept +
                      "\", a fresh database replaces it");
    }
    // Must come before setUpTables, which works through the member.
    database = std::move(opened);
    setUpTables();
}

// Renames the damaged file to the first free name and returns that name: "x.damaged", then
// "x.damaged-2", "x.damaged-3" and so on up to "x.damaged-999". An empty result means nothing was
// moved, with the reason in errno for the caller's report.
std::string AutoBrowseDB::setAside()
{
    const std::string base = nativePath + ".damaged";
    std::string target = base;
    for (int32_t n = 2; !autoBrowseRenameNew(nativePath, target); n++)
    {
        // Another number helps only when the name is taken; a missing permission, say, would fail
        // the same way each time.
        if (errno != EEXIST || n > 999)
            return {};
        target = base + "-" + std::to_string(n);
    }
    // A journal left beside the file belongs to it: played back into the
    // fresh database it would damage that one too.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (access((nativePath + suffix).c_str(), F_OK) == 0)
            autoBrowseRenameNew(nativePath + suffix, target + suffix);
    return target;
}

// Opens the file again only if the last attempt found it locked. Without force, attempts are at
// least kBusyRetryInterval apart, so frequent instance() calls do not each wait for the lock;
// openFile records the time of each attempt.
bool AutoBrowseDB::retryOpen(bool force)
{
    std::lock_guard guard(lock);
    if (database)
        return true;
    if (!openWasBusy || (!force && std::chrono::steady_clock::now() - lastOpenAttempt < kBusyRetryInterval))
        return false;
    openFile();
    return database != nullptr;
}

void AutoBrowseDB::setUpTables()
{
    // Linux names are case-sensitive: LIKE must not fold ASCII case.
    database->execute("PRAGMA case_sensitive_like = ON");
    // The presence of "files" tells an existing database from a fresh one. A fresh one has no
    // rows, hence no archive roots to load.
    if (database->hasTable("files"))
        loadArchiveRoots();
    else
        createTables();
    loadFileTypeCodes();
}

void AutoBrowseDB::createTables()
{
    // One transaction holds both tables, the indexes and the type codes, so an interrupted set-up
    // does not leave "files" without its codes, which the test in setUpTables would take for
    // complete.
    database->execute("begin transaction");
    // "parent" is the id of the enclosing folder's row, or 0 at the top. "categ" holds the main
    // category in the upper 16 bits and the sub category in the lower ones. "fileTypes" is the
    // folder's mask of type codes.
    database->execute("create table files (id INTEGER PRIMARY KEY, parent INTEGER, folder INTEGER, path TEXT, "
                      "categ INTEGER, filename TEXT, fileTypes INTEGER)");
    database->execute("create index f1 on files (path)");
    database->execute("create index f2 on files (categ)");
    database->execute("create index f3 on files (filename)");
    database->execute("create table fileTypes (ext TEXT, code INTEGER)");
    CmArray types(0, 10);
    FileNode::collectFileTypes(types);
    Sqlite::Query insert(*database, "insert into fileTypes values (?,?)");
    // Codes run 1, 2, 4 up to 1073741824, so the first 31 types get one and the loop ends when the
    // code turns 0. They are stored because the masks in "files" are built from them: giving an
    // extension another code later would change the meaning of every stored mask.
    int32_t code = 1;
    for (int32_t i = 0; i < types.getCount() && code > 0; i++)
    {
        const auto* type = static_cast<const FFileType*>(types.at(i));
        // A statement that has run must be reset before SQLite accepts new bindings.
        insert.reset();
        insert.bindVariable(1, type->getExtension().text() ? type->getExtension().text() : "");
        insert.bindVariable(2, code);
        insert.execute();
        // One bit per type: past bit 30 there is no code left to give.
        code = code < (1 << 30) ? code * 2 : 0;
    }
    database->execute("commit transaction");
}

void AutoBrowseDB::loadArchiveRoots()
{
    // Archive roots are the archive rows at the top level. Only the host part is cached, so
    // isArchiveRoot can answer by name without a query.
    Sqlite::Query roots(*database, "select path from files where path like 'archive://%' and parent=0");
    while (roots.next())
    {
        const FUrl url = FUrl::FUrlFromText(roots.getString(0));
        archiveRoots.add(new CmString(url.getHost()));
    }
}

void AutoBrowseDB::loadFileTypeCodes()
{
    fileTypeCodes.setOwnership(CmContainer::kOwned);
    Sqlite::Query codes(*database, "select ext, code from fileTypes");
    while (codes.next())
        fileTypeCodes.add(new AutoBrowseFileTypeCode(codes.getString(0), codes.getInt(1)));
}

// Batches nest by counting: only the outermost call sends "begin". The depth rises even when the
// answer is false or no database is open, so each call needs its commitTransaction.
bool AutoBrowseDB::beginTransaction()
{
    std::lock_guard guard(lock);
    if (transactionDepth++ > 0 || !database)
        return true;
    batchFailed = !database->execute("begin transaction");
    if (batchFailed)
        autoBrowseLog("browse database \"" + nativePath + "\": a batch could not begin (" + database->getLastError() +
                      ")");
    return !batchFailed;
}

bool AutoBrowseDB::commitTransaction()
{
    std::lock_guard guard(lock);
    // A commit without a matching begin is refused and leaves the depth at 0.
    if (transactionDepth == 0)
        return false;
    // An inner commit stores nothing yet and answers true; only the outermost answer tells whether
    // the batch was kept.
    if (--transactionDepth > 0 || !database)
        return true;
    // A statement that failed on a full disk or an I/O error may have
    // rolled the whole transaction back already: then nothing is stored.
    bool committed = !batchFailed && database->inTransaction();
    // When the batch could not even begin, beginTransaction has already reported it.
    if (!committed && !batchFailed)
        autoBrowseLog("browse database \"" + nativePath + "\": a batch was rolled back by a failed statement (" +
                      database->getLastError() + ")");
    batchFailed = false;
    if (committed && !database->execute("commit transaction"))
    {
        // A refused commit leaves the connection inside the transaction:
        // every later batch would join it and be lost with it. Undo it now
        // and tell the caller, who may run the batch again.
        const std::string error = database->getLastError();
        database->execute("rollback transaction");
        autoBrowseLog("browse database \"" + nativePath + "\": a batch was refused (" + error + ") and rolled back");
        committed = false;
    }
    if (!committed)
    {
        // Roots the batch added are gone with it.
        archiveRoots.removeAll();
        // The cache is rebuilt from the rows that survived the rollback. Folder ids kept in a
        // FolderStack are not repaired: those given out in the lost batch point to no row, so a
        // repeat needs a fresh stack.
        loadArchiveRoots();
    }
    return committed;
}

// ----- lookups -------------------------------------------------------------------

int32_t AutoBrowseDB::getPathId(const FPath& path)
{
    // Answers 0 for an unknown path, which cannot be mistaken for a row since SQLite numbers these
    // ids from 1.
    std::lock_guard guard(lock);
    if (!database)
        return 0;
    Sqlite::Query query(*database, "select id from files where path=?");
    query.bindVariable(1, autoBrowseFullText(path).c_str());
    return query.next() ? query.getInt(0) : 0;
}

bool AutoBrowseDB::lookupPath(Row& row, const FPath& path)
{
    std::lock_guard guard(lock);
    if (!database)
        return false;
    Sqlite::Query query(*database, "select path, folder, categ, id from files where path=?");
    query.bindVariable(1, autoBrowseFullText(path).c_str());
    // When no row is found, the caller's row keeps its former contents.
    if (!query.next())
        return false;
    autoBrowseFillRow(row, query);
    return true;
}

bool AutoBrowseDB::isArchiveRoot(const char* name)
{
    std::lock_guard guard(lock);
    const CmString wanted(name);
    return archiveRoots.containsEqual(&wanted);
}

void AutoBrowseDB::getArchiveRoots(CmContainer& container)
{
    std::lock_guard guard(lock);
    // Hands out copies, so the caller's list does not depend on a later reload of the cache.
    for (int32_t i = 0; i < archiveRoots.getCount(); i++)
        container.add(new CmString(*static_cast<CmString*>(archiveRoots.at(i))));
}

// Answers the single bit of an extension given without its dot. Unknown or null extensions give 0,
// which adds nothing to a mask and so matches no filter.
int32_t AutoBrowseDB::getFileTypeCode(const char* extension)
{
    std::lock_guard guard(lock);
    for (int32_t i = 0; extension && i < fileTypeCodes.getCount(); i++)
    {
        const auto* entry = static_cast<const AutoBrowseFileTypeCode*>(fileTypeCodes.at(i));
        if (entry->ext.compareCString(extension) == 0)
            return entry->code;
    }
    return 0;
}

int32_t AutoBrowseDB::getFileTypeCodeForType(const FFileType& fileType)
{
    return getFileTypeCode(fileType.getExtension().text() ? fileType.getExtension().text() : "");
}

void AutoBrowseDB::listArchiveCategories(std::vector<int32_t>& categories)
{
    std::lock_guard guard(lock);
    if (!database)
        return;
    // Rows without a category, such as the folders added by insertFolderRow, are left out; the
    // rest is appended in ascending order.
    Sqlite::Query query(
        *database, "select distinct categ from files where path like 'archive:%' and categ notnull order by categ");
    while (query.next())
        categories.push_back(query.getInt(0));
}

bool AutoBrowseDB::findPathsByFilename(const char* name, CmContainer& container)
{
    FileFinder finder(*this);
    finder.start(name);
    while (FPath* path = finder.next())
        container.add(path);
    // This looks at the container as a whole, so it must be handed in empty for the answer to mean
    // that something was found.
    return !container.isEmpty();
}

FPath* AutoBrowseDB::findFirstPathByFilename(const char* name)
{
    FileFinder finder(*this);
    finder.start(name);
    return finder.next();
}

// Tells whether a folder holds anything the filter wants, in one of two ways: with a category set
// it looks for matching rows at any depth below the folder, otherwise it compares the wanted file
// types with the mask in the folder's own row.
bool AutoBrowseDB::folderHasMatches(const BrowserNodeFilter& filter, const FPath& folder)
{
    std::lock_guard guard(lock);
    if (!database)
        return false;
    int16_t category = -1;
    int16_t subCategory = -1;
    filter.getCategoryFilter(category, subCategory);
    const std::string text = autoBrowseFullText(folder);
    if (category < 0)
    {
        // The wanted types are combined into one mask. With codes 1 and 4 the mask is 5, and a
        // folder mask of 6 matches because both contain the 4. A filter without types gives 0 and
        // matches nothing.
        int32_t bits = 0;
        for (int32_t i = 0; i < filter.countFileTypes(); i++)
            if (const FFileType* type = filter.getFileTypeAt(i))
                bits |= getFileTypeCodeForType(*type);
        Sqlite::Query query(*database, "select fileTypes from files where path=?");
        query.bindVariable(1, text.c_str());
        return query.next() && (bits & query.getInt(0)) != 0;
    }
    // Only what lies inside the folder counts, not a sibling whose name
    // starts with the folder's.
    const std::string pattern = autoBrowseLikePrefix(autoBrowseWithSlash(text));
    // Category 3 gives 196608. Without a sub category the rows from 196608 up to but not including
    // 262144 count, which covers all its sub categories; with sub category 5 only 196613 does.
    const int32_t mainCode = int32_t(category) << 16;
    if (subCategory < 0)
    {
        Sqlite::Query query(*database,
                            "select count (*) from files where path like ? escape '\\' and categ>=? and categ<?");
        query.bindVariable(1, pattern.c_str());
        query.bindVariable(2, mainCode);
        query.bindVariable(3, (int32_t(category) + 1) << 16);
        return query.next() && query.getInt(0) > 0;
    }
    Sqlite::Query query(*database, "select count (*) from files where path like ? escape '\\' and categ=?");
    query.bindVariable(1, pattern.c_str());
    query.bindVariable(2, mainCode + subCategory);
    return query.next() && query.getInt(0) > 0;
}

AutoBrowseDB::NodeMaker AutoBrowseDB::setNodeMaker(NodeMaker maker)
{
    // Answers the maker that was set before, so that it can be put back.
    return std::exchange(autoBrowseNodeMaker, maker);
}

void AutoBrowseDB::createNodesForCategory(CmContainer& container, int32_t categ, BrowserNode* parent)
{
    std::lock_guard guard(lock);
    if (!database)
        return;
    Sqlite::Query query(*database, "select path, folder, categ from files where path like 'archive:%' and categ=?");
    query.bindVariable(1, categ);
    while (query.next())
    {
        // The reference frees the path at the end of each round, unless the maker took a reference
        // of its own.
        CmRef<FPath> path = CmRef<FPath>::adopt(makePathFromDatabaseString(query.getString(0), query.getInt(1) != 0));
        // The maker runs with the lock held and may answer null to leave a row out.
        if (BrowserNode* node =
                autoBrowseNodeMaker ? autoBrowseNodeMaker(path.get(), query.getInt(2), parent) : nullptr)
            container.add(node);
    }
}

// ----- changes ---------------------------------------------------------------------

int32_t AutoBrowseDB::findFolderRow(int32_t parentId, const char* text)
{
    // Expects the caller to hold the lock. A miss is -1, not 0, because -1 marks an unknown id in
    // the folder stack while 0 is the valid parent of top rows.
    Sqlite::Query query(*database, "select id from files where parent=? and path=?");
    query.bindVariable(1, parentId);
    query.bindVariable(2, text);
    return query.next() ? query.getInt(0) : -1;
}

int32_t AutoBrowseDB::insertFolderRow(int32_t parentId, const FPath& folder)
{
    // Category and type mask stay NULL; the mask is set later through setFolderFileTypes.
    Sqlite::Query insert(*database, "insert into files (parent, folder, path, filename) values (?,1,?,?)");
    insert.bindVariable(1, parentId);
    insert.bindVariable(2, autoBrowseFullText(folder).c_str());
    insert.bindVariable(3, folder.getName());
    // A failed insert must not hand out the id of an earlier row.
    if (!insert.execute())
        return -1;
    const int32_t id = database->lastInsertID();
    return id > 0 ? id : -1;
}

// Finds or creates the rows for all folders on the stack and returns the id of the innermost, or
// -1 on failure. Ids are written into the stack, so the next file in the same folder costs no
// query. With ids 0, 7, -1, -1 the work starts below row 7: the third folder is looked up there,
// and if it is missing, it and the fourth are inserted.
int32_t AutoBrowseDB::ensureFolders(FolderStack& stack)
{
    std::lock_guard guard(lock);
    if (!database || stack.getCount() == 0)
        return -1;
    // Walks back from the innermost folder to the last one whose id is known; if not even the
    // first entry has an id, there is no parent to hang rows on.
    int32_t known = stack.getCount() - 1;
    while (known > 0 && stack.entryAt(known)->id == -1)
        known--;
    if (stack.entryAt(known)->id == -1)
        return -1;
    bool inserted = false;
    for (int32_t i = known + 1; i < stack.getCount(); i++)
    {
        FolderStack::Entry* entry = stack.entryAt(i);
        const int32_t parentId = stack.entryAt(i - 1)->id;
        if (!entry->path)
            return -1;
        if (!inserted)
        {
            entry->id = findFolderRow(parentId, autoBrowseFullText(*entry->path).c_str());
            if (entry->id != -1)
                continue;
        }
        // A new folder has no rows below it: no lookups from here on.
        inserted = true;
        entry->id = insertFolderRow(parentId, *entry->path);
        if (entry->id == -1)
            return -1;
        // Only freshly inserted top rows get here, so a host already in the cache is not added
        // again by finding its row.
        if (parentId == 0)
            if (const FUrl* url = cmCast<FUrl>(entry->path.get()))
                archiveRoots.add(new CmString(url->getHost()));
    }
    return stack.lastEntry()->id;
}

// Adds a row without looking for an older one, and the index on "path" is not unique, so a
// folder's old rows must be removed before it is scanned again.
void AutoBrowseDB::insertFile(const FPath& path, int32_t categ, FolderStack& stack)
{
    std::lock_guard guard(lock);
    if (!database)
        return;
    const int32_t parent = ensureFolders(stack);
    if (parent == -1)
        return;
    Sqlite::Query insert(*database, "insert into files (parent,folder,path,filename,categ) values (?,?,?,?,?)");
    insert.bindVariable(1, parent);
    insert.bindVariable(2, path.isFolder() ? 1 : 0);
    insert.bindVariable(3, autoBrowseFullText(path).c_str());
    insert.bindVariable(4, path.getName());
    // Left unbound, the column becomes NULL, which keeps the row out of category lookups.
    if (categ >= 0)
        insert.bindVariable(5, categ);
    insert.execute();
}

void AutoBrowseDB::setFolderFileTypes(const FPath& folder, int32_t bits)
{
    std::lock_guard guard(lock);
    if (!database)
        return;
    Sqlite::Query update(*database, "update files set fileTypes=? where path=?");
    update.bindVariable(1, bits);
    update.bindVariable(2, autoBrowseFullText(folder).c_str());
    update.execute();
}

// Works out the mask from the names of all files below the folder, at any depth. If it differs
// from the stored one, it is saved and the parent gets the same treatment, so the change climbs
// until a mask stays equal or the root is reached. Files with codes 1 and 2 give 3; if 1 was
// stored, 3 is written and the parent is checked.
void AutoBrowseDB::updateFolderFileTypes(const FPath& folder)
{
    std::lock_guard guard(lock);
    if (!database)
        return;
    const std::string text = autoBrowseFullText(folder);
    Sqlite::Query current(*database, "select fileTypes from files where path=?");
    current.bindVariable(1, text.c_str());
    const int32_t old = current.next() ? current.getInt(0) : 0;

    beginTransaction();
    int32_t bits = 0;
    Sqlite::Query files(*database, "select filename from files where path like ? escape '\\' and folder=0");
    files.bindVariable(1, autoBrowseLikePrefix(autoBrowseWithSlash(text)).c_str());
    // Only what follows the last dot counts: "a.b.mid" looks up "mid", and a name without a dot
    // adds no bit.
    while (files.next())
        if (const char* dot = std::strrchr(files.getString(0), '.'))
            bits |= getFileTypeCode(dot + 1);
    if (bits != old)
    {
        setFolderFileTypes(folder, bits);
        updateParentFileTypes(folder);
    }
    commitTransaction();
}

void AutoBrowseDB::updateParentFileTypes(const FPath& path)
{
    // A root has no parent, which ends the climb.
    if (CmRef<FPath> parent = autoBrowseParentOf(path))
        updateFolderFileTypes(*parent);
}

void AutoBrowseDB::removeArchiveRoot(const FString& host)
{
    const CmString wanted(host);
    // Runs backwards so that a removal does not shift entries still to be compared.
    for (int32_t i = archiveRoots.getCount() - 1; i >= 0; i--)
        if (archiveRoots.at(i)->isEqual(wanted))
            archiveRoots.removeAt(i);
}

void AutoBrowseDB::removePath(const FPath& path)
{
    std::lock_guard guard(lock);
    if (!database)
        return;
    beginTransaction();
    const std::string text = autoBrowseFullText(path);
    if (path.isFolder())
    {
        // The pattern has the folder's '/' before the wildcard, so it takes everything inside but
        // not the folder's own row.
        Sqlite::Query remove(*database, "delete from files where path like ? escape '\\'");
        remove.bindVariable(1, autoBrowseLikePrefix(autoBrowseWithSlash(text)).c_str());
        remove.execute();
        // The folder's own row stays (a new scan re-uses its id), but nothing
        // is below it any more: its mask must not match a filter.
        Sqlite::Query clear(*database, "update files set fileTypes=NULL where path=?");
        clear.bindVariable(1, text.c_str());
        clear.execute();
    }
    else
    {
        Sqlite::Query remove(*database, "delete from files where path=?");
        remove.bindVariable(1, text.c_str());
        remove.execute();
    }
    // Has to follow the deletes, since the parents' masks are worked out from the rows that
    // remain.
    updateParentFileTypes(path);
    // A URL without a path names the archive itself, so its host also leaves the cache.
    const FUrl* url = cmCast<FUrl>(&path);
    if (url && url->getPath().isEmpty())
        removeArchiveRoot(url->getHost());
    commitTransaction();
}

// Answers false only when no database is open or something still lies below the folder; a folder
// without a row counts as removed.
bool AutoBrowseDB::removeEmptyFolderRow(const FPath& folder)
{
    std::lock_guard guard(lock);
    if (!database)
        return false;
    const int32_t id = getPathId(folder);
    // Id 0 means that no row exists, and a search for parent 0 would find the top folders instead.
    if (id != 0)
    {
        Sqlite::Query children(*database, "select 1 from files where parent=? limit 1");
        children.bindVariable(1, id);
        if (children.next())
            return false;
    }
    beginTransaction();
    Sqlite::Query remove(*database, "delete from files where path=?");
    remove.bindVariable(1, autoBrowseFullText(folder).c_str());
    remove.execute();
    updateParentFileTypes(folder);
    commitTransaction();
    return true;
}

// Gives the rows below a moved or renamed folder their new paths. Their "parent" and "filename"
// columns stay right, because the folder keeps its id and the names inside do not change. The
// folder's own row is left to the caller.
void AutoBrowseDB::reRootPaths(const FPath& oldFolder, const FPath& newFolder)
{
    std::lock_guard guard(lock);
    if (!database)
        return;
    const std::string old = autoBrowseWithSlash(autoBrowseFullText(oldFolder));
    // The length as the SQL engine counts characters in text, so that
    // substr starts exactly at the old text's final '/'.
    Sqlite::Query length(*database, "select length (?)");
    length.bindVariable(1, old.c_str());
    if (!length.next())
        return;
    const int32_t characters = length.getInt(0);
    // With "/a/b" renamed to "/x" the old text is "/a/b/", 5 characters long. SQL counts from 1,
    // so substr from 5 turns "/a/b/c.mid" into "/c.mid", and the new path is "/x/c.mid". Counting
    // bytes would cut wrongly after names with accents.
    Sqlite::Query update(*database, "update files set path=? || substr (path,?,10000) where path like ? escape '\\'");
    update.bindVariable(1, autoBrowseFullText(newFolder).c_str());
    update.bindVariable(2, characters);
    update.bindVariable(3, autoBrowseLikePrefix(old).c_str());
    update.execute();
}

// Keeps the id of the row, so that rows below it stay attached. A changed enclosing folder means a
// move with a new parent id; otherwise only path and name change. False means the old path has no
// row or the new parent could not be found or created.
bool AutoBrowseDB::renameOrMove(const FPath& oldPath, const FPath& newPath)
{
    std::lock_guard guard(lock);
    const int32_t id = getPathId(oldPath);
    if (id < 1)
        return false;
    beginTransaction();
    const char* oldFolder = oldPath.getFolder();
    const char* newFolder = newPath.getFolder();
    const bool moved = FString(oldFolder ? oldFolder : "").compareCString(newFolder ? newFolder : "") != 0;
    if (moved)
    {
        CmRef<FPath> newParent = autoBrowseParentOf(newPath);
        if (!newParent)
        {
            // The early exits commit as well, because the begin above must be balanced or later
            // batches would never reach the outermost commit.
            commitTransaction();
            return false;
        }
        FolderStack stack(*newParent);
        // Creates rows for the target's folders where they are missing, since the moved row needs
        // a parent id.
        const int32_t parentId = ensureFolders(stack);
        if (parentId == -1)
        {
            commitTransaction();
            return false;
        }
        // A move may rename too: the stored name follows the path.
        Sqlite::Query update(*database, "update files set parent=?, path=?, filename=? where id=?");
        update.bindVariable(1, parentId);
        update.bindVariable(2, autoBrowseFullText(newPath).c_str());
        update.bindVariable(3, newPath.getName());
        update.bindVariable(4, id);
        update.execute();
        if (oldPath.isFolder())
            reRootPaths(oldPath, newPath);
        // Both sides change: the old parents may lose types, the new ones may gain some. This
        // comes after the paths are rewritten, because the masks are worked out from them.
        updateParentFileTypes(oldPath);
        updateFolderFileTypes(*newParent);
    }
    else
    {
        Sqlite::Query update(*database, "update files set path=?, filename=? where id=?");
        update.bindVariable(1, autoBrowseFullText(newPath).c_str());
        update.bindVariable(2, newPath.getName());
        update.bindVariable(3, id);
        update.execute();
        if (oldPath.isFolder())
            reRootPaths(oldPath, newPath);
    }
    commitTransaction();
    return true;
}

// ----- RowIterator ------------------------------------------------------------------

AutoBrowseDB::RowIterator::RowIterator(AutoBrowseDB& database) : database(database)
{
    std::lock_guard guard(database.lock);
    // Lists the top folders outside archives. Without a database the query stays null and next()
    // ends at once.
    if (database.database)
        query = std::make_unique<Sqlite::Query>(
            *database.database,
            "select path, folder, categ, id from files where path not like 'archive:%' and parent=0");
}

AutoBrowseDB::RowIterator::RowIterator(AutoBrowseDB& database, const FPath& parent) : database(database)
{
    std::lock_guard guard(database.lock);
    if (!database.database)
        return;
    const int32_t parentId = database.getPathId(parent);
    query =
        std::make_unique<Sqlite::Query>(*database.database, "select path, folder, categ, id from files where parent=?");
    query->bindVariable(1, parentId);
}

// The statement must deliver path, folder, categ and id in this order, because next() reads the
// columns by position.
AutoBrowseDB::RowIterator::RowIterator(AutoBrowseDB& database, std::unique_ptr<Sqlite::Query> statement)
    : database(database), query(std::move(statement))
{
}

AutoBrowseDB::RowIterator::~RowIterator()
{
    // The statement is released here, under the lock, and not by the member's own destructor,
    // which would run after the guard is gone. The iterator must not outlive the database object
    // it refers to.
    std::lock_guard guard(database.lock);
    query.reset();
}

bool AutoBrowseDB::RowIterator::next(Row& row)
{
    // The lock is held for one row at a time, so other threads can use the database between two
    // calls.
    std::lock_guard guard(database.lock);
    if (!query || !query->next())
        return false;
    autoBrowseFillRow(row, *query);
    return true;
}

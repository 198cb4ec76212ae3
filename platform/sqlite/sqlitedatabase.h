#pragma once
// Sqlite::Database and Sqlite::Query: the small SQL wrapper the browse
// database is written against, on the system's SQLite 3.
//
// Failures are answered, never thrown: a call that fails answers false, 0,
// "" or "no row", and the statement that failed changed nothing (SQLite runs
// each statement atomically). The last error text is kept for tests and
// logs.
//
// Several processes may open one file. A connection waits up to its busy
// timeout for another connection's lock before a statement fails as busy;
// opening tells a file that is only busy from one that is damaged or no
// database at all, so that a caller can retry the one and set the other
// aside.
//
// Threads: the connection is opened in SQLite's serialised mode, so calls of
// different threads on one database never run inside SQLite at the same
// time. A Query belongs to one thread at a time; the texts getString hands
// out stay valid until that query steps, resets or dies.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Sqlite
{

class Database
{
public:
    // What the last open found.
    enum class OpenStatus
    {
        kOpen,          // open for reading and writing, quick check passed
        kClosed,        // never opened, or closed since
        kCannotOpen,    // the file or its folder cannot be opened or created
        kBusy,          // another connection held its lock past the busy timeout
        kNotADatabase,  // the file holds no database (header unknown)
        kDamaged,       // a database whose quick check found damaged pages
    };
    // How long a statement waits for another connection's lock.
    static constexpr int kDefaultBusyTimeoutMilliseconds = 3000;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens (creating when missing) the file at the native path for reading
    // and writing and runs SQLite's quick check on it. Closes a connection
    // that was open before. False, with the error text kept and the reason in
    // getOpenStatus, when the file cannot be opened, stays locked by another
    // connection past the busy timeout, is no database or is damaged; the
    // connection is closed then.
    bool open(const char* path, int busyTimeoutMilliseconds = kDefaultBusyTimeoutMilliseconds);
    bool isOpen() const { return handle != nullptr; }
    OpenStatus getOpenStatus() const { return openStatus; }
    void close();

    // True while the connection is inside a transaction that "begin" opened
    // (SQLite's own state, whatever the statements run said).
    bool inTransaction() const;

    // True when a table of that name exists (the name is bound, never pasted
    // into the statement).
    bool hasTable(const char* name);
    // Runs one statement without parameters; false when it fails.
    bool execute(const char* sql);
    // The row id of the last row inserted through this connection; -1 when
    // it does not fit an int32 (never truncated to another row's id) and 0
    // when nothing was inserted.
    int32_t lastInsertID();

    // The text of the last failure ("" when none happened yet).
    std::string getLastError() const;

    // The statement log: while on, the text of every statement run through
    // execute and of every query that starts running is appended.
    void setStatementLogging(bool on);
    std::vector<std::string> takeStatementLog();

    sqlite3* getHandle() const { return handle; }

private:
    friend class Query;
    // Keeps the connection's current error text, prefixed with what failed.
    void noteError(const char* what);
    void logStatement(const char* sql);

    sqlite3* handle = nullptr;
    OpenStatus openStatus = OpenStatus::kClosed;
    mutable std::mutex stateMutex;  // the error text and the log
    std::string lastError;
    std::vector<std::string> statementLog;
    bool logging = false;
};

class Query
{
public:
    // Prepares one statement; an invalid statement or a closed database
    // leaves a query on which every call answers false / 0 / "".
    Query(Database& database, const char* sql);
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

    bool isValid() const { return statement != nullptr; }

    // Binds parameter index (1-based). The text is copied; null binds NULL.
    // A parameter left unbound is NULL.
    bool bindVariable(int index, const char* text);
    bool bindVariable(int index, int value);

    // Steps the statement: true while a row is available. Once it answered
    // false (the end or a failure) it keeps answering false until reset.
    bool next();
    // Runs a statement that returns no rows to its end; true when it ran
    // through without error.
    bool execute();
    // Ready to run again: the statement restarts and every binding is
    // cleared, so parameters the next run leaves unbound are NULL.
    void reset();

    // Columns are 0-based and read from the current row. NULL gives 0, a
    // value outside the int32 range 0 as well.
    int32_t getInt(int column);
    // NULL gives "". Valid until the next step, reset or the query's end.
    const char* getString(int column);

private:
    // One step; answers SQLite's result code and keeps an error.
    int step();

    Database& database;
    sqlite3_stmt* statement = nullptr;
    bool started = false;   // stepped since the last reset
    bool finished = false;  // reached the end or failed since the last reset
    bool hasRow = false;
};

}  // namespace Sqlite

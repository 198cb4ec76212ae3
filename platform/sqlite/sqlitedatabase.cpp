/*
 * Wraps an SQLite connection and the prepared statements run on it. open() accepts a file only
 * after a check of its pages. A Query then prepares its SQL on that connection, takes bound
 * values, is stepped row by row and can be reset for another run. Failures are answered with plain
 * return values, while the reason goes into the database's last error text, which queries write to
 * as well. That text and the optional statement log are guarded by a mutex.
 */
#include "platform/sqlite/sqlitedatabase.h"

#include <sqlite3.h>

#include <climits>
#include <utility>

namespace Sqlite
{

Database::~Database()
{
    close();
}

namespace
{

// The status a failed open or check answered with SQLite's result code.
Database::OpenStatus statusOfFailure(int result)
{
    // The low byte is the primary code; extended codes add detail above it. SQLITE_BUSY_RECOVERY
    // is 261, and 261 & 0xff is 5, SQLITE_BUSY.
    switch (result & 0xff)
    {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Database::OpenStatus::kBusy;
        case SQLITE_NOTADB:
            return Database::OpenStatus::kNotADatabase;
        case SQLITE_CORRUPT:
            return Database::OpenStatus::kDamaged;
        default:
            return Database::OpenStatus::kCannotOpen;
    }
}

}  // namespace

bool Database::open(const char* path, int busyTimeoutMilliseconds)
{
    // Any earlier connection is dropped first, even if the new path then turns out to be unusable.
    close();
    if (!path || !path[0])
    {
        std::lock_guard lock(stateMutex);
        lastError = "open: no path";
        openStatus = OpenStatus::kCannotOpen;
        return false;
    }
    sqlite3* opened = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int result = sqlite3_open_v2(path, &opened, flags, nullptr);
    if (result != SQLITE_OK)
    {
        std::lock_guard lock(stateMutex);
        // SQLite usually hands out a connection even when opening fails, because it carries the
        // message. It must be read before the connection is closed.
        lastError = std::string("open: ") + (opened ? sqlite3_errmsg(opened) : sqlite3_errstr(result));
        openStatus = statusOfFailure(result);
        sqlite3_close_v2(opened);
        return false;
    }
    handle = opened;
    // Set before the check below, so that the check too waits for another program's lock. Zero or
    // less means no waiting.
    sqlite3_busy_timeout(handle, busyTimeoutMilliseconds > 0 ? busyTimeoutMilliseconds : 0);
    // Opening reads nothing yet: a file that is no database, or one whose
    // pages are damaged, would show itself statement by statement, answering
    // some rows and dropping others. The quick check reads every page now
    // (schema, tree structure, free list) and refuses the file here instead.
    sqlite3_stmt* check = nullptr;
    int step = sqlite3_prepare_v2(handle, "pragma quick_check", -1, &check, nullptr);
    std::string firstAnswer;
    if (step == SQLITE_OK)
    {
        step = sqlite3_step(check);
        if (step == SQLITE_ROW)
        {
            const unsigned char* text = sqlite3_column_text(check, 0);
            firstAnswer = text ? reinterpret_cast<const char*>(text) : "";
            // The check answers with a single row "ok" or with rows describing problems. The first
            // row is enough to decide, and anything but "ok" is treated as corruption.
            step = firstAnswer == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        }
    }
    if (step != SQLITE_OK)
    {
        std::string text = std::string("open: ") + sqlite3_errmsg(handle);
        // When the check itself ran and reported damage, SQLite's own message does not describe
        // it, so the first row is used instead.
        if (step == SQLITE_CORRUPT && !firstAnswer.empty())
            text = "open: quick check: " + firstAnswer;
        sqlite3_finalize(check);
        // close() sets the status to kClosed, so the real reason is stored after it. The message
        // was copied earlier, while the connection still existed.
        close();
        std::lock_guard lock(stateMutex);
        lastError = std::move(text);
        openStatus = statusOfFailure(step);
        return false;
    }
    sqlite3_finalize(check);
    openStatus = OpenStatus::kOpen;
    return true;
}

void Database::close()
{
    // sqlite3_close_v2() puts off the release while statements remain, so a Query that outlives
    // this call can still finalize its own.
    if (handle)
        sqlite3_close_v2(std::exchange(handle, nullptr));
    openStatus = OpenStatus::kClosed;
}

bool Database::inTransaction() const
{
    // SQLite turns autocommit off between BEGIN and the matching COMMIT or ROLLBACK.
    return handle && sqlite3_get_autocommit(handle) == 0;
}

bool Database::hasTable(const char* name)
{
    if (!name)
        return false;
    // Views do not count, and the name is compared case-sensitively. A failed query also gives
    // false, with the reason in the last error.
    Query query(*this, "select count (*) from sqlite_master where type='table' and name=?");
    query.bindVariable(1, name);
    return query.next() && query.getInt(0) > 0;
}

bool Database::execute(const char* sql)
{
    if (!handle || !sql)
        return false;
    // Logged before it runs, so failing SQL appears too. The text may hold several statements;
    // they form one log entry, and rows they produce are discarded.
    logStatement(sql);
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        noteError("execute");
        return false;
    }
    return true;
}

int32_t Database::lastInsertID()
{
    if (!handle)
        return 0;
    const sqlite3_int64 id = sqlite3_last_insert_rowid(handle);
    // SQLite row ids have 64 bits. An id such as 2147483648 gives -1 and an error text instead of
    // a truncated number.
    if (id > INT32_MAX || id < INT32_MIN)
    {
        std::lock_guard lock(stateMutex);
        lastError = "lastInsertID: row id does not fit 32 bits";
        return -1;
    }
    return int32_t(id);
}

std::string Database::getLastError() const
{
    std::lock_guard lock(stateMutex);
    return lastError;
}

void Database::setStatementLogging(bool on)
{
    std::lock_guard lock(stateMutex);
    logging = on;
}

std::vector<std::string> Database::takeStatementLog()
{
    std::lock_guard lock(stateMutex);
    // Hands over the entries and leaves an empty log; logging itself stays on or off as it was.
    return std::exchange(statementLog, {});
}

void Database::noteError(const char* what)
{
    std::lock_guard lock(stateMutex);
    // SQLite's message belongs to the latest call on the connection, so this must run right after
    // the failure, before any other call.
    lastError = std::string(what) + ": " + (handle ? sqlite3_errmsg(handle) : "database not open");
}

void Database::logStatement(const char* sql)
{
    std::lock_guard lock(stateMutex);
    if (logging)
        statementLog.emplace_back(sql);
}

// ----- Query -------------------------------------------------------------------

Query::Query(Database& database, const char* sql) : database(database)
{
    // On this path, as after a failed prepare, statement stays null. The other methods test for
    // that, so such a query yields no rows and its getters give 0 or "".
    if (!database.handle || !sql)
        return;
    if (sqlite3_prepare_v2(database.handle, sql, -1, &statement, nullptr) != SQLITE_OK)
    {
        database.noteError("prepare");
        sqlite3_finalize(std::exchange(statement, nullptr));
    }
}

Query::~Query()
{
    sqlite3_finalize(statement);
}

bool Query::bindVariable(int index, const char* text)
{
    if (!statement)
        return false;
    // Indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may
    // go away at once; a null pointer binds SQL NULL.
    const int result =
        text ? sqlite3_bind_text(statement, index, text, -1, SQLITE_TRANSIENT) : sqlite3_bind_null(statement, index);
    if (result != SQLITE_OK)
    {
        database.noteError("bind");
        return false;
    }
    return true;
}

bool Query::bindVariable(int index, int value)
{
    if (!statement)
        return false;
    if (sqlite3_bind_int(statement, index, value) != SQLITE_OK)
    {
        database.noteError("bind");
        return false;
    }
    return true;
}

int Query::step()
{
    // Logs once per run, not once per row, and with the placeholders instead of the bound values.
    // The caller must have checked that statement is not null.
    if (!started)
    {
        started = true;
        database.logStatement(sqlite3_sql(statement));
    }
    const int result = sqlite3_step(statement);
    hasRow = result == SQLITE_ROW;
    // An error ends the run just as the last row does, so next() gives false from then on until
    // reset().
    finished = !hasRow;
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        database.noteError("step");
    return result;
}

bool Query::next()
{
    // Stepping a statement past its end would run it again from the start.
    return statement && !finished && step() == SQLITE_ROW;
}

bool Query::execute()
{
    if (!statement)
        return false;
    // Rows are stepped over, since a statement has done all its work only at SQLITE_DONE.
    int result = step();
    while (result == SQLITE_ROW)
        result = step();
    return result == SQLITE_DONE;
}

void Query::reset()
{
    if (!statement)
        return;
    sqlite3_reset(statement);
    // sqlite3_reset() alone keeps the bound values. Clearing them means each parameter must be
    // bound again, or it is NULL in the next run.
    sqlite3_clear_bindings(statement);
    started = false;
    finished = false;
    hasRow = false;
}

int32_t Query::getInt(int column)
{
    // Columns count from 0. SQLite leaves reads without a current row or outside the column range
    // undefined, so they are answered here.
    if (!statement || !hasRow || column < 0 || column >= sqlite3_column_count(statement))
        return 0;
    const sqlite3_int64 value = sqlite3_column_int64(statement, column);
    // A value beyond 32 bits reads as 0, as does NULL.
    return value > INT32_MAX || value < INT32_MIN ? 0 : int32_t(value);
}

const char* Query::getString(int column)
{
    if (!statement || !hasRow || column < 0 || column >= sqlite3_column_count(statement))
        return "";
    // The text belongs to SQLite and lasts only until the next step, reset or destruction of the
    // query; copy it to keep it.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace Sqlite

// The SQL wrapper on real database files in a scratch folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sqlite/sqlitedatabase.h"
#include "testsupport/filebytes.h"
#include "testsupport/tempfolder.h"

namespace
{

class SqliteWrapper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(database.open(file().c_str())) << database.getLastError();
        ASSERT_TRUE(database.execute("create table t (id INTEGER PRIMARY KEY, name TEXT, n INTEGER)"));
    }
    std::string file() const { return folder.at("test.db"); }

    orvtest::TempFolder folder{"orv_sqlite_"};
    Sqlite::Database database;
};

}  // namespace

TEST_F(SqliteWrapper, OpensCreatesAndRefusesWhatIsNoDatabase)
{
    EXPECT_TRUE(database.hasTable("t"));
    EXPECT_FALSE(database.hasTable("missing"));
    // The name is a bound value: quoting in it cannot widen the query.
    EXPECT_FALSE(database.hasTable("x' or '1'='1"));

    Sqlite::Database other;
    EXPECT_FALSE(other.open(folder.at("no/such/folder/x.db").c_str()));
    EXPECT_FALSE(other.isOpen());
    EXPECT_FALSE(other.getLastError().empty());

    EXPECT_EQ(other.getOpenStatus(), Sqlite::Database::OpenStatus::kCannotOpen);

    testsupport::writeFileBytes(folder.at("text.db"), std::string(4096, 'x'));
    EXPECT_FALSE(other.open(folder.at("text.db").c_str()));
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(other.getOpenStatus(), Sqlite::Database::OpenStatus::kNotADatabase);
    EXPECT_FALSE(other.hasTable("t"));
    EXPECT_FALSE(other.execute("select 1"));
    EXPECT_EQ(other.lastInsertID(), 0);
    Sqlite::Query onClosed(other, "select 1");
    EXPECT_FALSE(onClosed.isValid());
    EXPECT_FALSE(onClosed.next());
    EXPECT_EQ(onClosed.getInt(0), 0);
    EXPECT_STREQ(onClosed.getString(0), "");
}

TEST_F(SqliteWrapper, BindsStepsAndReadsColumns)
{
    Sqlite::Query insert(database, "insert into t (name, n) values (?, ?)");
    ASSERT_TRUE(insert.isValid());
    std::string name = "first";
    insert.bindVariable(1, name.c_str());
    name = "changed";  // the bound text was copied
    insert.bindVariable(2, 7);
    EXPECT_TRUE(insert.execute());
    EXPECT_EQ(database.lastInsertID(), 1);

    // Reused after reset, the second parameter left unbound is NULL, not 7.
    insert.reset();
    insert.bindVariable(1, "second");
    EXPECT_TRUE(insert.execute());
    EXPECT_EQ(database.lastInsertID(), 2);

    Sqlite::Query select(database, "select name, n, id from t order by id");
    ASSERT_TRUE(select.next());
    EXPECT_STREQ(select.getString(0), "first");
    EXPECT_EQ(select.getInt(1), 7);
    ASSERT_TRUE(select.next());
    EXPECT_STREQ(select.getString(0), "second");
    EXPECT_EQ(select.getInt(1), 0);
    EXPECT_STREQ(select.getString(1), "");
    EXPECT_EQ(select.getInt(2), 2);
    EXPECT_EQ(select.getInt(9), 0);  // no such column
    EXPECT_FALSE(select.next());
    EXPECT_STREQ(select.getString(0), "");  // no row any more
    // Past the end it stays at the end instead of starting over.
    EXPECT_FALSE(select.next());
    EXPECT_FALSE(select.next());
    select.reset();
    ASSERT_TRUE(select.next());
    EXPECT_STREQ(select.getString(0), "first");

    Sqlite::Query nulls(database, "select count (*) from t where n isnull");
    ASSERT_TRUE(nulls.next());
    EXPECT_EQ(nulls.getInt(0), 1);
}

TEST_F(SqliteWrapper, FailuresAnswerFalseAndChangeNothing)
{
    Sqlite::Query broken(database, "select missing from nowhere");
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.bindVariable(1, 3));
    EXPECT_FALSE(broken.execute());
    EXPECT_NE(database.getLastError().find("nowhere"), std::string::npos);

    ASSERT_TRUE(database.execute("create unique index u on t (name)"));
    ASSERT_TRUE(database.execute("insert into t (name) values ('a')"));
    Sqlite::Query twice(database, "insert into t (name) values (?)");
    twice.bindVariable(1, "a");
    EXPECT_FALSE(twice.execute());
    // A statement that fails part-way leaves no row of its own behind.
    EXPECT_FALSE(database.execute("insert into t (name) select 'b' union all select 'a'"));
    Sqlite::Query count(database, "select count (*) from t");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.getInt(0), 1);
    EXPECT_FALSE(twice.bindVariable(5, "out of range"));
}

TEST_F(SqliteWrapper, RowIdsBeyondInt32AreRefusedNotTruncated)
{
    ASSERT_TRUE(database.execute("insert into t (id, name) values (4294967297, 'big')"));
    EXPECT_EQ(database.lastInsertID(), -1);
    Sqlite::Query big(database, "select id from t");
    ASSERT_TRUE(big.next());
    EXPECT_EQ(big.getInt(0), 0);  // not 1, the low 32 bits
}

TEST_F(SqliteWrapper, TheStatementLogListsWhatRan)
{
    database.setStatementLogging(true);
    database.execute("begin transaction");
    Sqlite::Query select(database, "select id from t where name=?");
    select.bindVariable(1, "x");
    select.next();
    select.next();
    database.execute("commit transaction");
    database.setStatementLogging(false);
    database.execute("select 1");
    EXPECT_EQ(database.takeStatementLog(),
              (std::vector<std::string>{"begin transaction", "select id from t where name=?", "commit transaction"}));
    EXPECT_TRUE(database.takeStatementLog().empty());
}

// A second connection on the same file, as a second instance of the program
// has it, and files damaged behind the wrapper's back: each open tells what
// it found.
TEST_F(SqliteWrapper, OpeningTellsBusyFromDamagedAndNoDatabase)
{
    using Status = Sqlite::Database::OpenStatus;
    ASSERT_TRUE(database.execute("create index byName on t (name)"));
    ASSERT_TRUE(database.execute("begin transaction"));
    Sqlite::Query insert(database, "insert into t (name, n) values (?, ?)");
    for (int i = 0; i < 400; i++)
    {
        insert.reset();
        insert.bindVariable(1, ("/a/rather/long/folder/name/file" + std::to_string(i) + ".wav").c_str());
        insert.bindVariable(2, i);
        ASSERT_TRUE(insert.execute());
    }
    ASSERT_TRUE(database.execute("commit transaction"));
    EXPECT_EQ(database.getOpenStatus(), Status::kOpen);

    // Another connection holds the file exclusively: busy, not damaged.
    ASSERT_TRUE(database.execute("begin exclusive transaction"));
    Sqlite::Database second;
    EXPECT_FALSE(second.open(file().c_str(), 20));
    EXPECT_EQ(second.getOpenStatus(), Status::kBusy);
    EXPECT_NE(second.getLastError().find("locked"), std::string::npos) << second.getLastError();
    EXPECT_TRUE(database.inTransaction());
    ASSERT_TRUE(database.execute("commit transaction"));
    EXPECT_FALSE(database.inTransaction());
    ASSERT_TRUE(second.open(file().c_str(), 20)) << second.getLastError();
    second.close();
    EXPECT_EQ(second.getOpenStatus(), Status::kClosed);
    database.close();

    // One page of the table overwritten: the header is fine, yet the quick
    // check refuses the file instead of answering part of its rows.
    const std::string bytes = testsupport::readFileBytes(file());
    ASSERT_GT(bytes.size(), 8u * 4096u);
    std::string damaged = bytes;
    damaged.replace(3 * 4096, 4096, std::string(4096, '\xa5'));
    testsupport::writeFileBytes(file(), damaged);
    EXPECT_FALSE(second.open(file().c_str()));
    EXPECT_EQ(second.getOpenStatus(), Status::kDamaged);
    EXPECT_NE(second.getLastError().find("quick check"), std::string::npos) << second.getLastError();
    EXPECT_FALSE(second.isOpen());
}

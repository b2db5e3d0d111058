/*
 * Checks a wrapper around SQLite: opening a file, running statements with bound values, retrying
 * when the file is locked, grouping writes in transactions and sharing one file between threads
 * and processes. A SqlFragment carries a text and its values, and Database runs it on the calling
 * thread's connection, or on the main one if the thread opened none. ScopedTransaction begins in
 * its constructor and rolls back on destruction unless Commit succeeded. Results are read back as
 * text, and many tests also check the log lines, so the capture has to exist before the call that
 * logs.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/Database.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
using Testing::Count;
using Testing::Rows;
using Testing::Single;

/// Keeps the order of the captured lines.
class OrderedCapture : public LogCapture
{
public:
    using LogCapture::LogCapture;
    // The base is called first, so its own message queries keep working; the line is then also
    // stored in order of arrival.
    void OnLogLine(const std::string& line) override
    {
        LogCapture::OnLogLine(line);
        std::lock_guard<std::mutex> lock(mOrderMutex);
        lines.push_back(line);
    }
    std::vector<std::string> lines;

private:
    // Guards additions to lines, as log calls can come from several threads. The test that reads
    // lines does so after the logging calls have returned.
    std::mutex mOrderMutex;
};

class DatabaseTest : public ::testing::Test
{
protected:
    TempTree tree;
    // Built from tree, which must therefore be declared first. No database is opened here, so a
    // test can start a log capture before opening, or open the same file more than once.
    std::string path = tree.Path("db.db3");
};

TEST_F(DatabaseTest, OpensInWalModeAndBindsEveryKindOfValue)
{
    Database db(path);
    ASSERT_TRUE(db.IsLoaded());
    EXPECT_EQ(Single(db, "PRAGMA journal_mode"), "wal");
    ASSERT_EQ(db.execute("CREATE TABLE t (a, b, c)"), 0);
    // Contains a quote, a statement separator, a two-byte UTF-8 character and the LIKE wildcards.
    // It must come back byte for byte, which works because it is bound and never becomes part of
    // the SQL.
    const std::string hostile = "'); DROP TABLE t;-- \xC3\xA9 \\ % _";
    ASSERT_EQ(db.execute(SqlFragment("INSERT INTO t VALUES (?, ?, ?)", {std::int64_t{-42}, hostile, std::monostate{}})), 0);
    const auto rows = Rows(db, "SELECT a, b, c FROM t");
    ASSERT_EQ(rows.size(), 1u);
    // The helper gives every value as text, and an SQL NULL as the word NULL.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"-42", hostile, "NULL"}));
    EXPECT_EQ(db.ExecuteInt("SELECT a FROM t"), -42);
}

// Opening says so, asks for WAL only when the file is not in it yet, and sets the page cache.
TEST_F(DatabaseTest, OpeningSetsWalOnceAndThePageCache)
{
    // Both passes use the same file. The first creates it and switches it to WAL; SQLite stores
    // that mode in the file, so the second pass finds it set and must not ask again.
    for (const bool walAlready : {false, true})
    {
        SCOPED_TRACE(walAlready);
        LogCapture log(tree.Path("log.conf"), {"database"});
        Database db(path);
        EXPECT_TRUE(log.HasMessage("database", CLog::kNotice, "openDatabase"));
        EXPECT_EQ(log.HasMessage("database", CLog::kNotice, "[execute] PRAGMA journal_mode=WAL"), !walAlready);
        EXPECT_EQ(Single(db, "PRAGMA journal_mode"), "wal");
        // A negative size counts in KiB, here 20000 KiB. Unlike the journal mode it belongs to the
        // connection, so each opening has to set it.
        EXPECT_EQ(Single(db, "PRAGMA cache_size"), "-20000");
    }
}

// The text of the last row of one column; other rows do not count, and a value that does not
// fit 32 bits gives 0.
TEST_F(DatabaseTest, ExecuteIntReadsTheLastOneColumnRow)
{
    Database db(path);
    struct Case
    {
        const char* sql;
        std::int32_t expected;
    };
    // In "SELECT 3; SELECT 7, 8" the second row has two columns and leaves the 3 in place.
    // 4294967297 is 2 to the power of 32 plus 1: cutting it to 32 bits would give 1, so the
    // expected 0 shows that the range is checked.
    for (const Case& c : {Case{"VALUES (5), (6)", 6}, Case{"SELECT 3; SELECT 7, 8", 3}, Case{"SELECT 7, 8", 0},
                          Case{"SELECT 1 WHERE 0", 0}, Case{"SELECT 'x'", 0}, Case{"SELECT NULL", 0},
                          Case{"SELECT -2147483648", -2147483648}, Case{"SELECT 2147483647", 2147483647},
                          Case{"SELECT 2147483648", 0}, Case{"SELECT 4294967297", 0}, Case{"SELECT -2147483649", 0}})
    {
        EXPECT_EQ(db.ExecuteInt(c.sql), c.expected) << c.sql;
    }
}

TEST_F(DatabaseTest, FixedTextsMayHoldSeveralStatementsButValuesBindToOne)
{
    Database db(path);
    EXPECT_EQ(db.execute("CREATE TABLE t (a); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);"), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM t"), 2);
    // A text with values never runs a second statement.
    EXPECT_NE(db.execute(SqlFragment("INSERT INTO t VALUES (?); DELETE FROM t", {std::int64_t{3}})), 0);
    // Still 2, so neither half of the refused text took effect: the INSERT alone would give 3, and
    // the DELETE would give 0.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM t"), 2);
    // Values and placeholders must agree.
    EXPECT_NE(db.execute(SqlFragment("INSERT INTO t VALUES (?)", {})), 0);
    EXPECT_NE(db.execute(SqlFragment("INSERT INTO t VALUES (?)", {std::int64_t{1}, std::int64_t{2}})), 0);
    // One value too few and one too many are both refused before a row is written.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM t"), 2);
}

// A text is prepared once per connection and run again: with other values, after the schema
// changed under it, again from inside its own row reader (which gets a statement of its own),
// and the file still closes with statements kept.
TEST_F(DatabaseTest, KeptStatementsRunAgain)
{
    {
        Database db(path);
        ASSERT_EQ(db.execute("CREATE TABLE t (a)"), 0);
        // Used again after the table has been replaced, so the same text meets two different
        // schemas.
        const SqlFragment insertOne("INSERT INTO t (a) VALUES (?)", {std::int64_t{1}});
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(db.execute(insertOne), 0);
        // The same text as insertOne but with a string value: a kept statement must take new
        // values, even of another type.
        ASSERT_EQ(db.execute(SqlFragment("INSERT INTO t (a) VALUES (?)", {std::string("x")})), 0);
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM t WHERE a = 1"), 3);
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM t WHERE a = 'x'"), 1);

        ASSERT_EQ(db.execute("DROP TABLE t; CREATE TABLE t (b, a)"), 0);
        // The column a is now the second one. The kept statement has to be prepared against the
        // new table, so that the 1 lands in a and b stays NULL.
        ASSERT_EQ(db.execute(insertOne), 0);
        EXPECT_EQ(Rows(db, "SELECT b, a FROM t"), (std::vector<std::vector<std::string>>{{"NULL", "1"}}));

        struct Nest
        {
            // Reaches the row reader through its void pointer. The counter inner goes up once per
            // outer row if both nested queries succeed; the table has one row, so 1 is expected.
            Database* db;
            int inner = 0;
        } nest{&db};
        ASSERT_EQ(db.execute(
                      "SELECT a FROM t",
                      [](void* context, int, char**, char**) {
                          auto& n = *static_cast<Nest*>(context);
                          // The second nested query has the same text as the one being read. If
                          // both used one statement, running it here would disturb the outer loop.
                          n.inner += Count(*n.db, "SELECT COUNT(*) FROM t") == 1 && n.db->execute("SELECT a FROM t") == 0;
                          return 0;
                      },
                      &nest),
                  0);
        EXPECT_EQ(nest.inner, 1);
        EXPECT_EQ(db.execute("SELECT a FROM t"), 0);
    }
    // Opened after the block has closed the first Database with its statements still kept. The row
    // must be in the file and nothing may hold a lock that stops EmptyDatabase.
    Database again(path);
    EXPECT_EQ(Count(again, "SELECT COUNT(*) FROM t"), 1);
    EXPECT_TRUE(again.EmptyDatabase());
}

TEST_F(DatabaseTest, AThrowingRowReaderIsCaughtAndReported)
{
    LogCapture log(tree.Path("log.conf"), {"database"});
    Database db(path);
    db.execute("CREATE TABLE t (a); INSERT INTO t VALUES (1), (2)");
    // The reader throws on the first row. The exception does not leave execute: the caller gets
    // code 1, and the log gets a notice and an error.
    const int rc = db.execute("SELECT a FROM t", [](void*, int, char**, char**) -> int { throw std::runtime_error("bad row"); });
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(log.HasMessage("database", CLog::kNotice, "[execute] PREVIOUS CMD THROW"));
    EXPECT_TRUE(log.HasMessage("database", CLog::kError,
                               "[execute] query failed with error code 1 (Unknown sqlite error): SELECT a FROM t"));
    // The statement was finalized: the table can be dropped.
    EXPECT_EQ(db.execute("DROP TABLE t"), 0);
}

TEST_F(DatabaseTest, ABusyStatementIsRetriedThenReported)
{
    // Two Database objects on one file stand for two separate writers, each with its own main
    // connection.
    Database holder(path);
    Database waiter(path);
    ASSERT_EQ(holder.execute("CREATE TABLE t (a)"), 0);
    ScopedTransaction lock(holder); // holds the write lock
    ASSERT_TRUE(lock.IsBegun());
    LogCapture log(tree.Path("log.conf"), {"database"});
    // No waiting in the test: SQLite gives up at once and the pauses are only counted.
    std::vector<std::chrono::milliseconds> pauses;
    // Both settings are needed to keep the test fast: the first stops SQLite from waiting by
    // itself, the second replaces the sleep between tries with a recorder.
    waiter.SetBusyTimeout(0);
    waiter.SetRetryWait([&](std::chrono::milliseconds pause) { pauses.push_back(pause); });
    // 5 is SQLITE_BUSY, returned once the last retry has failed too.
    EXPECT_EQ(waiter.execute("INSERT INTO t VALUES (1)"), 5);
    // Four tries in all, with a pause of 50 ms before each of the three retries.
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(50)));
    EXPECT_TRUE(log.HasMessage("database", CLog::kError,
                               "[execute] query failed with error code 5 (database is locked): INSERT INTO t VALUES (1)"));
    EXPECT_EQ(Count(waiter, "SELECT COUNT(*) FROM t"), 0); // readers are not blocked under WAL
    // A guard that cannot begin says so; its statements then run one by one.
    ScopedTransaction blocked(waiter);
    // The holder's transaction is still open, so beginning fails for lack of the lock. The log
    // text differs from the one for a guard nested on its own connection.
    EXPECT_FALSE(blocked.IsBegun());
    EXPECT_TRUE(log.HasMessage("database", CLog::kError,
                               "ScopedTransaction: could not begin a transaction; the statements run without one."));
}

TEST(DatabaseUnloadedTest, AnswersAtOnceWithoutTheLibrary)
{
    TempTree tree;
    // One name that is not installed and one library that loads without the SQLite functions are
    // among the cases; each must leave the object usable but unloaded.
    for (const std::string& library :
         {std::string("libsqlite3-not-installed.so.9"), std::string(TESSARO_FIXTURE_LIBRARY), std::string()})
    {
        SCOPED_TRACE(library);
        Database db(tree.Path("db.db3"), library);
        EXPECT_FALSE(db.IsLoaded());
        // The value of Database::kUnloaded, which stands apart from the SQLite result codes tested
        // here.
        EXPECT_EQ(db.execute("SELECT 1"), 57005);
        EXPECT_EQ(db.ExecuteInt("SELECT 1"), 0);
        EXPECT_FALSE(db.EmptyDatabase());
        // These calls return nothing, so the test is that they come back without the library's
        // functions. The guard must likewise accept a Commit and answer false.
        db.OpenThreadConnection();
        db.Checkpoint(1);
        ScopedTransaction transaction(db);
        EXPECT_FALSE(transaction.Commit());
        db.CloseThreadConnection();
        // With no library there is nothing to open the file with, so the path must stay untouched.
        EXPECT_FALSE(std::filesystem::exists(tree.Path("db.db3")));
    }
}

// Each of the three files fails at a different step. The missing one is reported as not found, the
// empty one as found but not loadable, and the fixture as loaded but without the functions, which
// is why that last message must appear exactly once.
TEST(DatabaseUnloadedTest, AMissingOrUnloadableLibraryFileIsReported)
{
    TempTree tree;
    LogCapture log(tree.Path("log.conf"), {"database"});
    const std::string missing = tree.Path("gone/sqlite.so");
    const std::string notALibrary = tree.Touch("sqlite.so");
    // The fixture library loads but has none of the entry points.
    for (const std::string& library : {missing, notALibrary, std::string(TESSARO_FIXTURE_LIBRARY)})
    {
        Database db(tree.Path("db.db3"), library);
        EXPECT_FALSE(db.IsLoaded()) << library;
        EXPECT_EQ(db.execute("SELECT 1"), Database::kUnloaded);
    }
    EXPECT_EQ(log.CountMessage("database", CLog::kError, "Failed to load sqlite functions"), 1u);
    EXPECT_TRUE(log.Contains("Failed to find sqlite dynamic library " + missing));
    EXPECT_FALSE(log.Contains("Failed to find sqlite dynamic library " + notALibrary));
    // The logged text quotes the failed condition as it is written in Database.cpp, so rewording
    // that expression there changes the message and this check.
    EXPECT_TRUE(log.Contains("Condition failed  => loadLibrarySuccess = mSharedSQLite.LoadLib(sqlite_lib_path.c_str(), "
                             "false)\nin file : Database.cpp:"));
    EXPECT_TRUE(log.Contains("\nFailed to load sqlite dynamic library from " + notALibrary));
    EXPECT_FALSE(log.Contains("Failed to load sqlite dynamic library from " + missing));
    EXPECT_FALSE(std::filesystem::exists(tree.Path("db.db3")));
}

// SQLite cannot open a folder as a database and does not create missing parent folders. The
// constructor must throw in both cases, with the path, SQLite's own text and its code in the
// exception.
TEST(DatabaseOpenTest, AFileThatCannotBeCreatedRaises)
{
    TempTree tree;
    const std::string folder = tree.MakeDir("folder");
    const std::string missingParent = tree.Path("gone/db.db3");
    for (const std::string& path : {folder, missingParent})
    {
        SCOPED_TRACE(path);
        try
        {
            Database db(path);
            // Unlike FAIL, this does not return, so the second path is still tried when the first
            // one raises nothing.
            ADD_FAILURE() << "no DatabaseError";
        }
        catch (const DatabaseError& e)
        {
            EXPECT_EQ(std::string(e.what()), "Failed to open/create database : " + path + " : unable to open database file");
            EXPECT_EQ(e.GetCode(), 14); // SQLITE_CANTOPEN
        }
    }
    EXPECT_FALSE(std::filesystem::exists(tree.Path("gone")));
}

TEST(SqlPiecesTest, EscapeAndPatternsAndKeys)
{
    EXPECT_EQ(EscapeSqlString("rock'n'roll"), "rock''n''roll");
    EXPECT_EQ(EscapeSqlString("'"), "''");
    EXPECT_EQ(EscapeSqlString("plain"), "plain");
    // The pattern is put in lower case and wrapped in percent signs. The quote is not doubled, and
    // wildcards in the input stay as they are, so the input's own percent sign and the added one
    // stand side by side at the end.
    EXPECT_EQ(MakeLikePattern("O'Brien_%"), "%o'brien_%%");
    // The whole text must be one integer that fits 64 bits. Anything else gives std::monostate,
    // which is bound as NULL, so "1 OR 1=1" does not turn into the key 1.
    EXPECT_EQ(std::get<std::int64_t>(KeyValue("12")), 12);
    EXPECT_EQ(std::get<std::int64_t>(KeyValue("-3")), -3);
    for (const char* bad : {"", "12a", "1 OR 1=1", "-", " 1", "99999999999999999999"})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(KeyValue(bad))) << bad;

    SqlFragment statement;
    // The first condition adds WHERE and later ones add AND. An empty fragment in between is
    // skipped without leaving a stray AND, and the values add up to 1 + 2 = 3 in the order of
    // their placeholders.
    AppendCondition(statement, SqlFragment("a = ?", {std::int64_t{1}}));
    AppendCondition(statement, {});
    AppendCondition(statement, SqlFragment("b IN (").Append(BuildPlaceholderList(std::vector<std::string>{"x", "y"})).Append(")"));
    EXPECT_EQ(statement.text, " WHERE a = ? AND b IN (?, ?)");
    EXPECT_EQ(statement.values.size(), 3u);
    EXPECT_TRUE(BuildPlaceholderList(std::vector<std::string>{}).empty());

    // The values follow the list's own order: a set's in byte order, a vector's as given.
    struct Case
    {
        const char* what;
        SqlFragment list;
        std::string text;
        std::vector<SqlValue> values;
    };
    // The set is given O'Brien first but yields Alpha first, as it sorts its elements, while the
    // vectors keep b, a, c and 7, 3. An empty list has neither placeholders nor values.
    const Case cases[] = {
        {"set", BuildPlaceholderList(std::set<std::string>{"O'Brien", "Alpha"}), "?, ?",
         {std::string("Alpha"), std::string("O'Brien")}},
        {"texts", BuildPlaceholderList(std::vector<std::string>{"b", "a", "c"}), "?, ?, ?",
         {std::string("b"), std::string("a"), std::string("c")}},
        {"numbers", BuildPlaceholderList(std::vector<std::int64_t>{7, 3}), "?, ?", {std::int64_t{7}, std::int64_t{3}}},
        {"empty set", BuildPlaceholderList(std::set<std::string>{}), "", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.list.text, c.text) << c.what;
        EXPECT_EQ(c.list.values, c.values) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Transactions

class TransactionTest : public DatabaseTest
{
protected:
    // Runs outside any transaction, so the table outlives the rollbacks in the tests. A failed
    // assertion in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_EQ(db.execute("CREATE TABLE t (a)"), 0); }
    // Hides the free function of the same name inside these tests: here it counts the rows of t on
    // the main connection, including rows not committed yet.
    std::int64_t Rows() { return Count(db, "SELECT COUNT(*) FROM t"); }
    void Insert() { db.execute("INSERT INTO t VALUES (1)"); }
    // The base class is constructed first, so path is already set when this opens the file.
    Database db{path};
};

// SQLite has one transaction per connection, so the inner guard cannot begin. Its Commit answers
// false and must not end the outer transaction; the row inserted inside it belongs to the outer
// guard and is kept by that guard's Commit.
TEST_F(TransactionTest, InnerGuardIsInertAndOuterCommits)
{
    LogCapture log(tree.Path("log.conf"), {"database"});
    {
        ScopedTransaction outer(db);
        EXPECT_TRUE(outer.IsBegun());
        {
            ScopedTransaction inner(db);
            EXPECT_FALSE(inner.IsBegun());
            Insert();
            EXPECT_FALSE(inner.Commit());
        }
        EXPECT_TRUE(log.Contains("ScopedTransaction: could not begin a transaction on this connection."));
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(Rows(), 1);
}

TEST_F(TransactionTest, DestructionWithoutCommitRollsBack)
{
    {
        ScopedTransaction transaction(db);
        Insert();
    }
    EXPECT_EQ(Rows(), 0);
    ScopedTransaction next(db); // the connection is free again
    EXPECT_TRUE(next.IsBegun());
}

// The first row is committed by CommitAndBegin, which opens a second transaction at once. That one
// is never committed, so of two inserted rows one remains.
TEST_F(TransactionTest, CommitAndBeginKeepsEarlierBatches)
{
    {
        ScopedTransaction transaction(db);
        Insert();
        transaction.CommitAndBegin();
        Insert();
    } // the second batch rolls back
    EXPECT_EQ(Rows(), 1);
}

TEST_F(TransactionTest, EmptyDatabaseDropsIndexesBeforeTables)
{
    // The plain capture tells whether a line was logged; the order of the drops needs the list of
    // lines.
    OrderedCapture log(tree.Path("log.conf"), {"database"});
    db.execute("CREATE TABLE u (b); CREATE INDEX ta ON t(a); CREATE INDEX ub ON u(b)");
    EXPECT_TRUE(db.EmptyDatabase());
    EXPECT_TRUE(log.HasMessage("database", CLog::kNotice, "EmptyDatabase"));
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM sqlite_master"), 0);
    // Indexes first, then tables, each list from the highest root page down (the newest first).
    std::vector<std::string> drops;
    for (const std::string& line : log.lines)
    {
        for (const char* word : {"DROP INDEX ", "DROP TABLE "})
        {
            // Picks debug lines whose message starts with a DROP. The copy skips the bar and the
            // space in front and leaves out the line's last character, so a line ending in "| DROP
            // INDEX ub" and one closing character gives "DROP INDEX ub".
            const std::size_t at = line.find(std::string("| ") + word);
            if (at != std::string::npos && line.find(" | debug ") != std::string::npos)
            {
                drops.push_back(line.substr(at + 2, line.size() - at - 3));
            }
        }
    }
    EXPECT_EQ(drops, (std::vector<std::string>{"DROP INDEX ub", "DROP INDEX ta", "DROP TABLE u", "DROP TABLE t"}));
    EXPECT_FALSE(log.Contains("Database was not cleaned correctly."));
}

// The drops run inside the outer transaction, which EmptyDatabase cannot commit, so it returns
// false and logs a warning. The outer guard is destroyed without a Commit, and its rollback brings
// the table back.
TEST_F(TransactionTest, EmptyDatabaseThatCannotCommitKeepsTheTables)
{
    LogCapture log(tree.Path("log.conf"), {"database"});
    {
        ScopedTransaction outer(db); // the guard of EmptyDatabase is inert inside it
        EXPECT_FALSE(db.EmptyDatabase());
    } // rolls the drops back
    EXPECT_TRUE(log.HasMessage("database", CLog::kWarning, "Database was not cleaned correctly."));
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 't'"), 1);
}

// A COMMIT that fails leaves SQLite's transaction open; the guard gives the batch up and begins
// anew, so the writes after it are committed by the guard and later guards can begin.
TEST_F(TransactionTest, AFailedIntermediateCommitRollsBackThatBatch)
{
    // A deferred foreign key is checked at COMMIT and not at the INSERT, which gives a COMMIT that
    // fails on demand. SQLite ignores the foreign_keys setting inside a transaction, so it must be
    // made before the guard begins.
    ASSERT_EQ(db.execute("PRAGMA foreign_keys = ON; CREATE TABLE parent (k INTEGER PRIMARY KEY); "
                         "CREATE TABLE child (r REFERENCES parent(k) DEFERRABLE INITIALLY DEFERRED)"),
              0);
    LogCapture log(tree.Path("log.conf"), {"database"});
    {
        ScopedTransaction transaction(db);
        ASSERT_TRUE(transaction.IsBegun());
        db.execute("INSERT INTO child VALUES (7)"); // no parent: the COMMIT fails
        transaction.CommitAndBegin();
        EXPECT_TRUE(log.HasMessage("database", CLog::kError,
                                   "ScopedTransaction: the batch could not be committed and is rolled back."));
        EXPECT_TRUE(transaction.IsBegun());
        Insert();
        EXPECT_TRUE(transaction.Commit());
    }
    // A second connection sees committed data only. It must find the row of t written after the
    // failure and no child row from the batch that was given up.
    Database other(path);
    EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM t"), 1);
    EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM child"), 0);
    ScopedTransaction next(db);
    EXPECT_TRUE(next.IsBegun());
}

// A guard whose COMMIT failed still holds SQLite's transaction; leaving the guard rolls it back
// and frees the connection for the next guard.
TEST_F(TransactionTest, AGuardWhoseCommitFailedRollsBackWhenDestroyed)
{
    ASSERT_EQ(db.execute("PRAGMA foreign_keys = ON; CREATE TABLE parent (k INTEGER PRIMARY KEY); "
                         "CREATE TABLE child (r REFERENCES parent(k) DEFERRABLE INITIALLY DEFERRED)"),
              0);
    {
        ScopedTransaction transaction(db);
        ASSERT_TRUE(transaction.IsBegun());
        // A valid row in the same transaction as the broken one; it must disappear with it.
        Insert();
        db.execute("INSERT INTO child VALUES (7)"); // no parent: the COMMIT fails
        // False here does not mean that the transaction is over: SQLite keeps it open, and the
        // guard still has to roll it back when the block ends.
        EXPECT_FALSE(transaction.Commit());
    }
    EXPECT_EQ(Rows(), 0); // read on the same connection: nothing is left pending
    ScopedTransaction next(db);
    EXPECT_TRUE(next.IsBegun());
}

// Long lists go in several statements: SQLite refuses one statement with more values than its
// limit (250000 in the system's build).
TEST_F(TransactionTest, RowBatchesPassTheValueLimit)
{
    ASSERT_EQ(db.execute("CREATE TABLE pairs (a, b)"), 0);
    // With two values per row, kMaxBoundValues / 2 rows fill one statement exactly and one more
    // row needs a second. 125001 rows make 250002 values, more than one statement could take. Zero
    // rows must pass without an error or a row.
    for (const std::size_t rows : {std::size_t{0}, std::size_t{1}, kMaxBoundValues / 2, kMaxBoundValues / 2 + 1, std::size_t{125001}})
    {
        SCOPED_TRACE(rows);
        db.execute("DELETE FROM pairs");
        RowBatch batch(db, "INSERT INTO pairs (a, b) VALUES ", 2);
        for (std::size_t i = 0; i < rows; ++i)
        {
            batch.Add({static_cast<std::int64_t>(i), std::string("v")});
        }
        // Sends the rows that Add has not sent yet, so it must come before counting.
        batch.Flush();
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM pairs"), static_cast<std::int64_t>(rows));
        // The plain count would miss one row lost and another written twice where two statements
        // meet; the distinct count does not.
        EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT a) FROM pairs"), static_cast<std::int64_t>(rows));
    }
}

// ---------------------------------------------------------------------------------------------
// Concurrency: threads on their own and on the main connection, and a second process.

TEST(DatabaseConcurrency, ThreadsWriteOnOwnAndSharedConnections)
{
    TempTree tree;
    Database db(tree.Path("db.db3"));
    ASSERT_EQ(db.execute("CREATE TABLE t (thread INTEGER, i INTEGER)"), 0);
    constexpr int kThreads = 4;
    constexpr int kRows = 40;
    // Threads only count their failures here, and the main thread checks the sum after joining
    // them.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const bool own = t % 2 == 0; // odd threads share the main connection
            // A connection belongs to the thread that opens it, so opening and closing both happen
            // inside the thread.
            if (own)
                db.OpenThreadConnection();
            for (int i = 0; i < kRows; ++i)
            {
                ScopedTransaction transaction(db);
                if (db.execute(SqlFragment("INSERT INTO t VALUES (?, ?)", {std::int64_t{t}, std::int64_t{i}})) != 0)
                    ++failures;
                // A guard that did not begin is no failure: its INSERT still ran, without a
                // transaction of its own. Only a transaction that began and then could not commit
                // counts.
                if (transaction.IsBegun() && !transaction.Commit())
                    ++failures;
                // Each thread must see its own writes at once: after round i it has written i + 1
                // rows, whichever connection it uses.
                if (Count(db, SqlFragment("SELECT COUNT(*) FROM t WHERE thread = ?", {std::int64_t{t}})) < i + 1)
                    ++failures;
            }
            if (own)
                db.CloseThreadConnection();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM t"), kThreads * kRows);
    EXPECT_EQ(Single(db, "PRAGMA integrity_check"), "ok");
}

TEST(DatabaseConcurrency, AClosedThreadConnectionFallsBackToTheMainOne)
{
    TempTree tree;
    Database db(tree.Path("db.db3"));
    sqlite3* main = db.GetConnection();
    // GetConnection answers for the calling thread, so the comparison has to run on a second one.
    // Joining at once keeps the captured references valid.
    std::thread([&] {
        db.OpenThreadConnection();
        EXPECT_NE(db.GetConnection(), main);
        db.CloseThreadConnection();
        EXPECT_EQ(db.GetConnection(), main);
    }).join();
}

TEST(DatabaseConcurrency, TwoProcessesShareOneFile)
{
    TempTree tree;
    const std::string path = tree.Path("db.db3");
    {
        // Closed again before the fork, because an open SQLite connection must not be carried into
        // a child process.
        Database db(path);
        ASSERT_EQ(db.execute("CREATE TABLE Status (name TEXT PRIMARY KEY, value TEXT, timestamp TEXT)"), 0);
    }
    constexpr int kWrites = 500;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Replaces the child with the writer program and returns only on failure. _exit then ends
        // the child without running destructors, so the copied TempTree cannot delete the folder
        // that the parent is using.
        execl(TESSARO_DB_WRITER, TESSARO_DB_WRITER, path.c_str(), "child", std::to_string(kWrites).c_str(), nullptr);
        _exit(127);
    }
    // Both sides pause a little after each transaction, as plug-ins do between their writes: a
    // writer that never lets go would starve the other's busy wait once a slow (sanitized,
    // loaded) run stretches its writes past the wait.
    int failures = 0;
    {
        // Opened after the fork, so this connection exists in the parent alone.
        Database db(path);
        for (int i = 0; i < kWrites; ++i)
        {
            ScopedTransaction transaction(db);
            // If the INSERT fails, Commit is not called and the guard rolls back. Either failure
            // is counted once, and the loop goes on.
            if (db.execute(SqlFragment("INSERT INTO Status (name, value, timestamp) VALUES (?, 'parent', '0')",
                                       {"parent-" + std::to_string(i)})) != 0 ||
                !transaction.Commit())
                ++failures;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    int status = 0;
    // The final counts are complete only after the child has ended. An exit status other than 0
    // covers a writer that failed and, with 127, one that could not be started.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(failures, 0);
    Database db(path);
    EXPECT_EQ(Single(db, "PRAGMA integrity_check"), "ok");
    // Each side must have all of its 500 rows, so no write was lost while the two processes took
    // turns at the lock.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Status WHERE value = 'parent'"), kWrites);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Status WHERE value = 'child'"), kWrites);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib

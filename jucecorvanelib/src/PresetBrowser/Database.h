#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "basictools/library/SharedLibrary.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Corvane::JuceCorvaneLib
{

/// Raised when the database file cannot be opened or created; carries SQLite's result code.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const std::string& message, int code) : std::runtime_error(message), mCode(code) {}
    /// SQLite's result code.
    int GetCode() const noexcept { return mCode; }

private:
    int mCode;
};

/// The bytes of a BLOB value.
using SqlBlob = std::vector<std::uint8_t>;

/// One value bound to a `?` of a statement: SQL NULL, an integer, a UTF-8 text or a BLOB.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string, SqlBlob>;

/// A piece of SQL text with the values of its `?` placeholders, in order. The text holds only
/// fixed words of the program; everything that comes from outside travels in `values`.
struct SqlFragment
{
    std::string text;
    std::vector<SqlValue> values;

    SqlFragment() = default;
    SqlFragment(std::string sql) : text(std::move(sql)) {} // NOLINT: fixed texts convert freely
    SqlFragment(const char* sql) : text(sql) {}            // NOLINT
    SqlFragment(std::string sql, std::vector<SqlValue> bound) : text(std::move(sql)), values(std::move(bound)) {}

    /// Appends the text and the values of `other`.
    SqlFragment& Append(const SqlFragment& other);
    /// Appends fixed text.
    SqlFragment& operator+=(const std::string& fixedText);
    bool empty() const noexcept { return text.empty(); }
};

/// Writes " WHERE " before the first non-empty condition and " AND " before each later one.
void AppendCondition(SqlFragment& statement, const SqlFragment& condition);

/// `?, ?, ...` for each text, with the texts as values; empty for no texts.
SqlFragment BuildPlaceholderList(const std::vector<std::string>& texts);
SqlFragment BuildPlaceholderList(const std::set<std::string>& texts);
/// The same for integers.
SqlFragment BuildPlaceholderList(const std::vector<std::int64_t>& numbers);

/// A key given as decimal text, as a value: the integer when the whole text is one
/// (an optional '-' and digits), else NULL, which matches no row.
SqlValue KeyValue(const std::string& keyText);

/// The LIKE pattern of a search text: lower-cased byte by byte, "%" on both sides. "%" and "_"
/// typed by the user stay wildcards.
std::string MakeLikePattern(const std::string& text);

/// The LIKE pattern of the texts that begin with `prefix`: a backslash, "%" and "_" in the prefix
/// are taken literally (each escaped with a backslash, for "LIKE ? ESCAPE '\\'"). ASCII case is
/// ignored, as LIKE compares.
std::string MakeLiteralLikePrefix(const std::string& prefix);

/// Doubles every single quote, for a text that must stand inside a statement (an ORDER BY
/// term); values are bound instead.
std::string EscapeSqlString(const std::string& text);

/// Most values one statement binds. SQLite refuses a statement with more values than its limit
/// (250000 in Debian's build, 32766 by default, 999 in old builds), so long lists are cut into
/// statements of at most this many values.
inline constexpr std::size_t kMaxBoundValues = 999;

/// Row reader in the shape of SQLite's exec callback: context, column count, column texts
/// (null for SQL NULL), column names. Returns 0 to go on.
using RowCallback = int (*)(void* context, int columns, char** texts, char** names);

/// The only door to the preset database file. SQLite is loaded at run time by soname (or, for
/// tests, by absolute path); when the library or one of its entry points is missing the object
/// stays unloaded and every operation answers at once (57005 for statements). Each thread may
/// have a connection of its own; threads without one share the main connection.
class Database
{
public:
    /// Result of every statement while unloaded (0xDEAD).
    static constexpr int kUnloaded = 57005;
    /// The system library used by the product.
    static constexpr const char* kSystemLibrary = "libsqlite3.so.0";
    /// Asks for the copy in the shared libraries folder (GetSharedLibraryPath("sqlite")).
    static constexpr const char* kSharedLibrary = "sqlite";

    /// Loads `library` (a soname, an absolute path, or kSharedLibrary; empty: none, the object
    /// stays unloaded; so does a path where nothing exists), binds the entry points and opens
    /// `path`.
    /// Raises DatabaseError when the library is usable but the file cannot be opened.
    explicit Database(std::string path, const std::string& library = kSystemLibrary);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Prepares `statement`, binds its values, steps it and hands each row to `callback`.
    /// A text without values may hold several statements. Never throws; returns SQLite's code.
    int execute(const SqlFragment& statement, RowCallback callback = nullptr, void* context = nullptr) noexcept;
    /// The first column of the last one-column row as an integer; 0 when none or no number.
    std::int32_t ExecuteInt(const SqlFragment& statement) noexcept;

    /// The calling thread's connection, else the main connection.
    sqlite3* GetConnection() const;
    /// Gives the calling thread a connection of its own; raises DatabaseError when it cannot open.
    void OpenThreadConnection();
    /// Closes the calling thread's own connection; the thread uses the main one again.
    void CloseThreadConnection() noexcept;
    /// How many threads hold a connection of their own.
    std::size_t GetThreadConnectionCount() const;
    /// Runs a WAL checkpoint (0 passive, 1 full) on the calling thread's connection.
    void Checkpoint(int mode) noexcept;
    /// Drops every index, then every table, commits and vacuums; true when the commit succeeded.
    bool EmptyDatabase() noexcept;

    bool IsLoaded() const noexcept { return mLoaded; }
    const std::string& GetPath() const noexcept { return mPath; }

    /// How a busy statement waits before it is tried again (the default sleeps the pause).
    using RetryWait = std::function<void(std::chrono::milliseconds pause)>;
    /// Replaces the wait between the tries of a busy statement; an empty one restores the sleep.
    /// Set it before statements run on other threads.
    void SetRetryWait(RetryWait wait);
    /// SQLite's busy timeout of every open connection and of the ones opened later.
    void SetBusyTimeout(int milliseconds) noexcept;

private:
    friend class ScopedTransaction;
    struct Api;

    bool BindEntryPoints();
    sqlite3* OpenConnection();
    void OpenDatabase();
    /// The pause between two tries of a busy statement.
    void WaitBeforeRetry();
    int RunOne(sqlite3* db, const char* sql, const char** tail, const std::vector<SqlValue>* values,
               RowCallback callback, void* context, bool& rowsDelivered, std::string& error);
    /// The kept statement of a connection for a whole text, taken out while it runs (so that
    /// two threads sharing the main connection never step one statement); null when none.
    sqlite3_stmt* TakeStatement(sqlite3* db, const char* sql);
    /// Resets a statement that ran and keeps it for its text (finalized when one is kept already).
    void KeepStatement(sqlite3* db, const char* sql, sqlite3_stmt* stmt) noexcept;
    /// Finalizes every kept statement of a connection (before it closes or the file is emptied).
    void FinalizeStatements(sqlite3* db) noexcept;
    /// Registers `db` as having an open guarded transaction; false when one is open already.
    bool RegisterTransaction(sqlite3* db);
    void UnregisterTransaction(sqlite3* db);

    std::unique_ptr<Api> mApi;
    SharedLibrary mLibrary;
    sqlite3* mMain = nullptr;
    mutable std::mutex mConnectionMutex;
    std::unordered_map<std::thread::id, sqlite3*> mThreadConnections;
    std::string mPath;
    int mBusyTimeoutMs = 1000;
    RetryWait mRetryWait;
    bool mLoaded = false;
    std::mutex mTransactionMutex;
    std::unordered_set<sqlite3*> mOpenTransactions;
    std::mutex mStatementMutex;
    /// Prepared statements by connection and text: a text is prepared once and run again.
    std::unordered_map<sqlite3*, std::unordered_map<std::string, sqlite3_stmt*>> mStatements;
};

/// The rows of one multi-row statement ("INSERT ... VALUES " followed by "(?, ...)" per row), run
/// as several statements when the rows hold more than kMaxBoundValues values. Each statement's
/// result is logged by `Database::execute`; a failed one does not stop the others.
class RowBatch
{
public:
    RowBatch(Database& database, std::string head, std::size_t valuesPerRow);
    /// Adds one row of `valuesPerRow` values; runs the rows gathered so far when it would not fit.
    void Add(std::vector<SqlValue> row);
    /// Runs the rows not run yet.
    void Flush();

private:
    Database& mDatabase;
    std::string mHead;
    std::string mRowText;
    std::size_t mRowsPerStatement;
    SqlFragment mStatement;
    std::size_t mRows = 0;
};

/// Guards one transaction on the calling thread's connection, begun with "BEGIN IMMEDIATE" so
/// that a reader never has to upgrade to a writer under WAL. A second guard on a connection that
/// has one open is inert (its statements join the open transaction, its Commit answers false).
/// Must be committed and destroyed on the thread that created it.
class ScopedTransaction
{
public:
    explicit ScopedTransaction(Database& database);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    /// Commits when this guard began the transaction; true when the commit succeeded.
    bool Commit();
    /// Commits and begins anew, keeping the guard (long runs commit in batches).
    void CommitAndBegin();
    /// True when this guard began a transaction.
    bool IsBegun() const noexcept { return mBegun; }

private:
    Database& mDatabase;
    sqlite3* mConnection = nullptr;
    bool mCommitted = false;
    bool mBegun = false;
};

} // namespace Corvane::JuceCorvaneLib

/*
 * Runs SQL on an SQLite library loaded at run time and reached through a table of function
 * pointers. Callers build a SqlFragment, text with its values in placeholder order, and execute
 * passes it statement by statement to RunOne, which prepares or reuses, binds, steps and then
 * keeps or finalizes it. A thread uses the connection it opened itself, else the main one, and
 * statements are kept per connection. RowBatch gathers rows into larger statements, and
 * ScopedTransaction brackets work on one connection, rolling back unless committed. Separate
 * mutexes guard the connections, the kept statements and the open transactions.
 */
#include "jucecorvanelib/src/PresetBrowser/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string_view>

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCategory = "database";
// Counts the tries after the first, so a statement that stays busy adds three waits of 50 ms, 150
// ms in all, to the connection's own busy timeout.
constexpr int kBusyRetries = 3;
constexpr auto kBusyRetryDelay = std::chrono::milliseconds(50);
/// Kept statements per connection; past it the connection's statements are finalized and kept anew.
constexpr std::size_t kMaxKeptStatements = 128;

bool IsBlankTail(const char* tail)
{
    // Spaces and semicolons count as blank but a comment does not, so a statement followed by a
    // comment is not kept for reuse, and is refused if it has values.
    if (!tail)
        return true;
    for (; *tail; ++tail)
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
            return false;
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Query pieces

SqlFragment& SqlFragment::Append(const SqlFragment& other)
{
    text += other.text;
    // Placeholders are matched by position, so the values must be joined in the same order as the
    // texts.
    values.insert(values.end(), other.values.begin(), other.values.end());
    return *this;
}

SqlFragment& SqlFragment::operator+=(const std::string& fixedText)
{
    text += fixedText;
    return *this;
}

// The statement is meant to hold only the conditions gathered so far, as its emptiness decides the
// joining word: "a = ?" then "b = ?" gives " WHERE a = ? AND b = ?". A condition containing OR
// must bring its own parentheses, since AND binds tighter.
void AppendCondition(SqlFragment& statement, const SqlFragment& condition)
{
    if (condition.text.empty())
        return;
    statement.text += statement.text.empty() ? " WHERE " : " AND ";
    statement.Append(condition);
}

namespace
{
// Three items give "?, ?, ?" and three values; no items give an empty text. The parentheses of an
// IN list are left to the caller.
template <typename Range> SqlFragment PlaceholdersOf(const Range& items)
{
    SqlFragment list;
    for (const auto& item : items)
    {
        list.text += list.text.empty() ? "?" : ", ?";
        list.values.emplace_back(item);
    }
    return list;
}
} // namespace

SqlFragment BuildPlaceholderList(const std::vector<std::string>& texts) { return PlaceholdersOf(texts); }
SqlFragment BuildPlaceholderList(const std::set<std::string>& texts) { return PlaceholdersOf(texts); }
SqlFragment BuildPlaceholderList(const std::vector<std::int64_t>& numbers) { return PlaceholdersOf(numbers); }

// Accepts an optional minus and 1 to 18 digits, so "-42" gives -42, while an empty text, "-" and
// "12a" give the empty value, which is bound as NULL and equals nothing in SQL. Eighteen digits
// always fit in 64 bits, so the conversion cannot overflow.
SqlValue KeyValue(const std::string& keyText)
{
    const std::size_t start = (!keyText.empty() && keyText[0] == '-') ? 1 : 0;
    if (keyText.size() == start || keyText.size() - start > 18)
        return std::monostate{};
    for (std::size_t i = start; i < keyText.size(); ++i)
        if (keyText[i] < '0' || keyText[i] > '9')
            return std::monostate{};
    return static_cast<std::int64_t>(std::stoll(keyText));
}

// Gives a pattern that matches the text anywhere: "Bass" becomes "%bass%". The cast to unsigned
// char is needed because tolower is undefined for negative values, which bytes above 127 can be.
std::string MakeLikePattern(const std::string& text)
{
    std::string pattern = "%";
    for (const char c : text)
        pattern += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    pattern += "%";
    return pattern;
}

// Escapes the wildcards so that they match themselves: "a_b" becomes "a\_b%". The query must say
// ESCAPE '\', because LIKE in SQLite has no escape character by default.
std::string MakeLiteralLikePrefix(const std::string& prefix)
{
    std::string pattern;
    pattern.reserve(prefix.size() + 1);
    for (const char c : prefix)
    {
        if (c == '\\' || c == '%' || c == '_')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// Doubles single quotes, so "it's" becomes "it''s". The enclosing quotes are not added.
std::string EscapeSqlString(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size() + 4);
    for (const char c : text)
    {
        escaped += c;
        if (c == '\'')
            escaped += '\'';
    }
    return escaped;
}

// ---------------------------------------------------------------------------------------------
// Entry points

struct Database::Api
{
    // Taking each type from the sqlite3.h declaration keeps the pointers in step with the header,
    // and decltype does not evaluate its operand, so no linked SQLite is needed for it.
    decltype(&sqlite3_open_v2) open_v2 = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_wal_checkpoint_v2) wal_checkpoint_v2 = nullptr;
    decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_bind_parameter_count) bind_parameter_count = nullptr;
    decltype(&sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&sqlite3_bind_text) bind_text = nullptr;
    decltype(&sqlite3_bind_blob) bind_blob = nullptr;
    decltype(&sqlite3_bind_null) bind_null = nullptr;
    decltype(&sqlite3_column_count) column_count = nullptr;
    decltype(&sqlite3_column_text) column_text = nullptr;
    decltype(&sqlite3_column_name) column_name = nullptr;
};

bool Database::BindEntryPoints()
{
    bool complete = true;
    auto bind = [&](auto& slot, const char* name) {
        // The symbol is assigned before the check, so every lookup is made even after one has
        // failed; a single missing symbol makes the result false.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(mLibrary.GetSymbol(name));
        complete = complete && slot != nullptr;
    };
    Api& api = *mApi;
    bind(api.open_v2, "sqlite3_open_v2");
    bind(api.close, "sqlite3_close");
    bind(api.busy_timeout, "sqlite3_busy_timeout");
    bind(api.errmsg, "sqlite3_errmsg");
    bind(api.wal_checkpoint_v2, "sqlite3_wal_checkpoint_v2");
    bind(api.prepare_v2, "sqlite3_prepare_v2");
    bind(api.step, "sqlite3_step");
    bind(api.reset, "sqlite3_reset");
    bind(api.finalize, "sqlite3_finalize");
    bind(api.bind_parameter_count, "sqlite3_bind_parameter_count");
    bind(api.bind_int64, "sqlite3_bind_int64");
    bind(api.bind_text, "sqlite3_bind_text");
    bind(api.bind_blob, "sqlite3_bind_blob");
    bind(api.bind_null, "sqlite3_bind_null");
    bind(api.column_count, "sqlite3_column_count");
    bind(api.column_text, "sqlite3_column_text");
    bind(api.column_name, "sqlite3_column_name");
    return complete;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

Database::Database(std::string path, const std::string& library) : mApi(std::make_unique<Api>()), mPath(std::move(path))
{
    if (library.empty())
        return; // asked for an unloaded object
    // The shared folder's copy; its lookup error leaves the constructor.
    const std::string sqlite_lib_path = library == kSharedLibrary ? GetSharedLibraryPath(kSharedLibrary) : library;
    // A name with a slash is a file, checked first so that a missing file gets its own message; a
    // bare name is left to the system's library search.
    const bool byPath = sqlite_lib_path.find('/') != std::string::npos;
    if (byPath)
    {
        std::error_code error;
        if (!std::filesystem::exists(sqlite_lib_path, error))
        {
            CLog::GetInstance().Log(kCategory, CLog::kError, "Failed to find sqlite dynamic library ", sqlite_lib_path);
            return;
        }
    }
    const bool loadLibrarySuccess = byPath ? mLibrary.LoadLib(sqlite_lib_path) : mLibrary.LoadSystem(sqlite_lib_path);
    if (!loadLibrarySuccess)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Condition failed  => ",
                                "loadLibrarySuccess = mSharedSQLite.LoadLib(sqlite_lib_path.c_str(), false)",
                                "\nin file : ", LogDetail::BaseName(__FILE__), ":", __LINE__,
                                "\nFailed to load sqlite dynamic library from ", sqlite_lib_path);
        CLog::GetInstance().Log(kCategory, CLog::kNotice, mLibrary.GetErrorText());
        return;
    }
    if (!BindEntryPoints())
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Failed to load sqlite functions");
        return;
    }
    // Must be set before opening, because OpenDatabase calls execute, which refuses to run on an
    // unloaded object. A failed open leaves the constructor as a DatabaseError.
    mLoaded = true;
    OpenDatabase();
}

Database::~Database()
{
    // Without a complete library there is no connection, and the entry points may be null.
    if (!mLoaded)
        return;
    if (mMain)
    {
        // sqlite3_close refuses to close a connection that still has prepared statements, so these
        // go first. No lock is taken here: other threads must have stopped using the object.
        FinalizeStatements(mMain);
        mApi->close(mMain);
    }
    for (auto& [thread, connection] : mThreadConnections)
        if (connection)
        {
            FinalizeStatements(connection);
            mApi->close(connection);
        }
}

sqlite3* Database::OpenConnection()
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = mApi->open_v2(mPath.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
    {
        // SQLite usually returns a handle even when opening fails. It holds the error text, so the
        // message is built before the handle is closed; a null handle means there was no memory
        // for one.
        std::string message = "Failed to open/create database : " + mPath + " : " + (db ? mApi->errmsg(db) : "out of memory");
        if (db)
            mApi->close(db);
        throw DatabaseError(message, rc);
    }
    mApi->busy_timeout(db, mBusyTimeoutMs);
    return db;
}

void Database::OpenDatabase()
{
    CLog::GetInstance().Log(kCategory, CLog::kNotice, "openDatabase");
    mMain = OpenConnection();
    std::string mode;
    const int rc = execute("PRAGMA journal_mode", [](void* ctx, int columns, char** texts, char**) {
        if (columns == 1 && texts[0])
            *static_cast<std::string*>(ctx) = texts[0];
        return 0;
    }, &mode);
    if (rc == SQLITE_OK && mode != "wal" && mode != "WAL")
        execute("PRAGMA journal_mode=WAL");
    // A negative size is in KiB rather than pages, so this allows about 20 MB. The setting belongs
    // to the connection and is not stored in the file.
    execute("PRAGMA cache_size=-20000");
}

// ---------------------------------------------------------------------------------------------
// Statements

int Database::RunOne(sqlite3* db, const char* sql, const char** tail, const std::vector<SqlValue>* values,
                     RowCallback callback, void* context, bool& rowsDelivered, std::string& error)
{
    // A kept statement is taken out of the store while it runs, so a callback that executes the
    // same text on this connection prepares its own instead of disturbing this one.
    sqlite3_stmt* stmt = TakeStatement(db, sql);
    int rc = SQLITE_OK;
    if (stmt != nullptr)
        *tail = sql + std::strlen(sql); // a kept statement is its whole text
    else
    {
        rc = mApi->prepare_v2(db, sql, -1, &stmt, tail);
        // Preparing can meet a lock too, since SQLite may have to read the schema. These retries
        // are counted apart from those of the stepping loop.
        for (int retry = 0; rc == SQLITE_BUSY && retry < kBusyRetries; ++retry)
        {
            WaitBeforeRetry();
            rc = mApi->prepare_v2(db, sql, -1, &stmt, tail);
        }
    }
    if (rc != SQLITE_OK)
    {
        error = mApi->errmsg(db);
        return rc;
    }
    if (!stmt) // only blanks or a comment
        return SQLITE_OK;
    if (values && !IsBlankTail(*tail))
    {
        // Values belong to one statement; a text with values never runs a second one.
        mApi->finalize(stmt);
        error = "a statement with values holds more than one statement";
        return SQLITE_MISUSE;
    }

    // SQLite would treat an unbound parameter as NULL without complaint, so a count that differs
    // is refused before anything runs. This also covers a placeholder in a text given without
    // values.
    const int parameters = mApi->bind_parameter_count(stmt);
    const int given = values ? static_cast<int>(values->size()) : 0;
    if (parameters != given)
    {
        mApi->finalize(stmt);
        error = "the statement has " + std::to_string(parameters) + " parameters, " + std::to_string(given) + " values given";
        return SQLITE_MISUSE;
    }
    // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it copy texts and
    // blobs. A kept statement still has its old bindings, and as the counts are equal, each one is
    // overwritten here.
    for (int i = 0; i < given; ++i)
    {
        const SqlValue& value = (*values)[static_cast<std::size_t>(i)];
        if (const auto* number = std::get_if<std::int64_t>(&value))
            mApi->bind_int64(stmt, i + 1, *number);
        else if (const auto* text = std::get_if<std::string>(&value))
            mApi->bind_text(stmt, i + 1, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        else if (const auto* blob = std::get_if<SqlBlob>(&value))
        {
            // A null pointer would bind NULL: an empty BLOB points at a byte of its own.
            static constexpr std::uint8_t kNoBytes = 0;
            mApi->bind_blob(stmt, i + 1, blob->empty() ? &kNoBytes : blob->data(), static_cast<int>(blob->size()),
                            SQLITE_TRANSIENT);
        }
        else
            mApi->bind_null(stmt, i + 1);
    }

    std::vector<char*> texts;
    std::vector<char*> names;
    int retries = 0;
    bool thrown = false;
    try
    {
        for (;;)
        {
            rc = mApi->step(stmt);
            if (rc == SQLITE_ROW)
            {
                // Without a callback the rows are stepped over, so the statement still runs to its
                // end.
                if (!callback)
                    continue;
                const int columns = mApi->column_count(stmt);
                texts.resize(static_cast<std::size_t>(columns));
                names.resize(static_cast<std::size_t>(columns));
                for (int c = 0; c < columns; ++c)
                {
                    // The text belongs to SQLite and lasts only until the next step, reset or
                    // finalize, so a callback must copy what it wants to keep. A NULL column
                    // arrives as a null pointer.
                    texts[static_cast<std::size_t>(c)] =
                        const_cast<char*>(reinterpret_cast<const char*>(mApi->column_text(stmt, c)));
                    names[static_cast<std::size_t>(c)] = const_cast<char*>(mApi->column_name(stmt, c));
                }
                // Set before the callback, so that a row counts as delivered even if the callback
                // stops or throws. The flag is shared by the statements of one execute call: a row
                // from the first also rules out stepping a later one again.
                rowsDelivered = true;
                if (callback(context, columns, texts.data(), names.data()) != 0)
                {
                    rc = SQLITE_ABORT;
                    error = "query aborted";
                    break;
                }
                continue;
            }
            // Only a statement that has handed out no row yet is tried again: rows delivered
            // twice would be read twice.
            if (rc == SQLITE_BUSY && !rowsDelivered && retries < kBusyRetries)
            {
                ++retries;
                // The statement must be reset before it is stepped again; its bindings survive the
                // reset.
                mApi->reset(stmt);
                WaitBeforeRetry();
                continue;
            }
            break;
        }
    }
    catch (...)
    {
        // SQLite holds no error text for this: the failure line reads "Unknown sqlite error".
        CLog::GetInstance().Log(kCategory, CLog::kNotice, "[execute] PREVIOUS CMD THROW");
        rc = SQLITE_ERROR;
        thrown = true;
    }
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    else if (error.empty() && !thrown)
        error = mApi->errmsg(db);
    // A text of one statement that ran to its end is kept for the next run of the same text.
    if (rc == SQLITE_OK && IsBlankTail(*tail))
        KeepStatement(db, sql, stmt);
    else
        mApi->finalize(stmt);
    return rc;
}

void Database::WaitBeforeRetry()
{
    if (mRetryWait)
    {
        mRetryWait(kBusyRetryDelay);
    }
    else
    {
        std::this_thread::sleep_for(kBusyRetryDelay);
    }
}

// The given function replaces the sleep between busy retries, and an empty one restores it. No
// lock guards the member, so set it before other threads run statements.
void Database::SetRetryWait(RetryWait wait) { mRetryWait = std::move(wait); }

void Database::SetBusyTimeout(int milliseconds) noexcept
{
    std::lock_guard<std::mutex> lock(mConnectionMutex);
    // The value is stored even when unloaded, as OpenConnection gives it to connections opened
    // later; those already open are updated below.
    mBusyTimeoutMs = milliseconds;
    if (!mLoaded)
    {
        return;
    }
    if (mMain)
    {
        mApi->busy_timeout(mMain, milliseconds);
    }
    for (auto& [thread, connection] : mThreadConnections)
    {
        if (connection)
        {
            mApi->busy_timeout(connection, milliseconds);
        }
    }
}

// Passes ownership to the caller, who must hand the statement to KeepStatement or finalize it.
// Null means that none is kept for exactly this text on this connection.
sqlite3_stmt* Database::TakeStatement(sqlite3* db, const char* sql)
{
    std::lock_guard<std::mutex> lock(mStatementMutex);
    const auto connection = mStatements.find(db);
    if (connection == mStatements.end())
        return nullptr;
    const auto found = connection->second.find(sql);
    if (found == connection->second.end())
        return nullptr;
    sqlite3_stmt* stmt = found->second;
    connection->second.erase(found);
    return stmt;
}

void Database::KeepStatement(sqlite3* db, const char* sql, sqlite3_stmt* stmt) noexcept
{
    // Resetting at once ends the statement's hold on the database, so that an idle kept statement
    // does not block other work.
    mApi->reset(stmt);
    std::vector<sqlite3_stmt*> dropped;
    try
    {
        std::lock_guard<std::mutex> lock(mStatementMutex);
        auto& kept = mStatements[db];
        // At the limit the whole set is dropped instead of choosing a victim: when a statement
        // arrives with 128 kept, those 128 are finalized and the new one is kept alone.
        if (kept.size() >= kMaxKeptStatements)
        {
            for (const auto& [text, old] : kept)
                dropped.push_back(old);
            kept.clear();
        }
        // The text may already be there if a callback ran the same statement meanwhile; then the
        // first one stays and this one is finalized.
        if (!kept.emplace(sql, stmt).second)
            dropped.push_back(stmt);
    }
    catch (...)
    {
        dropped.push_back(stmt);
    }
    // Finalizing happens after the lock is released, so other threads do not wait for it.
    for (sqlite3_stmt* old : dropped)
        mApi->finalize(old);
}

void Database::FinalizeStatements(sqlite3* db) noexcept
{
    std::unordered_map<std::string, sqlite3_stmt*> kept;
    {
        std::lock_guard<std::mutex> lock(mStatementMutex);
        const auto found = mStatements.find(db);
        if (found == mStatements.end())
            return;
        // The statements are moved out under the lock and finalized after it. The connection's
        // entry goes too, so that a later handle at the same address does not find stale
        // statements.
        kept.swap(found->second);
        mStatements.erase(found);
    }
    for (const auto& [text, stmt] : kept)
        mApi->finalize(stmt);
}

// Runs the statements of the text in order and stops at the first failure; those before it keep
// their effect unless a transaction encloses them. With values, exactly one statement is allowed.
// Failures come back as codes, kUnloaded without a library, and exceptions from inside become
// SQLITE_ERROR. The log shows the text with its placeholders, not the values. An empty text gives
// SQLITE_OK.
int Database::execute(const SqlFragment& statement, RowCallback callback, void* context) noexcept
{
    if (!mLoaded)
        return kUnloaded;
    try
    {
        CLog::GetInstance().Log(kCategory, CLog::kNotice, "[execute] ", statement.text);
        sqlite3* db = GetConnection();
        const char* sql = statement.text.c_str();
        const bool bound = !statement.values.empty();
        int rc = SQLITE_OK;
        std::string error;
        bool rowsDelivered = false;
        while (sql && *sql)
        {
            const char* tail = nullptr;
            rc = RunOne(db, sql, &tail, bound ? &statement.values : nullptr, callback, context, rowsDelivered, error);
            if (rc != SQLITE_OK || bound)
                break;
            // Continues after the statement just run: for "A; B" the second round starts behind
            // the first semicolon.
            sql = tail;
        }
        if (rc != SQLITE_OK)
            CLog::GetInstance().Log(kCategory, CLog::kError, "[execute] query failed with error code ", rc, " (",
                                    error.empty() ? std::string("Unknown sqlite error") : error, "): ", statement.text);
        return rc;
    }
    catch (...)
    {
        return SQLITE_ERROR;
    }
}

// Reads the first number of a one-column result; with several rows the last one counts. No row,
// NULL, a text that does not start with a number and a failed query all give 0, so the caller
// cannot tell these from a real 0. A text such as "3.7" gives 3.
std::int32_t Database::ExecuteInt(const SqlFragment& statement) noexcept
{
    std::string kept;
    execute(statement, [](void* ctx, int columns, char** texts, char**) {
        if (columns == 1)
            *static_cast<std::string*>(ctx) = texts[0] ? texts[0] : "";
        return 0;
    }, &kept);
    try
    {
        if (kept.empty())
        {
            return 0;
        }
        // A value that does not fit the result is no answer, rather than a cut-off one.
        const long long value = std::stoll(kept);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        {
            return 0;
        }
        return static_cast<std::int32_t>(value);
    }
    catch (...)
    {
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Connections

sqlite3* Database::GetConnection() const
{
    // The null check covers an entry left by a failed open, for which the main connection serves
    // as well.
    std::lock_guard<std::mutex> lock(mConnectionMutex);
    const auto found = mThreadConnections.find(std::this_thread::get_id());
    return (found != mThreadConnections.end() && found->second) ? found->second : mMain;
}

void Database::OpenThreadConnection()
{
    if (!mLoaded)
        return;
    std::lock_guard<std::mutex> lock(mConnectionMutex);
    // The entry is created, holding null, before the connection is opened. If opening throws, the
    // null entry stays and a later call tries again. A second call on a thread with a connection
    // changes nothing.
    sqlite3*& connection = mThreadConnections[std::this_thread::get_id()];
    if (!connection)
        connection = OpenConnection();
}

void Database::CloseThreadConnection() noexcept
{
    if (!mLoaded)
        return;
    std::lock_guard<std::mutex> lock(mConnectionMutex);
    // Finds the connection by the calling thread, so a thread can close only its own. Afterwards
    // its statements go to the main connection.
    const auto found = mThreadConnections.find(std::this_thread::get_id());
    if (found == mThreadConnections.end())
        return;
    if (found->second)
    {
        // Takes the statement lock while holding the connection lock. Keep this order everywhere,
        // or two threads could block each other.
        FinalizeStatements(found->second);
        mApi->close(found->second);
    }
    mThreadConnections.erase(found);
}

std::size_t Database::GetThreadConnectionCount() const
{
    std::lock_guard<std::mutex> lock(mConnectionMutex);
    return mThreadConnections.size();
}

void Database::Checkpoint(int mode) noexcept
{
    if (!mLoaded)
        return;
    // The null name checkpoints every attached database. The result is dropped, so a checkpoint
    // that could not finish goes unreported.
    mApi->wal_checkpoint_v2(GetConnection(), nullptr, mode, nullptr, nullptr);
}

// Drops the indexes and tables in one transaction, then shrinks the file. The result tells whether
// the commit succeeded; the outcome of the VACUUM is not part of it.
bool Database::EmptyDatabase() noexcept
{
    if (!mLoaded)
        return false;
    try
    {
        CLog::GetInstance().Log(kCategory, CLog::kNotice, "EmptyDatabase");
        FinalizeStatements(GetConnection());
        bool committed = false;
        {
            ScopedTransaction transaction(*this);
            auto collect = [](void* ctx, int columns, char** texts, char**) {
                if (columns >= 1 && texts[0])
                    static_cast<std::vector<std::string>*>(ctx)->emplace_back(texts[0]);
                return 0;
            };
            // Indexes go first: dropping a table also drops its indexes, and the names collected
            // for them would then no longer exist.
            for (const char* type : {"index", "table"})
            {
                // The names are collected before anything is dropped, as SQLite refuses to drop a
                // table while a query on the same connection is still reading. The filter leaves
                // out SQLite's internal objects, which cannot be dropped.
                std::vector<std::string> names;
                execute(SqlFragment("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' "
                                    "ORDER BY rootpage DESC",
                                    {std::string(type)}),
                        collect, &names);
                // Names come from the file's own catalogue; they are quoted as identifiers.
                for (const std::string& name : names)
                {
                    // An identifier cannot be bound as a value, so it is quoted, with inner double
                    // quotes doubled: my"t becomes "my""t".
                    std::string quoted = "\"";
                    for (const char c : name)
                        quoted += (c == '"') ? std::string("\"\"") : std::string(1, c);
                    quoted += "\"";
                    CLog::GetInstance().Log(kCategory, CLog::kDebug, std::string(type) == "index" ? "DROP INDEX " : "DROP TABLE ", name);
                    execute((std::string(type) == "index" ? "DROP INDEX " : "DROP TABLE ") + quoted);
                }
            }
            committed = transaction.Commit();
            if (!committed)
                CLog::GetInstance().Log(kCategory, CLog::kWarning, "Database was not cleaned correctly.");
        }
        // VACUUM fails inside a transaction, which is why the transaction has a block of its own
        // that ends above.
        execute("VACUUM");
        return committed;
    }
    catch (...)
    {
        return false;
    }
}

bool Database::RegisterTransaction(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(mTransactionMutex);
    // False when the connection already has a transaction, since SQLite does not nest BEGIN.
    // Threads that share the main connection share this one place as well.
    return mOpenTransactions.insert(db).second;
}

void Database::UnregisterTransaction(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(mTransactionMutex);
    mOpenTransactions.erase(db);
}

// ---------------------------------------------------------------------------------------------
// Row batches

RowBatch::RowBatch(Database& database, std::string head, std::size_t valuesPerRow)
    : mDatabase(database),
      mHead(std::move(head)),
      mRowsPerStatement(std::max<std::size_t>(1, kMaxBoundValues / std::max<std::size_t>(1, valuesPerRow)))
{
    // Three values per row give "(?, ?, ?)". The rows per statement are the value limit divided by
    // that width, at least one: a limit of 900 would allow 300 such rows.
    mRowText = "(";
    for (std::size_t i = 0; i < valuesPerRow; ++i)
    {
        mRowText += i == 0 ? "?" : ", ?";
    }
    mRowText += ")";
    mStatement.text = mHead;
}

// The row must have as many values as the constructor was told, or the parameter check refuses the
// whole statement. A full batch is sent only when the next row arrives, so the caller must end
// with Flush to send the remaining rows.
void RowBatch::Add(std::vector<SqlValue> row)
{
    if (mRows == mRowsPerStatement)
    {
        Flush();
    }
    mStatement.text += mRows == 0 ? mRowText : ", " + mRowText;
    mStatement.values.insert(mStatement.values.end(), std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
    ++mRows;
}

void RowBatch::Flush()
{
    if (mRows == 0)
    {
        return;
    }
    // The result is not passed on: a failure is logged by execute, and the rows are discarded
    // either way. Full batches have the same text, so they can reuse one kept statement.
    mDatabase.execute(mStatement);
    mStatement.text = mHead;
    mStatement.values.clear();
    mRows = 0;
}

// ---------------------------------------------------------------------------------------------
// Transactions

ScopedTransaction::ScopedTransaction(Database& database) : mDatabase(database)
{
    if (!mDatabase.IsLoaded())
    {
        mDatabase.execute("BEGIN IMMEDIATE"); // answers 57005
        return;
    }
    // The connection is remembered so that the place taken here is the one given back. Since
    // execute picks the connection by calling thread, the object must be used and destroyed on the
    // thread that made it.
    mConnection = mDatabase.GetConnection();
    // With a transaction already open on this connection, this object stays inactive: its
    // statements join the open one, Commit returns false and the destructor does nothing.
    if (!mDatabase.RegisterTransaction(mConnection))
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "ScopedTransaction: could not begin a transaction on this connection.");
        return;
    }
    // IMMEDIATE takes the write lock at once, so a busy database shows up here and not at the
    // first write halfway through.
    if (mDatabase.execute("BEGIN IMMEDIATE") != SQLITE_OK)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError,
                                "ScopedTransaction: could not begin a transaction; the statements run without one.");
        mDatabase.UnregisterTransaction(mConnection);
        return;
    }
    mBegun = true;
}

bool ScopedTransaction::Commit()
{
    // A second call after success returns true without another COMMIT; a transaction that never
    // began returns false.
    if (!mBegun || mCommitted)
        return mCommitted;
    // If COMMIT fails the transaction remains registered, so the caller can try again or leave the
    // rollback to the destructor.
    if (mDatabase.execute("COMMIT") == SQLITE_OK)
    {
        mCommitted = true;
        mDatabase.UnregisterTransaction(mConnection);
    }
    return mCommitted;
}

// Ends one batch and starts the next, so that long work does not sit in a single transaction. The
// connection stays registered between the two, which keeps another ScopedTransaction from slipping
// in.
void ScopedTransaction::CommitAndBegin()
{
    if (!mBegun)
        return;
    if (mCommitted)
    {
        // Committed earlier: take the connection again for a fresh transaction.
        if (!mDatabase.RegisterTransaction(mConnection))
        {
            // Another transaction has taken the connection meanwhile; clearing the flag keeps the
            // destructor from rolling that one back.
            mBegun = false;
            return;
        }
    }
    else if (mDatabase.execute("COMMIT") != SQLITE_OK)
    {
        // A failed COMMIT (a deferred constraint, a full disk) may leave the transaction open; the
        // batch is given up so that the next BEGIN starts clean and no write is left in a
        // transaction that nobody ends.
        CLog::GetInstance().Log(kCategory, CLog::kError,
                                "ScopedTransaction: the batch could not be committed and is rolled back.");
        mDatabase.execute("ROLLBACK");
    }
    mCommitted = false;
    if (mDatabase.execute("BEGIN IMMEDIATE") != SQLITE_OK)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError,
                                "ScopedTransaction: could not begin a transaction; the statements run without one.");
        mDatabase.UnregisterTransaction(mConnection);
        // From here statements take effect one by one, Commit returns false and the destructor has
        // nothing to roll back.
        mBegun = false;
    }
}

ScopedTransaction::~ScopedTransaction()
{
    // Work not committed is undone when the scope is left, including by an early return or an
    // exception.
    if (!mBegun || mCommitted)
        return;
    mDatabase.execute("ROLLBACK");
    mDatabase.UnregisterTransaction(mConnection);
}

} // namespace Corvane::JuceCorvaneLib

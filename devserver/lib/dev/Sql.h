#pragma once
// The accounts file's one SQLite connection and its prepared statements,
// shared by the stores.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "dev/Store.h"

namespace devserver::dev {

// The statements of one connection, each prepared once and reused.
class StatementCache {
public:
    StatementCache(sqlite3*& db, std::string errorPrefix) : db_(db), prefix_(std::move(errorPrefix)) {}
    ~StatementCache() { Clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    sqlite3* Db() const { return db_; }
    const std::string& ErrorPrefix() const { return prefix_; }
    void Clear() {
        for (auto& [sql, entry] : entries_) sqlite3_finalize(entry.stmt);
        entries_.clear();
    }

    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
    };

    // The entry of sql, its statement marked in use; nullptr when it is in
    // use already (the caller then prepares one of its own).
    Entry* Borrow(std::string_view sql) {
        auto it = entries_.find(sql);
        if (it == entries_.end()) it = entries_.emplace(std::string(sql), Entry{Prepare(sql), false}).first;
        if (it->second.busy) return nullptr;
        it->second.busy = true;
        return &it->second;
    }
    void Return(Entry& entry) {
        sqlite3_reset(entry.stmt);
        sqlite3_clear_bindings(entry.stmt);
        entry.busy = false;
    }
    sqlite3_stmt* Prepare(std::string_view sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            throw StoreError(prefix_ + sqlite3_errmsg(db_));
        return stmt;
    }

private:
    // looked up by the SQL text without copying it
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    sqlite3*& db_;
    std::string prefix_;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries_;  // nodes never move
};

class Statement {
public:
    Statement(StatementCache& cache, std::string_view sql) : cache_(cache), db_(cache.Db()) {
        entry_ = cache.Borrow(sql);
        stmt_ = entry_ ? entry_->stmt : cache.Prepare(sql);
    }
    ~Statement() {
        if (entry_) cache_.Return(*entry_);
        else sqlite3_finalize(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& Bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(cache_.ErrorPrefix() + sqlite3_errmsg(db_));
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    int32_t Int32(int column) const { return static_cast<int32_t>(sqlite3_column_int64(stmt_, column)); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : "";
    }

private:
    StatementCache& cache_;
    sqlite3* db_;
    StatementCache::Entry* entry_ = nullptr;  // null: a statement of its own
    sqlite3_stmt* stmt_ = nullptr;
};

// The one connection to the accounts file, for every store: one lock, one
// statement cache. The connection holds the file exclusively, so that no
// transaction pays for file locks; another program may open the file once
// the server has stopped.
struct Connection {
    // Opens (or creates) the file; throws StoreError.
    explicit Connection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
            throw StoreError("store: cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db, 2000);
        try {
            Exec("PRAGMA foreign_keys = ON", "store: ");
            // before the log mode: a write-ahead log without shared memory
            Exec("PRAGMA locking_mode = EXCLUSIVE", "store: ");
            // held from here on, so a second server on the same folder is told at once
            if (sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr) == SQLITE_BUSY)
                throw StoreError("store: " + path + " is in use by another program (a server on the same data folder?)");
            Exec("PRAGMA journal_mode = WAL", "store: ");
        } catch (...) {
            sqlite3_close(db);
            db = nullptr;
            throw;
        }
    }
    ~Connection() {
        cache.Clear();
        if (db) sqlite3_close(db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Exec(const std::string& sql, const std::string& errorPrefix) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return;
        std::string why = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw StoreError(errorPrefix + why);
    }

    // Runs fn inside one transaction, rolled back when it throws.
    template <class Fn>
    auto Transaction(Fn&& fn) {
        Statement(cache, "BEGIN IMMEDIATE").Step();
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                Statement(cache, "COMMIT").Step();
            } else {
                auto result = fn();
                Statement(cache, "COMMIT").Step();
                return result;
            }
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    bool Exists(int64_t userId) {
        Statement st(cache, "SELECT 1 FROM accounts WHERE Id = ?1");
        st.Bind(1, userId);
        return st.Step();
    }

    std::mutex mutex;  // one call of a store at a time
    sqlite3* db = nullptr;
    StatementCache cache{db, "store: "};  // finalized before the connection closes
};

}  // namespace devserver::dev

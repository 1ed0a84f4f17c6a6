#pragma once
// Prepared statements of one SQLite connection, shared by the stores.

#include <sqlite3.h>

#include <cstdint>
#include <string>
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

    // The prepared statement for sql, marked in use; nullptr when it is in
    // use already (the caller then prepares one of its own).
    sqlite3_stmt* Borrow(const std::string& sql) {
        auto it = entries_.find(sql);
        if (it == entries_.end()) it = entries_.emplace(sql, Entry{Prepare(sql), false}).first;
        if (it->second.busy) return nullptr;
        it->second.busy = true;
        return it->second.stmt;
    }
    void Return(sqlite3_stmt* stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (auto& [sql, entry] : entries_)
            if (entry.stmt == stmt) entry.busy = false;
    }
    sqlite3_stmt* Prepare(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
            throw StoreError(prefix_ + sqlite3_errmsg(db_));
        return stmt;
    }

private:
    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
    };
    sqlite3*& db_;
    std::string prefix_;
    std::unordered_map<std::string, Entry> entries_;
};

class Statement {
public:
    Statement(StatementCache& cache, const std::string& sql) : cache_(cache), db_(cache.Db()) {
        stmt_ = cache.Borrow(sql);
        if (!stmt_) {
            stmt_ = cache.Prepare(sql);
            owned_ = true;
        }
    }
    ~Statement() {
        if (owned_) sqlite3_finalize(stmt_);
        else cache_.Return(stmt_);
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
    sqlite3_stmt* stmt_ = nullptr;
    bool owned_ = false;
};

}  // namespace devserver::dev

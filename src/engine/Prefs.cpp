/*
 * Keeps typed key-value pairs in a single SQLite table, where each row stores a kind tag beside
 * its value. The typed setters and getters hand a small lambda to Impl::Set and Impl::Get, which
 * take the store's mutex, prepare a Statement, bind the key and step it; the lambda only moves the
 * value in or out. A failed read leaves the caller's default in place. PlayerPrefs sits on top
 * with one process-wide current store behind a mutex of its own, created in memory on first use if
 * no file was opened.
 */
#include "engine/Prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>

#include "engine/Log.h"

namespace engine {
namespace {

// What a row holds; a read of another kind gives the default.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// Owns one prepared statement. A failed prepare leaves stmt_ null, so callers test Ok() before
// binding. Users declare it after their lock_guard, which means it is finalized before the mutex
// is released.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    void BindText(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
        // The explicit length means it need not end in NUL either.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindInt(int index, int value) { sqlite3_bind_int(stmt_, index, value); }
    void BindDouble(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
    int Step() { return sqlite3_step(stmt_); }
    sqlite3_stmt* Get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

struct Prefs::Impl {
    std::string path;
    sqlite3* db = nullptr;
    mutable std::mutex mutex;

    ~Impl() {
        // SQLite usually hands out a handle even when opening fails, so this also cleans up after
        // a failed Open. Statements must be finalized by now, or sqlite3_close refuses to close.
        if (db) sqlite3_close(db);
    }

    // sqlite3_errmsg describes the latest call on the connection, so call this right after the
    // failure, with the mutex still held.
    void Fail(const char* what) const {
        Log::Warning(std::string("prefs: ") + what + " failed in " + path + ": " + sqlite3_errmsg(db));
    }

    bool Exec(const char* sql) const {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
        Log::Warning(std::string("prefs: ") + (error ? error : "error") + " in " + path);
        // sqlite3_exec allocates the message and the caller frees it; sqlite3_free accepts null.
        sqlite3_free(error);
        return false;
    }

    // Runs the setter's statement; bind fills the value (parameter 3).
    template <typename Bind>
    void Set(std::string_view key, Kind kind, Bind bind) {
        std::lock_guard lock(mutex);
        // REPLACE drops an existing row with the same key, so SetInt on a key that held a string
        // changes its kind as well as its value.
        Statement st(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
        if (!st.Ok()) return Fail("prepare");
        st.BindText(1, key);
        st.BindInt(2, kind);
        bind(st);
        if (st.Step() != SQLITE_DONE) Fail("write");
    }

    // Calls read(stmt) on the row's value column when the key holds that kind.
    template <typename Read>
    bool Get(std::string_view key, Kind kind, Read read) const {
        std::lock_guard lock(mutex);
        Statement st(db, "SELECT kind, value FROM prefs WHERE key = ?1");
        if (!st.Ok()) {
            Fail("prepare");
            return false;
        }
        st.BindText(1, key);
        const int rc = st.Step();
        if (rc != SQLITE_ROW) {
            // SQLITE_DONE here just means there is no such key, which is not worth a log line.
            if (rc != SQLITE_DONE) Fail("read");
            return false;
        }
        // Kinds must match exactly, with no conversion: after SetInt("a", 3), GetFloat("a", 1.5f)
        // returns 1.5.
        if (sqlite3_column_int(st.Get(), 0) != kind) return false;
        // Runs while the statement still stands on its row, because column pointers die when it is
        // finalized.
        read(st.Get());
        return true;
    }
};

Prefs::Prefs(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Prefs::~Prefs() = default;

std::unique_ptr<Prefs> Prefs::Open(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    if (path != ":memory:") {
        const auto folder = std::filesystem::path(path).parent_path();
        std::error_code ec;
        // The error_code overload does not throw; a folder that could not be made shows up as a
        // failed open below. A bare file name has an empty parent and skips this.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    }
    if (sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        Log::Warning("prefs: cannot open " + path + ": " + (impl->db ? sqlite3_errmsg(impl->db) : "out of memory"));
        return nullptr;
    }
    // Waits up to 2 seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(impl->db, 2000);
    // WAL keeps each committed set on disk without a full sync per write.
    if (path != ":memory:") impl->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    // The value column has no declared type, so each value keeps the form it was bound in:
    // integer, real or text.
    if (!impl->Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"))
        return nullptr;
    return std::unique_ptr<Prefs>(new Prefs(std::move(impl)));
}

void Prefs::SetInt(std::string_view key, int value) {
    impl_->Set(key, kInt, [&](Statement& st) { st.BindInt(3, value); });
}

void Prefs::SetFloat(std::string_view key, float value) {
    // Widening a float to double is exact, so GetFloat gets the same finite value back when it
    // narrows it.
    impl_->Set(key, kFloat, [&](Statement& st) { st.BindDouble(3, static_cast<double>(value)); });
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    impl_->Set(key, kString, [&](Statement& st) { st.BindText(3, value); });
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    int out = defaultValue;
    impl_->Get(key, kInt, [&](sqlite3_stmt* st) { out = sqlite3_column_int(st, 1); });
    return out;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    float out = defaultValue;
    impl_->Get(key, kFloat, [&](sqlite3_stmt* st) { out = static_cast<float>(sqlite3_column_double(st, 1)); });
    return out;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    std::string out(defaultValue);
    impl_->Get(key, kString, [&](sqlite3_stmt* st) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // The byte count is asked for after the text, as SQLite advises, and keeps any NUL inside
        // the string. A null text comes with a count of 0.
        out.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    });
    return out;
}

// Ignores the kind, so it can be true for a key whose typed getter still returns the default.
bool Prefs::HasKey(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    Statement st(impl_->db, "SELECT 1 FROM prefs WHERE key = ?1");
    if (!st.Ok()) return false;
    st.BindText(1, key);
    return st.Step() == SQLITE_ROW;
}

void Prefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(impl_->mutex);
    Statement st(impl_->db, "DELETE FROM prefs WHERE key = ?1");
    if (!st.Ok()) return impl_->Fail("prepare");
    st.BindText(1, key);
    if (st.Step() != SQLITE_DONE) impl_->Fail("delete");
}

void Prefs::DeleteAll() {
    std::lock_guard lock(impl_->mutex);
    impl_->Exec("DELETE FROM prefs");
}

void Prefs::Save() {
    std::lock_guard lock(impl_->mutex);
    // PASSIVE copies what it can without waiting for other connections to finish reading or
    // writing.
    if (impl_->path != ":memory:") sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

const std::string& Prefs::Path() const { return impl_->path; }

// ---- PlayerPrefs ----

namespace {

std::unique_ptr<Prefs>& CurrentStore() {
    static std::unique_ptr<Prefs> store;
    return store;
}

std::mutex& StoreMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

// The new store is opened before the lock is taken, so a failure leaves the current one untouched
// and file work does not hold up Current().
bool PlayerPrefs::Open(const std::string& path) {
    auto store = Prefs::Open(path);
    if (!store) return false;
    std::lock_guard lock(StoreMutex());
    CurrentStore() = std::move(store);
    return true;
}

void PlayerPrefs::UseMemory() {
    auto store = Prefs::Open(":memory:");
    std::lock_guard lock(StoreMutex());
    CurrentStore() = std::move(store);
}

// The reference is good only until Open or UseMemory replaces the store, so fetch it again for
// each use rather than keeping it.
Prefs& PlayerPrefs::Current() {
    std::lock_guard lock(StoreMutex());
    auto& store = CurrentStore();
    if (!store) store = Prefs::Open(":memory:");
    return *store;
}

}  // namespace engine

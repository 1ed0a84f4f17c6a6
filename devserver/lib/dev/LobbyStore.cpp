/*
 * Keeps owned items and dated functions in SQLite and changes some account and skin data beside
 * them. It works on the connection of the Store it is given and takes that connection's mutex in
 * each method that touches the database. Methods that write also run in a transaction, so what
 * they read still holds when they write. The constructor creates its two tables and the trigger
 * for new accounts; the accounts table must exist by then, as the trigger hangs on it.
 */
#include "dev/LobbyStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>
#include <string_view>

#include "dev/Sql.h"
#include "dev/Store.h"

namespace devserver::dev {
namespace {

// Each statement can run again on an existing database. SQLite creates sqlite_sequence together
// with the first AUTOINCREMENT table, so owned_items has to come before the statements that use
// it. seq holds the last id given out: 1000 makes the next account 1001, and a higher value is
// left alone.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS owned_items (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    UserId INTEGER NOT NULL REFERENCES accounts(Id),
    ItemId INTEGER NOT NULL,
    Qty INTEGER NOT NULL DEFAULT 0,
    UNIQUE (UserId, ItemId)
);
CREATE TABLE IF NOT EXISTS dated_functions (
    UserId INTEGER NOT NULL REFERENCES accounts(Id),
    ItemId INTEGER NOT NULL,
    DueUnix INTEGER NOT NULL,
    PRIMARY KEY (UserId, ItemId)
);
-- user id 1 belongs to the operator: players are numbered from 1001
INSERT INTO sqlite_sequence (name, seq)
    SELECT 'accounts', 1000 WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'accounts');
UPDATE sqlite_sequence SET seq = 1000 WHERE name = 'accounts' AND seq < 1000;
)";

constexpr std::array<std::string_view, 8> kNumberColumns{"Lpoints", "LevelNo", "Rubies", "Coins",
                                                         "Tickets", "IsTutorial", "Status", "Title"};
constexpr std::array<std::string_view, 1> kTextColumns{"BenEndDt"};

}  // namespace

struct LobbyStore::Impl {
    explicit Impl(Connection& c) : conn(c) {}

    // `conn` must stay the first member, since the two references below are initialised from it.
    // The mutex is not recursive, so a method holding it must not call another one that locks it.
    Connection& conn;
    std::mutex& mutex = conn.mutex;
    StatementCache& cache = conn.cache;

    void Exec(const std::string& sql) { conn.Exec(sql, "lobby store: "); }
};

LobbyStore::LobbyStore(Store& store, NewAccount fresh) : impl_(std::make_unique<Impl>(store.Shared())) {
    std::lock_guard lock(impl_->mutex);
    impl_->Exec(kSchema);
    // the start values follow this run's options, so the trigger is made anew
    impl_->Exec("DROP TRIGGER IF EXISTS new_account_start");
    // SQLite allows no bound parameters inside a trigger, so the numbers are written into the SQL
    // text.
    impl_->Exec("CREATE TRIGGER new_account_start AFTER INSERT ON accounts BEGIN UPDATE accounts SET Lpoints = " +
                std::to_string(fresh.lp) + ", Tickets = " + std::to_string(fresh.tickets) +
                ", IsTutorial = " + std::to_string(fresh.tutorial) + " WHERE Id = NEW.Id; END");
}

LobbyStore::~LobbyStore() = default;

std::vector<OwnedItem> LobbyStore::Items(int64_t userId) {
    std::lock_guard lock(impl_->mutex);
    // Items used up keep their row with Qty 0 and are filtered out here. A later grant updates
    // that row, so the item keeps its Id and its place in the list.
    Statement st(impl_->cache, "SELECT Id, ItemId, Qty FROM owned_items WHERE UserId = ?1 AND Qty > 0 ORDER BY Id");
    st.Bind(1, userId);
    std::vector<OwnedItem> out;
    while (st.Step()) out.push_back(OwnedItem{st.Int(0), st.Int(1), st.Int(2)});
    return out;
}

bool LobbyStore::GrantItem(int64_t userId, int64_t itemId, int64_t qty) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        if (!impl_->conn.Exists(userId)) return false;
        Statement st(impl_->cache, "SELECT Qty FROM owned_items WHERE UserId = ?1 AND ItemId = ?2");
        st.Bind(1, userId).Bind(2, itemId);
        int64_t owned = st.Step() ? st.Int(0) : 0;
        // Nothing is written when the amount would fall below zero: 3 owned and qty -4 gives
        // false, while -3 leaves 0.
        if (owned + qty < 0) return false;
        Statement put(impl_->cache,
                      "INSERT INTO owned_items (UserId, ItemId, Qty) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT(UserId, ItemId) DO UPDATE SET Qty = excluded.Qty");
        put.Bind(1, userId).Bind(2, itemId).Bind(3, owned + qty).Step();
        return true;
    });
}

std::vector<DatedFunction> LobbyStore::Functions(int64_t userId, int64_t nowUnixSeconds) {
    std::lock_guard lock(impl_->mutex);
    // A function still counts in the very second it falls due. Expired rows stay in the table,
    // where GrantFunction can renew them.
    Statement st(impl_->cache,
                 "SELECT ItemId, DueUnix FROM dated_functions WHERE UserId = ?1 AND DueUnix >= ?2 ORDER BY ItemId");
    st.Bind(1, userId).Bind(2, nowUnixSeconds);
    std::vector<DatedFunction> out;
    while (st.Step()) out.push_back(DatedFunction{st.Int(0), st.Int(1)});
    return out;
}

bool LobbyStore::GrantFunction(int64_t userId, int64_t itemId, int64_t days, int64_t nowUnixSeconds) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        if (!impl_->conn.Exists(userId)) return false;
        Statement st(impl_->cache, "SELECT DueUnix FROM dated_functions WHERE UserId = ?1 AND ItemId = ?2");
        st.Bind(1, userId).Bind(2, itemId);
        // Time left is extended, not replaced: with 10 days left, a grant of 30 gives 40. After
        // expiry the old date lies in the past, so max picks now and the full 30 days count from
        // today.
        int64_t from = st.Step() ? std::max(st.Int(0), nowUnixSeconds) : nowUnixSeconds;
        Statement put(impl_->cache,
                      "INSERT INTO dated_functions (UserId, ItemId, DueUnix) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT(UserId, ItemId) DO UPDATE SET DueUnix = excluded.DueUnix");
        put.Bind(1, userId).Bind(2, itemId).Bind(3, from + days * 86400).Step();
        return true;
    });
}

int32_t LpRecoveryFor(int32_t loss) {
    if (loss <= 0) return 0;
    if (loss < 3) return loss;
    // Halving would turn 3 into 1, less than a loss of 2 gives back. The results for losses 1 to 6
    // are 1, 2, 2, 2, 2, 3.
    if (loss == 3) return 2;
    return loss / 2;
}

Recovery LobbyStore::RecoverLastLoss(int64_t userId, int64_t itemId, int32_t requested) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        Recovery out;
        if (!impl_->conn.Exists(userId)) return out;
        Statement owned(impl_->cache, "SELECT Qty FROM owned_items WHERE UserId = ?1 AND ItemId = ?2");
        owned.Bind(1, userId).Bind(2, itemId);
        if (!owned.Step() || owned.Int(0) < 1) {
            out.result = Recovery::Result::NoItem;
            return out;
        }
        Statement loss(impl_->cache, "SELECT Loss FROM round_losses WHERE UserId = ?1");
        loss.Bind(1, userId);
        int32_t lost = loss.Step() ? loss.Int32(0) : 0;
        // The request can lower the credit but not raise it: with a loss of 9, asking for 10
        // credits 4 and asking for 3 credits 3. Zero or negative requests end as NoLoss, with the
        // item unspent.
        out.credited = std::min(requested, LpRecoveryFor(lost));
        if (out.credited <= 0) {
            out.result = Recovery::Result::NoLoss;
            out.credited = 0;
            return out;
        }
        // SQLite adds in 64 bits, so the sum is capped at the 32-bit maximum instead of wrapping.
        Statement credit(impl_->cache, "UPDATE accounts SET Lpoints = MIN(Lpoints + ?2, 2147483647) WHERE Id = ?1");
        credit.Bind(1, userId).Bind(2, out.credited).Step();
        Statement spend(impl_->cache, "UPDATE owned_items SET Qty = Qty - 1 WHERE UserId = ?1 AND ItemId = ?2");
        spend.Bind(1, userId).Bind(2, itemId).Step();
        // Clearing the loss makes the recovery work once per loss; a repeated call ends as NoLoss
        // before an item is spent.
        Statement clear(impl_->cache, "UPDATE round_losses SET Loss = 0 WHERE UserId = ?1");
        clear.Bind(1, userId).Step();
        out.result = Recovery::Result::Ok;
        return out;
    });
}

bool LobbyStore::IsSettableColumn(const std::string& column) {
    return std::find(kNumberColumns.begin(), kNumberColumns.end(), column) != kNumberColumns.end() ||
           IsTextColumn(column);
}

bool LobbyStore::IsTextColumn(const std::string& column) {
    return std::find(kTextColumns.begin(), kTextColumns.end(), column) != kTextColumns.end();
}

bool LobbyStore::SetAccount(int64_t userId, const std::vector<std::pair<std::string, std::string>>& values) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        if (!impl_->conn.Exists(userId)) return false;
        for (const auto& [column, value] : values) {
            if (!IsSettableColumn(column)) throw StoreError("lobby store: column " + column + " cannot be set");
            // the column name comes from the fixed list above, never from the request
            std::string sql = "UPDATE accounts SET " + column + " = ?2 WHERE Id = ?1";
            Statement st(impl_->cache, sql);
            st.Bind(1, userId);
            if (IsTextColumn(column)) {
                st.Bind(2, value);
            } else {
                int64_t number = 0;
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
                // from_chars stops at the first character it cannot use and reports success for
                // "12x", so the end position is compared as well.
                if (ec != std::errc() || end != value.data() + value.size())
                    throw StoreError("lobby store: " + column + " is not a whole number");
                st.Bind(2, number);
            }
            st.Step();
        }
        return true;
    });
}

bool LobbyStore::Recolour(int64_t userId, const std::string& skinId, const std::string& skinColor) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        // A player may own the same skin more than once; only the one with the lowest Id is
        // recoloured.
        Statement st(impl_->cache, "SELECT Id FROM owned_skins WHERE UserId = ?1 AND SkinId = ?2 ORDER BY Id LIMIT 1");
        st.Bind(1, userId).Bind(2, skinId);
        if (!st.Step()) return false;
        int64_t owned = st.Int(0);
        Statement update(impl_->cache, "UPDATE owned_skins SET SkinColor = ?2 WHERE Id = ?1");
        update.Bind(1, owned).Bind(2, skinColor).Step();
        return true;
    });
}

}  // namespace devserver::dev

/*
 * Keeps accounts, owned skins and each player's last round loss in one SQLite file. Calls that
 * touch rows hold the connection's mutex, and those that change rows also run inside a
 * transaction. Account, Exists and OwnedSkins answer from maps that are emptied once the
 * connection's count of changed rows has moved, so writers need not clear them. Sessions are
 * cached apart from these and are dropped by SignIn alone.
 */
#include "dev/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "dev/Sql.h"

namespace devserver::dev {
namespace {

// The account columns in the order of AccountInfo, after Id.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    PlatformId INTEGER NOT NULL UNIQUE,
    SessionToken TEXT NOT NULL DEFAULT '',
    Title INTEGER NOT NULL DEFAULT 0,
    NickName TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 0,
    TopRanker INTEGER NOT NULL DEFAULT 0,
    Ranker INTEGER NOT NULL DEFAULT 0,
    IsLogin INTEGER NOT NULL DEFAULT 0,
    Coins INTEGER NOT NULL DEFAULT 0,
    Rubies INTEGER NOT NULL DEFAULT 0,
    Hearts INTEGER NOT NULL DEFAULT 0,
    Tickets INTEGER NOT NULL DEFAULT 0,
    AccLP INTEGER NOT NULL DEFAULT 0,
    Lpoints INTEGER NOT NULL DEFAULT 0,
    LimitFriends INTEGER NOT NULL DEFAULT 20,
    Comment TEXT NOT NULL DEFAULT '',
    IsTutorial INTEGER NOT NULL DEFAULT 0,
    SignInDt TEXT NOT NULL DEFAULT '',
    SignOutDt TEXT NOT NULL DEFAULT '',
    LevelNo INTEGER NOT NULL DEFAULT 1,
    ExpNo INTEGER NOT NULL DEFAULT 0,
    GoalExp INTEGER NOT NULL DEFAULT 100,
    LanIp TEXT NOT NULL DEFAULT '',
    CreateDt TEXT NOT NULL DEFAULT '',
    UpdateDt TEXT NOT NULL DEFAULT '',
    BenEndDt TEXT NOT NULL DEFAULT '',
    DeleteDt TEXT NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_nickname ON accounts(NickName) WHERE NickName <> '';
CREATE TABLE IF NOT EXISTS owned_skins (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    UserId INTEGER NOT NULL REFERENCES accounts(Id),
    SkinId TEXT NOT NULL,
    SkinColor TEXT NOT NULL DEFAULT '0',
    IsUse INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS owned_skins_user ON owned_skins(UserId);
CREATE INDEX IF NOT EXISTS accounts_session ON accounts(SessionToken);
CREATE TABLE IF NOT EXISTS round_losses (
    UserId INTEGER PRIMARY KEY REFERENCES accounts(Id),
    Loss INTEGER NOT NULL DEFAULT 0
);
)";

// Account reads these by position, so a column added, removed or moved here needs the same change
// there.
constexpr const char* kAccountColumns =
    "Id, Title, NickName, Status, TopRanker, Ranker, IsLogin, Coins, Rubies, Hearts, Tickets, AccLP, Lpoints, "
    "LimitFriends, Comment, IsTutorial, SignInDt, SignOutDt, LevelNo, ExpNo, GoalExp, LanIp, CreateDt, UpdateDt, "
    "BenEndDt, DeleteDt";

// "2024-03-01T09:30:00Z"
std::string Now() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The inverse of Now(); the epoch for a text of another form.
std::chrono::system_clock::time_point ParseTime(const std::string& text) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
    // The whole text must match: a cut-off time and one with trailing characters both give the
    // epoch.
    if (!end || *end != '\0') return {};
    // timegm takes the fields as UTC, as Now wrote them; mktime would shift the result by the
    // local time zone.
    return std::chrono::system_clock::from_time_t(timegm(&tm));
}

}  // namespace

struct Store::Impl {
    explicit Impl(const std::string& file) : path(file), conn(file) {}

    std::string path;
    // Opening happens while Impl is built, so a StoreError leaves no half-made Store. It must stay
    // above the two references below, which are bound to its members.
    Connection conn;
    std::mutex& mutex = conn.mutex;
    StatementCache& cache = conn.cache;
    // Sessions looked up so far: only SignIn changes a token, and it drops
    // the player's entry, so the file is read once per token.
    std::unordered_map<std::string, Session> sessions;

    // Accounts and owned parts read since the file last changed. The one
    // connection holds the file alone, so its count of changed rows (those
    // of triggers and of every store included) moves with every write.
    sqlite3_int64 readAt = -1;
    std::unordered_map<int64_t, MurvaleCommon::AccountInfo> accounts;
    std::unordered_map<int64_t, std::vector<OwnedSkin>> owned;
    // Lets Exists remember an id without loading the full account row.
    std::unordered_set<int64_t> present;  // accounts known to exist
    // A bound on memory: once one of the three maps holds 4096 entries, the next SinceLastChange
    // empties all of them, even if nothing was written. The sessions map is not counted.
    static constexpr std::size_t kReadLimit = 4096;

    // Forgets what was read before the latest change.
    void SinceLastChange() {
        // Must run under the mutex and before any lookup in the three maps; a lookup without it
        // could return a row from before the latest write. The count covers the whole connection,
        // so a change to one player forgets everyone's entries.
        const sqlite3_int64 changes = sqlite3_total_changes64(conn.db);
        if (changes == readAt && accounts.size() < kReadLimit && owned.size() < kReadLimit &&
            present.size() < kReadLimit)
            return;
        accounts.clear();
        owned.clear();
        present.clear();
        readAt = changes;
    }

    void Exec(const char* sql) { conn.Exec(sql, "store: "); }
};

namespace {
// SQLite creates a missing file but not a missing folder, so the folder has to exist before the
// connection opens. A folder that is already there is no error.
std::string AccountsFile(const std::string& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) throw StoreError("store: cannot create " + dataDir + ": " + ec.message());
    return (std::filesystem::path(dataDir) / "accounts.sqlite").string();
}
}  // namespace

Store::Store(const std::string& dataDir) : impl_(std::make_unique<Impl>(AccountsFile(dataDir))) {
    // Runs at every start. IF NOT EXISTS leaves existing tables as they are, so a column added to
    // kSchema does not appear in a file made earlier.
    impl_->Exec(kSchema);
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
Store::~Store() = default;

const std::string& Store::Path() const { return impl_->path; }

// Takes no lock itself; code using the connection has to hold its mutex.
Connection& Store::Shared() { return impl_->conn; }

// Creates the account on first sign-in, then stores the new token for new and known players alike
// and returns the account's id.
int64_t Store::SignIn(int64_t platformId, const std::string& lanIp, const std::string& sessionToken) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        // One timestamp for both statements, so a new account's CreateDt equals its first
        // SignInDt.
        std::string now = Now();
        {
            // only a new player's insert: a refused one would still use up an id of the sequence
            Statement insert(impl_->cache,
                             "INSERT INTO accounts (PlatformId, CreateDt, UpdateDt) SELECT ?1, ?2, ?2 "
                             "WHERE NOT EXISTS (SELECT 1 FROM accounts WHERE PlatformId = ?1)");
            insert.Bind(1, platformId).Bind(2, now).Step();
        }
        Statement update(impl_->cache,
                         "UPDATE accounts SET SessionToken = ?2, LanIp = ?3, SignInDt = ?4, IsLogin = 1 "
                         "WHERE PlatformId = ?1 RETURNING Id");
        update.Bind(1, platformId).Bind(2, sessionToken).Bind(3, lanIp).Bind(4, now);
        // RETURNING hands back the id without a second query. After this one step the statement is
        // still unfinished; its destructor resets it when the lambda ends, which is before
        // Transaction runs COMMIT.
        if (!update.Step()) throw StoreError("store: account vanished during sign-in");
        int64_t id = update.Int(0);
        // The map is keyed by token and the old token is not at hand, so entries are searched by
        // user id. Should the commit fail, the only cost is one more read from the file.
        std::erase_if(impl_->sessions, [id](const auto& entry) { return entry.second.userId == id; });
        return id;
    });
}

std::optional<MurvaleCommon::AccountInfo> Store::Account(int64_t userId) {
    std::lock_guard lock(impl_->mutex);
    impl_->SinceLastChange();
    // Returns a copy, so later clearing of the map does not affect the caller. Missing accounts
    // are not remembered and are queried again each time.
    if (auto it = impl_->accounts.find(userId); it != impl_->accounts.end()) return it->second;
    static const std::string sql = std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE Id = ?1";
    Statement st(impl_->cache, sql);
    st.Bind(1, userId);
    if (!st.Step()) return std::nullopt;
    MurvaleCommon::AccountInfo a;
    // Each read advances c by one, so the order of these lines must follow kAccountColumns
    // exactly. Id and AccLP are read as 64-bit values, the other numbers as 32-bit.
    int c = 0;
    a.Id = st.Int(c++);
    a.Title = st.Int32(c++);
    a.NickName = st.Text(c++);
    a.Status = st.Int32(c++);
    a.TopRanker = st.Int32(c++);
    a.Ranker = st.Int32(c++);
    a.IsLogin = st.Int32(c++);
    a.Coins = st.Int32(c++);
    a.Rubies = st.Int32(c++);
    a.Hearts = st.Int32(c++);
    a.Tickets = st.Int32(c++);
    a.AccLP = st.Int(c++);
    a.Lpoints = st.Int32(c++);
    a.LimitFriends = st.Int32(c++);
    a.Comment = st.Text(c++);
    a.IsTutorial = st.Int32(c++);
    a.SignInDt = st.Text(c++);
    a.SignOutDt = st.Text(c++);
    a.LevelNo = st.Int32(c++);
    a.ExpNo = st.Int32(c++);
    a.GoalExp = st.Int32(c++);
    a.LanIp = st.Text(c++);
    a.CreateDt = st.Text(c++);
    a.UpdateDt = st.Text(c++);
    a.BenEndDt = st.Text(c++);
    a.DeleteDt = st.Text(c++);
    impl_->accounts.emplace(userId, a);
    return a;
}

bool Store::Exists(int64_t userId) {
    std::lock_guard lock(impl_->mutex);
    impl_->SinceLastChange();
    // Either map proves existence, since an account is cached only after its row was read. Only
    // positive answers are kept.
    if (impl_->present.contains(userId) || impl_->accounts.contains(userId)) return true;
    if (!impl_->conn.Exists(userId)) return false;
    impl_->present.insert(userId);
    return true;
}

std::optional<Session> Store::SessionOf(const std::string& sessionToken) {
    // Turned away before the lookup, so an empty token matches no account whatever the column
    // holds.
    if (sessionToken.empty()) return std::nullopt;
    std::lock_guard lock(impl_->mutex);
    // Needs no SinceLastChange: a session holds just the user id and sign-in time, which other
    // writes here leave alone.
    if (auto it = impl_->sessions.find(sessionToken); it != impl_->sessions.end()) return it->second;
    Statement st(impl_->cache, "SELECT Id, SignInDt FROM accounts WHERE SessionToken = ?1");
    st.Bind(1, sessionToken);
    // Unknown tokens are not cached, so made-up ones cannot grow the map.
    if (!st.Step()) return std::nullopt;
    Session session{st.Int(0), ParseTime(st.Text(1))};
    impl_->sessions.emplace(sessionToken, session);
    return session;
}

Outcome Store::Register(int64_t userId, const std::string& nickname) {
    std::lock_guard lock(impl_->mutex);
    // Returning an outcome other than Ok still commits; only an exception rolls back. The checks
    // therefore all come before the first write, here and in the other methods that return an
    // Outcome.
    return impl_->conn.Transaction([&] {
        Statement st(impl_->cache, "SELECT NickName FROM accounts WHERE Id = ?1");
        st.Bind(1, userId);
        if (!st.Step()) return Outcome::NoAccount;
        // A nickname can be set once; this method does not rename.
        if (!st.Text(0).empty()) return Outcome::AlreadyNamed;
        // Looking first turns a clash into NicknameTaken; otherwise the unique index would make
        // the update throw StoreError. The comparison is case-sensitive, so "Ann" and "ann" can
        // both exist.
        Statement taken(impl_->cache, "SELECT 1 FROM accounts WHERE NickName = ?1");
        taken.Bind(1, nickname);
        if (taken.Step()) return Outcome::NicknameTaken;
        Statement update(impl_->cache, "UPDATE accounts SET NickName = ?2, UpdateDt = ?3 WHERE Id = ?1");
        update.Bind(1, userId).Bind(2, nickname).Bind(3, Now()).Step();
        return Outcome::Ok;
    });
}

Outcome Store::CancelDeletion(int64_t userId) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        // Asked first because an UPDATE that matches no row also succeeds. An account with no
        // deletion pending gets Ok as well.
        if (!impl_->conn.Exists(userId)) return Outcome::NoAccount;
        Statement update(impl_->cache, "UPDATE accounts SET DeleteDt = '', UpdateDt = ?2 WHERE Id = ?1");
        update.Bind(1, userId).Bind(2, Now()).Step();
        return Outcome::Ok;
    });
}

Outcome Store::ChangeGoods(int64_t userId, Goods kind, int64_t value) {
    // A column name cannot be bound as a parameter, so it is put into the SQL text, and it comes
    // from this fixed list only. TutorialDone leaves it null, which selects the flag update below
    // and ignores value.
    const char* column = nullptr;
    switch (kind) {
        case Goods::Coins: column = "Coins"; break;
        case Goods::Rubies: column = "Rubies"; break;
        case Goods::Tickets: column = "Tickets"; break;
        case Goods::Lp: column = "Lpoints"; break;
        case Goods::TutorialDone: break;
    }
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        if (!impl_->conn.Exists(userId)) return Outcome::NoAccount;
        if (!column) {
            Statement update(impl_->cache, "UPDATE accounts SET IsTutorial = 1, UpdateDt = ?2 WHERE Id = ?1");
            update.Bind(1, userId).Bind(2, Now()).Step();
            return Outcome::Ok;
        }
        std::string select = std::string("SELECT ") + column + " FROM accounts WHERE Id = ?1";
        Statement st(impl_->cache, select);
        st.Bind(1, userId);
        // The row is sure to be there: Exists found it in this same transaction.
        st.Step();
        int64_t balance = st.Int(0);
        // Limiting value to 32 bits first keeps the 64-bit sum below from overflowing.
        if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
            return Outcome::OutOfRange;
        // With a balance of 100, a value of -150 gives -50 and NotEnough, while -100 gives 0 and
        // is accepted. A balance of 2147483000 plus 1000 passes the 32-bit maximum of 2147483647
        // and gives OutOfRange. Account reads these columns as 32-bit, so the result must fit.
        int64_t after = balance + value;
        if (after < 0) return Outcome::NotEnough;
        if (after > std::numeric_limits<int32_t>::max()) return Outcome::OutOfRange;
        std::string sql = std::string("UPDATE accounts SET ") + column + " = ?2, UpdateDt = ?3 WHERE Id = ?1";
        Statement update(impl_->cache, sql);
        update.Bind(1, userId).Bind(2, after).Bind(3, Now()).Step();
        return Outcome::Ok;
    });
}

std::vector<OwnedSkin> Store::OwnedSkins(int64_t userId) {
    std::lock_guard lock(impl_->mutex);
    impl_->SinceLastChange();
    if (auto it = impl_->owned.find(userId); it != impl_->owned.end()) return it->second;
    Statement st(impl_->cache, "SELECT Id, SkinId, SkinColor, IsUse FROM owned_skins WHERE UserId = ?1 ORDER BY Id");
    st.Bind(1, userId);
    std::vector<OwnedSkin> out;
    while (st.Step()) out.push_back(OwnedSkin{st.Int(0), st.Text(1), st.Text(2), st.Int(3) != 0});
    // An empty list is cached too, so a player without skins costs one query until the next
    // change.
    impl_->owned.emplace(userId, out);
    return out;
}

Outcome Store::AddSkin(int64_t userId, const std::string& skinId, const std::string& skinColor, int64_t rubies) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        Statement st(impl_->cache, "SELECT Rubies FROM accounts WHERE Id = ?1");
        st.Bind(1, userId);
        if (!st.Step()) return Outcome::NoAccount;
        // A negative price would add rubies in the subtraction below.
        if (rubies < 0) return Outcome::OutOfRange;
        // A price equal to the balance is allowed and leaves 0.
        if (st.Int(0) < rubies) return Outcome::NotEnough;
        Statement pay(impl_->cache, "UPDATE accounts SET Rubies = Rubies - ?2, UpdateDt = ?3 WHERE Id = ?1");
        pay.Bind(1, userId).Bind(2, rubies).Bind(3, Now()).Step();
        // Payment and skin share the transaction: if this insert throws, the rubies are restored.
        Statement add(impl_->cache, "INSERT INTO owned_skins (UserId, SkinId, SkinColor) VALUES (?1, ?2, ?3)");
        add.Bind(1, userId).Bind(2, skinId).Bind(3, skinColor).Step();
        return Outcome::Ok;
    });
}

Outcome Store::Wear(int64_t userId, const std::vector<int64_t>& ownedIds) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        if (!impl_->conn.Exists(userId)) return Outcome::NoAccount;
        // Everything comes off first, so afterwards exactly the listed skins are worn, and an
        // empty list leaves none.
        Statement off(impl_->cache, "UPDATE owned_skins SET IsUse = 0 WHERE UserId = ?1");
        off.Bind(1, userId).Step();
        for (int64_t id : ownedIds) {
            // Matching UserId as well means an id owned by another player changes nothing and is
            // passed over silently. Repeated ids do no harm.
            Statement on(impl_->cache, "UPDATE owned_skins SET IsUse = 1 WHERE UserId = ?1 AND Id = ?2");
            on.Bind(1, userId).Bind(2, id).Step();
        }
        return Outcome::Ok;
    });
}

// Books one finished round for a player: points, experience and the loss that LastLoss reports,
// all in one transaction.
Outcome Store::ApplyRound(int64_t userId, int32_t lpChange, int32_t experience) {
    std::lock_guard lock(impl_->mutex);
    return impl_->conn.Transaction([&] {
        Statement st(impl_->cache, "SELECT Lpoints, AccLP, LevelNo, ExpNo, GoalExp FROM accounts WHERE Id = ?1");
        st.Bind(1, userId);
        if (!st.Step()) return Outcome::NoAccount;
        int64_t lp = st.Int(0);
        int64_t accLp = st.Int(1);
        int64_t level = st.Int(2);
        // Negative experience counts as 0, so a round never takes experience away.
        int64_t exp = st.Int(3) + std::max(experience, 0);
        int64_t goal = st.Int(4);
        // The sum is made in 64 bits and then clamped: 30 points with a change of -50 end at 0,
        // not -20.
        int64_t after = std::clamp<int64_t>(lp + lpChange, 0, std::numeric_limits<int32_t>::max());
        // AccLP grows by the gain that was really applied after clamping, and a loss leaves it
        // unchanged.
        if (after > lp) accLp += after - lp;
        // One round can raise several levels: 80 held plus 250 gained against a goal of 100 is
        // 330, which gives three levels and leaves 30. The goal stays the same for each level.
        // Without the goal > 0 test a goal of 0 would loop forever.
        while (goal > 0 && exp >= goal) {
            exp -= goal;
            ++level;
        }
        Statement update(impl_->cache,
                         "UPDATE accounts SET Lpoints = ?2, AccLP = ?3, LevelNo = ?4, ExpNo = ?5, UpdateDt = ?6 "
                         "WHERE Id = ?1");
        update.Bind(1, userId).Bind(2, after).Bind(3, accLp).Bind(4, level).Bind(5, exp).Bind(6, Now()).Step();
        Statement loss(impl_->cache,
                       "INSERT INTO round_losses (UserId, Loss) VALUES (?1, ?2) "
                       "ON CONFLICT(UserId) DO UPDATE SET Loss = excluded.Loss");
        // Stores the points actually lost, 30 in the case above rather than 50. A round without
        // loss writes 0 over the previous value, so only the latest round counts.
        loss.Bind(1, userId).Bind(2, std::max<int64_t>(lp - after, 0)).Step();
        return Outcome::Ok;
    });
}

int32_t Store::LastLoss(int64_t userId) {
    std::lock_guard lock(impl_->mutex);
    Statement st(impl_->cache, "SELECT Loss FROM round_losses WHERE UserId = ?1");
    st.Bind(1, userId);
    // 0 can mean no loss in the last round, no round yet, or an unknown player.
    return st.Step() ? st.Int32(0) : 0;
}

}  // namespace devserver::dev

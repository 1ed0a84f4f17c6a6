#pragma once
// What the lobby reads besides accounts and skins: owned consumables, dated
// convenience functions, and the development controls on accounts. Kept in
// the accounts file (the account store's connection, own tables). Thread-safe.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver::dev {

class Store;

// What a new account starts with.
struct NewAccount {
    int64_t lp = 100;     // above the 20 LP a room entry needs
    int64_t tickets = 3;  // report tickets
    int64_t tutorial = 1; // 1: played, so the lobby does not ask for it
};

struct OwnedItem {
    int64_t id = 0;
    int64_t itemId = 0;
    int64_t qty = 0;
};

// The LP an LP recovery gives back for a round that took `loss`: all of
// 1 or 2, 2 of 3, half of more (the client offers the same).
int32_t LpRecoveryFor(int32_t loss);

struct Recovery {
    enum class Result { Ok, NoAccount, NoItem, NoLoss } result = Result::NoAccount;
    int32_t credited = 0;
};

struct DatedFunction {
    int64_t itemId = 0;
    int64_t dueUnixSeconds = 0;
};

class LobbyStore {
public:
    // Adds the tables to the accounts file of `store` (through its
    // connection), numbers accounts from 1001 on, and applies `fresh` to
    // every account made from now on. Throws StoreError.
    LobbyStore(Store& store, NewAccount fresh);
    ~LobbyStore();
    LobbyStore(const LobbyStore&) = delete;
    LobbyStore& operator=(const LobbyStore&) = delete;

    std::vector<OwnedItem> Items(int64_t userId);
    // Adds qty (may be negative; never below 0); false without the account
    // or when the player owns fewer than a negative qty takes.
    bool GrantItem(int64_t userId, int64_t itemId, int64_t qty);
    // The functions still due at or after `nowUnixSeconds`.
    std::vector<DatedFunction> Functions(int64_t userId, int64_t nowUnixSeconds);
    // Extends the function by `days` from its due date, or from now when it
    // is not held; false without the account.
    bool GrantFunction(int64_t userId, int64_t itemId, int64_t days, int64_t nowUnixSeconds);

    // One item `itemId` spent on the LP the player's latest round took: he
    // gets min(requested, LpRecoveryFor(loss)) back, once, as the loss is
    // then cleared. Nothing changes unless the result is Ok.
    Recovery RecoverLastLoss(int64_t userId, int64_t itemId, int32_t requested);

    // The account columns a development control may set.
    static bool IsSettableColumn(const std::string& column);
    static bool IsTextColumn(const std::string& column);
    // Sets these columns (names checked by IsSettableColumn; whole numbers
    // except the text columns); false without the account.
    bool SetAccount(int64_t userId, const std::vector<std::pair<std::string, std::string>>& values);

    // A repeated starter purchase: the owned copy of skinId takes the new
    // colour instead of a second copy. False when the player owns none.
    bool Recolour(int64_t userId, const std::string& skinId, const std::string& skinColor);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver::dev

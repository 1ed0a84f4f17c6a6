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

#pragma once
// The development server's accounts and owned skin parts in one SQLite file
// (<dataDir>/accounts.sqlite). Thread-safe; every call is one transaction.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/0.Common/Records.h"

namespace devserver::dev {

struct Connection;

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One owned skin part as stored: the row id, the catalogue id and its colour.
struct OwnedSkin {
    int64_t id = 0;
    std::string skinId;
    std::string skinColor;
    bool worn = false;
};

// A session token's player and the time of the sign-in that issued it.
struct Session {
    int64_t userId = 0;
    std::chrono::system_clock::time_point signedInAt;
};

enum class Goods { Coins = 1, Rubies = 2, Tickets = 3, Lp = 4, TutorialDone = 6 };

enum class Outcome { Ok, NoAccount, NicknameTaken, AlreadyNamed, NotEnough, OutOfRange };

class Store {
public:
    // Creates the folder and the file when missing; throws StoreError.
    explicit Store(const std::string& dataDir);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::string& Path() const;
    // The file's one connection, for the other stores of the same file.
    Connection& Shared();

    // The account of a platform player, created without a nickname on the
    // first sign-in; records the address and the new session token.
    int64_t SignIn(int64_t platformId, const std::string& lanIp, const std::string& sessionToken);
    std::optional<MurvaleCommon::AccountInfo> Account(int64_t userId);
    bool Exists(int64_t userId);
    // The account whose latest sign-in issued this token.
    std::optional<Session> SessionOf(const std::string& sessionToken);

    Outcome Register(int64_t userId, const std::string& nickname);
    Outcome CancelDeletion(int64_t userId);
    // Adds `value` to one balance (TutorialDone marks the tutorial played);
    // a balance never goes below zero.
    Outcome ChangeGoods(int64_t userId, Goods kind, int64_t value);

    std::vector<OwnedSkin> OwnedSkins(int64_t userId);
    // A part bought for `rubies`, taken from the balance.
    Outcome AddSkin(int64_t userId, const std::string& skinId, const std::string& skinColor, int64_t rubies);
    // Wears exactly these owned parts; the player's others come off.
    Outcome Wear(int64_t userId, const std::vector<int64_t>& ownedIds);

    // A played round: LP moved by lpChange but never below 0 (a gain also
    // adds to AccLP), experience added with a level up each time it reaches
    // the goal, and the LP the round took kept as the last loss (0 after a
    // round that took none).
    Outcome ApplyRound(int64_t userId, int32_t lpChange, int32_t experience);
    // The LP the player's latest round took from him.
    int32_t LastLoss(int64_t userId);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver::dev

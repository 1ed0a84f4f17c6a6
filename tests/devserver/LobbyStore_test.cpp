// The lobby store's LP recovery against a real accounts file: what a lost
// round allows back, once, paid with one item.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "dev/LobbyStore.h"
#include "dev/Store.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace dev = devserver::dev;
using Result = dev::Recovery::Result;

constexpr int64_t kRecovery = 30;

class LobbyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::FreshTestDir("lobbystore");
        store = std::make_unique<dev::Store>(dir.string());
        lobby = std::make_unique<dev::LobbyStore>(*store, dev::NewAccount{});
    }
    void TearDown() override {
        lobby.reset();
        store.reset();
        fs::remove_all(dir);
    }
    // A player with 100 LP who lost `loss` in his last round.
    int64_t Loser(int32_t loss) {
        ++accounts;
        int64_t id = store->SignIn(8'000'000 + accounts, "10.0.0.1", "token" + std::to_string(accounts));
        EXPECT_EQ(store->Account(id)->Lpoints, 100);
        EXPECT_EQ(store->ApplyRound(id, -loss, 0), dev::Outcome::Ok);
        return id;
    }
    int32_t Lp(int64_t id) { return store->Account(id)->Lpoints; }
    int64_t Owned(int64_t id) {
        for (const auto& item : lobby->Items(id))
            if (item.itemId == kRecovery) return item.qty;
        return 0;
    }

    fs::path dir;
    std::unique_ptr<dev::Store> store;
    std::unique_ptr<dev::LobbyStore> lobby;
    int accounts = 0;
};

TEST_F(LobbyStoreTest, AnLpRecoveryGivesBackWhatTheLastLossAllowsOnceForOneItem) {
    struct Case {
        int32_t loss, requested, credited;
    };
    // the client's own offer is 1, 2, 2, then half; asking for more gets no more
    const Case cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 2, 2}, {3, 3, 2}, {7, 3, 3}, {7, 100, 3}, {9, 4, 4}, {9, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lost " << c.loss << ", asked " << c.requested);
        int64_t id = Loser(c.loss);
        ASSERT_TRUE(lobby->GrantItem(id, kRecovery, 2));
        auto recovery = lobby->RecoverLastLoss(id, kRecovery, c.requested);
        EXPECT_EQ(recovery.result, Result::Ok);
        EXPECT_EQ(recovery.credited, c.credited);
        EXPECT_EQ(Lp(id), 100 - c.loss + c.credited);
        EXPECT_EQ(Owned(id), 1);
        // one recovery per lost round
        EXPECT_EQ(lobby->RecoverLastLoss(id, kRecovery, c.requested).result, Result::NoLoss);
        EXPECT_EQ(Lp(id), 100 - c.loss + c.credited);
        EXPECT_EQ(Owned(id), 1);
    }
}

TEST_F(LobbyStoreTest, AnLpRecoveryWithoutTheItemOrALossChangesNothing) {
    int64_t loser = Loser(6);
    EXPECT_EQ(lobby->RecoverLastLoss(loser, kRecovery, 3).result, Result::NoItem);
    EXPECT_EQ(Lp(loser), 94);

    int64_t winner = Loser(0);
    ASSERT_TRUE(lobby->GrantItem(winner, kRecovery, 1));
    EXPECT_EQ(lobby->RecoverLastLoss(winner, kRecovery, 1).result, Result::NoLoss);
    EXPECT_EQ(Owned(winner), 1);
    EXPECT_EQ(Lp(winner), 100);

    // a later round without loss replaces the one that had one
    int64_t id = Loser(4);
    ASSERT_TRUE(lobby->GrantItem(id, kRecovery, 1));
    ASSERT_EQ(store->ApplyRound(id, 3, 0), dev::Outcome::Ok);
    EXPECT_EQ(lobby->RecoverLastLoss(id, kRecovery, 2).result, Result::NoLoss);
    EXPECT_EQ(lobby->RecoverLastLoss(424242, kRecovery, 2).result, Result::NoAccount);
}

}  // namespace

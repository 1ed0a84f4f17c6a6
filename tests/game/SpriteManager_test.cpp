/*
 * Checks how a sprite sheet is cut into square tiles, then how the sprite store fills itself from
 * the item name tables and that sheet. The store is built switched off in a start-up scene; a test
 * loads the scene, switches the store on and runs a frame before reading its sprites. The name
 * tables must be filled before that switch, because their keys decide which icons exist. Name
 * tables, scene list and resource root are shared state, so the fixture resets the tables and the
 * root around each test and clears the scenes before it.
 */
#include "3.Multi/0Multi_Lobby/SpriteManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "0.Common/Catalogues.h"
#include "0.Common/SceneNames.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace {

using MurvaleCommon::Item;

struct Spot {
    int x, y;
    bool operator==(const Spot&) const = default;
};
Spot SpotOf(const SpriteManager::SpriteRef& s) { return {s->x, s->y}; }
// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as "(300,
// 800)" rather than as raw bytes.
void PrintTo(const Spot& s, std::ostream* os) { *os << "(" << s.x << ", " << s.y << ")"; }

// The count is whole columns times whole rows. 250 x 150 gives 2 x 1 tiles, so the second at (100,
// 0) is also the last; 100 x 250 gives 1 x 2, so the second lies below at (0, 100); a width of 99
// holds no column and gives none.
TEST(SpriteSheet, WholeTilesInReadingOrderWithCentredPivots) {
    struct Case {
        int width, height;
        std::size_t tiles;
        Spot second, last;
    };
    const Case cases[] = {
        {1000, 900, 90, {100, 0}, {900, 800}},
        {250, 150, 2, {100, 0}, {100, 0}},  // partial tiles at the edges are dropped
        {100, 250, 2, {0, 100}, {0, 100}},
        {99, 100, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Sprite sheet;
        sheet.name = "sheet";
        sheet.texturePath = "sheet.png";
        sheet.width = c.width;
        sheet.height = c.height;
        auto tiles = SpriteManager::SplitTextureToSprites(sheet, SpriteManager::kTileSize);
        ASSERT_EQ(tiles.size(), c.tiles);
        // front() and back() need a tile and tiles[1] needs two, so a case added above must expect
        // either none or at least two.
        if (tiles.empty()) continue;
        EXPECT_EQ(SpotOf(tiles.front()), (Spot{0, 0}));
        EXPECT_EQ(SpotOf(tiles[1]), c.second);
        EXPECT_EQ(SpotOf(tiles.back()), c.last);
        for (const auto& t : tiles) {
            EXPECT_EQ(t->width, 100);
            EXPECT_EQ(t->height, 100);
            // Exact comparison is fine here, as 0.5 has an exact float representation.
            EXPECT_EQ(t->pivotX, 0.5f);
            EXPECT_EQ(t->pivotY, 0.5f);
            EXPECT_EQ(t->texturePath, "sheet.png");
        }
    }
}

// The start-up scene holds the store switched off; start-up switches it on
// after the item catalogue.
class SpriteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(MURVALE_SOURCE_DIR "/data");
        ClearTables();
        // "NotShipped" has no picture in the data folder and covers the case of a missing icon.
        for (const char* key : {"NickChange", "Megaphone", "NotShipped"}) Item::itemNamesDic.Set(key, {key, ""});
        for (int i = 0; i < 5; ++i) Item::rubyNamesDic.Set("ruby" + std::to_string(i), {"Ruby", ""});
        for (const char* key : {"Knock", "SuperHost"}) Item::conFuncNameDic.Set(key, {key, ""});

        engine::SceneManager::Clear(true);
        // Registered first on the cleared list, so this scene has index 0, the one LoadInit asks
        // for.
        engine::SceneManager::Register(scenes::Init, [](engine::SceneData& scene) {
            SpriteManager::Create(engine::GameObject::CreateIn(scene, "InitManager"));
        });
        // An otherwise empty scene to move to, so that the start-up scene is left behind.
        engine::SceneManager::Register(scenes::SignIn, [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, scenes::SignIn);
        });
    }
    void TearDown() override {
        engine::Resources::SetRoot(savedRoot_);
        ClearTables();
    }
    static void ClearTables() {
        Item::itemNamesDic.Clear();
        Item::rubyNamesDic.Clear();
        Item::conFuncNameDic.Clear();
    }

    // Loads the start-up scene and returns its (switched off) store.
    SpriteManager* LoadInit() {
        engine::SceneManager::LoadScene(0);
        engine.Tick(0);
        // Found by its path in the scene because SpriteManager::instance is not set until the
        // store is switched on.
        auto* go = engine::SceneManager::GetSceneByName(scenes::Init).Data()->Find("InitManager/SpriteManager");
        return go ? go->GetComponent<SpriteManager>() : nullptr;
    }

    engine::Engine engine{{.virtualClock = true}};

private:
    std::string savedRoot_;
};

TEST_F(SpriteStoreTest, CutsItsPicturesWhenSwitchedOnThenReportsReadyAndIsKept) {
    auto* store = LoadInit();
    ASSERT_NE(store, nullptr);
    // Unlike a raw pointer, this reference can be tested after its object is destroyed, which the
    // end of the test relies on.
    auto initManager = store->gameObject().parent()->SelfRef();
    ASSERT_TRUE(store->tt);
    EXPECT_EQ(store->tt->width, 1000);
    EXPECT_EQ(store->tt->height, 900);
    // A frame with the store still off must do no work: it is not ready and not yet the instance.
    engine.Tick(0);
    EXPECT_FALSE(store->isSpriteManagerReady);
    EXPECT_EQ(SpriteManager::instance.Get(), nullptr);

    store->gameObject().SetActive(true);
    engine.Tick(0);
    ASSERT_TRUE(store->isSpriteManagerReady);
    EXPECT_EQ(SpriteManager::instance.Get(), store);

    // icons by the keys of the name tables; a picture the app lacks is there, empty
    ASSERT_EQ(store->consumable.size(), 3u);
    EXPECT_EQ(store->consumable.at("NickChange")->width, 100);
    EXPECT_FALSE(store->consumable.at("Megaphone")->empty());
    EXPECT_TRUE(store->consumable.at("NotShipped")->empty());
    ASSERT_EQ(store->rubies.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(store->rubies.at("ruby" + std::to_string(i))->empty()) << i;
    ASSERT_EQ(store->conFunc.size(), 2u);
    EXPECT_FALSE(store->conFunc.at("SuperHost")->empty());

    // the 1000 x 900 sheet: 90 tiles, the first 70 stars, the next 14 badges
    EXPECT_EQ(SpriteManager::SplitTextureToSprites(*store->tt, SpriteManager::kTileSize).size(), 90u);
    // Ten tiles fit in a row, so the 70 stars fill rows 0 to 6 and end at (900, 600). The badges
    // are tiles 70 to 83: they start at (0, 700), fill that row and end with the fourth tile of
    // the next, (300, 800). The last six tiles belong to neither list.
    ASSERT_EQ(store->diaAndStar.size(), 70u);
    ASSERT_EQ(store->badges.size(), 14u);
    EXPECT_EQ(SpotOf(store->diaAndStar.front()), (Spot{0, 0}));
    EXPECT_EQ(SpotOf(store->diaAndStar.back()), (Spot{900, 600}));
    EXPECT_EQ(SpotOf(store->badges.front()), (Spot{0, 700}));
    EXPECT_EQ(SpotOf(store->badges.back()), (Spot{300, 800}));

    // only the store is kept, not the controller it was built under
    engine::SceneManager::LoadScene(scenes::SignIn);
    engine.Tick(0);
    EXPECT_EQ(SpriteManager::instance.Get(), store);
    EXPECT_TRUE(store->isSpriteManagerReady);
    // The parent went with its scene, so the store must have been detached from it to survive.
    EXPECT_FALSE(initManager);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::SignIn);
}

TEST_F(SpriteStoreTest, AStartUpRunAgainBringsAStoreThatTakesOver) {
    auto* first = LoadInit();
    first->gameObject().SetActive(true);
    engine.Tick(0);
    engine::SceneManager::LoadScene(scenes::SignIn);
    engine.Tick(0);

    // One different key tells the stores apart: the new one must hold just this icon, not the
    // three from the first run.
    Item::itemNamesDic.Clear();
    Item::itemNamesDic.Set("ColorChange", {"ColorChange", ""});
    auto* second = LoadInit();
    ASSERT_NE(second, nullptr);
    // Makes sure the lookup returned the new scene's store and not the one kept from the first
    // start-up.
    ASSERT_NE(second, first);
    second->gameObject().SetActive(true);
    engine.Tick(0);
    EXPECT_EQ(SpriteManager::instance.Get(), second);
    EXPECT_TRUE(second->isSpriteManagerReady);
    ASSERT_EQ(second->consumable.size(), 1u);
    EXPECT_FALSE(second->consumable.at("ColorChange")->empty());

    engine::SceneManager::LoadScene(scenes::SignIn);
    engine.Tick(0);
    // The replacement must outlive its start-up scene just as the first did.
    EXPECT_EQ(SpriteManager::instance.Get(), second);
    engine::GameObject::Destroy(&second->gameObject());
    engine.Tick(0);
    // Once the current store is freed the instance is null; it does not fall back to the first
    // one.
    EXPECT_EQ(SpriteManager::instance.Get(), nullptr);
}

}  // namespace

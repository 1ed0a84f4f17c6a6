/*
 * Loads the shared pictures in two stages and publishes the store through the static instance.
 * Create builds a switched-off object and loads the tier sheet, the background and the colours;
 * Start then fills the icon maps from the key tables of Item and cuts the sheet into tier pictures
 * and badges. The ready flag is raised last, so code that waits for it finds the maps and lists
 * already filled.
 */
#include "3.Multi/0Multi_Lobby/SpriteManager.h"

#include <algorithm>
#include <memory>

#include "0.Common/Catalogues.h"
#include "engine/Log.h"
#include "engine/ui/Geometry.h"

using MurvaleCommon::Item;

SpriteManager* SpriteManager::Create(engine::GameObject* parent) {
    auto* go = engine::GameObject::Create("SpriteManager", parent);
    go->SetActive(false);
    auto* manager = go->AddComponent<SpriteManager>();
    manager->LoadSceneResources();
    return manager;
}

SpriteManager::SpriteRef SpriteManager::LoadPicture(const std::string& path) {
    return std::make_shared<const engine::Sprite>(engine::Resources::LoadSprite(path));
}

void SpriteManager::LoadSceneResources() {
    tt = LoadPicture("Sprites/tt");
    baseBG = LoadPicture("Sprites/baseBG");
    rainbowColors = {
        engine::ui::Rgb(255, 0, 0),  engine::ui::Rgb(255, 127, 0), engine::ui::Rgb(255, 255, 0), engine::ui::Rgb(0, 255, 0),
        engine::ui::Rgb(0, 0, 255), engine::ui::Rgb(75, 0, 130),  engine::ui::Rgb(148, 0, 211),
    };
    badgeShineMaterial = "BadgeShine";
}

std::vector<SpriteManager::SpriteRef> SpriteManager::SplitTextureToSprites(const engine::Sprite& source,
                                                                           engine::ImageSize tileSize) {
    std::vector<SpriteRef> out;
    // A zero or negative tile size gives an empty list and never reaches the cutter.
    if (tileSize.width <= 0 || tileSize.height <= 0) return out;
    for (auto& tile : engine::Resources::CutSheet(source, tileSize.width, tileSize.height))
        out.push_back(std::make_shared<const engine::Sprite>(std::move(tile)));
    return out;
}

void SpriteManager::Start() {
    // a start-up run again brings a new store that takes over
    instance = SelfRef<SpriteManager>();
    engine::GameObject::DontDestroyOnLoad(&gameObject());

    // Emptied first, so a repeated start keeps no key from the earlier run.
    consumable.clear();
    rubies.clear();
    conFunc.clear();
    // a missing picture stays in the map as an empty one
    for (const auto& [key, name] : Item::itemNamesDic) consumable[key] = LoadPicture("Consumable/" + key);
    for (std::size_t i = 0; i < Item::rubyNamesDic.Count(); ++i)
        rubies["ruby" + std::to_string(i)] = LoadPicture("Ruby/ruby" + std::to_string(i));
    for (const auto& [key, name] : Item::conFuncNameDic) conFunc[key] = LoadPicture("ConFunc/" + key);

    // Without a sheet the list is empty: the error below is logged and both tier lists stay empty.
    const auto tiles = tt ? SplitTextureToSprites(*tt, kTileSize) : std::vector<SpriteRef>{};
    constexpr std::size_t kUsed = kDiaAndStarCount + kBadgeCount;
    if (tiles.size() < kUsed)
        engine::Log::Error("SpriteManager: the tier sheet holds " + std::to_string(tiles.size()) + " tiles, " +
                           std::to_string(kUsed) + " are needed");
    // Both lists may end up short, so check their size before indexing. A sheet of 75 tiles gives
    // 70 tier pictures and 5 badges (tiles 70 to 74); one of 60 gives 60 and no badge.
    diaAndStar.assign(tiles.begin(), tiles.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(tiles.size(), kDiaAndStarCount)));
    badges.clear();
    for (std::size_t i = kDiaAndStarCount; i < std::min(tiles.size(), kUsed); ++i) badges.push_back(tiles[i]);

    isSpriteManagerReady = true;
}

void SpriteManager::OnDestroy() {
    // A newer store may already have put itself here; clearing without the check would drop it.
    if (instance.Get() == this) instance = nullptr;
}

#pragma once
// The store of shared pictures: item, ruby and convenience-function icons,
// the tier badge pictures and a few colours. Kept for the whole run; it
// cuts its pictures when it starts and then reports ready.
#include <map>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"

class SpriteManager : public engine::Component {
public:
    using SpriteRef = engine::ui::SpriteRef;
    using PictureMap = std::map<std::string, SpriteRef, std::less<>>;

    static constexpr engine::ImageSize kTileSize{100, 100};
    static constexpr int kDiaAndStarCount = 70;
    static constexpr int kBadgeCount = 14;

    static inline engine::Ref<SpriteManager> instance;
    bool isSpriteManagerReady = false;

    PictureMap consumable;  // by the keys of Item::itemNamesDic
    PictureMap rubies;      // "ruby0", "ruby1", ...
    PictureMap conFunc;     // by the keys of Item::conFuncNameDic
    std::vector<SpriteRef> badges;      // 14
    std::vector<SpriteRef> diaAndStar;  // 70

    // Set in the scene (see LoadSceneResources).
    SpriteRef tt;      // the sheet of the tier pictures
    SpriteRef baseBG;  // the default avatar background
    engine::Color bgColor{155.0f / 255.0f, 180.0f / 255.0f, 227.0f / 255.0f, 1.0f};
    std::vector<engine::Color> rainbowColors;
    std::string badgeShineMaterial;

    // Picture caches of the shop.
    std::map<int, PictureMap> previewSkins;
    PictureMap prePupils;

    // Builds the store's object under `parent` (null: a root of the scene
    // being built or the active one), switched off until start-up turns it on.
    static SpriteManager* Create(engine::GameObject* parent = nullptr);
    // tt, baseBG, rainbowColors and badgeShineMaterial from the app's
    // resources.
    void LoadSceneResources();

    // The picture resource at path; a missing one is logged by the loader
    // and gives an empty picture.
    static SpriteRef LoadPicture(const std::string& path);

    // Tiles of tileSize in reading order (left to right, top row first),
    // pivots at the centre; columns and rows rounded down.
    static std::vector<SpriteRef> SplitTextureToSprites(const engine::Sprite& source, engine::ImageSize tileSize);

    void Start() override;
    void OnDestroy() override;
};

#pragma once
// The start-up scene (build index 0): sets the platform up, chooses the
// region and with it the game server, then loads one after the other the
// text table, the skin catalogue, the built-in palettes, the item catalogue
// with its name tables and the ruby-pack names, waits for the sprite store
// and goes on to sign-in. Any failure stops on a message; nothing retries.
// It also holds the objects kept for the whole run. Loaded again after an
// expired login, it runs the same way and refills everything from empty.
#include <memory>
#include <string>
#include <string_view>

#include "0.Common/Catalogues.h"
#include "0.Common/TextList.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/sdk/Platform.h"
#include "engine/ui/Text.h"

class InitManager : public engine::Component {
public:
    static constexpr std::string_view kRegionKey = "countryCode";

    static const std::string_view kSetupFailureText;
    static const std::string_view kRerunText;
    // The built-in palettes: "r,g,b" entries joined by "|".
    static const std::string_view kSkinTonePalette;  // part type 1
    static const std::string_view kHairPalette;      // part types 2, 3 and 5
    static const std::string_view kEyePalette;       // part type 4
    static const std::string_view kNamePalette;      // part type 15

    // One row of the text table.
    struct TextDatum {
        std::string Type;
        std::string Value;
        MURVALE_JSON_FIELDS(Type, Value)
    };
    struct TextData : MurvaleCommon::ResultList<TextDatum> {};

    engine::Ref<engine::ui::Text> txt_LoadingNotice;
    engine::Ref<engine::ui::Text> txt_Version;
    engine::Ref<engine::ui::Text> txt_tempError;
    // The region of this run: "KR" or "INT".
    std::string countryCode;
    // Build flags: the development server; the global server whatever the region.
    bool isTest = false;
    bool isGLB_test = false;
    MurvaleCommon::TextList InitSceneText{"InitSceneText"};
    MurvaleCommon::TextList itemDescriptionText{"itemDescriptionText"};
    // Switched on at their step.
    engine::Ref<engine::GameObject> go_ad;
    engine::Ref<engine::GameObject> go_spriteManager;
    // Handed to the maintenance check (the platform shows its own notice).
    bool isShow = true;

    // Builds the scene: the canvas with the labels and the quit button, and
    // the kept objects.
    static void BuildScene(engine::SceneData& scene);

    // The steps, each starting the next on success.
    void onPlatformSetup(const engine::sdk::Result& result);
    void CheckMaintenance();
    void ConfirmServerSelect(const std::string& cCode);
    void GetLanguageData();
    void LanguageDataSetting(std::string_view languageData);
    void GetSkinData();
    void GetColorData();
    void GetItemData();
    void GetRubyData();
    void GetSceneToSignIn();

    void QuitApp();
    // GET ":7005/goodexplain" into the development log (no step of start-up).
    void GetGoodExplain();

    // "KR" stays "KR"; any other code is the global region "INT".
    static std::string RegionOf(std::string_view code);
    // One palette text as colours; entries that are not three integers are skipped.
    static MurvaleCommon::SkinColor::Palette ParsePalette(std::string_view text);
    // Every part type's palette; types 2, 3 and 5 share one list.
    static void BuildPalettes();

    void Awake() override;
    void Start() override;

private:
    engine::Task<void> Opening();
    engine::Task<void> LoadLanguage();
    engine::Task<void> LoadSkins();
    engine::Task<void> LoadItems();
    engine::Task<void> WaitForSprites();
    engine::Task<void> LoadGoodExplain();
    void FillItemNameTables();
    void SetNotice(std::string text);
    void AppendNotice(std::string_view text);
    void AppendError(std::string_view text);
};

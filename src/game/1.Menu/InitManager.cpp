/*
 * Runs start-up as a chain in which each step starts the next once it has succeeded: platform
 * setup, server choice, texts, skins, palettes, items, ruby names, then the wait for the sprites
 * and the sign-in scene. A failed download or unreadable table puts a message in the loading label
 * and ends the chain there. The results go to static stores such as Murvale, Skin, SkinColor and
 * Item, which outlive the scene, so a second run replaces or clears what the first left. The texts
 * come first because later steps show them and build names from them.
 */
#include "1.Menu/InitManager.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <utility>

#include "0.Common/AdManager.h"
#include "0.Common/GameSettings.h"
#include "0.Common/JsonHelper.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Builders.h"
#include "json/Json.h"

using MurvaleCommon::GameSettings;
using MurvaleCommon::Item;
using MurvaleCommon::JsonHelper;
using MurvaleCommon::Murvale;
using MurvaleCommon::Skin;
using MurvaleCommon::SkinColor;
using MurvaleCommon::TextList;
using engine::sdk::Sdk;

const std::string_view InitManager::kSetupFailureText =
    "세팅 초기화 실패. - 네트워크 연결 실패.\n잠시 후 다시 또는 와이파이 환경에서 앱을 재시작 해보시길 바랍니다.\n"
    "Setup initialization failed.\nPlease restart the app.\n";
const std::string_view InitManager::kRerunText =
    "에러가 발생했습니다.\n앱을 재실행해주시기 바랍니다.\n불편드려 죄송합니다.\nAn error has occurred.\nPlease rerun the app.";

// Colours are written "r,g,b" and joined by "|" for ParsePalette. It leaves out an entry it cannot
// read, which moves the colours after it one place forward.
const std::string_view InitManager::kSkinTonePalette =
    "98,58,23|128,73,42|178,105,73|171,139,100|203,150,98|239,199,148|252,203,171|247,221,196|255,229,211";
const std::string_view InitManager::kHairPalette =
    "255,155,156|255,129,129|255,112,94|255,94,94|225,103,115|244,173,217|189,139,180|177,118,149|180,101,122|"
    "147,99,113|128,112,134|175,140,208|163,118,177|135,99,146|69,68,95|129,138,151|120,130,159|132,156,197|"
    "220,245,148|174,219,144|127,134,112|146,207,187|162,215,210|139,172,255|149,179,206|159,160,193|99,105,147|"
    "242,189,169|255,175,139|219,154,129|255,209,155|231,219,175|207,197,146|198,187,152|199,164,128|201,173,154|"
    "180,136,101|164,123,116|152,133,131|137,119,109|147,110,99|95,81,68|82,77,74|90,91,91|165,165,165|255,255,255";
// The hair entries in the same order, without the closing 255,255,255.
const std::string_view InitManager::kEyePalette =
    "255,155,156|255,129,129|255,112,94|255,94,94|225,103,115|244,173,217|189,139,180|177,118,149|180,101,122|"
    "147,99,113|128,112,134|175,140,208|163,118,177|135,99,146|69,68,95|129,138,151|120,130,159|132,156,197|"
    "220,245,148|174,219,144|127,134,112|146,207,187|162,215,210|139,172,255|149,179,206|159,160,193|99,105,147|"
    "242,189,169|255,175,139|219,154,129|255,209,155|231,219,175|207,197,146|198,187,152|199,164,128|201,173,154|"
    "180,136,101|164,123,116|152,133,131|137,119,109|147,110,99|95,81,68|82,77,74|90,91,91|165,165,165";
// Some colours repeat, such as 0,0,0 three times in a row. The parser keeps repeats, and removing
// one would shift the position of every later colour.
const std::string_view InitManager::kNamePalette =
    "69,15,20|255,152,254|255,234,217|255,0,147|195,195,195|188,118,209|255,111,150|255,192,47|25,23,23|"
    "213,213,213|255,255,255|0,82,151|55,31,5|59,59,59|223,255,253|59,59,59|218,225,237|255,208,65|180,180,180|"
    "50,45,40|0,0,0|0,0,0|0,0,0|0,65,65|255,220,150|90,20,0|0,100,75|222,255,255|125,50,100|110,0,255|60,30,0|"
    "135,100,150|255,50,70|100,60,140|150,0,80";

namespace {

constexpr const char* kLanguageOrder = ":7005/language";
constexpr const char* kSkinsOrder = ":7006/skins";
constexpr const char* kItemsOrder = ":7006/items";
constexpr const char* kGoodExplainOrder = ":7005/goodexplain";
constexpr double kDotSeconds = 0.5;

// The name tables: key and the index k of ItemText and the descriptions.
struct NameRow {
    const char* key;
    int k;
    bool required;  // the table must hold the row; else a missing one reads ""
};
// k picks a row in two lists at once, Murvale::ItemText and itemDescriptionText, so both must keep
// the same order. It jumps from 3 to 9 because 5 to 8 belong to kConFuncNames.
constexpr NameRow kItemNames[] = {
    {"NickChange", 0, true},       {"ColorChange", 1, true},    {"FriendSlotAdd", 2, true},
    {"Megaphone", 3, true},        {"ProfileChange", 9, true},  {"SkinPresetSlot", 10, false},
    {"MessageKeep", 11, false},    {"PostageStamp", 12, false}, {"LPRecovery", 13, false},
    {"DoubleTime", 14, false},     {"WordEraser", 15, false},   {"SpecialNickChange", 16, false},
};
constexpr NameRow kConFuncNames[] = {
    {"RemoveAD_A", 5, true}, {"Knock", 6, true}, {"ListUsers", 7, true}, {"SuperHost", 8, true}};

// The ruby packs: key, then what follows the word in the name and in the description.
struct RubyRow {
    const char* key;
    const char* name;
    const char* description;
};
// The texts begin with a space because the word is joined straight on: "Ruby" and " 50" give "Ruby
// 50".
constexpr RubyRow kRubyPacks[] = {
    {"ruby0", " 50", " 50"},
    {"ruby1", " 100(+10)", " 100+10"},
    {"ruby2", " 300(+60)", " 300+60"},
    {"ruby3", " 500+(150)", " 500+150"},
    {"ruby4", " 1000+(500)", " 1000+500"},
};

// Indexing logs a missing row under the list's name, which suits the required rows; the optional
// ones go through GetSafeText instead.
std::string Row(const TextList& list, int k, bool required) {
    return required ? list[k] : Murvale::GetSafeText(list, k);
}

// A table the server sends as a bare array, read into `out`; an unreadable
// one is logged.
template <class T>
bool ReadTable(std::string_view body, T& out, const char* what) {
    // The targets are objects that hold the rows in a member, like TextData's result, so the bare
    // array goes through FixJson first. Callers use `out` just when this returns true.
    auto read = json::ReadSimple(JsonHelper::FixJson(body), out);
    if (!read.ok) engine::Log::Error(std::string("InitManager: unreadable ") + what + ": " + read.error);
    return read.ok;
}

// The whole text has to be a number: "98" is read, while "98 ", "9x" and "" give false.
bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

// ---- the scene ---------------------------------------------------------------

void InitManager::BuildScene(engine::SceneData& scene) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(&scene, "InitManager");
    auto* root = &canvas->gameObject();
    // Added before the widgets, because each of them is made for one of its fields.
    auto* manager = root->AddComponent<InitManager>();
    const auto& settings = GameSettings::Get();
    // The manager's own copies of the build flags steer ConfirmServerSelect and the extra chat
    // mode in LanguageDataSetting.
    manager->isTest = settings.isTestBuild;
    manager->isGLB_test = settings.isGlobalTestBuild;

    // light text on the theme's dark background
    const Color light = theme.textOnBackground;
    MakeLabel(root, MURVALE_FIELD(manager, txt_LoadingNotice), theme.title.Colored(light), Place::Centered({1000, 600}),
              "Loading");
    MakeLabel(root, MURVALE_FIELD(manager, txt_Version), theme.small.Colored(light).Aligned(TextAnchor::LowerRight),
              Place::At({1, 0}, {-40, 40}, {400, 60}, {1, 0}));
    MakeLabel(root, MURVALE_FIELD(manager, txt_tempError),
              theme.small.Colored(theme.panelBorder).Aligned(TextAnchor::UpperLeft),
              Place::At({0, 1}, {40, -40}, {1000, 400}, {0, 1}));
    OnClick(MakeButton(root, "btn_Quit", "종료", Place::At({0.5f, 0}, {0, 200}, {400, theme.buttonHeight}, {0.5f, 0})),
            manager, &InitManager::QuitApp);

    // kept for the run; on a second load these copies give way to the first
    engine::GameObject::CreateIn(scene, "WebDispatcher")->AddComponent<WebDispatcher>();
    PopupManager::Create(&scene);
    auto* ads = AdManager::Create(nullptr, "go_ad", settings.isTestBuild);
    // Both objects are kept by reference because later steps switch them on: the ads after the
    // platform setup, the sprite store after the item catalogue.
    manager->go_ad = ads->gameObject().SelfRef();
    auto* sprites = SpriteManager::Create(nullptr);
    sprites->gameObject().SetName("go_spriteManager");
    manager->go_spriteManager = sprites->gameObject().SelfRef();
}

// ---- steps -------------------------------------------------------------------

void InitManager::Awake() {
    // back here after an expired login: nothing of the lobby or a room may
    // stay connected or call into their scenes
    if (auto* web = WebDispatcher::Instance()) web->CloseSockets();

    // Just prepares the platform; its Setup call waits until Opening has shown the dots.
    auto& sdk = Sdk();
    sdk.InitializeBridge();
    sdk.SetCertificationKey(GameSettings::Get().certificationKey);
    // A starting language; ConfirmServerSelect sets the one that fits the region.
    sdk.SetGameLanguage("ko");
}

void InitManager::Start() {
    if (auto* version = txt_Version.Get()) version->text = engine::Application::version;
    RunTask(Opening(), "InitManager.Opening");
}

engine::Task<void> InitManager::Opening() {
    AppendNotice(".");
    // Three waits of half a second: "Loading" has grown to four dots after 1.5 seconds, and then
    // the platform setup starts.
    for (int i = 0; i < 3; ++i) {
        co_await engine::Delay(kDotSeconds);
        AppendNotice(".");
    }
    auto& sdk = Sdk();
    sdk.SetServerId("kr");
    // The answer may come after this scene has gone, so the callback holds a reference that can
    // turn empty instead of `this`. The same holds for the maintenance check.
    sdk.Setup([self = SelfRef<InitManager>()](const engine::sdk::Result& result) {
        if (auto* m = self.Get()) m->onPlatformSetup(result);
    });
}

void InitManager::onPlatformSetup(const engine::sdk::Result& result) {
    if (!result.success) {
        if (auto* popup = PopupManager::Instance())
            popup->PopupPanelOn(std::string(kSetupFailureText) + result.errorName + "\n" + result.resultName, false);
        AppendError("Setup CallBack ErrMSG+\n");
        AppendError(result.errorMessage);
        AppendError("Setup CallBack ErrMSG+\n");
        AppendError(result.resultMessage);
        // The chain ends here: without the platform no server is chosen and nothing is downloaded.
        return;
    }
    CheckMaintenance();
    if (auto* ads = go_ad.Get()) ads->SetActive(true);

    // The region kept by an earlier run wins; the device is asked for its country just when none
    // is stored.
    std::string region = engine::PlayerPrefs::GetString(kRegionKey);
    if (region.empty()) {
        SetNotice("Country Check");
        const std::string device = Sdk().GetCountryCode();
        AppendError(device);
        region = device;
    }
    // A stored region passes through unchanged, as "KR" gives "KR" and "INT" gives "INT". A device
    // code such as "US" becomes "INT".
    ConfirmServerSelect(RegionOf(region));
}

void InitManager::CheckMaintenance() {
    // start-up goes on without waiting; the platform shows its own notice
    Sdk().CheckMaintenance(isShow, [self = SelfRef<InitManager>()](const engine::sdk::Result& result) {
        if (auto* m = self.Get()) m->AppendError(result.resultName);
    });
}

// The comparison is exact, so "kr" and an empty code also give "INT".
std::string InitManager::RegionOf(std::string_view code) { return code == "KR" ? "KR" : "INT"; }

void InitManager::ConfirmServerSelect(const std::string& cCode) {
    auto* web = WebDispatcher::Instance();
    if (!web) {
        engine::Log::Error("InitManager: no server access");
        return;
    }
    const auto& settings = GameSettings::Get();
    auto& sdk = Sdk();
    // Shared by the foreign region and the global test build, so address, flag and index change
    // together.
    auto useGlobal = [&] {
        web->SetURL(settings.globalServerUrl, false);
        web->isForeign = true;
        web->urlIndex = 2;
    };
    if (cCode == "KR") {
        sdk.UpdateGameLanguage("ko");
        web->SetURL(settings.koreanServerUrl, false);
        web->isForeign = false;  // a run before may have chosen the global server
        web->urlIndex = 1;
    } else {
        sdk.UpdateGameLanguage("en");
        useGlobal();
    }
    // The order of these steps is the precedence: region first, then the development server, then
    // the global test build. With both flags set, the global server wins with urlIndex 2 and
    // isForeign true, while the language stays that of the region.
    if (isTest) {
        web->SetURL(settings.developmentServerUrl, true);
        web->urlIndex = 0;  // isForeign stays as the region set it
    }
    if (isGLB_test) useGlobal();
    // Keeps the region even when a test flag chose another server; GetRubyData reads it later.
    countryCode = cCode;
    engine::PlayerPrefs::SetString(kRegionKey, cCode);
    // Has to come after the server choice, as the download uses the dispatcher's url.
    GetLanguageData();
}

void InitManager::GetLanguageData() { RunTask(LoadLanguage(), "InitManager.GetLanguageData"); }

engine::Task<void> InitManager::LoadLanguage() {
    SetNotice("Language Check");
    auto answer = co_await WebDispatcher::GetThroughInstance(kLanguageOrder);
    if (answer.status != 200) {
        // The downloaded texts are not there yet, so this failure uses the built-in message in two
        // languages. Later steps can take theirs from Murvale::commonErrorText.
        SetNotice(std::string(kRerunText));
        co_return;
    }
    LanguageDataSetting(answer.body);
}

void InitManager::LanguageDataSetting(std::string_view languageData) {
    TextData table;
    // Read in full before any list is reset, so an unreadable table leaves the texts of an earlier
    // run in place.
    if (!ReadTable(languageData, table, "text table")) {
        SetNotice(std::string(kRerunText));
        return;
    }
    // a rerun refills every list from its first rows
    Murvale::ResetTextLists();
    InitSceneText.Reset();
    itemDescriptionText.Reset();
    // Adds the two lists owned by this class to the ones Murvale fills itself. The table is local
    // because the pointers are needed just for the loop below.
    const MurvaleCommon::TextRoute own[] = {{"ItemDescription", &itemDescriptionText},
                                            {"InitScene", &InitSceneText}};
    // Rows are appended in the order they arrive, so the server's order within a Type decides the
    // index the code reads them by.
    for (auto& row : table.result) Murvale::AppendTextRow(row.Type, std::move(row.Value), own);
    // Added after the downloaded rows, so that none of their indices move.
    if (isTest) Murvale::chatRoomMode.Add("스파이 게임");
    // The message box was built before any text had been downloaded, so its labels are filled now.
    if (auto* popup = PopupManager::Instance()) {
        if (auto* t = popup->txt_title.Get()) t->text = Murvale::commonText[7];
        if (auto* t = popup->txt_cancel.Get()) t->text = Murvale::commonText[1];
        if (auto* t = popup->txt_OK.Get()) t->text = Murvale::commonText[0];
    }
    GetSkinData();
}

void InitManager::GetSkinData() { RunTask(LoadSkins(), "InitManager.GetSkinData"); }

engine::Task<void> InitManager::LoadSkins() {
    SetNotice("Skin Data Check");
    auto answer = co_await WebDispatcher::GetThroughInstance(kSkinsOrder);
    // The steps show the same text with one, two and three dots, for skins, palettes and items. On
    // a failure the error text replaces it at once.
    SetNotice(InitSceneText[0] + ".");
    MurvaleCommon::SkinData skins;
    if (answer.status != 200 || !ReadTable(answer.body, skins, "skin catalogue")) {
        SetNotice(Murvale::commonErrorText[0]);
        co_return;
    }
    // Replaced just after a complete read, so a failed download leaves the earlier catalogue as it
    // was.
    Skin::skinData = std::move(skins);
    GetColorData();
}

void InitManager::GetColorData() {
    // The palettes come from constants, so a second run keeps those already built and goes
    // straight on to the items.
    if (SkinColor::skinColors.empty()) {
        SetNotice(InitSceneText[0] + "..");
        BuildPalettes();
    }
    GetItemData();
}

MurvaleCommon::SkinColor::Palette InitManager::ParsePalette(std::string_view text) {
    SkinColor::Palette colors;
    if (text.empty()) return colors;
    std::size_t from = 0;
    // The bound includes the end of the text, so a closing "|" yields one more, empty entry, which
    // fails to parse and is left out. "1,2,3|4,5" gives one colour, as the second entry has two
    // parts.
    while (from <= text.size()) {
        const auto bar = std::min(text.find('|', from), text.size());
        const std::string_view entry = text.substr(from, bar - from);
        from = bar + 1;
        int rgb[3] = {0, 0, 0};
        int parts = 0;
        bool ok = true;
        std::size_t at = 0;
        while (ok && at <= entry.size()) {
            const auto comma = std::min(entry.find(',', at), entry.size());
            // The count is tested before rgb is indexed: in "1,2,3,4" the fourth part stops the
            // loop instead of being written past the array.
            ok = parts < 3 && ParseInt(entry.substr(at, comma - at), rgb[parts]);
            ++parts;
            at = comma + 1;
        }
        if (ok && parts == 3) colors.push_back(SkinColor::ColorConvert(rgb[0], rgb[1], rgb[2]));
    }
    return colors;
}

void InitManager::BuildPalettes() {
    auto make = [](std::string_view text) { return std::make_shared<SkinColor::Palette>(ParsePalette(text)); };
    auto tones = make(kSkinTonePalette);
    auto hair = make(kHairPalette);
    auto eyes = make(kEyePalette);
    auto names = make(kNamePalette);
    // Filling the slots also makes skinColors non-empty, which GetColorData takes as the sign that
    // the palettes exist. Slots 2, 3 and 5 share one palette object, so a change made through one
    // of them shows in the others.
    auto& palettes = SkinColor::skinColors;
    palettes[1] = tones;
    palettes[2] = hair;
    palettes[3] = hair;
    palettes[5] = hair;
    palettes[4] = eyes;
    palettes[15] = names;
}

void InitManager::GetItemData() { RunTask(LoadItems(), "InitManager.GetItemData"); }

engine::Task<void> InitManager::LoadItems() {
    SetNotice("Item Data Check");
    auto answer = co_await WebDispatcher::GetThroughInstance(kItemsOrder);
    SetNotice(InitSceneText[0] + "...");
    MurvaleCommon::ItemData items;
    if (answer.status != 200 || !ReadTable(answer.body, items, "item catalogue")) {
        SetNotice(Murvale::commonErrorText[0]);
        co_return;
    }
    Item::itemData = std::move(items);
    // Needs the item texts and descriptions, which LanguageDataSetting has filled earlier in the
    // chain.
    FillItemNameTables();
    // `mine` marks the store made for this scene, so that the check below cannot destroy it when
    // it is already the registered instance.
    auto* store = go_spriteManager.Get();
    auto* mine = store ? store->GetComponent<SpriteManager>() : nullptr;
    // the store of an earlier run gives way to this one
    if (auto* earlier = SpriteManager::instance.Get(); earlier && earlier != mine)
        engine::GameObject::Destroy(&earlier->gameObject());
    // Switched on after the earlier store has been told to go and with the item catalogue in
    // place; WaitForSprites then waits for it.
    if (store) store->SetActive(true);
    GetRubyData();
}

void InitManager::FillItemNameTables() {
    auto fill = [this](Item::NameTable& table, std::span<const NameRow> rows) {
        // Emptied first, so names from an earlier run, perhaps in another language, do not remain.
        table.Clear();
        for (const auto& row : rows)
            table.Set(row.key, {Row(Murvale::ItemText, row.k, row.required),
                                Row(itemDescriptionText, row.k, row.required)});
    };
    fill(Item::itemNamesDic, kItemNames);
    fill(Item::conFuncNameDic, kConFuncNames);
}

void InitManager::GetRubyData() {
    AppendNotice(".");
    const auto* web = WebDispatcher::Instance();
    const bool global = web && web->isForeign;
    // The Korean word needs both a "KR" region and a server that is not foreign. A global test
    // build in Korea therefore shows "Ruby".
    const std::string word = global || countryCode != "KR" ? "Ruby" : "루비";
    Item::rubyNamesDic.Clear();
    // For ruby1 in Korea this gives the name "루비 100(+10)" and the description "루비 100+10".
    for (const auto& pack : kRubyPacks) Item::rubyNamesDic.Set(pack.key, {word + pack.name, word + pack.description});
    GetSceneToSignIn();
}

void InitManager::GetSceneToSignIn() { RunTask(WaitForSprites(), "InitManager.GetSceneToSignIn"); }

engine::Task<void> InitManager::WaitForSprites() {
    // this scene's store, not one kept from an earlier run
    auto ready = [store = go_spriteManager] {
        auto* go = store.Get();
        auto* sprites = go ? go->GetComponent<SpriteManager>() : nullptr;
        return sprites && sprites->isSpriteManagerReady;
    };
    // Waits a frame before the first look, so a store switched on a moment ago has a frame to run.
    // A store that is missing or has no SpriteManager counts as not ready.
    do {
        co_await engine::NextFrame();
    } while (!ready());
    // The last step, because loading in Single mode replaces this scene and the manager with it.
    engine::SceneManager::LoadScene(scenes::SignIn, engine::LoadSceneMode::Single);
}

void InitManager::QuitApp() { engine::Application::Quit(); }

void InitManager::GetGoodExplain() { RunTask(LoadGoodExplain(), "InitManager.GetGoodExplain"); }

engine::Task<void> InitManager::LoadGoodExplain() {
    auto answer = co_await WebDispatcher::GetThroughInstance(kGoodExplainOrder);
    if (answer.status == 200)
        Murvale::PrintMessageInEditor(answer.body, true);
    else
        SetNotice(std::string(kRerunText));
}

// ---- labels ------------------------------------------------------------------

void InitManager::SetNotice(std::string text) {
    // Replaces the whole label, including the dots added through AppendNotice.
    if (auto* label = txt_LoadingNotice.Get()) label->text = std::move(text);
}

void InitManager::AppendNotice(std::string_view text) {
    if (auto* label = txt_LoadingNotice.Get()) label->text += text;
}

void InitManager::AppendError(std::string_view text) {
    // Adds no separator and nothing here clears the label, so callers that want a line break pass
    // it themselves.
    if (auto* label = txt_tempError.Get()) label->text += text;
}

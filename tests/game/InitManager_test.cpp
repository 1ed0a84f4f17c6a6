/*
 * Plays the app's start-up scene from its opening to the sign-in scene, with three loopback
 * servers, a scripted platform and virtual time around it. Fresh rebuilds the engine and empties
 * the static tables, Begin loads the scene and plays the opening, and Until or Settle then run the
 * engine until an effect shows or nothing is left to happen. The tests compare the servers'
 * request lists, the platform's call log, the labels on screen and the text, item, skin and
 * palette tables. Those tables and the game settings are static and outlive an engine, so they are
 * reset around every run.
 */
#include "1.Menu/InitManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "0.Common/AdManager.h"
#include "0.Common/Catalogues.h"
#include "0.Common/GameSettings.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "TestServer.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/sdk/ScriptedPlatform.h"
#include "engine/ui/Selectable.h"
#include "json/Value.h"
#include "net/Net.h"
#include "net/WebSocket.h"
#include "support/Settle.h"

namespace {

using devserver::Gate;
using devserver::Response;
using devserver::TestServer;
using MurvaleCommon::GameSettings;
using MurvaleCommon::Item;
using MurvaleCommon::Murvale;
using MurvaleCommon::Skin;
using MurvaleCommon::SkinColor;

// The player's words, byte for byte.
const std::string kSetupFailure =
    "세팅 초기화 실패. - 네트워크 연결 실패.\n잠시 후 다시 또는 와이파이 환경에서 앱을 재시작 해보시길 바랍니다.\n"
    "Setup initialization failed.\nPlease restart the app.\n";
// Expected on the loading label when the text table itself fails. No row has arrived by then,
// whereas a failure of the skins or the items shows row 0 of CommonErrorText from the table.
const std::string kRerun =
    "에러가 발생했습니다.\n앱을 재실행해주시기 바랍니다.\n불편드려 죄송합니다.\nAn error has occurred.\nPlease rerun the app.";

// Reads in binary, so the bytes served and compared are those on disk. A file that cannot be
// opened gives an empty string and no error here; the parse checks in RowsOf and ArrayLength are
// what report it.
std::string WorldFile(const std::string& name) {
    std::ifstream in(std::string(MURVALE_SOURCE_DIR) + "/data/world/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of one Type of the development text table, in order.
std::vector<std::string> RowsOf(const std::string& type) {
    std::vector<std::string> rows;
    json::Value table;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that has a result. After a failed parse the loop still runs on
    // whatever the table holds.
    EXPECT_TRUE(json::Parse(WorldFile("language.json"), table).ok);
    for (const auto& row : table)
        if (row["Type"] == type) rows.push_back(row["Value"].get<std::string>());
    return rows;
}

// Expected sizes are counted from the same file the servers answer with, so a catalogue can grow
// without a change to the tests.
std::size_t ArrayLength(const std::string& file) {
    json::Value list;
    EXPECT_TRUE(json::Parse(WorldFile(file), list).ok);
    return list.size();
}

// One start-up request: the port and path it goes to, and the data file whose text is the good
// answer.
struct Load {
    int port;
    const char* path;
    const char* file;
};
// Kept in the order start-up sends the requests: the tests use the position as the step number and
// as failingLoad, and kAllLoads lists the same three in the same order. Skins and items share port
// 7006, so only the path tells them apart.
constexpr Load kLoads[] = {{7005, "/language", "language.json"}, {7006, "/skins", "skins.json"},
                           {7006, "/items", "items.json"}};

// Start-up against loopback servers standing for the Korean, the global and
// the development server, on the scriptable platform and the virtual clock.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        net::Settings settings;
        settings.requestTimeoutSeconds = 5;
        net::SetSettings(settings);
        // Must be copied before Fresh runs. Fresh starts from this copy and then writes the
        // loopback URLs and build flags into the live settings; TearDown puts the copy back.
        savedSettings_ = GameSettings::Get();
        savedRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(MURVALE_SOURCE_DIR "/data");
        // All three servers can answer everything, so a request sent to the wrong region succeeds
        // and is found in that server's request list, instead of ending as a network failure that
        // says less.
        for (auto* s : {&korean, &global, &development}) Serve(*s);
        Fresh();
    }
    // Takes things down in the order Fresh uses: the platform, then the engine, then the statics.
    // Settings and resource root return to the saved values for other tests in the process, while
    // the network settings go back to defaults and not to a saved copy.
    void TearDown() override {
        engine::sdk::SetPlatform(nullptr);
        engine_.reset();
        ResetStatics();
        GameSettings::Get() = savedSettings_;
        engine::Resources::SetRoot(savedRoot_);
        net::SetSettings({});
    }

    // Sets the good answers for all loads. It is also called in the middle of a test to put back a
    // load that an earlier case made fail, which relies on the latest Answer for a method, port
    // and path being the one used.
    static void Serve(TestServer& server) {
        for (const auto& load : kLoads) server.Answer("GET", load.port, load.path, Response{200, WorldFile(load.file)});
    }

    // Static members are not cleared when the engine is destroyed. Without this, rows and
    // catalogues of an earlier run would still be there, and a start-up that loaded nothing could
    // pass the checks on their contents. Every static that start-up fills and the tests read
    // belongs in this list.
    static void ResetStatics() {
        Murvale::ResetTextLists();
        Item::itemData = {};
        Item::itemNamesDic.Clear();
        Item::conFuncNameDic.Clear();
        Item::rubyNamesDic.Clear();
        Skin::skinData = {};
        SkinColor::skinColors.clear();
        AdManager::isAdsBannerSet = false;
    }

    // A new run of the app: engine, scenes, preferences, platform, build settings.
    void Fresh(bool isTest = false, bool isGlobalTest = false) {
        // The old platform and engine are gone before the statics are emptied and before the next
        // engine is built, so Fresh never has two engines alive at once and no old object sees the
        // emptied tables.
        engine::sdk::SetPlatform(nullptr);
        engine_.reset();
        ResetStatics();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.virtualClock = true});
        // The region cases write countryCode only when they have a value for it, so they depend on
        // this call leaving none behind from the run before.
        engine::PlayerPrefs::UseMemory();
        auto platform = std::make_unique<engine::sdk::ScriptedPlatform>();
        // Taken before the unique_ptr is moved away. sdk only borrows the platform, and each Fresh
        // points it to a new one, so scripts and countryCode have to be set after Fresh.
        sdk = platform.get();
        engine::sdk::SetPlatform(std::move(platform));
        auto& settings = GameSettings::Get();
        // Copying the whole struct first drops the URLs and flags of the previous run, while
        // values the tests do not set, such as the certification key and the ad ids, stay as
        // saved.
        settings = savedSettings_;
        settings.koreanServerUrl = korean.BaseUrl();
        settings.globalServerUrl = global.BaseUrl();
        settings.developmentServerUrl = development.BaseUrl();
        settings.isTestBuild = isTest;
        settings.isGlobalTestBuild = isGlobalTest;
        // The servers live as long as the test, which may call Fresh many times; emptying the
        // lists lets Paths show one run alone.
        for (auto* s : {&korean, &global, &development}) s->ClearRequests();
        engine::SceneManager::Clear(true);
        engine::SceneManager::Register(scenes::Init, InitManager::BuildScene);
        // SignIn is registered as a scene with one bare object. Start-up only has to reach it, so
        // no sign-in logic runs and sends requests of its own.
        engine::SceneManager::Register(scenes::SignIn, [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, "SignInManager");
        });
    }

    engine::Engine& engine() { return *engine_; }

    // Loads the start-up scene and plays its opening (1.5 s of dots).
    InitManager* Begin() {
        engine::SceneManager::LoadScene(0);
        // A tick of zero seconds completes the load without moving the clock, so the manager can
        // be found before its opening plays. The result may be null when the scene was not built,
        // which is why callers assert on it. Calling Begin again without Fresh gives a second
        // start-up in the same engine.
        engine().Tick(0);
        auto* manager = engine::FindObjectOfType<InitManager>();
        engine().Advance(2);
        return manager;
    }
    bool SignedIn() const { return engine::SceneManager::IsLoaded(scenes::SignIn); }
    // Returns whether done came true before the time ran out, so callers assert on the result and
    // print the label to show where start-up got stuck.
    bool Until(const std::function<bool()>& done, double seconds = 10) { return engine().RunUntil(done, seconds); }
    // Every answer on its way has come but the `held` ones, and a second
    // more changes nothing: nothing more may happen.
    void Settle(int held = 0) {
        // Checked on both sides of the extra second, because a timer that fires in that second may
        // send a new request, whose answer also has to be in before a test can claim that nothing
        // more happens. held is the number of answers a test keeps back with a gate.
        EXPECT_TRUE(testsupport::Settle(engine(), held)) << "answers still under way";
        engine().Advance(1);
        EXPECT_TRUE(testsupport::Settle(engine(), held)) << "answers still under way";
    }

    // Gives each request as text such as "GET :7005/language", the form used in kAllLoads, so one
    // comparison covers method, port, path, order and number of requests.
    static std::vector<std::string> Paths(const TestServer& server) {
        std::vector<std::string> paths;
        for (const auto& r : server.Requests()) paths.push_back(r.method + " :" + std::to_string(r.port) + r.path);
        return paths;
    }
    static std::string Label(const InitManager* m) { return m->txt_LoadingNotice->text; }

    TestServer korean;
    TestServer global;
    TestServer development;
    engine::sdk::ScriptedPlatform* sdk = nullptr;

private:
    std::unique_ptr<engine::Engine> engine_;
    GameSettings savedSettings_;
    std::string savedRoot_;
};

// What a complete start-up asks for, in the form Paths gives. A start-up held or stopped at one
// load has made a prefix of this list, which is how the later tests use it.
const std::vector<std::string> kAllLoads = {"GET :7005/language", "GET :7006/skins", "GET :7006/items"};

// Each case is a whole start-up. A stored region wins and the platform is not asked; with none
// stored, KR gives KR, and any other answer, an empty one too, gives INT. The build flags then
// choose the server without changing the region: the global test build on a KR device stores KR
// and sets "ko", yet uses the global server and the word Ruby.
TEST_F(StartUpTest, RegionAndBuildChooseTheServerTheLanguageAndTheRubyWord) {
    // The values index the servers array in the loop, so both must keep the same order. urlIndex
    // counts differently: 0 is development, 1 Korean and 2 global.
    enum Server { Korean, Global, Development };
    struct Case {
        const char* name;
        const char* stored;   // stored "countryCode" before the run
        const char* device;   // the platform's country
        bool isTest, isGlobalTest;
        Server server;
        int urlIndex;
        // Follows the region on the plain builds and the development server, but is true for the
        // global test build even when the region is KR.
        bool isForeign;
        const char* region;   // stored afterwards
        // Written with its quotation marks, because the platform's call log keeps string arguments
        // quoted.
        const char* language; // the platform's language after the choice
        bool asksCountry;
        const char* word;
    };
    const Case cases[] = {
        {"device KR", "", "KR", false, false, Korean, 1, false, "KR", "\"ko\"", true, "루비"},
        {"device JP", "", "JP", false, false, Global, 2, true, "INT", "\"en\"", true, "Ruby"},
        {"no device country", "", "", false, false, Global, 2, true, "INT", "\"en\"", true, "Ruby"},
        {"stored KR abroad", "KR", "JP", false, false, Korean, 1, false, "KR", "\"ko\"", false, "루비"},
        {"stored INT at home", "INT", "KR", false, false, Global, 2, true, "INT", "\"en\"", false, "Ruby"},
        {"test build KR", "", "KR", true, false, Development, 0, false, "KR", "\"ko\"", true, "루비"},
        {"test build abroad", "", "JP", true, false, Development, 0, true, "INT", "\"en\"", true, "Ruby"},
        {"global test build", "", "KR", true, true, Global, 2, true, "KR", "\"ko\"", true, "Ruby"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.isTest, c.isGlobalTest);
        // An empty string in the table means that nothing is stored, not that an empty value is.
        if (*c.stored) engine::PlayerPrefs::SetString("countryCode", c.stored);
        sdk->countryCode = c.device;
        auto* manager = Begin();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(Until([&] { return SignedIn(); })) << Label(manager);

        const TestServer* servers[] = {&korean, &global, &development};
        // The servers that were not chosen are compared with an empty list, so a start-up that
        // asks two regions fails here even when it ends on the right one.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(Paths(*servers[s]), s == c.server ? kAllLoads : std::vector<std::string>{}) << s;
        auto* web = WebDispatcher::Instance();
        EXPECT_EQ(web->url, servers[c.server]->BaseUrl());
        // The socket URL has the address of the chosen server under another scheme: plain ws for
        // development, wss for the Korean and the global server.
        EXPECT_EQ(web->socketURL, (c.server == Development ? "ws://" : "wss://") + servers[c.server]->Address());
        EXPECT_EQ(web->urlIndex, c.urlIndex);
        EXPECT_EQ(web->isForeign, c.isForeign);
        EXPECT_EQ(engine::PlayerPrefs::GetString("countryCode"), c.region);

        int asked = sdk->CountCalls("GetCountryCode");
        EXPECT_EQ(asked, c.asksCountry ? 1 : 0);
        std::string updated;
        // Keeps the argument of the last call, which is the language in force when sign-in is
        // reached. Without such a call the string stays empty and the comparison fails.
        for (const auto& call : sdk->Calls())
            if (call.name == "UpdateGameLanguage") updated = call.args.at(0);
        EXPECT_EQ(updated, c.language);

        const auto* pack = Item::rubyNamesDic.Find("ruby1");
        ASSERT_NE(pack, nullptr);
        // The ruby word is put in front of the amounts in both texts, but they are written
        // differently: 100(+10) in the name and 100+10 in the description.
        EXPECT_EQ(pack->itemName, std::string(c.word) + " 100(+10)");
        EXPECT_EQ(pack->itemDescription, std::string(c.word) + " 100+10");
    }
}

// All three answers are held by gates and let go one by one, so each state between two loads can
// be looked at. The sprite store is then switched off as well, which makes a moment where all data
// is in and only the store is missing.
TEST_F(StartUpTest, LoadsOneAfterTheOtherAndSignInWaitsForTheSpriteStore) {
    Fresh(/*isTest=*/true);
    std::shared_ptr<Gate> gates[3];
    for (int i = 0; i < 3; ++i) {
        gates[i] = Gate::Make();
        // The held answers must be in place before Begin, since the first request may leave while
        // the opening plays.
        development.Answer("GET", kLoads[i].port, kLoads[i].path,
                           Response{200, WorldFile(kLoads[i].file)}.Hold(gates[i]));
    }
    // Emptied after Fresh, so the search for secrets at the end of the test reads the lines
    // written by this start-up.
    engine::Log::ClearHistory();
    // Records the store's state at the moment SignIn loads; a look at the flag afterwards would
    // miss a store that became ready a little too late. The optional also keeps "SignIn never
    // loaded" apart from "loaded while not ready".
    std::optional<bool> readyWhenSignInLoaded;
    const auto watch = engine::SceneManager::sceneLoaded.Subscribe([&](engine::Scene scene, engine::LoadSceneMode) {
        if (scene.name() != scenes::SignIn) return;
        auto* store = SpriteManager::instance.Get();
        readyWhenSignInLoaded = store && store->isSpriteManagerReady;
    });
    // A failed ASSERT returns from the test at once, so the subscription is ended by a destructor.
    // Left in place, the callback would write to a local variable that no longer exists when a
    // later test loads a scene.
    struct Unsubscribe {
        engine::SubscriptionId id;
        ~Unsubscribe() { engine::SceneManager::sceneLoaded.Unsubscribe(id); }
    } unsubscribe{watch};

    auto* manager = Begin();
    ASSERT_NE(manager, nullptr);
    const std::vector<std::string> setUp = {"InitializeBridge", "SetCertificationKey", "SetGameLanguage",
                                            "SetServerId",      "Setup",               "CheckMaintenance",
                                            "GetCountryCode",   "UpdateGameLanguage"};
    auto calls = sdk->CallNames();
    // The range below takes setUp.size() names from calls, so a shorter list has to stop the test
    // first. Calls after these eight are not compared.
    ASSERT_GE(calls.size(), setUp.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + setUp.size()), setUp);
    // The positions follow setUp: 1 is the certification key, which the call log holds only in its
    // redacted form, 2 the language, 3 the server id and 5 the maintenance question.
    EXPECT_EQ(sdk->Calls().at(1).args.at(0), engine::RedactSecret(GameSettings::Get().certificationKey));
    EXPECT_EQ(sdk->Calls().at(2).ToString(), "SetGameLanguage(\"ko\")");
    EXPECT_EQ(sdk->Calls().at(3).ToString(), "SetServerId(\"kr\")");
    EXPECT_EQ(sdk->Calls().at(5).ToString(), "CheckMaintenance(true)");
    EXPECT_EQ(Label(manager), "Language Check");
    auto* ads = manager->go_ad.Get();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->activeSelf()) << "the ads start after the platform set-up";
    auto* storeObject = manager->go_spriteManager.Get();
    ASSERT_NE(storeObject, nullptr);
    auto* store = storeObject->GetComponent<SpriteManager>();

    // notices[step] is the label that appears once the answer of that step is let go. There are
    // two for three steps: the label after the items is the loading text, checked below the loop.
    const char* notices[] = {"Skin Data Check", "Item Data Check"};
    for (std::size_t step = 0; step < 3; ++step) {
        SCOPED_TRACE(kLoads[step].path);
        ASSERT_TRUE(Until([&] { return development.Requests().size() == step + 1; }));
        // The gate still holds this step's answer, so Settle has to leave one out. With everything
        // else at rest, a next request sent too early would already be in the list compared here.
        Settle(/*held=*/1);
        ASSERT_EQ(Paths(development), std::vector<std::string>(kAllLoads.begin(), kAllLoads.begin() + step + 1))
            << "the next load waits for this answer";
        EXPECT_FALSE(storeObject->activeSelf());
        // Has to come before the last gate opens, because the answer to the items activates the
        // store's object and the store could otherwise become ready before the test looks.
        if (step == 2) store->SetEnabled(false);  // a store that takes its time
        gates[step]->Release();
        if (step < 2) {
            ASSERT_TRUE(Until([&] { return Label(manager) == notices[step]; }));
        }
    }
    const std::string loading = RowsOf("InitScene").at(0);
    ASSERT_TRUE(Until([&] { return Label(manager) == loading + "...."; })) << Label(manager);
    EXPECT_TRUE(storeObject->activeSelf());
    Settle();
    ASSERT_FALSE(SignedIn()) << "the ruby names are done, the sprite store is not";
    EXPECT_FALSE(store->isSpriteManagerReady);

    store->SetEnabled(true);
    ASSERT_TRUE(Until([&] { return SignedIn(); }));
    EXPECT_EQ(readyWhenSignInLoaded, true);
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1) << "SignIn is loaded as the single scene";

    // what the loads filled
    EXPECT_EQ(Murvale::commonText.rows(), RowsOf("CommonText"));
    EXPECT_EQ(Murvale::chatRoomMode.rows().back(), "스파이 게임") << "a test build adds the spy game";
    auto* popup = PopupManager::Instance();
    EXPECT_EQ(popup->txt_title->text, Murvale::commonText[7]);
    EXPECT_EQ(popup->txt_cancel->text, Murvale::commonText[1]);
    EXPECT_EQ(popup->txt_OK->text, Murvale::commonText[0]);
    EXPECT_EQ(Skin::skinData.result.size(), ArrayLength("skins.json"));
    EXPECT_EQ(Item::itemData.result.size(), ArrayLength("items.json"));
    const auto itemNames = RowsOf("Item");
    const auto descriptions = RowsOf("ItemDescription");
    std::vector<std::string> keys;
    for (const auto& [key, entry] : Item::itemNamesDic) keys.push_back(key);
    // Both sides are vectors, so the order counts as well: the dictionary has to give its keys in
    // this order, which is not alphabetical.
    EXPECT_EQ(keys, (std::vector<std::string>{"NickChange", "ColorChange", "FriendSlotAdd", "Megaphone",
                                              "ProfileChange", "SkinPresetSlot", "MessageKeep", "PostageStamp",
                                              "LPRecovery", "DoubleTime", "WordEraser", "SpecialNickChange"}));
    // ProfileChange is the fifth key but takes row 9 of both text types, so a key's place in the
    // dictionary is not its row number. Row 8 belongs to SuperHost, which goes into the other
    // dictionary.
    EXPECT_EQ(*Item::itemNamesDic.Find("ProfileChange"),
              (Item::ItemNameNDescription{itemNames.at(9), descriptions.at(9)}));
    EXPECT_EQ(*Item::conFuncNameDic.Find("SuperHost"), (Item::ItemNameNDescription{itemNames.at(8), descriptions.at(8)}));
    EXPECT_EQ(Item::conFuncNameDic.Count(), 4u);
    EXPECT_EQ(Item::rubyNamesDic.Find("ruby3")->itemName, "루비 500+(150)");
    EXPECT_EQ(Item::rubyNamesDic.Count(), 5u);
    EXPECT_EQ(store->consumable.size(), 12u) << "the store took the icons of the name tables";

    // the certification key and the ad ids reach neither the log nor the platform's call log
    const auto& settings = GameSettings::Get();
    // An empty string is found at position 0 of every line, so this check needs all five settings
    // to be filled in.
    for (const auto& secret : {settings.certificationKey, settings.testAds.appId, settings.testAds.bannerId,
                               settings.testAds.interstitialId, settings.testAds.rewardId}) {
        for (const auto& line : engine::Log::History()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        for (const auto& call : sdk->Calls())
            for (const auto& arg : call.args) EXPECT_EQ(arg.find(secret), std::string::npos) << call.ToString();
    }
}

// Needs no scene and no server, as BuildPalettes fills the table by itself. The six types are 1,
// 2, 3, 4, 5 and 15; with one list shared by three of them, four separate palettes exist.
TEST_F(StartUpTest, PalettesAreBuiltInAndTypesTwoThreeAndFiveShareOneList) {
    InitManager::BuildPalettes();
    auto& p = SkinColor::skinColors;
    EXPECT_EQ(p.size(), 6u);
    EXPECT_EQ(p.at(1)->size(), 9u);
    EXPECT_EQ(p.at(2)->size(), 46u);
    // Compares the pointers and not the colours. A change made to the palette of type 2 is
    // therefore seen by types 3 and 5 too.
    EXPECT_EQ(p.at(2), p.at(3));
    EXPECT_EQ(p.at(2), p.at(5));
    EXPECT_EQ(p.at(2)->back(), SkinColor::ColorConvert(255, 255, 255));
    EXPECT_EQ(p.at(4)->size(), 45u);
    EXPECT_EQ(p.at(15)->size(), 35u);
    EXPECT_EQ(p.at(1)->front(), SkinColor::ColorConvert(98, 58, 23));

    // an entry that is not three integers is left out
    const auto parsed = InitManager::ParsePalette("1,2,3|4,5|6,7,8,9|a,1,2||10,20,30|");
    // The bars cut the text into seven pieces: 4,5 is too short, 6,7,8,9 too long, a,1,2 has a
    // letter, and the two pieces between the double bar and after the last bar are empty. Two
    // colours are left.
    EXPECT_EQ(parsed, (SkinColor::Palette{SkinColor::ColorConvert(1, 2, 3), SkinColor::ColorConvert(10, 20, 30)}));
    EXPECT_TRUE(InitManager::ParsePalette("").empty());
}

// Hands a small table directly to LanguageDataSetting. Only a tick of zero has passed and the
// opening has not played, so no rows from a server mix with these.
TEST_F(StartUpTest, TextTableRowsGoToTheirListsInOrderAndUnknownTypesAreSkipped) {
    engine::SceneManager::LoadScene(0);
    engine().Tick(0);
    auto* manager = engine::FindObjectOfType<InitManager>();
    ASSERT_NE(manager, nullptr);
    manager->LanguageDataSetting(R"([{"Type":"CommonText","Value":"a"},{"Type":"Nope","Value":"x"},)"
                                 R"({"Type":"InitScene","Value":"b"},{"Type":"CommonText","Value":"c"},)"
                                 R"({"Type":"ItemDescription","Value":"d"},{"Type":"QuestData","Value":"q"}])");
    EXPECT_EQ(Murvale::commonText.rows(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(manager->InitSceneText.rows(), std::vector<std::string>{"b"});
    EXPECT_EQ(manager->itemDescriptionText.rows(), std::vector<std::string>{"d"});
    // This list begins with two fixed rows, "0" and "1", so the first row of the table lands at
    // index 2.
    EXPECT_EQ(Murvale::QuestDataText.rows(), (std::vector<std::string>{"0", "1", "q"}));
    EXPECT_EQ(Murvale::chatRoomMode.Count(), 0) << "the spy game is added in test builds only";
}

// A status other than 200 and a 200 whose body cannot be read must end the same way: the message
// stays on the label, no later load is sent, the sprite store stays inactive and sign-in is not
// reached.
TEST_F(StartUpTest, EachFailureStopsStartUpOnItsMessage) {
    const std::string commonError = RowsOf("CommonErrorText").at(0);
    struct Case {
        const char* name;
        int failingLoad;  // index into kLoads; -1: none
        Response answer;
        std::string shown;                   // the loading label afterwards
        std::vector<std::string> requests;   // every request made
    };
    const Case cases[] = {
        {"text table 500", 0, Response{500, "oops"}, kRerun, {kAllLoads[0]}},
        {"text table not a table", 0, Response{200, "<html>"}, kRerun, {kAllLoads[0]}},
        {"skins 500", 1, Response{500, ""}, commonError, {kAllLoads[0], kAllLoads[1]}},
        {"skins not a catalogue", 1, Response{200, "<html>"}, commonError, {kAllLoads[0], kAllLoads[1]}},
        {"items 404", 2, Response{404, ""}, commonError, kAllLoads},
        {"items not a catalogue", 2, Response{200, "<html>"}, commonError, kAllLoads},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(/*isTest=*/true);
        // Fresh empties the request lists but leaves the answers alone, so the failing answer of
        // the case before is first replaced by the good one.
        Serve(development);
        development.Answer("GET", kLoads[c.failingLoad].port, kLoads[c.failingLoad].path, c.answer);
        auto* manager = Begin();
        ASSERT_TRUE(Until([&] { return Label(manager) == c.shown; })) << Label(manager);
        // The right label could be showing just for a moment. Reading it again after everything
        // has settled proves that start-up stopped there.
        Settle();
        EXPECT_EQ(Label(manager), c.shown);
        EXPECT_EQ(Paths(development), c.requests);
        EXPECT_FALSE(manager->go_spriteManager->activeSelf());
        EXPECT_FALSE(SignedIn());
    }

    SCOPED_TRACE("platform set-up fails");
    Fresh(/*isTest=*/true);
    // Scripted after Fresh, because Fresh installs a new platform and a script given to the old
    // one would be lost with it.
    sdk->Script("Setup", {engine::sdk::Result::Failure(engine::sdk::errors::InvalidCertificationKey,
                                                       engine::sdk::results::Failed, "bad key", "no set-up")});
    auto* manager = Begin();
    Settle();
    auto* popup = PopupManager::Instance();
    ASSERT_TRUE(popup->IsShown());
    // The pop-up has the fixed message followed by the names of the two error codes. The free
    // texts "bad key" and "no set-up" go to txt_tempError instead.
    EXPECT_EQ(popup->popupText->text, kSetupFailure + "INVALID_CERTIFICATION_KEY\nFAILED");
    EXPECT_FALSE(popup->cancelBtn->gameObject().activeSelf());
    EXPECT_EQ(manager->txt_tempError->text, "Setup CallBack ErrMSG+\nbad keySetup CallBack ErrMSG+\nno set-up");
    EXPECT_TRUE(development.Requests().empty());
    EXPECT_EQ(sdk->CountCalls("CheckMaintenance"), 0);
    EXPECT_FALSE(manager->go_ad->activeSelf());
    EXPECT_FALSE(SignedIn());
}

// Signs in once, lets a 401 send the app back to the Init scene, and follows the second start-up
// in the same engine. Nothing calls Fresh in between, so whatever the first run left has to be
// kept, replaced or refilled by the app itself.
TEST_F(StartUpTest, AfterAnExpiredLoginStartUpRunsAgainWithOneCopyOfEverything) {
    Fresh(/*isTest=*/true);
    auto* first = Begin();
    ASSERT_TRUE(Until([&] { return SignedIn(); })) << Label(first);
    auto* web = WebDispatcher::Instance();
    auto* popup = PopupManager::Instance();
    // These references notice when their object is destroyed, which a raw pointer cannot do. The
    // rerun replaces the first store, and firstStore then tests as false.
    auto ads = AdManager::Instance()->SelfRef<AdManager>();
    auto firstStore = SpriteManager::instance.Get()->SelfRef<SpriteManager>();
    const auto* hairPalette = SkinColor::skinColors.at(2).get();
    const auto counts = std::vector<int>{Murvale::commonText.Count(), Murvale::IngameSceneText.Count(),
                                         Murvale::chatRoomMode.Count(), Murvale::QuestDataText.Count()};

    // the lobby left its channel socket open, its handler pointing into the lobby
    auto socket = std::make_shared<net::WebSocket>();
    int lobbyCallbacks = 0;
    // Both handlers count, so the zero checked at the end also shows that the close made on the
    // way back to Init does not reach the lobby's OnClose.
    socket->OnMessage = [&](const std::string&) { ++lobbyCallbacks; };
    socket->OnClose = [&](int, const std::string&) { ++lobbyCallbacks; };
    socket->Connect(development.SocketBaseUrl() + ":8080/hub/free/ws?userId=7");
    ASSERT_TRUE(Until([&] { return socket->IsOpen(); }));
    web->lobbyWebSocket = socket;
    // Once the local shared_ptr is reset, the test no longer keeps the socket alive, and held
    // expires when the last owner lets go.
    std::weak_ptr<net::WebSocket> held = socket;
    socket.reset();
    const int socketId = development.WaitForSocket({}, 5)->id;
    // From here on the list holds the requests of the second start-up alone, which are later
    // compared with kAllLoads.
    development.ClearRequests();

    web->PrintError(401, "");
    EXPECT_EQ(popup->popupText->text,
              "연결이 만료됐습니다.\n로그인부터 다시 해주셔야 정상적으로\n게임이 진행됩니다.\n첫 화면으로 돌아갑니다.");
    // Long enough for the return to Init, yet shorter than the 1.5 seconds of its opening, so the
    // scene is seen before the second start-up moves on to SignIn.
    engine().Advance(1.05);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(scenes::Init));
    EXPECT_EQ(web->lobbyWebSocket, nullptr);
    EXPECT_TRUE(held.expired()) << "dropped";
    EXPECT_TRUE(development.WaitForSocketClosed(socketId, 5));
    EXPECT_TRUE(development.Socket(socketId)->closedCleanly) << "closed before it was dropped";
    development.PushAll("late line");

    auto* second = engine::FindObjectOfType<InitManager>();
    ASSERT_NE(second, first);
    engine().Advance(2);
    ASSERT_TRUE(Until([&] { return SignedIn(); })) << Label(second);
    EXPECT_EQ(lobbyCallbacks, 0);
    EXPECT_EQ(Paths(development), kAllLoads);
    // The platform is the same in both runs, so its log covers both: set-up is called again, while
    // the ads are started once.
    EXPECT_EQ(sdk->CountCalls("Setup"), 2);

    // one of each kept object: the first ones, except the store the rerun brought
    EXPECT_EQ(engine::FindObjectsOfType<WebDispatcher>(), std::vector<WebDispatcher*>{web});
    EXPECT_EQ(engine::FindObjectsOfType<PopupManager>(), std::vector<PopupManager*>{popup});
    EXPECT_EQ(engine::FindObjectsOfType<AdManager>(), std::vector<AdManager*>{ads.Get()});
    ASSERT_EQ(engine::FindObjectsOfType<SpriteManager>().size(), 1u);
    EXPECT_FALSE(firstStore);
    EXPECT_TRUE(SpriteManager::instance->isSpriteManagerReady);
    EXPECT_EQ(sdk->CountCalls("InitializeAds"), 1) << "the first controller keeps its ads";

    // every list holds one copy of its rows; palettes kept, tables refilled
    EXPECT_EQ((std::vector<int>{Murvale::commonText.Count(), Murvale::IngameSceneText.Count(),
                                Murvale::chatRoomMode.Count(), Murvale::QuestDataText.Count()}),
              counts);
    // The two fixed rows have to come back along with the table's own; without them every quest
    // text would move up by two places.
    EXPECT_EQ(Murvale::QuestDataText[0], "0");
    EXPECT_EQ(SkinColor::skinColors.at(2).get(), hairPalette);
    EXPECT_EQ(Item::itemNamesDic.Count(), 12u);
    EXPECT_EQ(Item::conFuncNameDic.Count(), 4u);
    EXPECT_EQ(Item::rubyNamesDic.Count(), 5u);
    EXPECT_EQ(Skin::skinData.result.size(), ArrayLength("skins.json"));
}

// WebDispatcher survives the second start-up and isForeign with it. Start-up therefore has to
// write the flag in both directions; setting it only for a foreign region would leave true here.
TEST_F(StartUpTest, ARerunThatSwitchesToTheKoreanServerIsNoLongerForeign) {
    Fresh();
    sdk->countryCode = "JP";
    ASSERT_NE(Begin(), nullptr);
    ASSERT_TRUE(Until([&] { return SignedIn(); }));
    auto* web = WebDispatcher::Instance();
    ASSERT_TRUE(web->isForeign);

    // the hidden region switch stored KR; the next start-up of the same run
    engine::PlayerPrefs::SetString("countryCode", "KR");
    ASSERT_NE(Begin(), nullptr);
    ASSERT_TRUE(Until([&] { return SignedIn(); }));
    EXPECT_EQ(WebDispatcher::Instance(), web);
    EXPECT_FALSE(web->isForeign);
    EXPECT_EQ(web->urlIndex, 1);
    EXPECT_EQ(web->url, korean.BaseUrl());
}

TEST_F(StartUpTest, TheQuitButtonQuitsTheApp) {
    // Cleared beforehand so an earlier request cannot satisfy the check, and again at the end so
    // this one does not reach later tests.
    engine::Application::ClearQuitRequest();
    engine::SceneManager::LoadScene(0);
    engine().Tick(0);
    auto* quit = engine::SceneManager::GetSceneByName(scenes::Init).Data()->Find("InitManager/btn_Quit");
    ASSERT_NE(quit, nullptr);
    quit->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    engine::Application::ClearQuitRequest();
}

// The development table's rows where the lobby's list and the creation scene read them.
TEST(DevelopmentTextTable, RowsSitWhereTheRoomListAndTheCreationSceneReadThem) {
    const auto state = RowsOf("RoomState");
    const auto lobby = RowsOf("MultiLobbyScene");
    const auto option = RowsOf("RoomOption");
    const auto common = RowsOf("CommonText");
    const auto shortMode = RowsOf("ShortMode");
    // The sizes are asserted before any row is read, since indexing a vector past its end is
    // undefined. The bounds ask for rows up to 6, 39 and 26, beyond the few compared here.
    ASSERT_GE(state.size(), 7u);
    ASSERT_GE(lobby.size(), 40u);
    ASSERT_GE(option.size(), 27u);
    ASSERT_FALSE(common.empty());
    // a waiting room (status row 1) reads as the waiting filter beside the list says
    EXPECT_EQ(state[1], lobby[7]);
    // a listed talk-only room reads the mode row of game mode 4
    ASSERT_GE(shortMode.size(), 5u);
    EXPECT_FALSE(shortMode[4].empty());
    // the creation scene's create button is an OK
    EXPECT_EQ(option[10], common[0]);
}

}  // namespace

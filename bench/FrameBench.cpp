// Frame costs of the headless client: one tick of the idle sign-in scene, one
// tick of a scene whose chat log holds 150 avatar lines, one tick that adds a
// line to that log, and one tick of an eight-seat round in its talk. Virtual
// clock, approximate text metrics, no window.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "0.Common/AdManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/WebDispatcher.h"
#include "0.Common/UserData.h"
#include "1.Menu/SignInManager.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/PortraitChatManager.h"
#include "TestServer.h"
#include "engine/Audio.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/sdk/ScriptedPlatform.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Layout.h"
#include "net/WebSocket.h"

namespace {

using namespace engine;
using namespace engine::ui;

// The game's kept objects and the sign-in scene, waiting for the player.
struct SignInScene {
    // Built before the constructor body runs and destroyed after the destructor body, so an engine
    // exists whenever scenes are loaded or cleared.
    Engine engine{{.virtualClock = true}};

    SignInScene() {
        using MurvaleCommon::Murvale;
        // The text lists are static and shared by all benchmarks in this process, so they are
        // emptied before the numbered placeholders "S0" to "S15" and "E0" to "E8" go in.
        Murvale::ResetTextLists();
        for (int i = 0; i < 16; ++i) Murvale::SignInSceneText.Add("S" + std::to_string(i));
        for (int i = 0; i < 9; ++i) Murvale::commonErrorText.Add("E" + std::to_string(i));
        PlayerPrefs::UseMemory();
        // The stored setting and the scripted platform both turn automatic sign-in off. Otherwise
        // the scene could move on by itself and the benchmark would time something other than
        // waiting.
        PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 0);
        auto platform = std::make_unique<sdk::ScriptedPlatform>();
        platform->canSignInAutomatically = false;
        sdk::SetPlatform(std::move(platform));
        SceneManager::Clear(true);
        // Init creates the objects the sign-in scene works with, so it is loaded and run for a
        // moment before that scene follows.
        SceneManager::Register("Init", [](SceneData& scene) {
            GameObject::CreateIn(scene, "WebDispatcher")->AddComponent<WebDispatcher>();
            PopupManager::Create(&scene);
            AdManager::Create(nullptr, "go_ad", true);
        });
        SceneManager::Register(scenes::SignIn, SignInManager::BuildScene);
        SceneManager::LoadScene("Init");
        engine.Advance(0.1);
        SceneManager::LoadScene(scenes::SignIn);
        engine.Advance(1);  // settled: nothing moves any more
    }
    ~SignInScene() {
        // Scenes are cleared while the engine still exists, and the platform goes only after the
        // objects that may use it.
        SceneManager::Clear(true);
        sdk::SetPlatform(nullptr);
    }
};

// Google Benchmark times only the loop, so building the scene is not in the figure. It may call
// the function several times, and every call builds a fresh scene.
void BM_IdleSignInTick(benchmark::State& state) {
    SignInScene scene;
    for (auto _ : state) scene.engine.Tick(1.0 / 60);
}
// The driver reads this figure as microseconds and compares it with its goal without converting,
// so the unit must not change on one side only.
BENCHMARK(BM_IdleSignInTick)->Unit(benchmark::kMicrosecond);

// One chat line as a match shows it: an avatar of stacked part images, the
// speaker's badge and name, and the wrapped message; 25 objects.
void AddLine(RectTransform* content, int n) {
    // The count of 25 is the row, the avatar and its 18 parts, the column, the head, and the
    // badge, name and message. A change to the structure changes what the log benchmarks measure.
    auto* row = MakeRect(&content->gameObject(), "Line" + std::to_string(n), Place::Top(120));
    auto* rowLayout = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    rowLayout->spacing = 12;
    rowLayout->childForceExpandWidth = false;
    rowLayout->childForceExpandHeight = false;
    rowLayout->padding = {8, 8, 4, 4};
    auto* avatar = MakeRect(&row->gameObject(), "Avatar", Place::Centered({110, 110}));
    auto* avatarSize = avatar->gameObject().AddComponent<LayoutElement>();
    avatarSize->preferredWidth = avatarSize->preferredHeight = 110;
    for (int part = 0; part < 18; ++part) MakeImage(&avatar->gameObject(), "Part" + std::to_string(part), nullptr, Place::Fill());
    auto* column = MakeRect(&row->gameObject(), "Column", Place::Fill());
    auto* columnLayout = column->gameObject().AddComponent<VerticalLayoutGroup>();
    columnLayout->childForceExpandHeight = false;
    // The avatar asks for a fixed 110, while the column is the flexible part that takes the rest
    // of the row. Its width decides where the message wraps.
    column->gameObject().AddComponent<LayoutElement>()->flexibleWidth = 1;
    auto* head = MakeRect(&column->gameObject(), "Head", Place::Fill());
    auto* headLayout = head->gameObject().AddComponent<HorizontalLayoutGroup>();
    headLayout->childForceExpandWidth = false;
    MakeImage(&head->gameObject(), "Badge", nullptr, Place::Centered({40, 40}))
        ->gameObject().AddComponent<LayoutElement>()->preferredWidth = 40;
    MakeText(&head->gameObject(), "Nickname", "Player" + std::to_string(n % 8), 28);
    MakeText(&column->gameObject(), "Message",
             "line " + std::to_string(n) + ": I think the word is something you find in a kitchen, "
             "but I will not say more than that",
             32);
}

struct LogScene {
    Engine engine{{.virtualClock = true}};
    // Set by the scene builder below and owned by the scene, so it is valid only until the scenes
    // are cleared.
    RectTransform* content = nullptr;
    // The number of the next line to add. It equals the length of the log after the constructor,
    // but goes on rising in BM_LogAddLineTick while the log stays the same length.
    int lines = 0;

    LogScene() {
        SceneManager::Clear(true);
        // The builder captures `this` to hand out the content, so the object must stay where it
        // was constructed.
        SceneManager::Register("Log", [this](SceneData& scene) {
            auto* canvas = MakeCanvas(&scene, "Log");
            auto* scroll = MakeScroll(&canvas->gameObject(), "ChatLog", Place::Fill(20, 300, 20, 200));
            content = scroll->content.Get();
            auto* layout = content->gameObject().AddComponent<VerticalLayoutGroup>();
            layout->childForceExpandHeight = false;
            layout->spacing = 6;
            // Makes the content as tall as its lines, so a new line affects the layout of the
            // whole log and not just its own row.
            content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit =
                ContentSizeFitter::FitMode::PreferredSize;
        });
        SceneManager::LoadScene("Log");
        // This tick comes before the first AddLine, which needs the content the builder has set.
        engine.Tick(0);
        for (; lines < 150; ++lines) AddLine(content, lines);
        // Lets the layout of the new lines settle, so the idle benchmark does not time it.
        engine.Advance(0.5);
    }
    ~LogScene() { SceneManager::Clear(true); }
};

void BM_IdleLogTick(benchmark::State& state) {
    LogScene scene;
    for (auto _ : state) scene.engine.Tick(1.0 / 60);
}
BENCHMARK(BM_IdleLogTick)->Unit(benchmark::kMicrosecond);

// The oldest line goes and a new one comes, so the log stays at 150 lines.
void BM_LogAddLineTick(benchmark::State& state) {
    LogScene scene;
    for (auto _ : state) {
        // Child 0 is the oldest line, as new ones are added at the end. Removing, building and the
        // tick are all inside the timed loop, so the figure is the whole cost of a frame with a
        // new message.
        GameObject::Destroy(scene.content->gameObject().GetChild(0));
        AddLine(scene.content, scene.lines++);
        scene.engine.Tick(1.0 / 60);
    }
}
BENCHMARK(BM_LogAddLineTick)->Unit(benchmark::kMicrosecond);

// ---- an eight-seat round -------------------------------------------------------------

std::string Envelope(const std::string& code, const std::string& payload, std::int64_t sender) {
    // `payload` is inserted as finished JSON and nothing is escaped. A plain text therefore has to
    // bring its own quotation marks, as in "\"\"" for an empty one. The server's own messages are
    // sent here with sender 0.
    return "{\"code\":\"" + code + "\",\"payload\":" + payload + ",\"senderId\":" + std::to_string(sender) + "}";
}

// The match scene of a room of eight, this player hosting, in the talk of a
// round: every explanation in its balloon, the chat log filled, the narrator
// typing a line and the talk timer counting down once a second. The room
// record and the accounts come from the loopback server; the round's messages
// are handed to the match as its socket hands them.
struct RoundScene {
    static constexpr std::int64_t kOwnId = 1001;
    static constexpr int kSeats = 8;

    // Declared before the engine, so it is destroyed after it and is still there while the engine
    // shuts down.
    devserver::TestServer server;
    Engine engine{{.virtualClock = true}};
    // Found in the loaded scene and not owned. Deliver and Frame use it without a check, so they
    // may run only after the constructor has found it.
    Multi_Ingame* match = nullptr;
    // Becomes true in the last line of the constructor. Each early return on the way leaves it
    // false, and BM_RoundTick then reports an error instead of timing half a scene.
    bool ready = false;
    int frame = 0;
    int timer = 120;

    static std::string Nick(int seat) { return seat == 0 ? "하늘&별" : "Player" + std::to_string(seat); }
    // Seats map to consecutive ids: seat 0 is this player with 1001, seat 3 is 1004.
    static std::int64_t Id(int seat) { return kOwnId + seat; }

    static void ReadTexts() {
        using MurvaleCommon::Murvale;
        Murvale::ResetTextLists();
        std::ifstream in(MURVALE_SOURCE_DIR "/data/world/language.json");
        const auto rows = nlohmann::json::parse(in, nullptr, false);
        // Without a readable file the lists stay empty and the set-up goes on. Rows with an empty
        // type or a value that is not a string are skipped.
        if (!rows.is_array()) return;
        for (const auto& row : rows)
            if (row.is_object() && row.value("Type", "").size() && row["Value"].is_string())
                Murvale::AppendTextRow(row["Type"].get<std::string>(), row["Value"].get<std::string>());
    }

    // The room record and the PHASE_START message both use this list, so the two agree on ids,
    // names and seats. Seat 0 is the master and is the one not marked ready.
    std::string Clients() const {
        std::string out = "[";
        for (int i = 0; i < kSeats; ++i)
            out += std::string(i ? "," : "") + "{\"userId\":" + std::to_string(Id(i)) + ",\"userNickname\":\"" + Nick(i) +
                   "\",\"lp\":50,\"index\":" + std::to_string(i) + ",\"isConnected\":true,\"isPlayer\":true,\"isReady\":" +
                   (i ? "true" : "false") + ",\"isMaster\":" + (i ? "false" : "true") + "}";
        return out + "]";
    }
    std::string PhaseStart() const {
        std::string players = "[";
        for (int i = 0; i < kSeats; ++i)
            players += std::string(i ? "," : "") + "{\"userId\":" + std::to_string(Id(i)) + ",\"userNickname\":\"" +
                       Nick(i) + "\",\"isLiar\":" + (i == 3 ? "true" : "false") + ",\"isSpy\":false}";
        // Seat 3 is the liar, and this is stated twice: as liarId 1004 and as the flag in the
        // player list. Both must change together. No seat is the spy, so spyId is 0.
        return Envelope("PHASE_START",
                        "{\"liarId\":" + std::to_string(Id(3)) +
                            R"(,"spyId":0,"presentInfo":{"subjectNm":"과일","presentNm":"사과"},"players":)" + players +
                            "]," + "\"clients\":" + Clients() +
                            R"(,"baboPresentInfo":{"subjectNm":"과일","presentNm":"배"},"presents":[]})",
                        0);
    }
    void Deliver(const std::string& text) { match->OnMessage(text); }

    RoundScene() {
        Resources::SetRoot(MURVALE_SOURCE_DIR "/data");
        Audio::UseSilent();
        PlayerPrefs::UseMemory();
        ReadTexts();
        // One handler serves every seat by sending back the id at the end of the path:
        // "/user/1004" is answered with Id 1004.
        server.On("GET", 7004, "/user/*", [](const devserver::Request& r) {
            const std::string id = r.path.substr(r.path.rfind('/') + 1);
            return devserver::Response{200, "{\"Id\":" + id + ",\"Lpoints\":100,\"LevelNo\":3,\"ExpNo\":40,\"GoalExp\":100}"};
        });
        server.Answer("GET", 7006, "/user/skin/*", devserver::Response{200, "[]"});
        // The room id "r-1" appears here, in user->roomID and in the socket's address, and the
        // address also holds kOwnId as the literal 1001. A change to one has to be made in all of
        // them.
        server.Answer("GET", 8080, "/hub/free/room/r-1",
                      devserver::Response{200, R"({"id":"r-1","name":"과일 방","gameSequence":3,"gameMode":1,)"
                                               R"("gameStatus":"GAME_NONE","password":"","clients":)" +
                                                   Clients() + "}"});

        SceneManager::Clear(true);
        SceneManager::Register(scenes::Init, [](SceneData& scene) {
            GameObject::CreateIn(scene, "WebDispatcher")->AddComponent<WebDispatcher>();
            PopupManager::Create(&scene);
            GameObject::CreateIn(scene, "UserData")->AddComponent<UserData>();
        });
        SceneManager::Register(scenes::Multi_Lobby, [](SceneData&) { SoundManager::Create(); });
        SceneManager::Register(scenes::Multi_Ingame, Multi_Ingame::BuildScene);
        SceneManager::LoadScene(scenes::Init);
        engine.Tick(0);
        engine.Tick(0);
        // Both objects come from the Init scene, so they can be looked up only after it has been
        // loaded and ticked.
        auto* web = WebDispatcher::Instance();
        auto* user = UserData::Instance();
        if (!web || !user) return;
        web->SetURL(server.BaseUrl(), true);
        web->urlIndex = 0;
        // The player's data and room are filled in before the match scene is loaded, so they are
        // there when it starts.
        user->info.Id = kOwnId;
        user->info.NickName = Nick(0);
        user->info.Lpoints = 100;
        user->info.IsTutorial = 1;
        user->roomID = "r-1";
        // Additive loading keeps the objects of Init. The lobby registered above holds nothing but
        // the SoundManager.
        SceneManager::LoadScene(scenes::Multi_Lobby, LoadSceneMode::Additive);
        engine.Tick(0);

        web->ingameWebSocket = std::make_shared<net::WebSocket>();
        web->ConnectSocket(*web->ingameWebSocket, server.SocketBaseUrl() + ":8080/hub/free/room/r-1/ws?userId=1001");
        // The match scene is loaded only once the socket is open. After the limit of 10 the set-up
        // gives up and `ready` stays false.
        if (!engine.RunUntil([&] { return web->ingameWebSocket->IsOpen(); }, 10)) return;
        SceneManager::LoadScene(scenes::Multi_Ingame, LoadSceneMode::Additive);
        engine.Tick(0);
        engine.Tick(0);
        match = FindObjectOfType<Multi_Ingame>();
        if (!match || !engine.RunUntil([&] { return match->initComplete; }, 10)) return;
        // the seats' accounts and parts
        engine.RunUntil([&] { return server.Requests().size() >= 1 + 2 * kSeats; }, 10);
        engine.Advance(1);

        // From here the messages follow the order of a round: start, then for each seat its turn
        // and its explanation, then the talk. The waits between them run on the virtual clock, 5
        // seconds a seat, so the game's animations play out between messages.
        Deliver(PhaseStart());
        engine.Advance(6);
        for (int i = 0; i < kSeats; ++i) {
            Deliver(Envelope("SERVER_EXPLAIN", "{\"userId\":" + std::to_string(Id(i)) + "}", 0));
            engine.Advance(1);
            Deliver(Envelope("EXPLAIN", "\"빨갛고 동그란 것, 아침에 먹으면 좋다고들 해요 " + std::to_string(i) + "\"", Id(i)));
            engine.Advance(4);
        }
        Deliver(Envelope("PHASE_TALK", "\"\"", 0));
        engine.Advance(3);
        // The speakers take turns by n % 8, so the log holds lines from this player as well as
        // from the others.
        for (int n = 0; n < 60; ++n)
            Deliver(Envelope("CHAT",
                             "{\"code2\":\"CHAT\",\"msg\":\"" + std::to_string(n) +
                                 "번째 말: 제 생각엔 설명이 너무 넓은 것 같은데 누가 조금 더 말해 볼래요?\"}",
                             Id(n % kSeats)));
        engine.Advance(1);
        ready = true;
    }
    ~RoundScene() {
        SceneManager::Clear(true);
        PlayerPrefs::UseMemory();
    }

    // One frame at 60 a second: the talk timer's message once a second, the
    // narrator starting a new line every two seconds.
    void Frame() {
        // Frame 0 does both the timer message and the narrator's line; later every 60th and 120th
        // frame does. The benchmark's figure is thus an average over plain frames and these more
        // expensive ones.
        if (frame % 60 == 0) {
            // The first message says 119. The count goes down to 10 and then starts again at 120,
            // so the talk never runs out however many frames are timed.
            timer = timer > 10 ? timer - 1 : 120;
            Deliver(Envelope("TICK", "{\"name\":\"talk\",\"sec\":" + std::to_string(timer) + ",\"userId\":0}", 0));
        }
        // a character a frame: the line is typed for most of the two seconds
        if (frame % 120 == 0)
            if (auto* narrator = match->portraitChatManager.Get()) {
                // The line before is stopped first, so each new one starts from an empty state and
                // lines do not pile up.
                narrator->StopWorkAndClose();
                narrator->ChatStart("머베일", "Player3님이 라이어 같다고요? 조금 더 들어 보고 정해도 늦지 않아요. "
                                              "설명을 하나씩 다시 떠올려 보세요. 누가 가장 모호했나요?",
                                    1, {});
            }
        ++frame;
        engine.Tick(1.0 / 60);
    }
};

void BM_RoundTick(benchmark::State& state) {
    RoundScene scene;
    // A figure from a scene that failed to load would look very fast, and Frame would use a null
    // match.
    if (!scene.ready) {
        state.SkipWithError("the round scene did not come up");
        return;
    }
    for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_RoundTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before any scene is built, so that messages below the level of an error do not add
    // output to the timed frames.
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the options it knows from argv. Anything left is an error, and the driver
    // sees the non-zero status as a failed benchmark run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

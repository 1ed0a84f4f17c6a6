// Frame costs of the headless client: one tick of the idle sign-in scene, one
// tick of a scene whose chat log holds 150 avatar lines, and one tick that
// adds a line to that log. Virtual clock, approximate text metrics, no window.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "0.Common/AdManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/WebDispatcher.h"
#include "1.Menu/SignInManager.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/sdk/ScriptedPlatform.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Layout.h"

namespace {

using namespace engine;
using namespace engine::ui;

// The game's kept objects and the sign-in scene, waiting for the player.
struct SignInScene {
    Engine engine{{.virtualClock = true}};

    SignInScene() {
        using MurvaleCommon::Murvale;
        Murvale::ResetTextLists();
        for (int i = 0; i < 16; ++i) Murvale::SignInSceneText.Add("S" + std::to_string(i));
        for (int i = 0; i < 9; ++i) Murvale::commonErrorText.Add("E" + std::to_string(i));
        PlayerPrefs::UseMemory();
        PlayerPrefs::SetInt(SignInManager::kAutoSigninKey, 0);
        auto platform = std::make_unique<sdk::ScriptedPlatform>();
        platform->canSignInAutomatically = false;
        sdk::SetPlatform(std::move(platform));
        SceneManager::Clear(true);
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
        SceneManager::Clear(true);
        sdk::SetPlatform(nullptr);
    }
};

void BM_IdleSignInTick(benchmark::State& state) {
    SignInScene scene;
    for (auto _ : state) scene.engine.Tick(1.0 / 60);
}
BENCHMARK(BM_IdleSignInTick)->Unit(benchmark::kMicrosecond);

// One chat line as a match shows it: an avatar of stacked part images, the
// speaker's badge and name, and the wrapped message; 25 objects.
void AddLine(RectTransform* content, int n) {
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
    RectTransform* content = nullptr;
    int lines = 0;

    LogScene() {
        SceneManager::Clear(true);
        SceneManager::Register("Log", [this](SceneData& scene) {
            auto* canvas = MakeCanvas(&scene, "Log");
            auto* scroll = MakeScroll(&canvas->gameObject(), "ChatLog", Place::Fill(20, 300, 20, 200));
            content = scroll->content.Get();
            auto* layout = content->gameObject().AddComponent<VerticalLayoutGroup>();
            layout->childForceExpandHeight = false;
            layout->spacing = 6;
            content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit =
                ContentSizeFitter::FitMode::PreferredSize;
        });
        SceneManager::LoadScene("Log");
        engine.Tick(0);
        for (; lines < 150; ++lines) AddLine(content, lines);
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
        GameObject::Destroy(scene.content->gameObject().GetChild(0));
        AddLine(scene.content, scene.lines++);
        scene.engine.Tick(1.0 / 60);
    }
}
BENCHMARK(BM_LogAddLineTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

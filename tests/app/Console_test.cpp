/*
 * Exercises the text console that drives the game, first in process and then through the built
 * executable. The in-process half registers a toy lobby, sends command lines through
 * Console::Execute and compares the single line of JSON that comes back. Scenes, preferences, the
 * event system, the log and the date clock are process-wide, so the fixture resets them around the
 * tests. The executable half talks to a child process, one answer line for each request, and gives
 * each test a fresh data folder. On the virtual clock, game time moves through advance and not
 * through wait, so the tests can name exact times.
 */
#include "app/Console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace engine;

// A small lobby: pressing start shows a notice after one second and opens the
// room panel; the chat input echoes what was submitted.
struct LobbyController : Component {
    // The scene builder fills these pointers only after AddComponent has returned. Awake
    // dereferences chat, so it must not run before the builder is done.
    ui::Text* status = nullptr;
    GameObject* roomPanel = nullptr;
    ui::InputField* chat = nullptr;
    // What the chat input last handed to its listener; the typing test reads it to prove that
    // submit reached the component and not just the console.
    std::string submitted;
    void Awake() override {
        chat->onSubmit.AddListener([this](const std::string& text) { submitted = text; });
    }
    // Only schedules: the three effects come together after one second of game time, which lets a
    // test look at the lobby both before and after. The additive load keeps Lobby open, so the
    // scene list then holds Lobby and Room.
    void OnStart() {
        Invoke("started", 1.0, [this] {
            status->text = "Room 7 is ready";
            roomPanel->SetActive(true);
            SceneManager::LoadScene("Room", LoadSceneMode::Additive);
        });
    }
};

// Builds the toy lobby anew for each test and reaches it through Run. A test that changes the
// scene, the preferences or the log therefore leaves nothing behind for the next one.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::Clear(true);
        PlayerPrefs::UseMemory();
        ui::EventSystem::Reset();
        SceneManager::Register("Lobby", [](SceneData& scene) {
            auto* canvas = ui::MakeCanvas(&scene, "Multi_Lobby");
            auto* root = &canvas->gameObject();
            auto* controller = root->AddComponent<LobbyController>();
            auto* start = ui::MakeButton(root, "btn_Start", "Start", ui::Place::Centered({300, 110}));
            start->onClick.AddPersistentListener([controller] { controller->OnStart(); });
            // The offsets keep the three centred controls apart: with heights of 110, 110 and 80
            // they span -55 to 55, -355 to -245 and 260 to 340. An overlap would make click or
            // toggle answer that the control is covered.
            auto* locked = ui::MakeButton(root, "btn_Locked", "Locked", ui::Place::Centered({300, 110}, {0, -300}));
            locked->interactable = false;
            controller->status = ui::MakeText(root, "txt_Status", "Idle", 0, ui::Place::Top(100));
            controller->roomPanel = &ui::MakePanel(root, "pnl_Room")->gameObject();
            controller->roomPanel->SetActive(false);
            controller->chat = ui::MakeInput(root, "inp_Chat", "Say something", ui::Place::Bottom(100));
            ui::MakeToggle(root, "tgl_Mute", "Mute", ui::Place::Centered({300, 80}, {0, 300}));
        });
        SceneManager::Register("Room", [](SceneData& scene) { GameObject::CreateIn(scene, "RoomManager"); });
        SceneManager::LoadScene("Lobby");
        // A tick of zero length gives the new scene a frame without moving game time. The tests
        // count from zero, as where advance 0.5 must answer 0.5.
        engine.Tick(0);
        // Applies to waits that name no seconds, and keeps a failing one short.
        console.defaultWaitSeconds = 0.2;
        // Throws away what set-up itself logged, because the log test expects exactly its own two
        // lines.
        Log::TakeLines();
    }
    void TearDown() override {
        ui::EventSystem::Reset();
        PlayerPrefs::UseMemory();
        // An engine on the virtual clock shifts the process-wide date as it advances; without
        // this, later tests in the same process would read the shifted date.
        engine::Clock::UseSystem();
    }

    // The protocol is one line per answer, so a line break anywhere in the text is a failure even
    // if the JSON is valid. Malformed JSON makes parse throw, which also fails the test.
    json Run(const std::string& line) {
        auto text = console.Execute(line);
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        return json::parse(text);
    }

    // Must stay declared before the console, which is built from a reference to it; members are
    // destroyed in reverse, so the engine also outlives the console.
    Engine engine{{.virtualClock = true}};
    app::Console console{engine};
};

TEST_F(ConsoleTest, ScenesFindAndTree) {
    auto scenes = Run("scenes");
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(scenes, (json{{"ok", true}, {"scenes", {"Lobby"}}, {"active", "Lobby"}}));

    EXPECT_EQ(Run("find txt_Status")["paths"], json({"Multi_Lobby/txt_Status"}));
    auto labels = Run("find Text")["paths"];  // button labels and the input's text child
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Multi_Lobby/btn_Start/Text"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Multi_Lobby/inp_Chat/Text"), labels.end());
    // Finding nothing is an answer with an empty list, not a fault.
    EXPECT_EQ(Run("find nothing")["paths"], json::array());

    // With a path the answer's tree is one object; without one, further down, it is an array of
    // root objects that also name their scene.
    auto tree = Run("tree Multi_Lobby/btn_Start");
    ASSERT_TRUE(tree["ok"]);
    EXPECT_EQ(tree["tree"]["name"], "btn_Start");
    EXPECT_EQ(tree["tree"]["kind"], "Button");
    EXPECT_EQ(tree["tree"]["interactable"], true);
    EXPECT_EQ(tree["tree"]["children"][0]["text"], "Start");

    auto toggle = Run("tree Multi_Lobby/tgl_Mute")["tree"];
    EXPECT_EQ(toggle["kind"], "Toggle");
    EXPECT_EQ(toggle["isOn"], false);
    // Inactive objects can still be inspected, although click refuses them.
    EXPECT_EQ(Run("tree Multi_Lobby/pnl_Room")["tree"]["active"], false);

    auto all = Run("tree");
    ASSERT_EQ(all["tree"].size(), 1u);
    EXPECT_EQ(all["tree"][0]["scene"], "Lobby");
    EXPECT_EQ(all["tree"][0]["name"], "Multi_Lobby");
}

TEST_F(ConsoleTest, ClickRunsTheButtonAndWaitsFollowVirtualTime) {
    EXPECT_EQ(Run("click Multi_Lobby/btn_Start"), json({{"ok", true}}));
    // virtual time has not moved: the waits pump frames and time out
    auto timedOut = Run("wait text Multi_Lobby/txt_Status ready 0.05");
    // A wait that times out reports the text it found, so the caller can see what was there
    // instead.
    EXPECT_EQ(timedOut["ok"], false);
    EXPECT_EQ(timedOut["text"], "Idle");
    EXPECT_EQ(Run("wait active Multi_Lobby/pnl_Room 0.05")["ok"], false);

    auto before = engine::Clock::UtcNow();
    // Exactly 0.5 and not 0.6: the two waits of 0.05 that timed out before it added nothing to
    // game time.
    EXPECT_EQ(Run("advance 0.5")["time"], 0.5);
    // the date clock moved with it (the system clock may have moved a little more)
    auto moved = (engine::Clock::UtcNow() - before).TotalSeconds();
    EXPECT_GE(moved, 0.5);
    EXPECT_LT(moved, 30.0);
    // Half of the one-second delay has passed, so the notice must not be there yet.
    EXPECT_EQ(Run("wait text Multi_Lobby/txt_Status ready 0.05")["ok"], false);
    // 0.5 + 0.5 reaches the scheduled second exactly, and the callback is due at that moment, not
    // one frame later.
    EXPECT_EQ(Run("advance 0.5")["ok"], true);
    // A part of the text is enough: this matches "Room 7 is ready". The quotes keep the words
    // together as one argument.
    EXPECT_EQ(Run("wait text Multi_Lobby/txt_Status \"Room 7 is\"")["ok"], true);
    EXPECT_EQ(Run("wait active Multi_Lobby/pnl_Room")["ok"], true);
    EXPECT_EQ(Run("wait scene Room 1")["ok"], true);
    EXPECT_EQ(Run("scenes")["scenes"], json({"Lobby", "Room"}));
}

TEST_F(ConsoleTest, TypingSubmittingAndToggling) {
    auto typed = Run("type Multi_Lobby/inp_Chat 안녕하세요  two spaces");
    EXPECT_EQ(typed["text"], "안녕하세요  two spaces");
    EXPECT_EQ(Run("tree Multi_Lobby/inp_Chat")["tree"]["text"], "안녕하세요  two spaces");
    EXPECT_EQ(Run("submit Multi_Lobby/inp_Chat")["ok"], true);
    EXPECT_EQ(FindObjectOfType<LobbyController>()->submitted, "안녕하세요  two spaces");

    EXPECT_EQ(Run("toggle Multi_Lobby/tgl_Mute on")["isOn"], true);
    EXPECT_EQ(Run("toggle Multi_Lobby/tgl_Mute on")["isOn"], true);  // already on: stays
    EXPECT_EQ(Run("toggle Multi_Lobby/tgl_Mute off")["isOn"], false);
}

TEST_F(ConsoleTest, TypedTextKeepsItsSpacesAndItsQuoting) {
    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"type Multi_Lobby/inp_Chat   three leading", "  three leading"},  // one space ends the path
        {"type Multi_Lobby/inp_Chat trailing  ", "trailing  "},
        {"type Multi_Lobby/inp_Chat \"  quoted  \"", "  quoted  "},
        {"type Multi_Lobby/inp_Chat \"say \\\"hi\\\" \\\\ bye\"", "say \"hi\" \\ bye"},
        {"type Multi_Lobby/inp_Chat \"\"", ""},
        {"type Multi_Lobby/inp_Chat \"open", "\"open"},         // no closing quote: as typed
        {"type Multi_Lobby/inp_Chat \"a\" and \"b\"", "\"a\" and \"b\""},  // not one quoted run
        {"type Multi_Lobby/inp_Chat mid \"quote\"\r", "mid \"quote\""},
        {"type \"Multi_Lobby/inp_Chat\" \" x\"", " x"},
    };
    // All cases share one input, so they also show that type replaces the old text: the empty case
    // must leave nothing of the one before it.
    for (const auto& c : cases) {
        auto typed = Run(c.line);
        EXPECT_EQ(typed["text"], c.text) << c.line;
        EXPECT_EQ(Run("tree Multi_Lobby/inp_Chat")["tree"]["text"], c.text) << c.line;
    }
}

TEST_F(ConsoleTest, ACoveredControlIsNotPressed) {
    auto* root = app::Console::Resolve("Multi_Lobby");
    // Alpha is 0, so the image cannot be seen but still covers: what counts is what a press would
    // hit, not what the player sees. It is added last and fills the canvas, and so lies over every
    // control.
    auto* veil = ui::MakeImage(root, "Veil", nullptr, ui::Place::Fill(), Color{0, 0, 0, 0});
    auto answer = Run("click Multi_Lobby/btn_Start");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["covered"], true);
    EXPECT_EQ(answer["by"], "Multi_Lobby/Veil");
    EXPECT_NE(answer["error"].get<std::string>().find("covered"), std::string::npos);
    auto toggled = Run("toggle Multi_Lobby/tgl_Mute on");
    EXPECT_EQ(toggled["covered"], true);
    // Twice the delay of the start button, so a press that had slipped through would have changed
    // the status by now.
    engine.Advance(2);
    EXPECT_EQ(Run("tree Multi_Lobby/txt_Status")["tree"]["text"], "Idle") << "the start button ran";
    EXPECT_EQ(Run("tree Multi_Lobby/tgl_Mute")["tree"]["isOn"], false);

    // With the veil gone the same two commands succeed, which shows that it alone was the cause of
    // the refusals.
    veil->gameObject().SetActive(false);
    EXPECT_EQ(Run("click Multi_Lobby/btn_Start"), json({{"ok", true}}));
    EXPECT_EQ(Run("toggle Multi_Lobby/tgl_Mute on")["isOn"], true);
}

TEST_F(ConsoleTest, HelpListsEveryCommandWithItsUsage) {
    auto help = Run("help");
    ASSERT_EQ(help["ok"], true);
    std::vector<std::string> names;
    for (const auto& c : help["commands"]) {
        names.push_back(c["name"]);
        EXPECT_TRUE(c["usage"].is_string());
    }
    // Checks only that these names are present, so a new command does not break the test, but a
    // removed or renamed one does.
    for (const char* name : {"help", "scenes", "tree", "find", "click", "type", "submit", "toggle", "tap", "drag", "wait",
                             "advance", "pref", "log", "screenshot", "quit"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // a usage error quotes the usage that help lists
    auto wait = std::find_if(help["commands"].begin(), help["commands"].end(),
                             [](const json& c) { return c["name"] == "wait"; });
    EXPECT_EQ(Run("wait")["error"], "wait takes: " + (*wait)["usage"].get<std::string>());
}

TEST_F(ConsoleTest, FaultsAnswerOkFalseAndTheGameGoesOn) {
    const char* bad[] = {
        "fly away",                              // unknown command
        "",                                      // empty line
        "click Multi_Lobby/btn_Nope",            // bad path
        "click Nowhere",                         // no such root
        "click Multi_Lobby/btn_Locked",          // not interactable
        "click Multi_Lobby/pnl_Room",            // inactive
        "type Multi_Lobby/btn_Start hello",      // not an input
        "toggle Multi_Lobby/tgl_Mute maybe",     // bad state
        "tap 1 x",                               // bad number
        "advance -1",                            // bad time
        "wait",                                  // no kind
        "wait active Multi_Lobby/pnl_Room soon", // bad seconds
        "pref setint lives many",                // not a number
        "screenshot shot.png",                   // no renderer yet
    };
    // Each line must give an ordinary answer with ok false and a readable error. Run would fail on
    // an exception or on text that is not JSON.
    for (const char* line : bad) {
        auto answer = Run(line);
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_TRUE(answer["error"].is_string()) << line;
    }
    EXPECT_EQ(Run("screenshot shot.png")["error"], "no renderer");
    EXPECT_EQ(Run("scenes")["ok"], true);
    EXPECT_FALSE(console.quitRequested());
    EXPECT_EQ(Run("quit"), json({{"ok", true}}));
    EXPECT_TRUE(console.quitRequested());
}

TEST_F(ConsoleTest, PrefsKeepTheirTypesAndLogHandsOutNewLines) {
    // A key that was never set answers with a null value and is not an error.
    EXPECT_EQ(Run("pref get isMute")["value"], nullptr);
    // A new key set without a type is stored as a string, even if the word looks like a boolean.
    EXPECT_EQ(Run("pref set isMute true")["type"], "string");
    EXPECT_EQ(Run("pref get isMute"), (json{{"ok", true}, {"key", "isMute"}, {"value", "true"}, {"type", "string"}}));
    EXPECT_EQ(Run("pref set SuperHostGreetingsMSG 모두 반가워요")["ok"], true);
    EXPECT_EQ(PlayerPrefs::GetString("SuperHostGreetingsMSG"), "모두 반가워요");

    PlayerPrefs::SetInt("autoSignin", 1);
    EXPECT_EQ(Run("pref set autoSignin 0")["type"], "int");  // the stored type is kept
    EXPECT_EQ(PlayerPrefs::GetInt("autoSignin", -1), 0);
    // The key holds an int, so a word that is no number is refused instead of turning the
    // preference into a string.
    EXPECT_EQ(Run("pref set autoSignin yes")["ok"], false);
    EXPECT_EQ(Run("pref setfloat chatHeight 12.5")["type"], "float");
    // 12.5 has an exact binary form, so the trip through a float still compares equal.
    EXPECT_EQ(Run("pref get chatHeight")["value"], 12.5);

    Log::Info("first line");
    Log::Info("second line");
    EXPECT_EQ(Run("log")["lines"], json({"[info] first line", "[info] second line"}));
    // Reading the log takes the lines out, so asking again right away gives none.
    EXPECT_EQ(Run("log")["lines"], json::array());
}

TEST_F(ConsoleTest, TapHitsTheTopmostTarget) {
    ui::LayoutRebuilder::RebuildAll();  // rectangles as they would be drawn
    auto info = ui::Describe(*app::Console::Resolve("Multi_Lobby/btn_Start"));
    ASSERT_TRUE(info.rect);
    // The middle of the button, well away from the edges, where rounding in the printed
    // coordinates could matter.
    auto x = info.rect->x + info.rect->width / 2, y = info.rect->y + info.rect->height / 2;
    auto hit = Run("tap " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(hit["hit"], "Multi_Lobby/btn_Start");
    // A point outside the screen hits nothing, which is a null hit and not an error.
    EXPECT_EQ(Run("tap -50 -50")["hit"], nullptr);
}

// ---- the executable ---------------------------------------------------------

class ConsoleProcess : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = testsupport::FreshTestDir("console");
    }
    void TearDown() override { fs::remove_all(dataDir_); }

    // The expectation records a failed start but does not end the test, so callers assert the
    // pointer before they use it.
    std::unique_ptr<testsupport::ChildProcess> Start(std::vector<std::string> args) {
        std::string error;
        auto child = testsupport::ChildProcess::Start(testsupport::GameExecutable(), args, {}, &error);
        EXPECT_TRUE(child) << error;
        return child;
    }
    // The data folder is always the test's own, which keeps the player's real preferences out of
    // reach and lets a second run find what the first one stored.
    std::vector<std::string> ConsoleArgs(const char* clock = "virtual") {
        return {"--headless", "--console", "--clock", clock, "--data-dir", dataDir_.string()};
    }
    json Ask(testsupport::ChildProcess& child, const std::string& line) {
        EXPECT_TRUE(child.WriteLine(line));
        auto answer = child.ReadLine(20);
        EXPECT_TRUE(answer) << "no answer to " << line;
        // A word in place of a boolean equals neither true nor false, so a missing answer fails
        // the caller's check whichever way it expected ok.
        if (!answer) return json{{"ok", "no answer"}};
        auto parsed = json::parse(*answer, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << *answer;
        return parsed;
    }

    fs::path dataDir_;
};

TEST_F(ConsoleProcess, SessionOnTheVirtualClock) {
    auto child = Start(ConsoleArgs());
    ASSERT_TRUE(child);
    auto& c = *child;
    EXPECT_EQ(Ask(c, "scenes"), (json{{"ok", true}, {"scenes", {"Init"}}, {"active", "Init"}}));
    EXPECT_EQ(Ask(c, "find txt_LoadingNotice")["paths"], json({"InitManager/txt_LoadingNotice"}));
    auto tree = Ask(c, "tree InitManager");
    EXPECT_EQ(tree["tree"]["children"][0]["text"], "Loading.");  // the first dot of the opening
    EXPECT_EQ(Ask(c, "wait text InitManager/txt_LoadingNotice Load")["ok"], true);
    EXPECT_EQ(Ask(c, "wait active InitManager/txt_LoadingNotice 1")["ok"], true);
    // a label is no button: a click on it is refused
    EXPECT_EQ(Ask(c, "click InitManager/txt_LoadingNotice")["ok"], false);
    EXPECT_EQ(Ask(c, "click InitManager/btn_None")["ok"], false);
    // No game time has passed yet, so the opening cannot have moved on to the next scene.
    EXPECT_EQ(Ask(c, "wait scene SignIn 0.05")["ok"], false);
    EXPECT_EQ(Ask(c, "frobnicate")["ok"], false);
    EXPECT_EQ(Ask(c, "advance 2.5")["time"], 2.5);
    EXPECT_EQ(Ask(c, "pref set countryCode KR")["ok"], true);
    EXPECT_EQ(Ask(c, "pref get countryCode")["value"], "KR");
    EXPECT_TRUE(Ask(c, "log")["lines"].is_array());
    EXPECT_EQ(Ask(c, "quit"), json({{"ok", true}}));
    EXPECT_EQ(c.Wait(20), 0);
    EXPECT_FALSE(c.ReadLine(1));  // nothing but answers on stdout

    // the preference went to the data folder and survives the run
    EXPECT_TRUE(fs::exists(dataDir_ / "prefs.sqlite"));
    // A second process on the same folder: the value can only have come from disk.
    auto again = Start(ConsoleArgs());
    ASSERT_TRUE(again);
    EXPECT_EQ(Ask(*again, "pref get countryCode")["value"], "KR");
    again->CloseInput();  // end of input is a quit
    EXPECT_EQ(again->Wait(20), 0);
}

TEST_F(ConsoleProcess, RealClockKeepsTicking) {
    auto child = Start(ConsoleArgs("real"));
    ASSERT_TRUE(child);
    EXPECT_EQ(Ask(*child, "wait scene Init")["ok"], true);
    auto advanced = Ask(*child, "advance 0.05");
    // On the real clock time also runs between the commands, so only a lower bound holds.
    EXPECT_GE(advanced["time"].get<double>(), 0.05);
    EXPECT_EQ(Ask(*child, "quit")["ok"], true);
    EXPECT_EQ(child->Wait(20), 0);
}

TEST_F(ConsoleProcess, BadOptionsExitWithCodeTwo) {
    // One case each for an unknown option, a value that is no number and a value left out. The
    // first list spells out its type because the bare braces after it give the compiler nothing to
    // deduce from.
    for (std::vector<std::string> args : {std::vector<std::string>{"--headless", "--bogus"},
                                          {"--headless", "--seed", "many"},
                                          {"--headless", "--data-dir"}}) {
        auto child = Start(args);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->Wait(20), 2) << args[1];
    }
    // asking for help is no fault: the usage on standard output, then 0
    for (const char* help : {"--help", "-h"}) {
        // The unknown option behind it must not matter: help wins and the exit code is 0, not 2.
        auto child = Start({help, "--bogus"});
        ASSERT_TRUE(child);
        auto line = child->ReadLine(20);
        ASSERT_TRUE(line) << help;
        EXPECT_EQ(line->rfind("usage: murvale", 0), 0u) << *line;
        EXPECT_EQ(child->Wait(20), 0) << help;
    }
    // headless without the console runs until end of input
    auto child = Start({"--headless", "--data-dir", dataDir_.string()});
    ASSERT_TRUE(child);
    // Without the console a line of input must not upset the run, which still ends with 0 once the
    // input is closed.
    child->WriteLine("ignored");
    child->CloseInput();
    EXPECT_EQ(child->Wait(20), 0);
}

}  // namespace

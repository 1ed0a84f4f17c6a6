#include "support/ConsoleGame.h"

#include <gtest/gtest.h>

#include "support/ConsoleAsk.h"

namespace testsupport {

namespace {

constexpr const char* kMessagePanel = "PopupManager/popupPanel";
constexpr const char* kMessageText = "PopupManager/popupPanel/Box/popupText";
constexpr const char* kMessageOk = "PopupManager/popupPanel/Box/OkBtn";

}  // namespace

std::unique_ptr<ConsoleGame> ConsoleGame::Start(const std::string& name, const std::filesystem::path& dataDir,
                                                const std::string& serverUrl, const std::string& clock) {
    std::string error;
    // the game's log beside its data, for a failed run to be looked into
    std::filesystem::create_directories(dataDir);
    ChildProcess::Options options;
    options.stderrPath = (dataDir / "game.log").string();
    auto child = ChildProcess::Start(
        GameExecutable(),
        {"--headless", "--console", "--clock", clock, "--data-dir", dataDir.string(), "--server", serverUrl}, options,
        &error);
    EXPECT_TRUE(child) << name << ": " << error;
    if (!child) return nullptr;
    auto game = Attach(name, std::move(child));
    game->virtualClock_ = clock == "virtual";
    return game;
}

std::unique_ptr<ConsoleGame> ConsoleGame::Attach(const std::string& name, std::unique_ptr<ChildProcess> process) {
    std::unique_ptr<ConsoleGame> game(new ConsoleGame());
    game->name_ = name;
    game->process_ = std::move(process);
    return game;
}

nlohmann::json ConsoleGame::Ask(const std::string& line) { return AskConsole(*process_, line, name_); }

nlohmann::json ConsoleGame::Expect(const std::string& line) {
    auto answer = Ask(line);
    EXPECT_EQ(answer["ok"], true) << name_ << ": " << line << " -> " << answer.dump();
    return answer;
}

nlohmann::json ConsoleGame::Tree(const std::string& path) {
    auto answer = Ask("tree " + path);
    return answer["ok"] == true && answer["tree"].is_object() ? answer["tree"] : nlohmann::json();
}

std::string ConsoleGame::Text(const std::string& path) {
    auto tree = Tree(path);
    return tree.is_object() && tree["text"].is_string() ? tree["text"].get<std::string>() : "";
}

bool ConsoleGame::Active(const std::string& path) { return Tree(path).value("active", false); }

bool ConsoleGame::Interactable(const std::string& path) { return Tree(path).value("interactable", false); }

void ConsoleGame::Multiplayer() {
    bool usable = false;
    for (int i = 0; i < 100 && !usable; ++i) {
        auto tree = Tree("SignInManager/afterSignin/multiBtn");
        usable = tree.is_object() && tree["interactable"] == true && tree["active"] == true;
        if (!usable) Ask("wait scene NoSuchScene 0.1");
    }
    ASSERT_TRUE(usable) << name_ << ": the multiplayer button never became usable";
    Expect("click SignInManager/afterSignin/multiBtn");
    Pass(4);  // the wait bar of the multiplayer gate
}

void ConsoleGame::Pass(double seconds) {
    if (virtualClock_) Expect("advance " + std::to_string(seconds));
}

void ConsoleGame::SignUp(const std::string& nickname) {
    Pass(2);  // the loading dots
    Expect("wait scene SignIn 20");
    Expect("click SignInManager/signInBtn");
    Expect("wait scene Register 20");
    Expect("type RegisterManager/Panel/nicknameIF " + nickname);
    Expect("click RegisterManager/Panel/btn_SendSignUp");
    auto ok = Ask("find OkBtn")["paths"];
    ASSERT_EQ(ok.size(), 1u) << name_;
    Expect("click " + ok[0].get<std::string>());
    Expect("wait text SignInManager/welcomeText " + nickname + " 20");
    Multiplayer();
}

void ConsoleGame::SignInAgain(const std::string& nickname) {
    Pass(2);
    Expect("wait text SignInManager/welcomeText " + nickname + " 20");
    Multiplayer();
    Expect("wait scene Multi_Lobby 20");
    Expect("advance 1");  // the lobby's start-up wait
}

void ConsoleGame::FirstAvatar() {
    Expect("wait scene Multi_InitSetting 20");
    Expect("advance 0.1");
    for (const char* picker : {"picker", "picker2", "picker3"})
        Expect(std::string("click Multi_InitSettingManager/shopPanel/") + picker + "/colorButtons[1]");
    Expect("click Multi_InitSettingManager/shopPanel/btn_AskComplete");
    Expect("click Multi_InitSettingManager/askPopup/okButton");
    Expect("wait scene Multi_Lobby 20");
    Expect("advance 1");  // the lobby's start-up wait
}

std::string ConsoleGame::Message() { return Active(kMessagePanel) ? Text(kMessageText) : ""; }

bool ConsoleGame::CloseMessage() {
    if (!Active(kMessagePanel)) return false;
    return Ask(std::string("click ") + kMessageOk)["ok"] == true;
}

void ConsoleGame::Quit() {
    Expect("quit");
    EXPECT_EQ(process_->Wait(20), 0) << name_;
}

}  // namespace testsupport

#pragma once
// One player's game, run headless and driven through its automation console
// the way a person plays it: signing up, setting up the first avatar,
// reaching the lobby. One data folder is one player.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace testsupport {

class ConsoleGame {
public:
    // `clock` is "virtual" (time moves by `advance` only) or "real"; null
    // (with a test failure) when the game cannot start.
    static std::unique_ptr<ConsoleGame> Start(const std::string& name, const std::filesystem::path& dataDir,
                                              const std::string& serverUrl, const std::string& clock = "virtual");
    // A game some other program started (a script), driven the same way.
    static std::unique_ptr<ConsoleGame> Attach(const std::string& name, std::unique_ptr<ChildProcess> process);

    // The parsed answer to one console line.
    nlohmann::json Ask(const std::string& line);
    // The same, failing the test unless the answer is ok.
    nlohmann::json Expect(const std::string& line);
    // The object's tree (null when there is no such object) and its text ("" without one).
    nlohmann::json Tree(const std::string& path);
    std::string Text(const std::string& path);
    // Whether the object exists and is active in the hierarchy / takes taps.
    bool Active(const std::string& path);
    bool Interactable(const std::string& path);

    // From start-up through registration to the multiplayer gate and past it.
    void SignUp(const std::string& nickname);
    // A game started again on the same folder: the automatic sign-in, then
    // the multiplayer gate into the lobby.
    void SignInAgain(const std::string& nickname);
    // The first avatar set-up, into the lobby.
    void FirstAvatar();
    // Waits until the multiplayer button takes taps, taps it and lets the gate's wait bar run.
    void Multiplayer();
    // Taps the OK button of the message box on top; false when none is shown.
    bool CloseMessage();
    // The text of the message box on top ("" when none is shown).
    std::string Message();
    void Quit();

    const std::string& name() const { return name_; }
    ChildProcess& process() { return *process_; }

private:
    // Lets a start-up wait of the game pass on the virtual clock; on the
    // real clock it passes by itself while the waits that follow pump.
    void Pass(double seconds);

    std::string name_;
    bool virtualClock_ = true;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport

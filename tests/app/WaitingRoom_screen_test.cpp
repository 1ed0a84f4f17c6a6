// The waiting room as a host sees it, drawn headless by the game executable
// against the development server executable and read back: the seats in two
// columns beside the chat log, the ready and start buttons under the log,
// the chat input at the foot, and a typed line in the log.
//
// The picture is 540 x 960 over the 1080 x 1920 canvas (a layout unit is half
// a pixel); boxes are screen pixels from the top-left, as a PNG is read.
// MURVALE_KEEP_SHOTS=1 keeps the picture (the folder is printed).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ui/Builders.h"
#include "engine/ui/Selectable.h"
#include "engine/window/Backend.h"
#include "support/ConsoleAsk.h"
#include "support/ConsoleGame.h"
#include "support/DevServerProcess.h"
#include "support/GameServerInProcess.h"
#include "support/PixelBox.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testsupport::Box;

bool Near(std::uint32_t pixel, const engine::Color& c, int tolerance) {
    auto ch = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    const int r = static_cast<int>(pixel >> 24), g = static_cast<int>((pixel >> 16) & 0xFF),
              b = static_cast<int>((pixel >> 8) & 0xFF);
    return std::abs(r - ch(c.r)) <= tolerance && std::abs(g - ch(c.g)) <= tolerance && std::abs(b - ch(c.b)) <= tolerance;
}

// The part of the box within a few steps of the colour.
double Share(const engine::RenderTarget& p, Box box, const engine::Color& colour) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) n += Near(p.pixels[static_cast<std::size_t>(y) * p.width + x], colour, 3);
    return static_cast<double>(n) / box.Area();
}

class WaitingRoomScreen : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::FreshTestDir("waiting-room");
        fs::create_directories(root_ / "devserver");
        server_ = testsupport::DevServerProcess::Start(root_ / "devserver", testsupport::ShippedWorld(),
                                                       {"--new-account", "lp=100,tickets=3,tutorial=1"});
        ASSERT_TRUE(server_);
    }
    void TearDown() override {
        game_.reset();
        server_.reset();
        const char* keep = std::getenv("MURVALE_KEEP_SHOTS");
        if (keep && std::string(keep) == "1") {
            std::printf("screenshot kept in %s\n", root_.c_str());
            return;
        }
        fs::remove_all(root_);
    }

    std::string PathOf(const std::string& name, const std::string& under) {
        const json paths = game_->Ask("find " + name)["paths"];
        for (const auto& p : paths)
            if (p.get<std::string>().starts_with(under)) return p;
        ADD_FAILURE() << "no " << name << " under " << under;
        return "";
    }

    fs::path root_;
    std::unique_ptr<testsupport::DevServerProcess> server_;
    std::unique_ptr<testsupport::ConsoleGame> game_;
};

TEST_F(WaitingRoomScreen, SeatsInTwoColumnsBesideTheLogWithTheButtonsAndTheInputUnderIt) {
    const auto& theme = engine::ui::CurrentTheme();
    game_ = testsupport::ConsoleGame::Start("A", root_ / "A", server_->BaseUrl());
    ASSERT_TRUE(game_);
    game_->SignUp("Alice");
    ASSERT_EQ(testsupport::PostStatus(server_->BaseUrl() + ":7005/dev/account", json{{"userid", 1001}}.dump()), 200);
    game_->FirstAvatar();
    game_->Expect("wait text Multi_Lobby/lobbyPanel/myInfoCard/idText Alice 20");

    game_->Expect("click Multi_Lobby/lobbyPanel/btn_AddMakeRoomScene");
    game_->Expect("wait scene Multi_Lobby_MakeRoom 20");
    game_->Expect("type " + PathOf("roomNameIF", "Multi_Lobby_MakeRoom") + " RoomA");
    game_->Expect("click " + PathOf("createBtn", "Multi_Lobby_MakeRoom"));
    game_->Expect("wait scene Multi_Ingame 20");
    game_->Expect("wait text Multi_Ingame/txt_roomID \"ID : \" 20");
    const std::string input = "Multi_Ingame/ingamePanel/lowerSpace/IF_chat";
    game_->Expect("type " + input + " hello");
    game_->Expect("submit " + input);
    // the line shows when the server relays it
    bool relayed = false;
    for (int i = 0; i < 100 && !relayed; ++i) {
        game_->Expect("advance 0.1");
        relayed = game_->Tree("Multi_Ingame/ingamePanel/chatWindow/ChatParent").dump().find("hello") != std::string::npos;
    }
    EXPECT_TRUE(relayed);
    EXPECT_EQ(game_->Text("Multi_Ingame/ingamePanel/LeftContainer/Slot0"), "Alice");
    EXPECT_TRUE(game_->Active("Multi_Ingame/ingamePanel/ButtonsDummy/buttonGroupParent/btn_Start")) << "the host's";

    const auto path = root_ / "room.png";
    ASSERT_EQ(game_->Ask("screenshot \"" + path.string() + "\"")["ok"], true);
    const auto picture = engine::window::LoadPng(path.string());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 540);
    ASSERT_EQ(picture->height, 960);
    const auto& p = *picture;

    // four seats a column, on the left and on the right of the log
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const int top = 185 + row * 175;
        EXPECT_LT(Share(p, {10, top, 118, top + 150}, theme.background), 0.2) << "left seat";
        EXPECT_LT(Share(p, {422, top, 530, top + 150}, theme.background), 0.2) << "right seat";
    }
    EXPECT_LT(Share(p, {150, 300, 390, 500}, theme.background), 0.05) << "the log's darker frame";
    EXPECT_GT(Share(p, {150, 828, 255, 858}, theme.button), 0.5) << "the ready button";
    // the input keeps the focus after a line (typing goes on): its box is tinted
    EXPECT_GT(Share(p, {140, 902, 340, 938}, engine::ui::ColorBlock{}.selectedColor), 0.8) << "the chat input";
    EXPECT_GT(Share(p, {12, 40, 528, 80}, theme.panel), 0.3) << "the upper panel";
}

}  // namespace

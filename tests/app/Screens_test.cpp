// Headless screenshots of the executable's first screens, taken through its
// console against the development server in process with the shipped world,
// and read back: each must show its widgets where the layout puts them, in
// the theme's colours, with no text run off the screen's edge.
//
// The picture is 540 x 960 over the 1080 x 1920 canvas, so a layout unit is
// half a pixel; boxes are screen pixels from the top-left, as a PNG is read.
// MURVALE_KEEP_SHOTS=1 keeps the pictures (the folder is printed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_set>

#include "TestServer.h"
#include "dev/GameServer.h"
#include "engine/ui/Builders.h"
#include "engine/window/Backend.h"
#include "support/ConsoleAsk.h"
#include "support/GameServerInProcess.h"
#include "support/PixelBox.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb Of(const engine::Color& c) {
    auto ch = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

Rgb At(const engine::RenderTarget& p, int x, int y) {
    const std::uint32_t v = p.pixels[static_cast<std::size_t>(y) * p.width + x];
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF)};
}

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

using testsupport::Box;

// Pixels in the box within `tolerance` of the colour (text edges blend, so
// text is counted by its near-solid core).
int Count(const engine::RenderTarget& p, Box box, Rgb colour, int tolerance = 24) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) n += Near(At(p, x, y), colour, tolerance);
    return n;
}

double Share(const engine::RenderTarget& p, Box box, Rgb colour) {
    return static_cast<double>(Count(p, box, colour, 3)) / box.Area();
}

std::size_t DistinctColours(const engine::RenderTarget& p) {
    std::unordered_set<std::uint32_t> seen(p.pixels.begin(), p.pixels.end());
    return seen.size();
}

// Pixels of the colour in the outermost `margin` pixels: text cut by the edge.
int OnTheEdge(const engine::RenderTarget& p, Rgb colour, int margin = 4) {
    const int w = p.width, h = p.height;
    return Count(p, {0, 0, w, margin}, colour) + Count(p, {0, h - margin, w, h}, colour) +
           Count(p, {0, margin, margin, h - margin}, colour) + Count(p, {w - margin, margin, w, h - margin}, colour);
}

// The sign-in screen's sign out, forum, news and quit buttons.
constexpr Box kCornerButtons[] = {{15, 900, 145, 945}, {155, 900, 285, 945}, {295, 900, 395, 945}, {425, 15, 525, 60}};

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::FreshTestDir("screens");
        server_ = std::make_unique<devserver::TestServer>();
        game_ = testsupport::InstallGameServer(*server_, root_ / "devserver");
    }
    void TearDown() override {
        child_.reset();
        server_.reset();
        game_.reset();
        const char* keep = std::getenv("MURVALE_KEEP_SHOTS");
        if (keep && std::string(keep) == "1") {
            std::printf("screenshots kept in %s\n", (root_ / "shots").c_str());
            return;
        }
        fs::remove_all(root_);
    }

    testsupport::ChildProcess& StartGame() {
        std::string error;
        child_ = testsupport::ChildProcess::Start(
            testsupport::GameExecutable(),
            {"--headless", "--console", "--clock", "virtual", "--data-dir", (root_ / "game").string(), "--server",
             server_->BaseUrl()},
            {}, &error);
        EXPECT_TRUE(child_) << error;
        return *child_;
    }
    json Ask(const std::string& line) { return testsupport::AskConsole(*child_, line); }
    void Expect(const std::string& line) {
        auto answer = Ask(line);
        ASSERT_EQ(answer["ok"], true) << line << " -> " << answer.dump();
    }
    // The current frame, written by the game and read back.
    engine::RenderTarget Shot(const std::string& name) {
        const auto path = root_ / "shots" / (name + ".png");
        auto answer = Ask("screenshot \"" + path.string() + "\"");
        EXPECT_EQ(answer["ok"], true) << answer.dump();
        auto picture = engine::window::LoadPng(path.string());
        EXPECT_TRUE(picture) << path;
        if (!picture) return {};
        EXPECT_EQ(picture->width, 540);
        EXPECT_EQ(picture->height, 960);
        return *picture;
    }

    fs::path root_;
    std::unique_ptr<devserver::dev::GameServer> game_;
    std::unique_ptr<devserver::TestServer> server_;
    std::unique_ptr<testsupport::ChildProcess> child_;
};

TEST_F(Screens, StartUpSignInAndRegistrationAreDrawnWhereTheirLayoutPutsThem) {
    const auto& theme = engine::ui::CurrentTheme();
    const Rgb background = Of(theme.background), panel = Of(theme.panel), button = Of(theme.button),
              onButton = Of(theme.textOnButton), text = Of(theme.text), input = Of(theme.input),
              placeholder = Of(theme.placeholder);
    StartGame();
    ASSERT_TRUE(child_);

    // start-up: light text and the quit button on the dark background
    Expect("advance 0.5");  // a loading dot or two
    {
        SCOPED_TRACE("start-up");
        auto p = Shot("1-startup");
        ASSERT_FALSE(p.pixels.empty());
        EXPECT_GT(DistinctColours(p), 16u);
        EXPECT_GT(Share(p, {0, 0, 540, 960}, background), 0.8);
        EXPECT_GT(Count(p, {150, 440, 390, 520}, panel), 150) << "the loading text";
        EXPECT_GT(Count(p, {400, 900, 536, 956}, panel), 15) << "the version";
        EXPECT_GT(Share(p, {170, 805, 370, 860}, button), 0.6) << "the quit button";
        EXPECT_GT(Count(p, {170, 805, 370, 860}, onButton), 20) << "its label";
        EXPECT_EQ(OnTheEdge(p, panel), 0);
    }

    Expect("advance 2");
    Expect("wait scene SignIn 20");
    // a new player: the sign-in button waits for the platform's window
    ASSERT_EQ(Ask("tree SignInManager/signInBtn")["tree"]["interactable"], true);
    {
        SCOPED_TRACE("sign-in");
        auto p = Shot("2-signin");
        ASSERT_FALSE(p.pixels.empty());
        EXPECT_GT(DistinctColours(p), 16u);
        const Box signIn{110, 470, 430, 530};
        EXPECT_GT(Share(p, signIn, button), 0.6) << "the sign-in button";
        EXPECT_GT(Count(p, signIn, onButton), 50) << "its label";
        EXPECT_LT(Share(p, {60, 60, 480, 270}, background), 0.01) << "the title picture fills its box";
        EXPECT_GT(Share(p, {60, 60, 480, 270}, button), 0.05) << "the title picture's emblem";
        EXPECT_GT(Count(p, {100, 625, 440, 655}, onButton), 100) << "the notice";
        EXPECT_EQ(Count(p, {0, 625, 100, 655}, onButton) + Count(p, {440, 625, 540, 655}, onButton), 0)
            << "the notice is centred";
        EXPECT_GT(Count(p, {400, 860, 536, 895}, onButton), 15) << "the version";
        for (const Box b : kCornerButtons)
            EXPECT_GT(Share(p, b, button), 0.5) << "a corner button at " << b.x0 << "," << b.y0;
        EXPECT_EQ(OnTheEdge(p, onButton), 0);
    }
    // the picture's button is the one a tap there reaches (y counts up from the bottom)
    auto hit = Ask("tap 270 460");
    EXPECT_EQ(hit["hit"], "SignInManager/signInBtn") << hit.dump();
    Expect("wait scene Register 20");
    {
        SCOPED_TRACE("registration");
        auto p = Shot("3-register");
        ASSERT_FALSE(p.pixels.empty());
        EXPECT_GT(DistinctColours(p), 16u);
        EXPECT_GT(Share(p, {0, 0, 540, 960}, panel), 0.6) << "the panel covers the sign-in screen";
        for (const Box b : kCornerButtons)
            EXPECT_EQ(Count(p, b, button, 3), 0) << "the sign-in screen shows through at " << b.x0 << "," << b.y0;
        EXPECT_GT(Count(p, {180, 70, 360, 110}, text), 80) << "the title";
        EXPECT_GT(Count(p, {25, 245, 515, 335}, text), 400) << "the rules of a nickname";
        EXPECT_GT(Share(p, {80, 518, 460, 562}, input), 0.6) << "the nickname field";
        EXPECT_GT(Count(p, {80, 518, 460, 562}, placeholder), 40) << "its placeholder";
        EXPECT_GT(Share(p, {110, 600, 430, 660}, button), 0.6) << "the register button";
        EXPECT_GT(Count(p, {110, 600, 430, 660}, onButton), 40) << "its label";
        EXPECT_EQ(OnTheEdge(p, text), 0);
    }
    // a nickname longer than the field: one line that shows its end, inside the field
    Expect("type RegisterManager/Panel/nicknameIF 가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허끝");
    {
        SCOPED_TRACE("a long nickname");
        auto p = Shot("4-long-nickname");
        ASSERT_FALSE(p.pixels.empty());
        EXPECT_GT(Count(p, {380, 518, 460, 562}, text), 40) << "the end of the nickname";
        EXPECT_EQ(Count(p, {60, 562, 480, 600}, text) + Count(p, {60, 480, 480, 518}, text), 0)
            << "nothing above or below the field";
        EXPECT_EQ(Count(p, {0, 518, 84, 562}, text) + Count(p, {456, 518, 540, 562}, text), 0)
            << "nothing beside the field or on its padding";
    }
    // refused: the message wraps at the spaces between its words, under a lone OK in the middle
    Expect("click RegisterManager/Panel/btn_SendSignUp");
    {
        SCOPED_TRACE("the refusal");
        auto p = Shot("5-refusal");
        ASSERT_FALSE(p.pixels.empty());
        EXPECT_GT(Share(p, {195, 600, 345, 645}, button), 0.6) << "OK in the middle";
        EXPECT_EQ(Count(p, {55, 595, 185, 650}, button, 3) + Count(p, {355, 595, 485, 650}, button, 3), 0)
            << "nothing beside it";
    }
    Expect("quit");
    EXPECT_EQ(child_->Wait(20), 0);
}

}  // namespace

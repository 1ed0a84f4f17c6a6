// murvale: the game, in a window (or drawn offscreen with --headless); with --console it is driven by one
// command per line on standard input (see docs/console.md).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/AdOverlay.h"
#include "app/AppConfig.h"
#include "app/Console.h"
#include "app/GameSetup.h"
#include "app/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/sdk/LocalPlatform.h"
#include "engine/window/Backend.h"

namespace {

using Clock = engine::FramePacer::Clock;

// Lines from a file descriptor without blocking the frame loop.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // The next complete line; nullopt when none came before the deadline
    // (none: wait for one), at end of input, or when a signal interrupted the wait.
    std::optional<std::string> ReadLine(std::optional<Clock::time_point> deadline) {
        while (true) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            if (eof_) {
                if (buffer_.empty()) return std::nullopt;
                return std::exchange(buffer_, {});  // a last line without a newline
            }
            // to the nanosecond: a wait rounded to whole milliseconds would
            // spin through the last one
            timespec wait{};
            if (deadline) {
                auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now()).count();
                if (left < 0) left = 0;
                wait.tv_sec = static_cast<time_t>(left / 1'000'000'000);
                wait.tv_nsec = static_cast<long>(left % 1'000'000'000);
            }
            pollfd p{fd_, POLLIN, 0};
            int ready = ::ppoll(&p, 1, deadline ? &wait : nullptr, nullptr);
            if (ready < 0) {
                if (errno == EINTR) return std::nullopt;
                eof_ = true;
                continue;
            }
            if (ready == 0) return std::nullopt;
            char chunk[4096];
            ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                eof_ = true;
                continue;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    bool eof() const { return eof_ && buffer_.empty(); }

private:
    int fd_;
    std::string buffer_;
    bool eof_ = false;
};

void OnStopSignal(int) { engine::Application::Quit(); }

void InstallSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocked read returns and the loop sees the quit
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a closed stdout is seen as a failed write
}

bool WriteAnswer(const std::string& answer) {
    std::string line = answer + "\n";
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) return false;
    return std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::ParseAppConfig(args, app::ConfigDefaults::FromEnvironment(argv[0]));
    if (parsed.help) {
        std::printf("%s\n", app::AppUsage());
        return 0;
    }
    if (!parsed.ok()) {
        std::fprintf(stderr, "murvale: %s\n%s\n", parsed.error.c_str(), app::AppUsage());
        return 2;
    }
    const auto& config = parsed.config;
    InstallSignals();

    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "murvale: cannot create data folder '%s': %s\n", config.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    engine::Application::persistentDataPath = config.dataDir;
    if (!engine::PlayerPrefs::Open((std::filesystem::path(config.dataDir) / "prefs.sqlite").string())) {
        std::fprintf(stderr, "murvale: cannot open the preferences in '%s'\n", config.dataDir.c_str());
        return 1;
    }
    engine::Resources::SetRoot(config.resourcesDir);
    if (config.seed) engine::Random::InitState(*config.seed);
    if (!config.configFile.empty()) engine::Log::Info("configuration from " + config.configFile);
    if (config.testBuild()) engine::Log::Info("test build against " + engine::RedactUrl(config.serverUrl));

    {
        engine::Engine engine({.virtualClock = config.virtualClock});
        // headless (or without a display) the frames are drawn offscreen, for screenshots
        engine::window::Backend backend;
        if (config.headless || !backend.StartWindow()) backend.StartOffscreen();
        app::ConfigureGame(config);
        app::RegisterGameScenes();
        engine::SceneManager::LoadScene(0);
        engine.Tick(0);  // the start-up scene is there before the first command
        if (auto* local = dynamic_cast<engine::sdk::LocalPlatform*>(&engine::sdk::Sdk())) app::AdOverlay::Create(*local);

        app::Console console(engine);
        console.screenshot = [&backend](const std::string& file) {
            return backend.Screenshot(file) ? std::string() : "cannot write " + file;
        };
        LineReader input(STDIN_FILENO);
        // on the virtual clock the console moves time only by its commands
        const bool commandsOnly = config.console && config.virtualClock;
        // a window without the console ends when it is closed, whatever standard input
        // is (a launcher's /dev/null ends at once); elsewhere end of input is a quit
        const bool readsInput = config.console || backend.mode() != engine::window::BackendMode::Window;
        engine::FramePacer pacer;
        while (!engine::Application::IsQuitRequested()) {
            std::optional<Clock::time_point> due;
            if (!commandsOnly) due = pacer.due();
            if (!readsInput) {
                pacer.SleepUntilDue();
            } else if (auto line = input.ReadLine(due)) {
                if (config.console) {
                    if (!WriteAnswer(console.Execute(*line))) break;
                    if (console.quitRequested()) break;
                }
            } else if (input.eof()) {
                break;  // end of input is a quit
            }
            if (!commandsOnly && pacer.IsDue()) {
                engine.Tick(config.virtualClock ? engine.fixedDelta() : -1.0);
                pacer.FrameDone();
            }
        }
    }
    engine::PlayerPrefs::Save();
    return 0;
}

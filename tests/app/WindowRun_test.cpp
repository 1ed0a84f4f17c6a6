// The executable in a window without the console (on SDL's dummy video
// driver): standard input means nothing to it, so a launcher's closed input
// does not end the game; a stop signal does, cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestServer.h"
#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowRun, RunsOnAfterTheEndOfStandardInputAndStopsOnSigterm) {
    const auto dir = fs::temp_directory_path() / ("murvale-window-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    devserver::TestServer server;  // start-up asks it and gets nothing
    std::string error;
    auto child = testsupport::ChildProcess::Start(
        testsupport::GameExecutable(), {"--data-dir", dir.string(), "--server", server.BaseUrl()},
        {.env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, .stderrPath = {}}, &error);
    ASSERT_TRUE(child) << error;
    child->CloseInput();
    // its first request comes after it has set up its signals, even on a busy
    // machine, and after its input ended: it ran on past that end
    ASSERT_TRUE(server.WaitForRequest([](const devserver::Request& r) { return r.path == "/language"; }, 30));
    EXPECT_FALSE(child->Wait(0)) << "the game ended with its input";
    ASSERT_EQ(::kill(child->pid(), SIGTERM), 0);
    EXPECT_EQ(child->Wait(20), 0);
    fs::remove_all(dir);
}

}  // namespace

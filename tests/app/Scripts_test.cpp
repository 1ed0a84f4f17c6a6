// The helper scripts of the repository, run as a person would run them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <functional>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Script(const char* name) { return std::string(MURVALE_SOURCE_DIR) + "/scripts/" + name; }

// The first line the script prints, and its exit code.
std::pair<std::string, int> RunScript(const std::string& script, const std::vector<std::string>& args,
                                std::vector<std::string> env) {
    testsupport::ChildProcess::Options options;
    // the caller's own job count (MURVALE_JOBS=3 scripts/test) is not what is tested
    options.env = {"MURVALE_JOBS="};
    options.env.insert(options.env.end(), env.begin(), env.end());
    std::string error;
    auto child = testsupport::ChildProcess::Start(script, args, options, &error);
    EXPECT_TRUE(child) << error;
    if (!child) return {"", -1};
    auto line = child->ReadLine(20).value_or("");
    return {line, child->Wait(20).value_or(-1)};
}

TEST(JobsScript, CountsMemoryAsWellAsCores) {
    auto dir = testsupport::FreshTestDir("jobs");
    auto meminfo = [&](const char* text) {
        std::ofstream(dir / "meminfo") << text;
        return "MURVALE_MEMINFO=" + (dir / "meminfo").string();
    };
    const auto noCgroup = "MURVALE_CGROUP=" + (dir / "none").string();
    struct Case {
        const char* what;
        const char* meminfo;
        const char* cores;
        std::vector<std::string> args;
        const char* jobs;
    };
    const Case cases[] = {
        {"memory is short", "MemTotal: 8000000 kB\nMemAvailable: 6291456 kB\n", "16", {}, "3"},  // 6 GB / 2 GB
        {"cores are short", "MemAvailable: 67108864 kB\n", "4", {}, "4"},
        {"another job size", "MemAvailable: 6291456 kB\n", "16", {"512"}, "12"},
        {"hardly any memory", "MemAvailable: 100000 kB\n", "8", {}, "1"},
        {"no MemAvailable line", "MemFree: 4194304 kB\n", "8", {}, "2"},
    };
    for (const auto& c : cases) {
        auto [line, code] = RunScript(Script("jobs"), c.args, {meminfo(c.meminfo), std::string("MURVALE_CORES=") + c.cores, noCgroup});
        EXPECT_EQ(code, 0) << c.what;
        EXPECT_EQ(line, c.jobs) << c.what;
    }
    // a container's limit counts when it is lower than the machine's free memory
    fs::create_directories(dir / "cg");
    std::ofstream(dir / "cg" / "memory.max") << 4294967296LL << "\n";       // 4 GB
    std::ofstream(dir / "cg" / "memory.current") << 1073741824LL << "\n";   // 1 GB used
    auto [line, code] = RunScript(Script("jobs"), {}, {meminfo("MemAvailable: 67108864 kB\n"), "MURVALE_CORES=16",
                                                 "MURVALE_CGROUP=" + (dir / "cg").string()});
    EXPECT_EQ(line, "1");  // 3 GB left of the limit
    EXPECT_EQ(RunScript(Script("jobs"), {}, {"MURVALE_JOBS=5"}).first, "5");
    EXPECT_EQ(RunScript(Script("jobs"), {"lots"}, {}).second, 2);
    fs::remove_all(dir);
}

// Whether something accepts connections at host:port.
bool Listening(const std::string& host, int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool Eventually(const std::function<bool()>& holds, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return holds();
}

TEST(RunScript, ASecondRunIsASecondPlayerOnTheSameServerThatStaysUntilTheLastGameEnds) {
    auto dir = testsupport::FreshTestDir("run");
    // an address of its own, so that runs of other tests do not meet
    const std::string host = "127.0.2." + std::to_string(2 + ::getpid() % 250);
    testsupport::ChildProcess::Options options;
    options.env = {"MURVALE_BUILD_DIR=" + std::string(std::getenv("MURVALE_BINARY_DIR") ? std::getenv("MURVALE_BINARY_DIR")
                                                                                          : MURVALE_BINARY_DIR),
                   "MURVALE_DEVSERVER_HOST=" + host, "XDG_DATA_HOME=" + dir.string(), "DISPLAY=", "WAYLAND_DISPLAY="};
    auto start = [&] {
        std::string error;
        auto child = testsupport::ChildProcess::Start(Script("run"), {}, options, &error);
        EXPECT_TRUE(child) << error;
        return child;
    };
    auto ask = [](testsupport::ChildProcess& c, const std::string& line) {
        EXPECT_TRUE(c.WriteLine(line));
        return c.ReadLine(60).value_or("no answer");
    };
    const auto data = dir / "murvale";

    auto first = start();
    ASSERT_TRUE(first);
    EXPECT_EQ(ask(*first, "scenes").rfind("{\"ok\":true", 0), 0u);
    EXPECT_TRUE(Listening(host, 7003));
    auto second = start();
    ASSERT_TRUE(second);
    EXPECT_EQ(ask(*second, "scenes").rfind("{\"ok\":true", 0), 0u);
    // each player has a data folder of its own, and so a platform player of its own
    EXPECT_TRUE(fs::exists(data / "prefs.sqlite"));
    EXPECT_TRUE(fs::exists(data / "player2" / "prefs.sqlite"));

    // the first game ends; the server stays for the second
    ask(*first, "quit");
    EXPECT_EQ(first->Wait(30), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(Listening(host, 7003));
    // a third run while the second plays takes the folder the first left
    auto third = start();
    ASSERT_TRUE(third);
    EXPECT_EQ(ask(*third, "scenes").rfind("{\"ok\":true", 0), 0u);
    EXPECT_FALSE(fs::exists(data / "player3"));
    ask(*third, "quit");
    EXPECT_EQ(third->Wait(30), 0);

    // the last game ends: the server goes with it
    ask(*second, "quit");
    EXPECT_EQ(second->Wait(30), 0);
    EXPECT_TRUE(Eventually([&] { return !Listening(host, 7003); }, 10)) << "the server outlived its last game";
    // its keeper is done once it has taken its note of the server away
    EXPECT_TRUE(Eventually([&] { return !fs::exists(data / ("devserver-" + host + ".pid")); }, 10));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

// The helper scripts of the repository, run as a person would run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Script(const char* name) { return std::string(MURVALE_SOURCE_DIR) + "/scripts/" + name; }

// The first line the script prints, and its exit code.
std::pair<std::string, int> RunScript(const std::string& script, const std::vector<std::string>& args,
                                std::vector<std::string> env) {
    testsupport::ChildProcess::Options options;
    options.env = std::move(env);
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

}  // namespace

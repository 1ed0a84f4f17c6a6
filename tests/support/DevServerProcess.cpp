/*
 * Runs the server executable as a child process, moving on to another loopback address when a
 * start fails, and stops the child on destruction. The child's stderr goes to a log file, which
 * Start, CountLog and WaitForLog read again from the top at each look. One polling helper, Within,
 * does the waiting for both Start and WaitForLog.
 */
#include "support/DevServerProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// 127.X.Y.Z from the process id and the attempt, never 127.0.0.1, so that
// tests running side by side and a developer's own server never meet.
std::string CandidateAddress(int attempt) {
    const unsigned n = static_cast<unsigned>(::getpid()) * 7919u + static_cast<unsigned>(attempt) * 104729u;
    return "127.200." + std::to_string(1 + n % 254) + "." + std::to_string(1 + (n / 254) % 254);
}

template <class Holds>
bool Within(double seconds, Holds holds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (true) {
        // Tested before the deadline, so a limit of 0 still looks once and a condition met during
        // the last sleep counts.
        if (holds()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::string DevServerExecutable() {
    // The environment variable wins over the directory compiled in under the same name.
    const char* dir = std::getenv("MURVALE_BINARY_DIR");
    return std::string(dir ? dir : MURVALE_BINARY_DIR) + "/murvale-devserver";
}

std::unique_ptr<DevServerProcess> DevServerProcess::Start(const std::filesystem::path& dataDir,
                                                          const std::filesystem::path& worldDir,
                                                          const std::vector<std::string>& args) {
    std::unique_ptr<DevServerProcess> server(new DevServerProcess());
    server->logPath_ = dataDir / "devserver.log";
    for (int attempt = 0; attempt < 8; ++attempt) {
        server->address_ = CandidateAddress(attempt);
        std::vector<std::string> all{"--host", server->address_, "--data-dir", dataDir.string(), "--world",
                                     worldDir.string()};
        all.insert(all.end(), args.begin(), args.end());
        ChildProcess::Options options;
        options.stderrPath = server->logPath_.string();
        std::string error;
        server->process_ = ChildProcess::Start(DevServerExecutable(), all, options, &error);
        // A child that cannot be started at all ends the attempts at once; only an early exit or a
        // timeout leads to the next address.
        if (!server->process_) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        // serving, or gone (the address taken): whichever comes first
        bool exited = false;
        // True means either outcome, and `exited` tells them apart; false means 20 seconds passed
        // with neither. Eight such timeouts make about 160 seconds before Start gives up.
        const bool serving = Within(20, [&] {
            if (server->CountLog("devserver: serving") > 0) return true;
            exited = server->process_->Wait(0).has_value();
            return exited;
        });
        if (serving && !exited) return server;
        server->process_.reset();
    }
    std::ifstream log(server->logPath_);
    ADD_FAILURE() << "the development server never started serving: " << log.rdbuf();
    return nullptr;
}

DevServerProcess::~DevServerProcess() {
    // Null when Start failed, since it lets go of the process before it returns null.
    if (!process_) return;
    ::kill(process_->pid(), SIGTERM);
    if (!process_->Wait(10)) process_->Kill();
}

std::vector<std::string> DevServerProcess::LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(logPath_);
    // A log that does not exist yet gives no lines, and a last line still without its newline is
    // returned as it stands.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int DevServerProcess::CountLog(const std::string& text) const {
    int n = 0;
    for (const auto& line : LogLines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

bool DevServerProcess::WaitForLog(const std::string& text, double timeoutSeconds, int count) const {
    // Counts from the top of the log, not from the call: to wait for a second occurrence, pass a
    // count of 2.
    return Within(timeoutSeconds, [&] { return CountLog(text) >= count; });
}

}  // namespace testsupport

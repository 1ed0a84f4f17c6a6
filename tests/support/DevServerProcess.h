#pragma once
// The development server executable on a loopback address of its own, its
// log (one line per request and per socket event) kept in a file the tests
// read the way a tester reads the server's console.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace testsupport {

// The dev server executable of this build, beside the game's.
std::string DevServerExecutable();

class DevServerProcess {
public:
    // Serves from `dataDir` (made fresh by the caller) and `worldDir` with
    // `args` added; null (with a test failure) when it never starts serving.
    static std::unique_ptr<DevServerProcess> Start(const std::filesystem::path& dataDir,
                                                   const std::filesystem::path& worldDir,
                                                   const std::vector<std::string>& args = {});
    ~DevServerProcess();  // stops it as Ctrl-C would
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    const std::string& Address() const { return address_; }
    std::string BaseUrl() const { return "http://" + address_; }
    std::string SocketBaseUrl() const { return "ws://" + address_; }

    // Every log line written so far.
    std::vector<std::string> LogLines() const;
    // Lines that contain `text`.
    int CountLog(const std::string& text) const;
    // Waits (wall clock, at most `timeoutSeconds`) until `count` lines contain `text`.
    bool WaitForLog(const std::string& text, double timeoutSeconds = 10, int count = 1) const;

private:
    DevServerProcess() = default;
    std::string address_;
    std::filesystem::path logPath_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport

#pragma once
// A child process driven through its standard input and output, for tests
// that run the real executables (the automation console, the dev server).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The game executable of this build (MURVALE_BINARY_DIR from the environment,
// else the build that compiled the tests).
std::string GameExecutable();

class ChildProcess {
public:
    struct Options {
        // Extra environment entries ("NAME=value"), added to the parent's;
        // one of a name the parent has replaces the parent's.
        std::vector<std::string> env;
        // Where the child's stderr goes: a file path, or empty for /dev/null
        // (inherited instead when MURVALE_TEST_LOG is set).
        std::string stderrPath;
    };

    // Starts `program` with `args`; null (with `error` set) when it cannot.
    static std::unique_ptr<ChildProcess> Start(const std::string& program, const std::vector<std::string>& args,
                                               const Options& options, std::string* error = nullptr);
    static std::unique_ptr<ChildProcess> Start(const std::string& program, const std::vector<std::string>& args) {
        return Start(program, args, Options{});
    }
    ~ChildProcess();  // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes text plus a newline to the child's stdin; false when it is closed.
    bool WriteLine(std::string_view line);
    // The next line of the child's stdout (without the newline); nullopt on
    // time-out or end of output.
    std::optional<std::string> ReadLine(double timeoutSeconds);
    // Ends the child's stdin (it sees end of input).
    void CloseInput();
    // Waits for the exit; the exit code, 128 + signal when killed by one, or
    // nullopt on time-out.
    std::optional<int> Wait(double timeoutSeconds);
    void Kill();
    int pid() const { return pid_; }

private:
    ChildProcess() = default;
    int pid_ = -1;
    int in_ = -1;   // our end of the child's stdin
    int out_ = -1;  // our end of the child's stdout
    std::string buffer_;
    bool eof_ = false;
    std::optional<int> exitCode_;
};

}  // namespace testsupport

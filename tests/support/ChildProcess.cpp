#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace testsupport {

std::string GameExecutable() {
    const char* dir = std::getenv("MURVALE_BINARY_DIR");
    return std::string(dir ? dir : MURVALE_BINARY_DIR) + "/murvale";
}

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                                  const Options& options, std::string* error) {
    // a child that dies must not kill the test with SIGPIPE
    ::signal(SIGPIPE, SIG_IGN);
    auto fail = [&](const std::string& what) -> std::unique_ptr<ChildProcess> {
        if (error) *error = what + ": " + std::strerror(errno);
        return nullptr;
    };
    int inPipe[2], outPipe[2];
    if (::pipe2(inPipe, O_CLOEXEC) != 0) return fail("pipe");
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        ::close(inPipe[0]);
        ::close(inPipe[1]);
        return fail("pipe");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    bool inheritStderr = options.stderrPath.empty() && std::getenv("MURVALE_TEST_LOG") != nullptr;
    if (!inheritStderr) {
        std::string target = options.stderrPath.empty() ? "/dev/null" : options.stderrPath;
        posix_spawn_file_actions_addopen(&actions, 2, target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    // an entry of the options replaces the parent's of that name
    auto named = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& mine : options.env) replaced = replaced || named(mine) == named(*e);
        if (!replaced) envStrings.emplace_back(*e);
    }
    envStrings.insert(envStrings.end(), options.env.begin(), options.env.end());
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    if (rc != 0) {
        ::close(inPipe[1]);
        ::close(outPipe[0]);
        errno = rc;
        return fail("cannot start " + program);
    }
    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->pid_ = pid;
    child->in_ = inPipe[1];
    child->out_ = outPipe[0];
    return child;
}

ChildProcess::~ChildProcess() {
    CloseInput();
    if (!exitCode_ && pid_ > 0) {
        // give it a moment to leave by itself after end of input
        if (!Wait(2.0)) Kill();
    }
    if (out_ >= 0) ::close(out_);
}

bool ChildProcess::WriteLine(std::string_view line) {
    if (in_ < 0) return false;
    std::string data(line);
    data += '\n';
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(in_, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> ChildProcess::ReadLine(double timeoutSeconds) {
    auto deadline = Deadline(timeoutSeconds);
    while (true) {
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (eof_ || out_ < 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char chunk[4096];
        ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            eof_ = true;
            continue;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void ChildProcess::CloseInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

std::optional<int> ChildProcess::Wait(double timeoutSeconds) {
    if (exitCode_ || pid_ <= 0) return exitCode_;
    auto deadline = Deadline(timeoutSeconds);
    // Woken by the exit itself where the kernel offers a descriptor for it.
    const int exitFd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    std::optional<int> result;
    while (true) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            result = exitCode_;
            break;
        }
        if (r < 0 && errno != EINTR) break;
        if (Clock::now() >= deadline) break;
        // keep its output flowing, so a chatty child is not stuck on a full pipe
        pollfd fds[2];
        nfds_t count = 0;
        if (exitFd >= 0) fds[count++] = {exitFd, POLLIN, 0};
        if (out_ >= 0 && !eof_) fds[count++] = {out_, POLLIN, 0};
        const int wait = exitFd >= 0 ? MillisecondsLeft(deadline) : std::min(5, MillisecondsLeft(deadline));
        if (count == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            continue;
        }
        if (::poll(fds, count, wait) <= 0) continue;
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].fd != out_ || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char chunk[4096];
            ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n > 0)
                buffer_.append(chunk, static_cast<std::size_t>(n));
            else if (n == 0)
                eof_ = true;
        }
    }
    if (exitFd >= 0) ::close(exitFd);
    return result;
}

void ChildProcess::Kill() {
    if (exitCode_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Wait(5.0);
}

}  // namespace testsupport

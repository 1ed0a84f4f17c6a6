// The bench driver: runs the real programs and measures what a benchmark in
// process cannot: idle CPU of the headless client and of the window (under
// Xvfb, next to a minimal SDL2 program at the same frame rate), start-up to
// the sign-in scene, peak memory, and the development server's requests per
// second. Then it runs the frame benchmarks, times a clean sanitized test build
// and the rebuild after one game file changed, and prints everything as one
// table.
//
//   murvale_bench_driver --build DIR --world DIR --source DIR [--seconds S] [--no-window] [--no-build]
#include <SDL.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdk/SigninToken.h"

// POSIX leaves it to the program to declare this variable. Environment reads it to build what the
// spawned programs get.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time during a long run cannot distort a
// figure.
double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// ---- child processes --------------------------------------------------------

// This process's environment with `extra` after it (a later entry wins).
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    // The result owns copies of the strings, so it must be kept in a named variable for as long as
    // Pointers' view of it is in use.
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) all.emplace_back(*e);
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// argv/envp form of `strings`; valid while they are.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    // The spawn calls take arrays of char* ending in a null pointer, hence the non-const parameter
    // and the extra element. Adding to or changing `strings` afterwards can move their text and
    // leave these pointers dangling.
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Owns one spawned process and, when piped, the parent's ends of its stdin and stdout. The
// lifetime of the object is the lifetime of the process, so the blocks in Run decide what is
// running during a measurement. Hand it on by reference, as ReachSignIn takes it: destroying a
// copy would close the same descriptors and signal the same process.
class Child {
public:
    // Starts `program` by its path, without a PATH search. A failure is not thrown but leaves pid_
    // at -1, which ok() reports. Without `pipes` the child reads and writes /dev/null, and
    // WaitForLine and Ask have nothing to work on.
    Child(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
          bool pipes) {
        // `in` carries the child's stdin and `out` its stdout; index 0 is the read end and 1 the
        // write end of each.
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (pipes) {
            if (pipe(in) != 0 || pipe(out) != 0) return;
            // File actions run in the child in the order they were added, so the pipe ends are
            // first duplicated onto 0 and 1. The child then closes the parent's ends: if it kept
            // the write end of its own stdin, it would never see end of file there when the parent
            // closes in_.
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
            posix_spawn_file_actions_addclose(&actions, in[1]);
            posix_spawn_file_actions_addclose(&actions, out[0]);
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        }
        // Error output is dropped in both modes, so it cannot mix with the answers read from
        // stdout or with the table.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        // `all` and `envs` have to outlive the spawn call, since argv and envp only point into
        // them.
        auto argv = Pointers(all);
        auto envs = Environment(env);
        auto envp = Pointers(envs);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pipes) {
            // The parent gives up the child's ends. With out[1] still open here, read() would not
            // report end of file after the child exits, and a wait would last until its timeout.
            close(in[0]);
            close(out[1]);
            in_ = in[1];
            out_ = out[0];
        }
    }
    // Closing the pipes first gives a child that reads its stdin an end of file. SIGTERM then
    // leaves it about a second, 50 polls of 20 ms, to exit by itself before SIGKILL, and the waits
    // keep it from staying behind as a zombie.
    ~Child() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ok() const { return pid_ > 0; }
    int pid() const { return pid_; }

    // Reads the output until a line starts with `prefix`; false at its end or
    // after the timeout.
    bool WaitForLine(const std::string& prefix, double timeoutSeconds) {
        // One deadline is fixed for the whole call, so output that keeps arriving without a match
        // does not extend it.
        auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        // `from` is the start of the first line not yet checked. It moves only past complete
        // lines, so a line that arrives in two reads is compared once its newline is there. The
        // buffer itself is not consumed: lines seen here stay in it and would be the first thing a
        // later Ask takes.
        std::size_t from = 0;
        while (true) {
            for (std::size_t nl; (nl = buffer_.find('\n', from)) != std::string::npos; from = nl + 1)
                if (buffer_.compare(from, prefix.size(), prefix) == 0) return true;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            // A poll that times out or is interrupted goes back to the top, where the deadline
            // decides whether to go on.
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // One console command and its one-line answer.
    std::optional<nlohmann::json> Ask(const std::string& line, double timeoutSeconds = 60) {
        // Commands go one at a time: the first complete line in the buffer counts as the answer,
        // with nothing to match it to its question. Nothing comes back when the write fails, the
        // output ends, the time runs out or the line is not JSON.
        std::string text = line + "\n";
        // This relies on main ignoring SIGPIPE. Writing to a child that has exited then fails here
        // instead of ending the driver.
        if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return std::nullopt;
        auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (true) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                // With exceptions turned off, invalid JSON gives a discarded value. The line is
                // erased before that is checked, so a bad answer is not read again by the next
                // command.
                auto answer = nlohmann::json::parse(buffer_.substr(0, nl), nullptr, false);
                buffer_.erase(0, nl + 1);
                if (answer.is_discarded()) return std::nullopt;
                return answer;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    // -1 means no process or no pipe, and the destructor tests for it before it closes or signals.
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    // Output read but not yet taken. One read can bring several lines or part of one, so the rest
    // is kept between calls.
    std::string buffer_;
};

// CPU seconds (user + system) the process has used so far.
double CpuSeconds(int pid) {
    // Gives 0 when the file cannot be read, for example because the process is gone.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The second field is the program's name in parentheses, which may itself contain spaces and
    // brackets. Searching for the last ')' and skipping it and the following space lands on field
    // 3 whatever the name is.
    auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    // `i` is the field number as the proc manual counts them: 14 is user time and 15 system time,
    // both in clock ticks. With 100 ticks a second, 120 and 30 give 1.5 seconds.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Percent of one core used over `seconds` of wall time.
double IdleCpuPercent(int pid, double seconds) {
    // The difference of two readings leaves the start-up cost out. It is divided by the time that
    // really passed, since a sleep can overrun: 0.05 CPU seconds over 10 seconds is 0.5 percent. A
    // process with several busy threads can exceed 100.
    const double before = CpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return 100.0 * (CpuSeconds(pid) - before) / SecondsSince(start);
}

// VmHWM is the high-water mark of resident memory, which the kernel gives in kB: "VmHWM: 51200 kB"
// becomes 50.0. The number starts after the six characters of the label, and stod skips the blanks
// before it and stops at the unit. Read it while the process still runs, because afterwards the
// line is gone and the result is 0.
double PeakRssMiB(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// ---- HTTP load ----------------------------------------------------------------

int Connect(const std::string& host, int port) {
    // `host` has to be a dotted IPv4 address, as no name is looked up. The caller owns the
    // returned descriptor, and -1 means there is no connection.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    // Sends small requests at once instead of letting the kernel hold them back to merge them,
    // which would add delay to the request rate.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// One request on a kept-alive connection; the status, 0 when the connection failed.
int Exchange(int fd, const std::string& request, std::string& body) {
    // MSG_NOSIGNAL makes a send on a closed connection return an error, which becomes status 0,
    // the caller's sign to reconnect.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return 0;
    std::string data;
    char chunk[16384];
    // npos means the blank line that ends the headers has not arrived yet. The header block is
    // parsed once, in the pass that finds it, and `length` is valid from then on.
    std::size_t headerEnd = std::string::npos, length = 0;
    while (true) {
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string head = data.substr(0, headerEnd);
                // Header names are case-insensitive, so the search runs on a lower-case copy.
                // Without a Content-Length the body counts as empty; chunked bodies are not
                // decoded.
                std::transform(head.begin(), head.end(), head.begin(), ::tolower);
                auto cl = head.find("content-length:");
                length = cl == std::string::npos ? 0 : std::stoul(head.substr(cl + 15));
            }
        }
        // The 4 is the blank line itself. With headers of 100 bytes and a length of 20, the answer
        // is complete at 124 bytes. Reading exactly one full answer keeps the connection in step
        // for the next request.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) break;
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return 0;
        data.append(chunk, static_cast<std::size_t>(n));
    }
    body = data.substr(headerEnd + 4, length);
    // The status starts at offset 9, after "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200.
    return data.size() > 12 ? std::atoi(data.c_str() + 9) : 0;
}

// Requests a second over `connections` kept-alive connections for `seconds`.
double RequestsPerSecond(const std::string& host, int port, const std::string& path, const std::string& token,
                         int connections, double seconds, int& failures) {
    // Each thread has its own connection and sends its next request only after the last answer, so
    // at most `connections` requests are under way. The threads share just the two counters, the
    // stop flag and the constant request text.
    std::atomic<long> done{0}, failed{0};
    std::atomic<bool> stop{false};
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nAuthorization: Bearer " + token + "\r\n\r\n";
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i)
        threads.emplace_back([&] {
            int fd = Connect(host, port);
            std::string body;
            while (!stop.load()) {
                int status = fd < 0 ? 0 : Exchange(fd, request, body);
                if (status == 200) {
                    ++done;
                    continue;
                }
                // An answer other than 200 counts as a failure but keeps its connection, since it
                // was read in full. Status 0 leaves the stream in an unknown state, so that
                // connection is replaced. A failed connect also comes through here and is tried
                // again until the time is up.
                ++failed;
                if (status == 0) {  // the server closed: a new connection
                    if (fd >= 0) close(fd);
                    fd = Connect(host, port);
                }
            }
            if (fd >= 0) close(fd);
        });
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    // Requests under way are finished and counted. The rate therefore divides by the time up to
    // the end of the joins and not by the nominal `seconds`.
    for (auto& t : threads) t.join();
    failures = static_cast<int>(failed.load());
    return static_cast<double>(done.load()) / SecondsSince(start);
}

// Opens a connection and drops it at once. Run polls with this, because a spawned server needs
// some time before it accepts.
bool Listening(const std::string& host, int port) {
    int fd = Connect(host, port);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// ---- the minimal SDL2 program the window is compared with --------------------------

int RunSdlReference() {
    // Runs in a process of its own, started through --sdl-reference, so its CPU time can be read
    // separately. It loops until SDL reports a quit; SDL turns the SIGTERM from Child's destructor
    // into that event.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) return 1;
    // Frames are due at absolute times one period (about 16.67 ms) apart. Adding to `due` instead
    // of sleeping a fixed time keeps the drawing time from lowering the frame rate, and after a
    // late frame the next sleep is shorter or returns at once.
    auto due = Clock::now();
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 30, 58, 82, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < 20; ++i) {
            // Four columns and five rows: i = 7 is column 3, row 1, at x = 395, y = 220. The last
            // one ends at 505 by 910, inside the 540 by 960 window.
            SDL_Rect r{20 + (i % 4) * 125, 40 + (i / 4) * 180, 110, 150};
            SDL_SetRenderDrawColor(renderer, 244, 246, 250, 255);
            SDL_RenderFillRect(renderer, &r);
        }
        SDL_RenderPresent(renderer);
        due += period;
        std::this_thread::sleep_until(due);
    }
    SDL_Quit();
    return 0;
}

// ---- the run ---------------------------------------------------------------------

struct Row {
    std::string what;
    std::string value;
    std::string goal;
    std::string met;  // "yes", "NO" or ""
};

// Formats with a fixed number of decimals: Fixed(3.14159, 2) gives "3.14".
std::string Fixed(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

std::string Verdict(bool ok) { return ok ? "yes" : "NO"; }

struct Options {
    fs::path build;
    fs::path world;
    fs::path source;
    // How long each idle measurement lasts, in seconds. The load on the development server uses it
    // too, but for at most 5.
    double seconds = 10;
    bool window = true;
    bool buildTimes = true;
};

// ---- the build -------------------------------------------------------------------

// Runs a command (looked up on PATH) to its end, its output appended to `log`;
// its exit status, -1 when it did not start or was killed.
int RunToEnd(std::vector<std::string> args, const std::vector<std::string>& env, const fs::path& log) {
    // `args` is taken by value because Pointers needs strings it can point into as writable text.
    // The call blocks without a time limit until the command ends.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the line that opens the log as descriptor 1. Errors then share its file offset
    // and stay in sequence with the normal output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    auto argv = Pointers(args);
    auto envs = Environment(env);
    auto envp = Pointers(envs);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    // Stays -1 when the file cannot be opened.
    double load = -1;
    in >> load;
    return load;
}

// The game file changed for the rebuild, one of the middling ones to compile.
constexpr const char* kChangedGameFile = "src/game/0.Common/PopupManager.cpp";
constexpr int kBuildJobs = 8;

// A copy of the source tree (without its builds and history) is built in the
// configuration scripts/test uses, ccache off: once from clean, then three
// times after a change to one game file, up to its test executable running
// its first test. The developer's own tree and builds are left untouched.
void MeasureBuild(const Options& o, const fs::path& tmp, std::vector<Row>& rows) {
    // Copy and build live under `tmp`, which Run deletes, while the log goes to the build
    // directory so that it can still be read afterwards. It is removed first because RunToEnd only
    // appends.
    const fs::path source = tmp / "source";
    const fs::path build = tmp / "test-build";
    const fs::path log = o.build / "test-build.log";
    fs::remove(log);
    // Adds a failed row in place of the figures. The caller returns right after it, so a broken
    // build costs its own rows and the exit status but not the rest of the table.
    auto failed = [&](const std::string& what) {
        rows.push_back({"clean sanitized test build (s)", what + " (see " + log.string() + ")", "<= 90", "NO"});
    };
    std::error_code ec;
    fs::create_directories(source, ec);
    for (const auto& entry : fs::directory_iterator(o.source, ec)) {
        const std::string name = entry.path().filename().string();
        // Leaves out everything at the top level whose name starts with a dot, and the entry
        // called "build". The filter does not reach into subdirectories.
        if (name == "build" || name.starts_with(".")) continue;
        fs::copy(entry.path(), source / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) break;
    }
    // Catches a source directory that cannot be listed as well as a copy that stopped on an error.
    if (ec) return failed("cannot copy the source tree: " + ec.message());
    const std::vector<std::string> env{"CCACHE_DISABLE=1"};
    if (RunToEnd({"cmake", "-S", source.string(), "-B", build.string(), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                  "-DMURVALE_SANITIZE=ON", "-DMURVALE_TESTS=ON"},
                 env, log) != 0)
        return failed("configuration failed");
    const std::vector<std::string> buildCommand{"cmake", "--build", build.string(), "-j", std::to_string(kBuildJobs)};
    // The load is read before the build starts, so the build's own eight jobs are not in it. It
    // helps to judge a slow figure on a busy machine. The clock starts after the configuration,
    // which is therefore not part of the clean time.
    const double load = LoadAverage();
    const auto start = Clock::now();
    if (RunToEnd(buildCommand, env, log) != 0) return failed("build failed");
    const double clean = SecondsSince(start);
    rows.push_back({"clean sanitized test build, 8 jobs, no ccache (s)", Fixed(clean, 1), "<= 90",
                    Verdict(clean <= 90)});
    rows.push_back({"load average (1 min) when the build started", Fixed(load, 2), "", ""});

    const fs::path changed = source / kChangedGameFile;
    const std::string tests = (build / "tests" / "game_tests").string();
    const std::vector<std::string> testEnv{"ASAN_OPTIONS=detect_leaks=1:abort_on_error=1",
                                           "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"};
    const std::string label = std::string("changed ") + fs::path(kChangedGameFile).filename().string() +
                              " to its tests running (s, min / median of 3)";
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        // The clock covers the edit, the incremental build and the start of the tests. A further
        // newline each time changes the file again, so that every round has something to compile.
        const auto begin = Clock::now();
        std::ofstream edit(changed, std::ios::app);
        edit << "\n";
        // Closing writes the change to disk before the build looks at the file, and a failed write
        // shows up in the stream state tested next.
        edit.close();
        if (!edit || RunToEnd(buildCommand, env, log) != 0) {
            rows.push_back({label, "rebuild failed (see " + log.string() + ")", "<= 5", "NO"});
            return;
        }
        // Piped, because GoogleTest announces each test on stdout with a line starting "[ RUN".
        // The time is taken as soon as the first one appears. The child is then stopped at the end
        // of the round, so its shutdown is not counted and it no longer runs when the next build
        // replaces the executable.
        Child run(tests, {}, testEnv, true);
        if (!run.ok() || !run.WaitForLine("[ RUN", 60)) {
            rows.push_back({label, "game_tests did not start", "<= 5", "NO"});
            return;
        }
        times.push_back(SecondsSince(begin));
    }
    std::sort(times.begin(), times.end());
    // After sorting three values, index 0 is the minimum and 1 the median. Times of 4.8, 4.1 and
    // 6.0 show as "4.1 / 4.8", and the median of 4.8 meets the goal of 5.
    rows.push_back({label, Fixed(times[0], 1) + " / " + Fixed(times[1], 1), "<= 5", Verdict(times[1] <= 5)});
}

// The --console option is always passed, as ReachSignIn and the later "quit" talk to the game
// through Ask. Each caller passes a data directory of its own, so no run starts from what another
// one stored.
std::vector<std::string> GameArgs(const fs::path& data, const std::string& server, const char* clock, bool headless) {
    std::vector<std::string> args;
    if (headless) args.push_back("--headless");
    args.insert(args.end(), {"--console", "--clock", clock, "--data-dir", data.string(), "--server", server});
    return args;
}

// Runs the game to the sign-in scene; false when it did not get there.
bool ReachSignIn(Child& game, bool virtualClock) {
    if (!game.ok()) return false;
    // On the virtual clock, time is first moved on by a command. With the real clock this step is
    // skipped.
    if (virtualClock && !game.Ask("advance 2")) return false;
    // The 90 seconds replace Ask's default limit of 60 for this one command. An answer without an
    // "ok" field compares as null and counts as not reached.
    auto reached = game.Ask("wait scene SignIn 60", 90);
    return reached && (*reached)["ok"] == true;
}

// Returns 0 when no row says "NO", 3 when one does, and 1 when a program needed for the
// measurements did not come up or failed. A failed window or build measurement only adds a row, so
// the others are still reported.
int Run(const Options& o) {
    const fs::path tmp = fs::temp_directory_path() / ("murvale-bench-" + std::to_string(getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const std::string host = "127.0.0." + std::to_string(100 + getpid() % 100);
    const std::string server = "http://" + host;
    std::vector<Row> rows;

    // Declared at function level because the games and the request load below all talk to it. It
    // stops when Run returns.
    Child devserver((o.build / "murvale-devserver").string(),
                    {"--host", host, "--data-dir", (tmp / "devserver").string(), "--world", o.world.string()}, {},
                    false);
    // Waits for up to about 5 seconds, 100 tries 50 ms apart, and goes on as soon as the port
    // accepts.
    for (int i = 0; i < 100 && !Listening(host, 7003); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Listening(host, 7003)) {
        std::fprintf(stderr, "bench: the development server did not start on %s\n", host.c_str());
        return 1;
    }
    const std::string game = (o.build / "murvale").string();

    // start-up to the sign-in scene, on the virtual clock: the fixed waits take no time
    {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            // Starts before the spawn, so the figure includes loading the program. It is real time
            // even though the game itself runs on its virtual clock.
            const auto start = Clock::now();
            Child g(game, GameArgs(tmp / ("startup" + std::to_string(i)), server, "virtual", true), {}, true);
            if (!ReachSignIn(g, true)) {
                std::fprintf(stderr, "bench: the game did not reach the sign-in scene\n");
                return 1;
            }
            times.push_back(SecondsSince(start) * 1000);
            g.Ask("quit");
        }
        std::sort(times.begin(), times.end());
        rows.push_back({"start-up to SignIn (ms, min / median of 3)", Fixed(times[0], 0) + " / " + Fixed(times[1], 0), "", ""});
    }

    // the headless client idling on the sign-in scene, real clock
    {
        Child g(game, GameArgs(tmp / "headless", server, "real", true), {}, true);
        if (!ReachSignIn(g, false)) {
            std::fprintf(stderr, "bench: the headless game did not reach the sign-in scene\n");
            return 1;
        }
        // One more second lets the work of entering the scene die down before the idle measurement
        // begins.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpu = IdleCpuPercent(g.pid(), o.seconds);
        rows.push_back({"idle headless client (% of a core)", Fixed(cpu, 2), "<= 1", Verdict(cpu <= 1)});
        // Must come before "quit", as the peak can only be read from a running process.
        rows.push_back({"peak RSS, headless client (MiB)", Fixed(PeakRssMiB(g.pid()), 1), "", ""});
        g.Ask("quit");
    }

    // the window under Xvfb, next to the minimal SDL2 program
    if (o.window) {
        // The display number lies between 90 and 98, again taken from the process id: 4321 gives
        // ":91".
        const std::string display = ":" + std::to_string(90 + getpid() % 9);
        Child xvfb("/usr/bin/Xvfb", {display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, false);
        const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
        // The X server creates this socket when it is ready for clients; starting the game earlier
        // could fail to open the display. Xvfb is declared before the two blocks below, so it
        // outlives both programs that draw on it.
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::vector<std::string> env{"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"};
        // -1 marks a figure that was not measured. `window` keeps it when the game does not reach
        // the scene, and the rows below test for that.
        double window = -1, reference = -1, rss = 0;
        {
            Child g(game, GameArgs(tmp / "window", server, "real", false), env, true);
            if (ReachSignIn(g, false)) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                window = IdleCpuPercent(g.pid(), o.seconds);
                rss = PeakRssMiB(g.pid());
            }
            g.Ask("quit");
        }
        {
            // The game's block has ended by now, so the two programs are measured one after the
            // other and do not compete for the CPU. The driver starts its own executable from the
            // build tree, and main handles this option before any other.
            Child ref((o.build / "bench" / "murvale_bench_driver").string(), {"--sdl-reference"}, {"DISPLAY=" + display},
                      false);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            reference = IdleCpuPercent(ref.pid(), o.seconds);
        }
        if (window < 0) {
            rows.push_back({"idle window under Xvfb (% of a core)", "did not reach SignIn", "<= 5", "NO"});
        } else {
            rows.push_back({"idle window under Xvfb (% of a core)", Fixed(window, 2), "<= 5, <= SDL2 reference",
                            Verdict(window <= 5 && window <= reference)});
            rows.push_back({"minimal SDL2 program, 20 rectangles at 60 fps (%)", Fixed(reference, 2), "", ""});
            rows.push_back({"peak RSS, window (MiB)", Fixed(rss, 1), "", ""});
        }
    }

    // the development server: an account read and a skin read, 8 connections
    {
        const std::int64_t platformId = 4100000000000001;
        const std::string token = engine::sdk::MakeSigninToken(
            platformId, static_cast<std::int64_t>(std::time(nullptr)), engine::sdk::DevelopmentSigninSecret);
        const std::string form = "platformid=" + std::to_string(platformId) + "&lanip=127.0.0.1&token=" + token;
        // Signs in once over plain HTTP, since the reads below need the account's id and session
        // token from the answer.
        int fd = Connect(host, 7003);
        std::string body;
        const int status = fd < 0 ? 0
                                  : Exchange(fd,
                                             "POST /signin HTTP/1.1\r\nHost: " + host +
                                                 "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                                 std::to_string(form.size()) + "\r\n\r\n" + form,
                                             body);
        if (fd >= 0) close(fd);
        auto answer = nlohmann::json::parse(body, nullptr, false);
        // When no connection was made, the status is 0 and the empty body parses to a discarded
        // value, so each kind of failure ends here.
        if (status != 200 || answer.is_discarded() || !answer.contains("id")) {
            std::fprintf(stderr, "bench: sign-in at the development server failed (%d)\n", status);
            return 1;
        }
        // The id may come as a JSON string or a number. dump() on a string would keep its
        // quotation marks, which must not end up in the path.
        const std::string id = answer["id"].is_string() ? answer["id"].get<std::string>() : answer["id"].dump();
        const std::string session = answer.value("token", std::string());
        struct Read {
            const char* what;
            int port;
            std::string path;
        };
        for (const Read& r : {Read{"account", 7004, "/user/" + id}, Read{"skin", 7006, "/user/skin/" + id}}) {
            int failures = 0;
            const double rps = RequestsPerSecond(host, r.port, r.path, session, 8, std::min(o.seconds, 5.0), failures);
            // Failed requests are shown beside the rate but are not part of it, and on their own
            // they do not change the verdict.
            rows.push_back({std::string("development server, ") + r.what + " read, 8 connections (requests/s)",
                            Fixed(rps, 0) + (failures ? " (" + std::to_string(failures) + " failed)" : ""),
                            ">= 20000", Verdict(rps >= 20000)});
        }
    }

    // the frame benchmarks
    {
        const fs::path out = tmp / "frames.json";
        const std::string command = (o.build / "bench" / "murvale_frame_bench").string() +
                                    " --benchmark_repetitions=5 --benchmark_report_aggregates_only=true"
                                    " --benchmark_out_format=json --benchmark_out=" + out.string() + " >/dev/null";
        // The result is taken from the JSON file; the console output is thrown away. A non-zero
        // exit ends the whole run without a table.
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "bench: the frame benchmarks failed\n");
            return 1;
        }
        std::ifstream in(out);
        auto report = nlohmann::json::parse(in, nullptr, false);
        std::map<std::string, std::pair<double, double>> figures;  // name -> (min over repetitions, median)
        if (!report.is_discarded())
            for (const auto& b : report["benchmarks"]) {
                // run_name is the benchmark's name without the suffix of the aggregate, so that
                // the rows of one benchmark share a key. cpu_time is given in the unit each
                // benchmark was registered with. FrameBench.cpp registers them in microseconds,
                // and the goals below count on that.
                const std::string name = b.value("run_name", "");
                const std::string aggregate = b.value("aggregate_name", "");
                if (aggregate == "median") figures[name].second = b.value("cpu_time", 0.0);
                if (aggregate == "min" || figures[name].first == 0) figures[name].first = b.value("cpu_time", 0.0);
            }
        struct Frame {
            const char* name;
            const char* what;
            double goalUs;
        };
        // The names must match the functions registered in FrameBench.cpp; one that is not in the
        // report becomes a "missing" row and fails the run. A goal of 0 means the figure is shown
        // without a verdict.
        for (const Frame& f : {Frame{"BM_IdleSignInTick", "tick, idle sign-in scene (us)", 20},
                               Frame{"BM_IdleLogTick", "tick, idle 150-line log (us)", 0},
                               Frame{"BM_LogAddLineTick", "tick adding a line to a 150-line log (us)", 1000},
                               Frame{"BM_RoundTick", "tick, eight-seat round in its talk (us)", 500}}) {
            auto it = figures.find(f.name);
            if (it == figures.end()) {
                rows.push_back({f.what, "missing", "", "NO"});
                continue;
            }
            const double median = it->second.second;
            rows.push_back({f.what, Fixed(median, 1), f.goalUs > 0 ? "<= " + Fixed(f.goalUs, 0) : "",
                            f.goalUs > 0 ? Verdict(median <= f.goalUs) : ""});
        }
    }

    // Comes after the other measurements, so the eight compile jobs cannot disturb the idle and
    // request figures.
    if (o.buildTimes) MeasureBuild(o, tmp, rows);

    // The columns are as wide as their longest entry, which is known only once all rows are in.
    // That is why nothing is printed before this point.
    std::size_t width = 0, valueWidth = 0, goalWidth = 0;
    for (auto& r : rows) {
        width = std::max(width, r.what.size());
        valueWidth = std::max(valueWidth, r.value.size());
        goalWidth = std::max(goalWidth, r.goal.size());
    }
    std::printf("%-*s  %*s  %-*s  %s\n", static_cast<int>(width), "measure", static_cast<int>(valueWidth), "figure",
                static_cast<int>(goalWidth), "goal", "met");
    bool all = true;
    for (auto& r : rows) {
        std::printf("%-*s  %*s  %-*s  %s\n", static_cast<int>(width), r.what.c_str(), static_cast<int>(valueWidth),
                    r.value.c_str(), static_cast<int>(goalWidth), r.goal.c_str(), r.met.c_str());
        if (r.met == "NO") all = false;
    }
    fs::remove_all(tmp);
    return all ? 0 : 3;
}

}  // namespace

constexpr const char* kUsage =
    "usage: murvale_bench_driver --build DIR --world DIR --source DIR [--seconds S] [--no-window] [--no-build]\n";

// Exit status 2 stands for wrong arguments; otherwise the status is that of Run or of the
// reference program.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--sdl-reference") return RunSdlReference();
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Takes the next argument and moves `i` past it. At the end of the list it gives an empty
        // string, which leaves the option empty and is caught by the check after the loop.
        auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (args[i] == "--build") o.build = value();
        else if (args[i] == "--world") o.world = value();
        else if (args[i] == "--seconds") o.seconds = std::atof(value().c_str());
        else if (args[i] == "--source") o.source = value();
        else if (args[i] == "--no-window") o.window = false;
        else if (args[i] == "--no-build") o.buildTimes = false;
        else {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
    }
    // atof gives 0 for text that is not a number, so "--seconds abc" is turned down here as well.
    // The source directory is needed only for the build times and may be left out with --no-build.
    if (o.build.empty() || o.world.empty() || o.seconds <= 0 || (o.buildTimes && o.source.empty())) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    // Has to happen before Run starts a child, since Ask may write to one that has already exited.
    signal(SIGPIPE, SIG_IGN);
    return Run(o);
}

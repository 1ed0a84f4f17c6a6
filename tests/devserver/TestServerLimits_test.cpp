// The loopback server under connections that never send a request: they
// must not use up its descriptors for good, nor make it spin.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"

namespace {

constexpr int kPort = 7005;

sockaddr_in Endpoint(const std::string& address) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kPort);
    inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
    return addr;
}

int HighestOpenDescriptor() {
    int highest = 2;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir)) highest = std::max(highest, std::atoi(entry->d_name));
        closedir(dir);
    }
    return highest;
}

// Takes every free descriptor below the highest open one, so that a limit
// just above it leaves exactly the room wanted.
struct Ballast {
    Ballast() {
        int highest = HighestOpenDescriptor();
        for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
            if (fd > highest) {
                close(fd);
                break;
            }
            held.push_back(fd);
        }
    }
    ~Ballast() {
        for (int fd : held) close(fd);
    }
    std::vector<int> held;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One GET on a connection of its own; the status line, or "" when none came
// within the time.
std::string StatusLine(const std::string& address, const std::string& path, int timeoutSeconds) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    timeval limit{timeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in addr = Endpoint(address);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + address + "\r\nConnection: close\r\n\r\n";
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[256];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) answer.assign(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return answer.substr(0, answer.find("\r\n"));
}

// A connection kept open after its answer, left until the server ends it.
bool ServerEndsIdleConnection(const std::string& address) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in addr = Endpoint(address);
    bool ended = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        char buffer[512];
        ssize_t n = 1;
        while (n > 0) n = recv(fd, buffer, sizeof buffer, 0);
        ended = n == 0;
    }
    close(fd);
    return ended;
}

TEST(TestServerLimits, IdleConnectionsCannotUseUpTheDescriptorsNorMakeTheServerSpin) {
    devserver::Options options;
    options.idleTimeoutSeconds = 1;
    devserver::TestServer server(options);
    server.Answer("GET", kPort, "/ping", devserver::Response{200, "pong", "text/plain"});
    ASSERT_EQ(StatusLine(server.Address(), "/ping", 5), "HTTP/1.1 200 OK");
    // Once before the descriptors run out: the sanitizers' checks of a type
    // seen for the first time need a descriptor of their own.
    ASSERT_TRUE(ServerEndsIdleConnection(server.Address()));

    // The server may open about ten more descriptors; a second process opens
    // three times as many connections and sends nothing on them.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    Ballast ballast;
    rlimit low = before;
    low.rlim_cur = static_cast<rlim_t>(HighestOpenDescriptor() + 1 + 10);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    sockaddr_in addr = Endpoint(server.Address());
    // Descriptors used up from here: only system calls until the limit is
    // back, and the checks after it.
    setrlimit(RLIMIT_NOFILE, &low);
    pid_t child = fork();
    if (child < 0) setrlimit(RLIMIT_NOFILE, &before);
    ASSERT_GE(child, 0);
    if (child == 0) {
        // system calls only: the parent has other threads
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setrlimit(RLIMIT_NOFILE, &before);
        for (int i = 0; i < 30; ++i) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            if (fd >= 0) connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        }
        char done = 1;
        (void)!write(ready[1], &done, 1);
        for (;;) pause();
    }
    struct Reap {
        pid_t pid;
        ~Reap() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reap{child};
    close(ready[1]);
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    close(ready[0]);

    double cpuBefore = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    double cpuWhileFull = CpuSeconds() - cpuBefore;
    // the idle connections are closed, and a request, queued behind the
    // rest of them, gets its answer again
    std::string status;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (status.empty() && std::chrono::steady_clock::now() < deadline) {
        status = StatusLine(server.Address(), "/ping", 20);
        if (status.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    setrlimit(RLIMIT_NOFILE, &before);

    EXPECT_LT(cpuWhileFull, 0.1) << "the accept loop spins";
    EXPECT_EQ(status, "HTTP/1.1 200 OK");
}

// The idle time counts from a connection's last step, not from its start:
// a client that asks again within it keeps its connection for as long as it
// goes on, and loses it once it stops.
TEST(TestServerLimits, AKeptAliveConnectionStaysWhileItKeepsAsking) {
    devserver::Options options;
    options.idleTimeoutSeconds = 0.3;
    devserver::TestServer server(options);
    server.Answer("GET", kPort, "/ping", devserver::Response{200, "pong", "text/plain"});
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in addr = Endpoint(server.Address());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string request = "GET /ping HTTP/1.1\r\nHost: " + server.Address() + "\r\n\r\n";
    // several idle times in all, never one without a request
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size())) << i;
        std::string answer;
        char buffer[512];
        while (answer.find("pong") == std::string::npos) {
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            ASSERT_GT(n, 0) << "closed before answer " << i;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    char buffer[64];
    EXPECT_EQ(recv(fd, buffer, sizeof buffer, 0), 0) << "still open after the idle time";
    close(fd);
}

}  // namespace

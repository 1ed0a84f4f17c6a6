#pragma once
// Private to the loopback server: what the request side and the public API
// share (routes, the request log, socket records), free of any I/O library.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "TestServer.h"

namespace devserver::server {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// '*' matches any run of characters (none included).
bool GlobMatch(std::string_view pattern, std::string_view text);

struct Route {
    std::string method;
    int port = 0;
    std::string pattern;
    std::shared_ptr<const Handler> handler;  // shared, so a request does not copy it
    std::shared_ptr<std::deque<Response>> queue;  // AnswerInOrder
};

struct UpgradeRule {
    std::string pattern;
    std::function<int(const Request&)> decide;
};

// A live WebSocket, touched on the server thread only.
class SocketBase {
public:
    virtual ~SocketBase() = default;
    virtual void Push(std::string text) = 0;
    virtual void CloseFrame(int code, std::string reason) = 0;
    virtual void Drop() = 0;
};

struct Core {
    Options options;
    std::string address;
    std::string caFile;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Route> routes;
    std::vector<UpgradeRule> upgrades;
    std::vector<std::function<void(int, const std::string&)>> messageHandlers;
    std::vector<std::function<void(const SocketInfo&)>> openedHandlers;
    std::vector<std::function<void(const SocketInfo&)>> closedHandlers;
    std::deque<Request> log;
    std::map<int, SocketInfo> sockets;
    int nextSocket = 1;

    // Keeps the request for the log (the oldest go past the limit).
    void Record(const Request& request);
    // The answer of the most recent matching route; 404 when none matches.
    Response Answer(const Request& request);
    // 101 accepts the upgrade, anything else refuses it with that status.
    int DecideUpgrade(const Request& request);
    // Registers an accepted socket and returns its id. The opened handlers
    // run before it returns; what they push is sent once the socket is live.
    int SocketOpened(const Request& request);
    void SocketReceived(int id, const std::string& text);
    void SocketEnded(int id, bool clean, int code);
};

}  // namespace devserver::server

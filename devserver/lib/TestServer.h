#pragma once
// The loopback game server of the tests: the six REST ports and the hub's
// WebSockets on one 127.x.y.z address of its own, with scripted answers, a
// request log and server-side control of every socket. Runs on its own
// thread; every member function may be called from any thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    int port = 0;
    std::string target;   // as sent: path and query
    std::string path;     // as sent, without the query
    std::string query;    // as sent, without "?"
    Fields queryParams;   // percent-decoded, in order
    Fields headers;       // in order, names as sent
    std::string contentType;
    std::string body;     // raw
    Fields form;          // percent-decoded fields of a URL-encoded form body, in order
    std::string json;     // the body when it is JSON
    bool upgrade = false; // a WebSocket upgrade request

    // Case-insensitive header lookup; "" when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    std::string Query(std::string_view key) const;
    std::string Field(std::string_view name) const;
};

// Holds the answers that carry it until Release (from any thread).
class Gate {
public:
    static std::shared_ptr<Gate> Make() { return std::make_shared<Gate>(); }
    void Release();
    bool Released() const;
    // Runs fn at release (at once when already released).
    void WhenReleased(std::function<void()> fn);

private:
    mutable std::mutex mutex_;
    bool released_ = false;
    std::vector<std::function<void()>> waiting_;
};

struct Response {
    Response() = default;
    Response(int status, std::string body = {}, std::string contentType = "application/json")
        : status(status), body(std::move(body)), contentType(std::move(contentType)) {}
    // The same answer, held until the gate opens.
    Response& Hold(std::shared_ptr<Gate> g) {
        gate = std::move(g);
        return *this;
    }

    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    Fields headers;
    std::shared_ptr<Gate> gate;  // when set, the answer waits for its release
};

using Handler = std::function<Response(const Request&)>;

struct Options {
    // Every port speaks TLS with a certificate from a CA made for this server.
    bool tls = false;
    // Subject alternative names of that certificate (names or IP addresses);
    // empty: "localhost" and the server's address.
    std::vector<std::string> certificateHosts;
    // The loopback address to bind (the development server's 127.0.0.1);
    // empty: one of its own, so parallel tests never meet.
    std::string address;
    // A connection waiting this long for (the rest of) a request, or for the
    // client to take its answer, is closed (sockets are not timed).
    double idleTimeoutSeconds = 30.0;
    // The request log keeps the latest this many requests (0: none).
    std::size_t requestLogLimit = 10000;
};

struct SocketInfo {
    int id = 0;
    int port = 0;
    std::string path;
    std::string query;
    Fields queryParams;
    Fields headers;
    bool open = false;
    bool closedCleanly = false;  // the client sent a close frame
    int closeCode = 0;           // its code
    std::vector<std::string> received;  // texts the client sent, in order

    std::string Query(std::string_view key) const;
};

class TestServer {
public:
    static constexpr int kPorts[] = {7003, 7004, 7005, 7006, 8080, 8081};
    static constexpr int kHubPort = 8080;

    explicit TestServer(Options options = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    const std::string& Address() const;  // "127.x.y.z"
    std::string BaseUrl() const;         // "http://" or "https://" + address
    std::string SocketBaseUrl() const;   // "ws://" or "wss://" + address
    // TLS: PEM file of the CA that signed the server's certificate.
    const std::string& CaFile() const;

    // ---- answers ---------------------------------------------------------
    // A route matches method ("*": any), port (0: any) and path, where '*'
    // in the pattern matches any run of characters. The most recently added
    // matching route answers; nothing matching gives 404.
    void On(std::string method, int port, std::string pattern, Handler handler);
    // The same answer every time.
    void Answer(std::string method, int port, std::string pattern, Response response);
    // One answer per request, in order; once used up the route no longer
    // matches.
    void AnswerInOrder(std::string method, int port, std::string pattern, std::vector<Response> responses);
    void ClearRoutes();
    // Canned GET answers from a folder (see docs/net.md): "routes.json" and
    // files named <port>_<path with '_' for '/'>.json. Returns the number of
    // routes added.
    int LoadWorld(const std::string& dir);

    // ---- request log (upgrade requests included) -------------------------
    std::vector<Request> Requests() const;
    void ClearRequests();
    // The first logged request that satisfies pred, waiting up to the time-out
    // (wall clock).
    std::optional<Request> WaitForRequest(const std::function<bool(const Request&)>& pred, double timeoutSeconds);
    // True once at least `count` requests are logged.
    bool WaitForRequests(std::size_t count, double timeoutSeconds);

    // ---- sockets (upgrades on the hub port only) --------------------------
    // Decides upgrades whose path matches: 101 accepts, anything else refuses
    // with that status. Without a matching decision the upgrade is accepted.
    void OnUpgrade(std::string pattern, std::function<int(const Request&)> decide);
    // Called on the server thread for every text a client sends. Every
    // handler added runs, in the order added (so do the two below).
    void OnSocketMessage(std::function<void(int id, const std::string& text)> handler);
    // Called on the server thread once a socket is open (it may be pushed to
    // at once), and once it has ended.
    void OnSocketOpened(std::function<void(const SocketInfo& socket)> handler);
    void OnSocketClosed(std::function<void(const SocketInfo& socket)> handler);

    std::vector<SocketInfo> Sockets() const;
    std::optional<SocketInfo> Socket(int id) const;
    // The first accepted socket satisfying pred (any socket when empty).
    std::optional<SocketInfo> WaitForSocket(const std::function<bool(const SocketInfo&)>& pred, double timeoutSeconds);
    bool WaitForMessages(int id, std::size_t count, double timeoutSeconds);
    bool WaitForSocketClosed(int id, double timeoutSeconds);

    // Calls fn on the server thread every `seconds` of wall-clock time until
    // the server stops (timers that must keep step with socket events).
    void Every(double seconds, std::function<void()> fn);

    // Texts go out in call order. False when the socket is not open.
    bool Push(int id, std::string text);
    int PushAll(const std::string& text);
    // Sends a close frame and ends the connection when the client answers.
    void CloseSocket(int id, int code = 1000, std::string reason = "");
    // Ends the TCP connection without a close frame.
    void DropSocket(int id);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// Percent-decoding of URL-encoded forms and queries ('+' is a space).
std::string FormDecode(std::string_view text);
Fields ParseFormFields(std::string_view text);

}  // namespace devserver

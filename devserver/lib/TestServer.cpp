#include "TestServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

#include "Certificates.h"
#include "engine/Log.h"

namespace devserver {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

// ---- small helpers ------------------------------------------------------------

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Lookup(const Fields& fields, std::string_view key) {
    for (const auto& [k, v] : fields)
        if (k == key) return v;
    return {};
}

// '*' matches any run of characters (none included).
bool GlobMatch(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

using Clock = std::chrono::steady_clock;
Clock::time_point Deadline(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// 127.X.Y.Z from the process id and a counter, no part 0 or 255, so never
// 127.0.0.1 (left to whatever else runs on the machine).
std::string PickAddress() {
    static std::atomic<unsigned> counter{0};
    std::uint64_t h = (static_cast<std::uint64_t>(::getpid()) << 20) ^ counter++;
    // splitmix64 to spread neighbouring pids and counters
    h += 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    unsigned x = 1 + static_cast<unsigned>(h % 254);
    unsigned y = 1 + static_cast<unsigned>((h / 254) % 254);
    unsigned z = 1 + static_cast<unsigned>((h / 254 / 254) % 254);
    return "127." + std::to_string(x) + "." + std::to_string(y) + "." + std::to_string(z);
}

}  // namespace

std::string FormDecode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

Fields ParseFormFields(std::string_view text) {
    Fields fields;
    while (!text.empty()) {
        auto amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        if (!pair.empty()) {
            auto eq = pair.find('=');
            if (eq == std::string_view::npos)
                fields.emplace_back(FormDecode(pair), "");
            else
                fields.emplace_back(FormDecode(pair.substr(0, eq)), FormDecode(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return fields;
}

std::string Request::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (EqualsIgnoreCase(k, name)) return v;
    return {};
}

bool Request::HasHeader(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (EqualsIgnoreCase(k, name)) return true;
    return false;
}

std::string Request::Query(std::string_view key) const { return Lookup(queryParams, key); }
std::string Request::Field(std::string_view name) const { return Lookup(form, name); }
std::string SocketInfo::Query(std::string_view key) const { return Lookup(queryParams, key); }

// ---- gate -----------------------------------------------------------------------

void Gate::Release() {
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        waiting.swap(waiting_);
    }
    for (auto& fn : waiting) fn();
}

bool Gate::Released() const {
    std::lock_guard lock(mutex_);
    return released_;
}

void Gate::WhenReleased(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (!released_) {
            waiting_.push_back(std::move(fn));
            return;
        }
    }
    fn();
}

// ---- server state -------------------------------------------------------------------

namespace {

struct Route {
    std::string method;
    int port = 0;
    std::string pattern;
    Handler handler;
    std::shared_ptr<std::deque<Response>> queue;  // AnswerInOrder
};

struct UpgradeRule {
    std::string pattern;
    std::function<int(const Request&)> decide;
};

class SocketBase {
public:
    virtual ~SocketBase() = default;
    virtual void Push(std::string text) = 0;
    virtual void CloseFrame(int code, std::string reason) = 0;
    virtual void Drop() = 0;
};

}  // namespace

struct TestServer::Impl {
    Options options;
    std::string address;
    std::filesystem::path tempDir;
    std::string caFile;
    std::optional<ssl::context> tls;  // outlives every stream made from it

    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::vector<std::pair<int, std::unique_ptr<tcp::acceptor>>> acceptors;
    std::thread thread;
    std::weak_ptr<Impl> self;

    // server thread only
    std::map<std::uint64_t, std::function<void()>> heldAnswers;
    std::uint64_t nextHeld = 1;
    std::map<int, std::weak_ptr<SocketBase>> live;

    // shared, under mutex
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Route> routes;
    std::vector<UpgradeRule> upgrades;
    std::function<void(int, const std::string&)> messageHandler;
    std::vector<Request> log;
    std::map<int, SocketInfo> sockets;
    int nextSocket = 1;

    void Record(const Request& request) {
        {
            std::lock_guard lock(mutex);
            log.push_back(request);
        }
        changed.notify_all();
    }

    Response Answer(const Request& request) {
        Handler handler;
        {
            std::lock_guard lock(mutex);
            for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
                if (it->method != "*" && !EqualsIgnoreCase(it->method, request.method)) continue;
                if (it->port != 0 && it->port != request.port) continue;
                if (!GlobMatch(it->pattern, request.path)) continue;
                if (it->queue) {
                    if (it->queue->empty()) continue;
                    Response r = std::move(it->queue->front());
                    it->queue->pop_front();
                    return r;
                }
                handler = it->handler;
                break;
            }
        }
        if (!handler) return Response{404, "", "text/plain"};
        try {
            return handler(request);
        } catch (const std::exception& e) {
            return Response{500, e.what(), "text/plain"};
        }
    }

    int DecideUpgrade(const Request& request) {
        if (request.port != kHubPort) return 404;
        std::function<int(const Request&)> decide;
        {
            std::lock_guard lock(mutex);
            for (auto it = upgrades.rbegin(); it != upgrades.rend(); ++it)
                if (GlobMatch(it->pattern, request.path)) {
                    decide = it->decide;
                    break;
                }
        }
        return decide ? decide(request) : 101;
    }

    int SocketAccepted(const Request& request, std::weak_ptr<SocketBase> socket) {
        int id;
        {
            std::lock_guard lock(mutex);
            id = nextSocket++;
            SocketInfo info;
            info.id = id;
            info.port = request.port;
            info.path = request.path;
            info.query = request.query;
            info.queryParams = request.queryParams;
            info.headers = request.headers;
            info.open = true;
            sockets[id] = std::move(info);
        }
        live[id] = std::move(socket);
        changed.notify_all();
        return id;
    }

    void SocketReceived(int id, const std::string& text) {
        std::function<void(int, const std::string&)> handler;
        {
            std::lock_guard lock(mutex);
            sockets[id].received.push_back(text);
            handler = messageHandler;
        }
        changed.notify_all();
        if (handler) handler(id, text);
    }

    void SocketEnded(int id, bool clean, int code) {
        live.erase(id);
        {
            std::lock_guard lock(mutex);
            auto& info = sockets[id];
            info.open = false;
            info.closedCleanly = clean;
            info.closeCode = code;
        }
        changed.notify_all();
    }

    // Runs fn with the live socket on the server thread.
    void WithSocket(int id, std::function<void(SocketBase&)> fn) {
        asio::post(io, [this, id, fn = std::move(fn)] {
            auto it = live.find(id);
            if (it == live.end()) return;
            if (auto s = it->second.lock()) fn(*s);
        });
    }

    template <class Pred>
    bool WaitLocked(std::unique_lock<std::mutex>& lock, double timeoutSeconds, Pred pred) {
        return changed.wait_until(lock, Deadline(timeoutSeconds), pred);
    }
};

namespace {

using Impl = TestServer::Impl;

Request Describe(const http::request<http::string_body>& req, int port) {
    Request r;
    r.method = std::string(req.method_string());
    r.port = port;
    r.target = std::string(req.target());
    auto q = r.target.find('?');
    r.path = r.target.substr(0, q);
    if (q != std::string::npos) {
        r.query = r.target.substr(q + 1);
        r.queryParams = ParseFormFields(r.query);
    }
    for (const auto& field : req) r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    r.contentType = std::string(req[http::field::content_type]);
    r.body = req.body();
    std::string type = r.contentType.substr(0, r.contentType.find(';'));
    if (EqualsIgnoreCase(type, "application/x-www-form-urlencoded")) r.form = ParseFormFields(r.body);
    if (r.contentType.find("json") != std::string::npos) r.json = r.body;
    r.upgrade = websocket::is_upgrade(req);
    return r;
}

template <class Stream>
constexpr bool kTlsStream = !std::is_same_v<Stream, tcp::socket>;

template <class Stream>
class SocketConnection : public SocketBase, public std::enable_shared_from_this<SocketConnection<Stream>> {
public:
    SocketConnection(Impl& impl, Stream stream) : impl_(impl), ws_(std::move(stream)) {}

    void Accept(http::request<http::string_body> req, Request record) {
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "murvale-devserver"); }));
        ws_.read_message_max(64 * 1024 * 1024);
        auto self = this->shared_from_this();
        ws_.async_accept(req, [self, record = std::move(record)](boost::system::error_code ec) {
            if (ec) return;
            self->id_ = self->impl_.SocketAccepted(record, self);
            self->Read();
        });
    }

    void Push(std::string text) override {
        if (closing_) return;
        outbox_.push_back(std::move(text));
        if (!writing_) Write();
    }

    void CloseFrame(int code, std::string reason) override {
        if (closing_) return;
        closing_ = true;
        closeReason_.code = static_cast<std::uint16_t>(code);
        closeReason_.reason = reason.substr(0, closeReason_.reason.max_size());
        if (!writing_) SendClose();
    }

    void Drop() override {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).close(ignored);
    }

private:
    void Read() {
        auto self = this->shared_from_this();
        ws_.async_read(buffer_, [self](boost::system::error_code ec, std::size_t) {
            if (ec) {
                self->readEnded_ = true;
                self->readError_ = ec;
                // after a close of our own the read ends aborted; the close decides
                if (self->closeStarted_ && !self->closeFinished_ && ec != websocket::error::closed) return;
                return self->Ended();
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->impl_.SocketReceived(self->id_, text);
            self->Read();
        });
    }

    void Write() {
        writing_ = true;
        ws_.text(true);
        auto self = this->shared_from_this();
        ws_.async_write(asio::buffer(outbox_.front()), [self](boost::system::error_code ec, std::size_t) {
            self->outbox_.pop_front();
            if (!ec && !self->outbox_.empty()) return self->Write();
            self->writing_ = false;
            if (ec) self->outbox_.clear();
            if (self->closing_) self->SendClose();
        });
    }

    void SendClose() {
        if (ended_) return;
        closeStarted_ = true;
        auto self = this->shared_from_this();
        ws_.async_close(closeReason_, [self](boost::system::error_code ec) {
            self->closeFinished_ = true;
            self->closeAnswered_ = !ec;
            if (ec) self->Drop();
            if (self->readEnded_) self->Ended();
        });
    }

    void Ended() {
        if (ended_) return;
        ended_ = true;
        bool clean = readError_ == websocket::error::closed || closeAnswered_;
        impl_.SocketEnded(id_, clean, clean ? ws_.reason().code : 0);
        Drop();
    }

    Impl& impl_;
    websocket::stream<Stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    websocket::close_reason closeReason_;
    bool writing_ = false;
    bool closing_ = false;
    bool closeStarted_ = false;
    bool closeFinished_ = false;
    bool closeAnswered_ = false;
    bool readEnded_ = false;
    bool ended_ = false;
    boost::system::error_code readError_;
    int id_ = 0;
};

template <class Stream>
class HttpConnection : public std::enable_shared_from_this<HttpConnection<Stream>> {
public:
    HttpConnection(Impl& impl, Stream stream, int port) : impl_(impl), stream_(std::move(stream)), port_(port) {}

    void Start() {
        if constexpr (kTlsStream<Stream>) {
            auto self = this->shared_from_this();
            stream_.async_handshake(ssl::stream_base::server, [self](boost::system::error_code ec) {
                if (!ec) self->ReadRequest();
            });
        } else {
            ReadRequest();
        }
    }

    void WriteAnswer(const Response& response, bool keepAlive) {
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
        res->set(http::field::server, "murvale-devserver");
        if (!response.contentType.empty()) res->set(http::field::content_type, response.contentType);
        for (const auto& [name, value] : response.headers) res->set(name, value);
        res->body() = response.body;
        res->keep_alive(keepAlive);
        res->prepare_payload();
        auto self = this->shared_from_this();
        http::async_write(stream_, *res, [self, res, keepAlive](boost::system::error_code ec, std::size_t) {
            if (ec || !keepAlive) return self->Shut();
            self->ReadRequest();
        });
    }

private:
    void ReadRequest() {
        parser_.emplace();
        parser_->body_limit(64 * 1024 * 1024);
        auto self = this->shared_from_this();
        http::async_read(stream_, buffer_, *parser_, [self](boost::system::error_code ec, std::size_t) {
            if (ec) return self->Shut();
            self->OnRequest();
        });
    }

    void OnRequest() {
        auto req = parser_->release();
        Request record = Describe(req, port_);
        impl_.Record(record);
        if (record.upgrade) {
            int status = impl_.DecideUpgrade(record);
            if (status == 101) {
                auto socket = std::make_shared<SocketConnection<Stream>>(impl_, std::move(stream_));
                socket->Accept(std::move(req), std::move(record));
                return;  // this connection ends here; the socket owns the stream
            }
            WriteAnswer(Response{status, "", "text/plain"}, false);
            return;
        }
        Response response = impl_.Answer(record);
        bool keepAlive = req.keep_alive();
        if (response.gate && !response.gate->Released()) {
            // Held: kept alive in the server until its gate opens.
            auto id = impl_.nextHeld++;
            impl_.heldAnswers[id] = [self = this->shared_from_this(), response, keepAlive] {
                self->WriteAnswer(response, keepAlive);
            };
            std::weak_ptr<Impl> weak = impl_.self;
            response.gate->WhenReleased([weak, id] {
                auto impl = weak.lock();
                if (!impl) return;
                Impl* raw = impl.get();
                asio::post(impl->io, [raw, id] {
                    auto it = raw->heldAnswers.find(id);
                    if (it == raw->heldAnswers.end()) return;
                    auto answer = std::move(it->second);
                    raw->heldAnswers.erase(it);
                    answer();
                });
            });
            return;
        }
        WriteAnswer(response, keepAlive);
    }

    void Shut() {
        boost::system::error_code ignored;
        auto& socket = beast::get_lowest_layer(stream_);
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    Impl& impl_;
    Stream stream_;
    int port_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

void AcceptLoop(Impl& impl, tcp::acceptor& acceptor, int port) {
    acceptor.async_accept([&impl, &acceptor, port](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!ec) {
            if (impl.tls) {
                using Tls = ssl::stream<tcp::socket>;
                std::make_shared<HttpConnection<Tls>>(impl, Tls(std::move(socket), *impl.tls), port)->Start();
            } else {
                std::make_shared<HttpConnection<tcp::socket>>(impl, std::move(socket), port)->Start();
            }
        }
        AcceptLoop(impl, acceptor, port);
    });
}

bool BindAll(Impl& impl, const std::string& address) {
    impl.acceptors.clear();
    boost::system::error_code ec;
    auto ip = asio::ip::make_address(address, ec);
    if (ec) return false;
    for (int port : TestServer::kPorts) {
        auto acceptor = std::make_unique<tcp::acceptor>(impl.io);
        tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
        acceptor->open(endpoint.protocol(), ec);
        if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor->bind(endpoint, ec);
        if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            impl.acceptors.clear();
            return false;
        }
        impl.acceptors.emplace_back(port, std::move(acceptor));
    }
    return true;
}

}  // namespace

// ---- TestServer -----------------------------------------------------------------------

TestServer::TestServer(Options options) : impl_(std::make_shared<Impl>()) {
    auto& impl = *impl_;
    impl.self = impl_;
    impl.options = std::move(options);
    if (!impl.options.address.empty()) {
        if (!BindAll(impl, impl.options.address))
            throw std::runtime_error("devserver: cannot bind the six ports on " + impl.options.address);
        impl.address = impl.options.address;
    }
    for (int attempt = 0; attempt < 64 && impl.address.empty(); ++attempt) {
        std::string candidate = PickAddress();
        if (BindAll(impl, candidate)) impl.address = candidate;
    }
    if (impl.address.empty()) throw std::runtime_error("devserver: no free loopback address for the six ports");

    if (impl.options.tls) {
        auto hosts = impl.options.certificateHosts;
        if (hosts.empty()) hosts = {"localhost", impl.address};
        auto certs = MakeTestCertificates(hosts);
        static std::atomic<unsigned> dirCounter{0};
        impl.tempDir = std::filesystem::temp_directory_path() /
                       ("murvale-devserver-" + std::to_string(::getpid()) + "-" + std::to_string(dirCounter++));
        std::filesystem::create_directories(impl.tempDir);
        impl.caFile = (impl.tempDir / "ca.pem").string();
        std::ofstream(impl.caFile, std::ios::binary) << certs.ca.certificatePem;
        impl.tls.emplace(ssl::context::tls_server);
        impl.tls->use_certificate_chain(asio::buffer(certs.server.certificatePem));
        impl.tls->use_private_key(asio::buffer(certs.server.privateKeyPem), ssl::context::pem);
    }

    for (auto& [port, acceptor] : impl.acceptors) AcceptLoop(impl, *acceptor, port);
    impl.thread = std::thread([&impl] {
        for (;;) {
            try {
                impl.io.run();
                return;
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("devserver: ") + e.what());
            }
        }
    });
}

TestServer::~TestServer() {
    auto& impl = *impl_;
    impl.work.reset();
    impl.io.stop();
    if (impl.thread.joinable()) impl.thread.join();
    impl.heldAnswers.clear();
    impl.live.clear();
    impl.acceptors.clear();
    if (!impl.tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(impl.tempDir, ec);
    }
}

const std::string& TestServer::Address() const { return impl_->address; }
std::string TestServer::BaseUrl() const { return (impl_->tls ? "https://" : "http://") + impl_->address; }
std::string TestServer::SocketBaseUrl() const { return (impl_->tls ? "wss://" : "ws://") + impl_->address; }
const std::string& TestServer::CaFile() const { return impl_->caFile; }

void TestServer::On(std::string method, int port, std::string pattern, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.push_back(Route{std::move(method), port, std::move(pattern), std::move(handler), nullptr});
}

void TestServer::Answer(std::string method, int port, std::string pattern, Response response) {
    On(std::move(method), port, std::move(pattern), [response](const Request&) { return response; });
}

void TestServer::AnswerInOrder(std::string method, int port, std::string pattern, std::vector<Response> responses) {
    auto queue = std::make_shared<std::deque<Response>>(std::make_move_iterator(responses.begin()),
                                                        std::make_move_iterator(responses.end()));
    std::lock_guard lock(impl_->mutex);
    impl_->routes.push_back(Route{std::move(method), port, std::move(pattern), nullptr, std::move(queue)});
}

void TestServer::ClearRoutes() {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.clear();
}

std::vector<Request> TestServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

void TestServer::ClearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
}

std::optional<Request> TestServer::WaitForRequest(const std::function<bool(const Request&)>& pred,
                                                  double timeoutSeconds) {
    std::unique_lock lock(impl_->mutex);
    std::optional<Request> found;
    impl_->WaitLocked(lock, timeoutSeconds, [&] {
        for (const auto& r : impl_->log)
            if (!pred || pred(r)) {
                found = r;
                return true;
            }
        return false;
    });
    return found;
}

bool TestServer::WaitForRequests(std::size_t count, double timeoutSeconds) {
    std::unique_lock lock(impl_->mutex);
    return impl_->WaitLocked(lock, timeoutSeconds, [&] { return impl_->log.size() >= count; });
}

void TestServer::OnUpgrade(std::string pattern, std::function<int(const Request&)> decide) {
    std::lock_guard lock(impl_->mutex);
    impl_->upgrades.push_back(UpgradeRule{std::move(pattern), std::move(decide)});
}

void TestServer::OnSocketMessage(std::function<void(int, const std::string&)> handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->messageHandler = std::move(handler);
}

std::vector<SocketInfo> TestServer::Sockets() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<SocketInfo> out;
    for (const auto& [id, info] : impl_->sockets) out.push_back(info);
    return out;
}

std::optional<SocketInfo> TestServer::Socket(int id) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->sockets.find(id);
    if (it == impl_->sockets.end()) return std::nullopt;
    return it->second;
}

std::optional<SocketInfo> TestServer::WaitForSocket(const std::function<bool(const SocketInfo&)>& pred,
                                                    double timeoutSeconds) {
    std::unique_lock lock(impl_->mutex);
    std::optional<SocketInfo> found;
    impl_->WaitLocked(lock, timeoutSeconds, [&] {
        for (const auto& [id, info] : impl_->sockets)
            if (!pred || pred(info)) {
                found = info;
                return true;
            }
        return false;
    });
    return found;
}

bool TestServer::WaitForMessages(int id, std::size_t count, double timeoutSeconds) {
    std::unique_lock lock(impl_->mutex);
    return impl_->WaitLocked(lock, timeoutSeconds, [&] {
        auto it = impl_->sockets.find(id);
        return it != impl_->sockets.end() && it->second.received.size() >= count;
    });
}

bool TestServer::WaitForSocketClosed(int id, double timeoutSeconds) {
    std::unique_lock lock(impl_->mutex);
    return impl_->WaitLocked(lock, timeoutSeconds, [&] {
        auto it = impl_->sockets.find(id);
        return it != impl_->sockets.end() && !it->second.open;
    });
}

bool TestServer::Push(int id, std::string text) {
    {
        std::lock_guard lock(impl_->mutex);
        auto it = impl_->sockets.find(id);
        if (it == impl_->sockets.end() || !it->second.open) return false;
    }
    impl_->WithSocket(id, [text = std::move(text)](SocketBase& s) { s.Push(text); });
    return true;
}

int TestServer::PushAll(const std::string& text) {
    std::vector<int> ids;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& [id, info] : impl_->sockets)
            if (info.open) ids.push_back(id);
    }
    for (int id : ids) impl_->WithSocket(id, [text](SocketBase& s) { s.Push(text); });
    return static_cast<int>(ids.size());
}

void TestServer::CloseSocket(int id, int code, std::string reason) {
    impl_->WithSocket(id, [code, reason = std::move(reason)](SocketBase& s) { s.CloseFrame(code, reason); });
}

void TestServer::DropSocket(int id) {
    impl_->WithSocket(id, [](SocketBase& s) { s.Drop(); });
}

}  // namespace devserver

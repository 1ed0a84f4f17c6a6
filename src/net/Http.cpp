#include "net/HttpRequest.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "net/detail/AnyStream.h"
#include "net/detail/Network.h"

namespace net {
namespace {

using namespace detail;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Done = std::function<void(HttpResult)>;

void Deliver(Done done, HttpResult result) {
    engine::PostToMainThread([done = std::move(done), result = std::move(result)]() mutable {
        if (done) done(std::move(result));
    });
}

using Message = http::request<http::string_body>;

// Throws when the HTTP library cannot build the message.
Message BuildMessage(const Target& target, HttpRequest& request, const Settings& settings) {
    Message req;
    req.method_string(request.method);
    req.target(target.resource);
    req.version(11);
    req.set(http::field::host, target.hostHeader);
    req.set(http::field::user_agent, kUserAgent);
    for (const auto& [name, value] : settings.defaultHeaders) req.set(name, value);
    for (const auto& [name, value] : request.headers) req.set(name, value);
    if (!request.contentType.empty()) req.set(http::field::content_type, request.contentType);
    req.keep_alive(false);
    req.body() = std::move(request.body);
    if (!req.body().empty() || request.method == "POST" || request.method == "PUT") req.prepare_payload();
    return req;
}

bool IsMethod(const std::string& method) {
    return !method.empty() &&
           std::all_of(method.begin(), method.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

// Why a request cannot be sent as asked; "" when it can.
std::string Refusal(const HttpRequest& request, const Settings& settings) {
    if (!IsMethod(request.method)) return "invalid method";
    std::string error;
    Headers all = settings.defaultHeaders;
    all.insert(all.end(), request.headers.begin(), request.headers.end());
    if (!request.contentType.empty()) all.emplace_back("Content-Type", request.contentType);
    if (!CheckHeaders(all, error)) return error;
    return "";
}

// One request on its own connection: resolve, connect, (TLS), write, read,
// all under one deadline. It completes exactly once: with the answer, with a
// failure, or (should it be dropped unfinished) with no status when it goes.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    Exchange(Network& network, std::shared_ptr<ssl::context> tls, Target target, Message message, std::string method,
             std::string url, std::size_t bodyLimit, const Settings& settings, Done done, InFlightMark mark)
        : tls_(std::move(tls)),
          stream_(tls_ ? AnyStream::Tls(tcp::socket(network.io), *tls_) : AnyStream::Plain(tcp::socket(network.io))),
          resolver_(network.io),
          timer_(network.io),
          req_(std::move(message)),
          target_(std::move(target)),
          method_(std::move(method)),
          url_(std::move(url)),
          bodyLimit_(bodyLimit),
          timeout_(settings.requestTimeoutSeconds),
          done_(std::move(done)),
          mark_(std::move(mark)) {
        parser_.body_limit(bodyLimit_);
        parser_.header_limit(256 * 1024);
    }

    ~Exchange() { Finish({}, "abandoned unfinished"); }

    void Run() {
        auto self = this->shared_from_this();
        timer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(timeout_)));
        timer_.async_wait([self](boost::system::error_code ec) {
            if (!ec) self->Guarded([&] { self->OnTimeout(); });
        });
        ResolveTarget(resolver_, target_, [self](boost::system::error_code ec, std::vector<tcp::endpoint> endpoints) {
            self->Guarded([&] {
                if (ec) return self->Fail(ec);
                self->endpoints_ = std::move(endpoints);
                self->Connect();
            });
        });
    }

private:
    tcp::socket& Socket() { return stream_.Lowest(); }

    // Runs one step; whatever it throws ends the request instead of the
    // network thread's loop.
    template <class F>
    void Guarded(F&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            Finish({}, std::string("internal error: ") + e.what());
        }
    }

    void Connect() {
        if (finished_) return;
        auto self = this->shared_from_this();
        asio::async_connect(Socket(), endpoints_, [self](boost::system::error_code ec, const tcp::endpoint&) {
            self->Guarded([&] {
                if (ec) return self->Fail(ec);
                if (self->tls_)
                    self->Handshake();
                else
                    self->Write();
            });
        });
    }

    void Handshake() {
        if (finished_) return;
        std::string error;
        if (!PrepareTlsHandle(stream_.TlsHandle(), target_.host, error)) return Finish({}, error);
        auto self = this->shared_from_this();
        stream_.async_handshake(ssl::stream_base::client, [self](boost::system::error_code ec) {
            self->Guarded([&] {
                if (ec && !self->timedOut_)
                    return self->Finish({}, TlsFailure(self->stream_.TlsHandle(), ec.message()));
                if (ec) return self->Fail(ec);
                self->Write();
            });
        });
    }

    void Write() {
        if (finished_) return;
        auto self = this->shared_from_this();
        http::async_write(stream_, req_, [self](boost::system::error_code ec, std::size_t) {
            self->Guarded([&] {
                if (ec) return self->Fail(ec);
                self->Read();
            });
        });
    }

    void Read() {
        if (finished_) return;
        auto self = this->shared_from_this();
        http::async_read(stream_, buffer_, parser_, [self](boost::system::error_code ec, std::size_t) {
            self->Guarded([&] { self->OnRead(ec); });
        });
    }

    void OnRead(boost::system::error_code ec) {
        // A TLS peer that ends an until-close body without close_notify.
        if (ec == ssl::error::stream_truncated && parser_.is_header_done()) {
            boost::system::error_code eofError;
            parser_.put_eof(eofError);
            if (!eofError) ec = {};
        }
        if (ec == http::error::body_limit)
            return Finish({}, "answer longer than " + std::to_string(bodyLimit_) + " bytes");
        if (ec && !parser_.is_done()) return Fail(ec);
        auto& res = parser_.get();
        Finish({static_cast<long>(res.result_int()), std::move(res.body())}, "");
    }

    void OnTimeout() {
        if (finished_) return;
        timedOut_ = true;
        resolver_.cancel();
        boost::system::error_code ignored;
        Socket().close(ignored);
    }

    void Fail(boost::system::error_code ec) { Finish({}, timedOut_ ? "timed out" : ec.message()); }

    void Finish(HttpResult result, const std::string& error) noexcept {
        if (finished_) return;
        finished_ = true;
        try {
            timer_.cancel();
            resolver_.cancel();
            boost::system::error_code ignored;
            Socket().shutdown(tcp::socket::shutdown_both, ignored);
            Socket().close(ignored);
            if (!error.empty())
                engine::Log::Warning("net: " + method_ + " " + url_ + " failed: " + error);
            else
                engine::Log::Debug("net: " + method_ + " " + url_ + " -> " + std::to_string(result.status));
        } catch (...) {
            // the answer below must still go out
        }
        Deliver(std::move(done_), std::move(result));
    }

    std::shared_ptr<ssl::context> tls_;
    AnyStream stream_;
    tcp::resolver resolver_;
    asio::steady_timer timer_;
    std::vector<tcp::endpoint> endpoints_;
    beast::flat_buffer buffer_;
    Message req_;
    http::response_parser<http::string_body> parser_;
    Target target_;
    std::string method_;
    std::string url_;  // redacted
    std::size_t bodyLimit_;
    double timeout_;
    Done done_;
    InFlightMark mark_;  // declared last: goes after the answer is posted
    bool finished_ = false;
    bool timedOut_ = false;
};

// On the network thread: everything up to the first I/O. Any failure here,
// a thrown one included, completes the request with no status.
void Begin(Network& network, HttpRequest& req, Done& done, const Settings& settings, InFlightMark mark) {
    const std::string url = engine::RedactUrl(req.url);
    auto fail = [&](const std::string& error) {
        // a method that is not one never reaches the log as it stands
        engine::Log::Warning("net: " + (IsMethod(req.method) ? req.method : std::string("request")) + " " + url +
                             " failed: " + error);
        if (done) Deliver(std::move(done), {});
    };
    try {
        std::string error;
        auto target = ParseTarget(req.url, false, error);
        if (!target) return fail(error);
        if (auto refused = Refusal(req, settings); !refused.empty()) return fail(refused);
        Message message = BuildMessage(*target, req, settings);
        const std::size_t limit = req.bodyLimit;
        auto tls = target->tls ? network.TlsContext(settings.extraCaFile) : nullptr;
        std::make_shared<Exchange>(network, std::move(tls), std::move(*target), std::move(message), req.method, url,
                                   limit, settings, std::move(done), std::move(mark))
            ->Run();
    } catch (const std::exception& e) {
        fail(std::string("cannot send: ") + e.what());
    }
}

}  // namespace

void Start(HttpRequest request, std::function<void(HttpResult)> onDone) {
    Settings settings = GetSettings();
    auto shared = std::make_shared<std::pair<HttpRequest, Done>>(std::move(request), std::move(onDone));
    auto mark = MarkInFlight();
    bool posted = PostToNetwork([shared, settings, mark](Network& network) mutable {
        Begin(network, shared->first, shared->second, settings, std::move(mark));
    });
    if (!posted) Deliver(std::move(shared->second), {});
}

}  // namespace net
